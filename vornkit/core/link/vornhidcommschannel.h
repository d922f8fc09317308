#pragma once

#include "vorncommschannel.h"

#include <memory>

/// The channel of a radar on USB. Lives on the GUI thread and, while open, has a thread that reads its reports. That
/// thread hands them to the input listener at once; onDataAvailable() follows on the GUI thread for what the listener
/// has left, once for all the reports that came before its turn.
class VornHidCommsChannel : public VornCommsChannel
{
    Q_OBJECT

public:
    VornHidCommsChannel(const QString &path, const QString &name, QObject *parent = nullptr);
    ~VornHidCommsChannel() override;

    int type() const override { return UsbHid; }
    int write(const QByteArray &data) override;
    /// Emits opened() before it returns, or nothing when the radar cannot be opened.
    void open() override;
    void close() override;

private slots:
    void onDataReceived(const QByteArray &chunk);

private:
    /// A report was not taken in time: the link is given up as a lost Bluetooth link is.
    void onWriteFailed();

    struct Private;
    std::unique_ptr<Private> d;
};
