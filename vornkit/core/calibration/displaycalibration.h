#pragma once

#include "interfaces/idisplaycalibrationprotocol.h"

#include <memory>

class ICommsChannel;
class IDevice;

/// Reads a radar's light sensor and loads its brightness profiles. Once it has sent a command it keeps the channel
/// until it is deactivated. Lives on the GUI thread.
class DisplayCalibration : public QObject, public IDisplayCalibrationProtocol
{
    Q_OBJECT
    Q_INTERFACES(IDisplayCalibrationProtocol)

public:
    explicit DisplayCalibration(IDevice *device);
    ~DisplayCalibration() override;

    QObject *object() override { return this; }
    void activate() override;
    void deactivate() override;
    void open() override;
    bool setDisplayProfile(const QString &name, const QList<QPointF> &points) override;
    void getLightLevel() override;
    QComboBox *profileSelector() override;

    Q_INVOKABLE bool canReleaseCommsChannel() const;

signals:
    void activated() override;
    void deactivated() override;
    void closed() override;
    void lightLevel(double value, QString unit, double factor) override;

private slots:
    void onCommsChannelDataAvailable();
    void onDeviceOpened(ICommsChannel *channel);
    void onDeviceClosed();
    void onDeviceError(int error);

private:
    void handleInput(const QByteArray &bytes);

    struct Private;
    std::unique_ptr<Private> d;
};
