#pragma once

#include "interfaces/iinterface.h"

#include <QMap>

/// Turns a parameters file into one settings map for each of its languages, keyed by language code.
/// The result is empty when the file cannot be read or is not well-formed.
class IVornSettingsParser : public IInterface
{
public:
    virtual QMap<QString, QString> load(const QString &fileName) = 0;
    virtual QMap<QString, QString> localise(const QString &text) = 0;
};

Q_DECLARE_INTERFACE(IVornSettingsParser, "com.revuvedavazudivavod.IVornSettingsParser/1.0.0")
