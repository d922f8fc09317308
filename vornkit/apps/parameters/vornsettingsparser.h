#pragma once

#include "interfaces/ivornsettingsparser.h"

/// Reduces a parameters file to the texts of each of its languages. Lives on the GUI thread.
class VornSettingsParser : public QObject, public IVornSettingsParser
{
    Q_OBJECT
    Q_INTERFACES(IVornSettingsParser)

public:
    using QObject::QObject;

    QObject *object() override { return this; }
    /// Reads up to the first zero byte: as UTF-8 where that is valid, otherwise as Latin-1.
    QMap<QString, QString> load(const QString &fileName) override;
    QMap<QString, QString> localise(const QString &text) override;
};
