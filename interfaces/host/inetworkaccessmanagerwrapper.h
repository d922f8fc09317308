#pragma once

#include "interfaces/iinterface.h"

class QUrl;

/// The host's HTTP requests. Each ends, after get() has returned, with one of timeout(), error() and data().
class INetworkAccessManagerWrapper : public IInterface
{
public:
    static constexpr int noRequest = -1;

    /// The id that the signals will carry, or noRequest when the request cannot start.
    virtual int get(const QUrl &url, bool bypassCaches) = 0;

    // Signals
    virtual void timeout(int id) = 0;
    virtual void error(int id, const QString &message) = 0;
    /// The whole body.
    virtual void data(int id, const QByteArray &body) = 0;
    /// The total is -1 while it is unknown.
    virtual void downloadProgress(int id, qint64 done, qint64 total) = 0;
    virtual void uploadProgress(int id, qint64 done, qint64 total) = 0;
};

Q_DECLARE_INTERFACE(INetworkAccessManagerWrapper, "com.revuvedavazudivavod.INetworkAccessManagerWrapper/1.0.0")
