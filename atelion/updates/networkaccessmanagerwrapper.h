#pragma once

#include "interfaces/host/inetworkaccessmanagerwrapper.h"

#include <chrono>
#include <memory>

class QNetworkReply;

/// Fetches updates. What it brings ends up running on a radar, so it speaks only HTTPS with checked certificates,
/// or plain HTTP with this very computer. Lives on the GUI thread.
class NetworkAccessManagerWrapper : public QObject, public INetworkAccessManagerWrapper
{
    Q_OBJECT
    Q_INTERFACES(INetworkAccessManagerWrapper)

public:
    explicit NetworkAccessManagerWrapper(QObject *parent = nullptr);
    ~NetworkAccessManagerWrapper() override;

    QObject *object() override { return this; }
    int get(const QUrl &url, bool bypassCaches) override;

    /// How long a server may stay silent before its request times out.
    void setTimeout(std::chrono::milliseconds timeout);

signals:
    void timeout(int id) override;
    void error(int id, const QString &message) override;
    void data(int id, const QByteArray &body) override;
    void downloadProgress(int id, qint64 done, qint64 total) override;
    void uploadProgress(int id, qint64 done, qint64 total) override;

private:
    void onRedirected(int id, QNetworkReply *reply, const QUrl &target);
    void onReplyFinished(int id, QNetworkReply *reply);

    struct Private;
    std::unique_ptr<Private> d;
};
