#pragma once

#include "interfaces/iinterface.h"

#include <QVariantMap>

class QDomElement;
class QWidget;

/// The byte link to one device, shared by claiming: only the owner sends commands and takes replies.
/// write(), readAll() and getChar() may also be called from a transfer thread.
class ICommsChannel : public IInterface
{
public:
    enum CommsError { ConnectFailed = 0, ConnectionLost = 2 };
    enum Type { UsbHid = 0, Simulator = 1, Bluetooth = 2, Network = 3 };

    virtual QString id() const = 0;
    virtual bool isAvailable() const = 0;
    virtual int type() const = 0;
    virtual int write(const QByteArray &data) = 0;
    virtual QByteArray readAll() = 0;
    /// False when no byte is waiting.
    virtual bool getChar(char *c) = 0;

    // Signals
    virtual void onDataAvailable() = 0;
    virtual void opened() = 0;
    virtual void closed() = 0;
    virtual void error(ICommsChannel::CommsError error) = 0;
    virtual void claimChanged(QObject *previous, QObject *current) = 0;
    /// A note from one holder to all who listen to the channel.
    virtual void message(QObject *sender, QString name, QVariantMap arguments) = 0;

    virtual void open() = 0;
    virtual void close() = 0;
    /// Takes the channel from another owner only if that one's invokable canReleaseCommsChannel() agrees.
    virtual bool claim(const QString &activity, QObject *claimant) = 0;
    /// Frees the channel, whoever owns it.
    virtual bool release() = 0;
    virtual bool isClaimedBy(QObject *object) const = 0;
    virtual bool load(const QDomElement &element) = 0;
    virtual bool save(QDomElement &element) = 0;
    virtual QWidget *settingsWidget() = 0;
};

Q_DECLARE_INTERFACE(ICommsChannel, "com.revuvedavazudivavod.ICommsChannel/1.0.0")
Q_DECLARE_METATYPE(ICommsChannel::CommsError)
