#pragma once

#include "vornkit/transfer/engine/parcelocallbacks.h"

/// Progress that no one watches: the targets judge the outcome by what the peer heard and the files left.
class SilentUpdater : public ParceloTransferUpdater
{
public:
    void fileTransferRequest(const QString &, quint32, bool) override {}
    void fileSkipped() override {}
    void fileTransferUpdate(quint32, quint32) override {}
    void transferComplete() override {}
    void transferFailed() override {}
};
