// The receiving role of a file transfer, fed well-formed messages (and some damage) that a fuzzed sender makes up. The
// files go to a folder inside a scratch folder, beside which nothing may appear.

#include "fuzzinput.h"
#include "parcelopeer.h"
#include "scriptedport.h"
#include "silentupdater.h"

#include "vornkit/transfer/engine/parceloengine.h"

#include <QDir>
#include <QTemporaryDir>

namespace {

/// The next thing a sender says. Block numbers and offsets stay small enough that no file grows past a few hundred
/// kilobytes, but may lie before the first block, repeat, overlap or leave gaps.
QByteArray nextFrame(FuzzInput &input, quint32 &firstBlock)
{
    switch (input.byte() % 10) {
    case 0: {
        firstBlock = input.word32();
        const quint32 size = input.below(8192);
        const QByteArray name = input.bytes(input.below(24));
        return Peer::frame(Peer::message(Peer::FileHeader, {size, firstBlock, input.below(1200)}, name + '\0'));
    }
    case 1:
        return Peer::frame(Peer::message(Peer::ResumeFrom, {input.below(20000)}));
    case 2:
    case 3:
    case 4: {
        const quint32 number = firstBlock + input.below(40) - 4;
        const quint32 slot = input.below(34);
        const int length = int(input.below(1100));
        return Peer::frame(Peer::message(Peer::DataBlock, {number, slot}, QByteArray(length, char('a' + slot % 26))));
    }
    case 5:
        return Peer::frame(Peer::message(Peer::SkipFile));
    case 6:
        return Peer::frame(Peer::message(Peer::EndOfTransfer));
    case 7: {
        // Any type, any fields, with a sound CRC.
        const quint32 type = input.below(16);
        QList<quint32> fields;
        for (quint32 count = input.below(4); count > 0; --count)
            fields.append(input.below(4096));
        return Peer::frame(Peer::message(type, fields, input.bytes(input.below(32))));
    }
    case 8: {
        // A frame that is damaged on the way.
        QByteArray framed = Peer::frame(Peer::message(Peer::DataBlock, {firstBlock, 0}, input.bytes(input.below(64))));
        const int at = int(input.below(quint32(framed.size())));
        framed[at] = char(framed[at] ^ char(1 + input.below(255)));
        return framed;
    }
    default:
        return input.bytes(input.below(16));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QTemporaryDir scratch;
    const QString folder = scratch.path() + "/received/";
    QDir(folder).removeRecursively();
    require(QDir().mkpath(folder));

    FuzzInput input(data, size);
    quint32 firstBlock = 0;
    Peer::Reader reader;
    ScriptedPort port([&](const QByteArray &written) {
        for (const char byte : written)
            reader.take(byte);
        QByteArray frames;
        while (frames.isEmpty() && !input.atEnd())
            frames = nextFrame(input, firstBlock);
        return frames;
    });

    SilentUpdater updater;
    ParceloEngine engine;
    engine.setFolder(folder);
    engine.receive(&updater, &port);

    require(!reader.damaged);
    require(QDir(scratch.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
            == QStringList{"received"});
    return 0;
}
