#pragma once

#include "interfaces/ieditor.h"

#include <memory>

class ICommsChannel;
class IDevice;

namespace ledgerline {

/// The page with a device's information. As it opens it asks the radar for its GPS position, and offers the user to
/// take that over. Lives on the GUI thread.
class Editor : public QObject, public IEditor
{
    Q_OBJECT
    Q_INTERFACES(IEditor)

public:
    explicit Editor(IDevice *device, QObject *parent = nullptr);
    ~Editor() override;

    /// False when the device will not hand over its channel.
    bool openDevice();
    Q_INVOKABLE bool canReleaseCommsChannel() const;

    QObject *object() override { return this; }
    QWidget *widget() override;
    QString name() const override;
    QString fileName() const override { return {}; }
    IDocument *document() override { return nullptr; }
    QString context() const override { return "Editor"; }
    void activated() override {}
    void deactivated() override;
    bool isModified() const override { return false; }
    void closed() override;

signals:
    void nameChanged() override;

private slots:
    void onDeviceOpened(ICommsChannel *channel);
    void onCommsChannelDataAvailable();
    void onCommsChannelClosed();

private:
    void offerPosition(const QPointF &position);

    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace ledgerline
