#pragma once

#include "interfaces/iinterface.h"

#include <QIcon>

class QWidget;

/// A page of the host's settings dialog.
class IConfigurationPage : public IInterface
{
public:
    /// Stores what the widget shows.
    virtual void apply() = 0;
    /// The user has accepted the dialog, which is done with the page.
    virtual void finish() = 0;
    /// A new widget, which the dialog owns.
    virtual QWidget *createWidget() = 0;

    QString id;
    QString name;
    QIcon icon;
    QString category;
    int order = 1000;
};

Q_DECLARE_INTERFACE(IConfigurationPage, "com.revuvedavazudivavod.IConfigurationPage/1.0.0")
