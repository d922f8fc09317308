#pragma once

#include "interfaces/host/iupdateinfomanager.h"

/// Reads update information: lines of a key, "=" and a value, in UTF-8. Lives on the GUI thread.
class UpdateInfoManager : public QObject, public IUpdateInfoManager
{
    Q_OBJECT
    Q_INTERFACES(IUpdateInfoManager)

public:
    using QObject::QObject;

    QObject *object() override { return this; }
    QString infoFileName() const override { return "latest.txt"; }
    QString versionKey() const override { return "version"; }
    QString fileKey() const override { return "file"; }
    QMap<QString, QString> parseInfo(const QByteArray &info) const override;
};
