/*
 * Fetches files over the network and reports on each request by signal, under the id that get
 * returned. An address must pass isTrustworthy before a request is made, and again at each
 * redirect. A request then ends in data, error or timeout, and its reply is handed to deleteLater.
 */
#include "networkaccessmanagerwrapper.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

using namespace std::chrono_literals;

namespace {

constexpr int httpOk = 200;

bool isTrustworthy(const QUrl &url)
{
    // The loopback test covers numeric addresses. A host name other than localhost is not looked
    // up, so it needs https even if it leads to this computer.
    const bool local = url.host() == "localhost" || QHostAddress(url.host()).isLoopback();
    return url.scheme() == "https" || (url.scheme() == "http" && local);
}

QString distrustText(const QUrl &url)
{
    return NetworkAccessManagerWrapper::tr("%1 is not an https address").arg(url.toDisplayString());
}

} // namespace

struct NetworkAccessManagerWrapper::Private {
    /// Made with the first request, as most runs make none.
    std::unique_ptr<QNetworkAccessManager> manager;
    std::chrono::milliseconds timeout = 30s;
    int nextId = 0;
};

NetworkAccessManagerWrapper::NetworkAccessManagerWrapper(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>())
{}

NetworkAccessManagerWrapper::~NetworkAccessManagerWrapper() = default;

int NetworkAccessManagerWrapper::get(const QUrl &url, bool bypassCaches)
{
    // No id is used up here, and no signal follows.
    if (!url.isValid())
        return noRequest;

    const int id = d->nextId++;
    if (!isTrustworthy(url)) {
        // Sent from the event loop, so that the caller has the id before the error about it
        // arrives.
        QTimer::singleShot(0, this, [this, id, url] { emit error(id, distrustText(url)); });
        return id;
    }

    QNetworkRequest request(url);
    // This policy refuses a step from https down to http, but it lets http on this computer
    // redirect to http elsewhere. That case is left to onRedirected.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    // The time-out counts milliseconds without any transfer, 30000 by default, not the length of
    // the whole download.
    request.setTransferTimeout(int(d->timeout.count()));
    if (bypassCaches)
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);

    if (!d->manager)
        d->manager = std::make_unique<QNetworkAccessManager>();
    QNetworkReply *reply = d->manager->get(request);
    connect(reply, &QNetworkReply::downloadProgress, this,
            [this, id](qint64 done, qint64 total) { emit downloadProgress(id, done, total); });
    connect(reply, &QNetworkReply::uploadProgress, this,
            [this, id](qint64 done, qint64 total) { emit uploadProgress(id, done, total); });
    connect(reply, &QNetworkReply::redirected, this,
            [this, id, reply](const QUrl &target) { onRedirected(id, reply, target); });
    connect(reply, &QNetworkReply::finished, this, [this, id, reply] { onReplyFinished(id, reply); });
    return id;
}

void NetworkAccessManagerWrapper::setTimeout(std::chrono::milliseconds timeout)
{
    // Read when a request is made, so those under way keep the time-out they began with.
    d->timeout = timeout;
}

void NetworkAccessManagerWrapper::onRedirected(int id, QNetworkReply *reply, const QUrl &target)
{
    if (isTrustworthy(target))
        return;
    // Cut off before the error is sent, so that a later finished signal cannot end the same id a
    // second time.
    reply->disconnect(this);
    reply->deleteLater();
    emit error(id, distrustText(target));
}

void NetworkAccessManagerWrapper::onReplyFinished(int id, QNetworkReply *reply)
{
    // This runs inside a signal of the reply, so it must not be deleted on the spot. It stays
    // readable until control is back in the event loop.
    reply->deleteLater();
    // Zero when the reply has no status, which then counts as an error below.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    switch (reply->error()) {
    case QNetworkReply::NoError:
        // Any other status comes with a part of the file, or with a page about it.
        if (status == httpOk)
            emit data(id, reply->readAll());
        else
            emit error(id, tr("The server did not send the file (status %1)").arg(status));
        break;
    // Only the transfer time-out cancels a request.
    case QNetworkReply::OperationCanceledError:
    case QNetworkReply::TimeoutError:
        emit timeout(id);
        break;
    default:
        emit error(id, reply->errorString());
    }
}
