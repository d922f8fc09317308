// The sending role of a file transfer, answered by a fuzzed receiver that acknowledges the blocks the sender really
// numbered, asks for CRC checks that match or not, and now and then says something out of turn or damaged.

#include "fuzzinput.h"
#include "parcelopeer.h"
#include "scriptedport.h"
#include "silentupdater.h"

#include "vornkit/transfer/engine/parceloengine.h"
#include "vornkit/transfer/engine/transfertimeouts.h"

#include <QDir>
#include <QTemporaryDir>

#include <map>

namespace {

// Offers a fixed list of paths to the engine. first() goes back to the start, so the list can be
// walked again, and gives false at once when it is empty.
class Files : public ParceloFileEnumerator
{
public:
    explicit Files(const QStringList &paths)
        : m_paths(paths)
    {}

    bool first() override { return (m_index = 0) < m_paths.size(); }
    bool next() override { return ++m_index < m_paths.size(); }
    QString fileName() const override { return QFileInfo(filePath()).fileName(); }
    // value() gives an empty string for an index outside the list, as after the last next().
    QString filePath() const override { return m_paths.value(m_index); }

private:
    QStringList m_paths;
    int m_index = 0;
};

/// What the receiver has seen of the sender.
struct Heard {
    // The content of the file whose header came last, from which CRC requests are answered. Empty
    // before the first header and for a name that is not in the list.
    QByteArray currentFile;
    /// The blocks in flight, by slot: the number that the sender gave.
    std::map<quint32, quint32> blocks;
    Peer::Reader reader;
    /// A data block longer than any block size.
    bool oversized = false;

    // Feeds the written bytes to the reader, which keeps an unfinished frame between calls, and
    // notes each complete message. It has to run before answer(), which draws on these notes.
    void take(const QByteArray &written, const QList<QByteArray> &contents, const QStringList &names)
    {
        for (const char byte : written) {
            const auto message = reader.take(byte);
            if (!message)
                continue;
            const quint32 type = Peer::word(*message, 0);
            // The name starts at byte 24 and ends with a zero, so more than 25 bytes means a name
            // of at least one character. For "file0.bin" that is 24 + 9 + 1 = 34 bytes.
            if (type == Peer::FileHeader && message->size() > 25) {
                // An unknown name gives index -1, for which value() returns an empty content.
                const int index = names.indexOf(QString::fromLatin1(message->mid(24).chopped(1)));
                currentFile = contents.value(index);
                // Blocks of the file before must not be acknowledged as blocks of this one.
                blocks.clear();
            } else if (type == Peer::DataBlock && message->size() >= 20) {
                // A slot used again, or a block sent again, replaces the earlier number, so an
                // acknowledgement names what the slot held last.
                blocks[Peer::word(*message, 16)] = Peer::word(*message, 12);
                // The data starts at byte 20: a message of 1044 bytes still fits, one of 1045 does
                // not. Once set, the flag stays set.
                oversized |= message->size() - 20 > 1024;
            }
        }
    }
};

/// Framed.
QByteArray answer(FuzzInput &input, Heard &heard)
{
    // Three of the ten cases acknowledge a single block, so that transfers get somewhere more
    // often than they are disturbed.
    switch (input.byte() % 10) {
    case 0:
        return Peer::frame(Peer::message(Peer::ReceiveReady, {input.below(1100), input.below(40)}));
    case 1: {
        // Gives 0 up to one past the file's size. For a file of 100 bytes, 101 may come out;
        // left() then still gives 100 bytes, so the CRC is that of the whole file beside a length
        // that is one too long.
        const quint32 length = input.below(quint32(heard.currentFile.size()) + 2);
        const quint32 crc = input.flag() ? Peer::crc(heard.currentFile.left(int(length))) : input.word32();
        return Peer::frame(Peer::message(Peer::CrcCheckRequest, {crc, length}));
    }
    case 2:
        return Peer::frame(Peer::message(Peer::ResumeAccepted));
    case 3:
    case 4:
    case 5: {
        // With nothing in flight the acknowledgement is made up. This also keeps below() from
        // being asked for a number below zero blocks.
        if (heard.blocks.empty())
            return Peer::frame(Peer::message(Peer::BlockAck, {input.word32(), input.below(40)}));
        // Any block may be picked, not just the oldest, so acknowledgements arrive out of order.
        auto block = std::next(heard.blocks.begin(), int(input.below(quint32(heard.blocks.size()))));
        // Copies the pair, since erasing the block ends the life of the map's own.
        const auto [slot, number] = *block;
        heard.blocks.erase(block);
        return Peer::frame(Peer::message(Peer::BlockAck, {number, slot}));
    }
    case 6: {
        // Every block in flight, as a receiver does that keeps up.
        QByteArray acks;
        // The map is emptied before the loop, which runs over the old content in order of slots.
        for (const auto &[slot, number] : std::exchange(heard.blocks, {}))
            acks += Peer::frame(Peer::message(Peer::BlockAck, {number, slot}));
        // Empty when no block was in flight; the caller then asks for another answer.
        return acks;
    }
    case 7:
        return Peer::frame(Peer::message(Peer::SkipFileAck));
    case 8:
        return Peer::frame(Peer::message(Peer::EndOfTransferAck));
    default: {
        QByteArray message = Peer::message(input.below(16), {input.word32(), input.word32()});
        QByteArray framed = Peer::frame(message);
        if (input.flag()) {
            const int at = int(input.below(quint32(framed.size())));
            // The mask lies between 1 and 255, never 0, so the chosen byte really changes.
            framed[at] = char(framed[at] ^ char(1 + input.below(255)));
        }
        return framed;
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // One scratch folder serves the whole process; the folder inside it is made anew for every
    // input.
    static const QTemporaryDir scratch;
    const QString folder = scratch.path() + "/sent/";
    QDir(folder).removeRecursively();
    require(QDir().mkpath(folder));

    FuzzInput input(data, size);
    // A global, so it is set for every input and none inherits the choice of the one before. Zero
    // makes a resend due at once, while 20 seconds is meant to outlast a run.
    transferTimeouts.resend = input.flag() ? std::chrono::milliseconds(0) : std::chrono::milliseconds(20000);

    QStringList names;
    QStringList paths;
    QList<QByteArray> contents;
    for (quint32 count = input.below(4); count > 0; --count) {
        // The size is taken before the name is appended, so the names are file0.bin, file1.bin and
        // file2.bin at most.
        names.append(QString("file%1.bin").arg(names.size()));
        paths.append(folder + names.last());
        // The bytes depend on position and length: a file of 10 bytes starts 10, 17, 24 and one of
        // 11 starts 11, 18, 25. Mixed-up files or offsets therefore tend to show in a CRC.
        QByteArray content(int(input.below(3000)), '\0');
        for (int i = 0; i < content.size(); ++i)
            content[i] = char(i * 7 + content.size());
        contents.append(content);
        QFile file(paths.last());
        require(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
    }

    Heard heard;
    ScriptedPort port([&](const QByteArray &written) {
        heard.take(written, contents, names);
        QByteArray reply;
        // An empty reply would abort the port, so answers are drawn until one has bytes or the
        // input is used up.
        while (reply.isEmpty() && !input.atEnd())
            reply = answer(input, heard);
        return reply;
    });

    SilentUpdater updater;
    Files files(paths);
    ParceloEngine engine;
    engine.send(&updater, &files, &port);

    // Whatever the receiver said, the engine's own frames must be sound and its blocks within the
    // limit.
    require(!heard.reader.damaged && !heard.oversized);
    // The sender only reads.
    for (int i = 0; i < paths.size(); ++i) {
        QFile file(paths[i]);
        require(file.open(QIODevice::ReadOnly) && file.readAll() == contents[i]);
    }
    require(QDir(scratch.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
            == QStringList{"sent"});
    return 0;
}
