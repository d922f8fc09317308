#pragma once

#include "interfaces/iinterface.h"

#include <QMap>

/// Where updates come from. Each product has a folder of its name below the path.
class IUpdateSource
{
public:
    /// The base address of the update server.
    virtual QString url() const = 0;
    virtual QString path() const = 0;

protected:
    ~IUpdateSource() = default;
};

/// A product for which the host checks and fetches updates. Each signal carries the id of the latest request.
class ISoftwareUpdate : public IInterface
{
public:
    virtual QString name() const = 0;
    virtual void requestUpdateInfo(int id, IUpdateSource *source) = 0;
    /// The latest update information; empty before any.
    virtual QMap<QString, QString> updateInfo() const = 0;
    /// Downloads the file that updateInfoFinished() announced.
    virtual void startUpdate(int id) = 0;

    // Signals
    /// The operation ended without result, for a reason that the user can read.
    virtual void finishedEarly(int id, QString reason) = 0;
    virtual void timeout(int id) = 0;
    /// A newer version is on offer.
    virtual void updateInfoFinished(int id) = 0;
    virtual void updateFinished(int id) = 0;
};

Q_DECLARE_INTERFACE(ISoftwareUpdate, "com.revuvedavazudivavod.ISoftwareUpdate/1.0.0")
