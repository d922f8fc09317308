/*
 * Each callback that the engine makes goes out again, with its arguments unchanged, as a signal of
 * the same name with a do prefix. Receivers on another thread get it through Qt's queued
 * connections, so the engine does not wait for them. The signals write quint32 as unsigned int,
 * which is the same type.
 */
#pragma once

#include "parcelocallbacks.h"

#include <QObject>

/// Turns the engine's callbacks into signals. Lives on the thread that runs the transfer.
class TransferUpdater : public QObject, public ParceloTransferUpdater
{
    Q_OBJECT

public:
    using QObject::QObject;

    void fileTransferRequest(const QString &name, quint32 size, bool resumed) override
    {
        emit doFileTransferRequest(name, size, resumed);
    }
    void fileSkipped() override { emit doFileSkipped(); }
    void fileTransferUpdate(quint32 transferred, quint32 blockBytes) override
    {
        emit doFileTransferUpdate(transferred, blockBytes);
    }
    void transferComplete() override { emit doTransferComplete(); }
    void transferFailed() override { emit doTransferFailed(); }

signals:
    void doFileTransferRequest(const QString &name, unsigned int size, bool resumed);
    void doFileSkipped();
    void doFileTransferUpdate(unsigned int transferred, unsigned int blockBytes);
    void doTransferComplete();
    void doTransferFailed();
};
