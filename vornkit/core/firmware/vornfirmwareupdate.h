#pragma once

#include "interfaces/isoftwareupdate.h"

#include <memory>

class IActivity;

/// Asks an update server for radar firmware newer than that of the radar last seen, downloads it, and remembers the
/// file so that the properties editor can offer it. Lives on the GUI thread.
class VornFirmwareUpdate : public QObject, public ISoftwareUpdate
{
    Q_OBJECT
    Q_INTERFACES(ISoftwareUpdate)

public:
    explicit VornFirmwareUpdate(QObject *parent = nullptr);
    ~VornFirmwareUpdate() override;

    QObject *object() override { return this; }
    QString name() const override { return "vorn_firmware"; }
    void requestUpdateInfo(int id, IUpdateSource *source) override;
    QMap<QString, QString> updateInfo() const override;
    void startUpdate(int id) override;

    void setCurrentVersion(const QString &version);
    /// Empty when no download is on offer.
    QString downloadedFile() const;
    void clearDownloadedFile();

signals:
    void finishedEarly(int id, QString reason) override;
    void timeout(int id) override;
    void updateInfoFinished(int id) override;
    void updateFinished(int id) override;

private slots:
    void onNetworkTimeout(int id);
    void onNetworkError(int id, const QString &message);
    void onNetworkData(int id, const QByteArray &data);
    void onNetworkDownloadProgress(int id, qint64 done, qint64 total);
    void onNetworkUploadProgress(int id, qint64 done, qint64 total);
    void onActivityCloseButtonClicked(IActivity *activity);

private:
    enum class State { Idle, RequestingInfo, ReadingInfo, InfoReceived, Downloading, Writing };

    /// Opens the activity of a new operation. False, and reported, when the host lacks a service that it needs.
    bool begin(int id, const QString &status);
    bool connectServices();
    void request(State state, const QUrl &url);
    void judgeInfo(const QByteArray &data);
    void saveFile(const QByteArray &data);
    void endEarly(const QString &reason);

    struct Private;
    std::unique_ptr<Private> d;
};
