#pragma once

#include <QVariantMap>
#include <QWidget>

#include <memory>

class QDateTime;

/// The form of the properties editor: it shows what it is given and turns the user's choices into signals.
/// A group appears with the first value that fills it. Lives on the GUI thread.
class PropertiesWidget : public QWidget
{
    Q_OBJECT

public:
    /// The one mode of setDateTime(): take the computer's clock.
    static constexpr int currentDateTimeMode = 0;

    explicit PropertiesWidget(QWidget *parent = nullptr);
    ~PropertiesWidget() override;

    void setFirmwareVersion(const QString &version);
    void setBootloaderVersion(const QString &version);
    void setDeviceId(const QString &id);
    void setHardwarePlatform(const QString &platform);
    void setUptime(const QString &uptime);

    void setVirtualMachineStatus(const QString &status);
    void setSelectedApplication(const QString &name);
    void setApplications(const QStringList &names);
    /// Appends a row for each map of "name", "ver" and "boot".
    void setPeripherals(const QList<QVariantMap> &peripherals);

    /// The zone setting is a zone's shown text, a tab and its identifier.
    void setTimeReading(const QDateTime &utc, const QDateTime &system, const QDateTime &local, const QString &localZone,
                        const QString &zoneSetting);
    /// Selects the zone that is shown with this text, without emitting setTimeZone().
    void setCurrentTimeZone(const QString &text);

    /// An empty name or PIN is shown as the radar's default.
    void setBluetoothName(const QString &name);
    void setBluetoothPin(const QString &pin);
    void setBluetoothEnabled(bool enabled);
    QString bluetoothName() const;
    QString bluetoothPin() const;

    /// Keeps the uptime, the clocks and the state of the virtual machine.
    void clearProperties();

signals:
    void eraseStorage();
    void updateFirmware();
    void setDateTime(int mode);
    void setApplication(QString app);
    void updateBluetoothSettings();
    /// The zone's shown text, a tab and its identifier.
    void setTimeZone(QString currentZone);

protected:
    /// Every change of the zone goes to the radar at once, so the wheel scrolls the form past that box.
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void on_eraseStorageButton_clicked();
    void on_pushButton_clicked();
    void on_pushButton_2_clicked();
    void on_updateBluetoothButton_clicked();
    void on_revealPinAction_toggled(bool revealed);
    void onAppSelected();
    void onTimezoneChanged(int index);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
