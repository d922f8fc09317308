#pragma once

#include "interfaces/iinterface.h"

#include <QSize>

class QWidget;

/// The handle of a tool window, which belongs to the host.
class IToolWindow : public IInterface
{
};

/// The docks around the host's central area.
class IToolWindowManager : public IInterface
{
public:
    /// How a window starts out until the user has arranged it.
    enum Visibility { Shown = 0, Hidden = 1 };
    enum Area { Left = 0, Right = 1, Bottom = 2 };

    /// Takes the widget over. It is deleted with the main window, after the components, unless it has gone before.
    virtual IToolWindow *addToolWindow(const QString &id, const QString &title, QWidget *widget,
                                       const QSize &preferredSize, int visibility, int area) = 0;
    virtual void showToolWindow(IToolWindow *window) = 0;
};

Q_DECLARE_INTERFACE(IToolWindowManager, "com.revuvedavazudivavod.IToolWindowManager/1.0.0")
