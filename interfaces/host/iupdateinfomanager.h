#pragma once

#include "interfaces/iinterface.h"

#include <QMap>

/// Knows the file in which an update server describes the latest version of a product.
class IUpdateInfoManager : public IInterface
{
public:
    virtual QString infoFileName() const = 0;
    virtual QString versionKey() const = 0;
    /// The key of the address from which the version can be downloaded.
    virtual QString fileKey() const = 0;
    virtual QMap<QString, QString> parseInfo(const QByteArray &info) const = 0;
};

Q_DECLARE_INTERFACE(IUpdateInfoManager, "com.revuvedavazudivavod.IUpdateInfoManager/1.0.0")
