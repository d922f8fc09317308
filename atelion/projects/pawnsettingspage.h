#pragma once

#include "interfaces/iconfigurationpage.h"

#include <QPointer>

class QLineEdit;

/// The settings page on which the user names the Pawn compiler. Lives on the GUI thread.
class PawnSettingsPage : public QObject, public IConfigurationPage
{
    Q_OBJECT
    Q_INTERFACES(IConfigurationPage)

public:
    PawnSettingsPage();

    QObject *object() override { return this; }
    void apply() override;
    void finish() override {}
    QWidget *createWidget() override;

private:
    QPointer<QLineEdit> m_compiler;
};
