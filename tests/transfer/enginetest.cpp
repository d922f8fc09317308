#include "tests/support/randombytes.h"
#include "tests/support/testmain.h"
#include "vornkit/transfer/engine/checksum.h"
#include "vornkit/transfer/engine/parceloengine.h"
#include "vornkit/transfer/engine/parceloframing.h"
#include "vornkit/transfer/engine/serialport.h"
#include "vornkit/transfer/engine/transfertimeouts.h"
#include "vornkit/transfer/files/simplefileenumerator.h"

#include <zlib.h>

#include <algorithm>

using namespace std::chrono_literals;
using enum ParceloMessageType;
using Message = ParceloMessage;
using Messages = QList<Message>;

Q_DECLARE_METATYPE(Message)

namespace {

constexpr quint32 firstBlock = 100;
const QByteArray content = randomBytes(2500);

QByteArray framed(const Messages &messages)
{
    QByteArray bytes;
    for (const Message &message : messages)
        bytes += Parcelo::frame(Parcelo::encode(message));
    return bytes;
}

/// Gives any bytes the length and CRC that get them past the checks.
QByteArray sealed(QByteArray message)
{
    qToLittleEndian<quint32>(0, message.data() + 4);
    qToLittleEndian<quint32>(message.size(), message.data() + 8);
    qToLittleEndian(jamCrc(message), message.data() + 4);
    return Parcelo::frame(message);
}

Message header(quint32 size = content.size(), const QByteArray &name = "log", quint32 first = firstBlock)
{
    return {FileHeader, {size, first, 1024}, name};
}

Message block(quint32 index, quint32 offset = 0, quint32 first = firstBlock)
{
    return {DataBlock, {first + index, index}, content.mid(int(offset + index * 1024), 1024)};
}

Message resumeFrom(quint32 offset)
{
    return {ResumeFrom, {offset}};
}

const Message end{EndOfTransfer};

/// The engine's peer and its updater in one. It cuts the run short when it has nothing more to say.
struct Peer final : SerialPort, ParceloTransferUpdater {
    bool clearWriteBuffer() override { return false; }
    void abort() override { aborted = true; }
    bool isAborted() const override { return aborted; }
    bool flush() override { return false; }

    bool write(const char *bytes, quint32 length) override
    {
        const QByteArray frame(bytes, int(length));
        wire += frame;
        if (frame == QByteArray(9, 3))
            letters += '!';
        Parcelo::FrameCollector collector;
        writes << 0;
        for (const char byte : frame) {
            if (!collector.collect(byte))
                continue;
            ++writes.last();
            heard.append(Parcelo::decode(collector.takeMessage()).value());
            letters += QString("HFRfC?Dd?SsEe").at(int(heard.last().type));
            if (answer)
                input += framed(answer(heard.last()));
        }
        return false;
    }

    bool read(char *buffer, quint32, quint32 *received, quint16 timeout) override
    {
        *received = position < input.size();
        if (*received)
            *buffer = input.at(position++);
        else if (timeout > 0 && !patient)
            abort();
        return *received == 0;
    }

    bool readSome(char *buffer, quint32 capacity, quint32 *received, quint16 timeout) override
    {
        if (piece == 0)
            return SerialPort::readSome(buffer, capacity, received, timeout);
        *received = quint32(std::min<qint64>({capacity, piece, input.size() - position}));
        std::copy_n(input.constData() + position, *received, buffer);
        position += int(*received);
        if (*received == 0 && timeout > 0 && !patient)
            abort();
        return *received == 0;
    }

    void unread(const char *bytes, quint32 length) override { input.insert(position, bytes, int(length)); }

    void fileTransferRequest(const QString &name, quint32 size, bool resumed) override
    {
        reports << QString("%1 %2%3").arg(name.section('/', -1)).arg(size).arg(resumed ? " resumed" : "");
    }
    void fileSkipped() override { reports << "skipped"; }
    void fileTransferUpdate(quint32 total, quint32 last) override { reports << QString("%1+%2").arg(total).arg(last); }
    void transferComplete() override { reports << "complete"; }
    void transferFailed() override { reports << "failed"; }

    QByteArray input;
    int position = 0;
    /// What readSome() gives at most; with 0 it gives a byte at a time.
    int piece = 0;
    std::function<Messages(const Message &)> answer;
    bool patient = false;
    bool aborted = false;
    Messages heard;
    /// One for each message heard: Header, resume From, Ready, Crc check, Data, Skip and End, with the answer to each
    /// in lower case, and "!" for the cancel sequence.
    QString letters;
    QStringList reports;
    /// How many messages each write held.
    QList<int> writes;
    /// All that was written.
    QByteArray wire;
};

/// The events of a stream, one byte at a time as the protocol tells them: each message, and "cancel" for the run of
/// cancel bytes that ends it all. A run is counted from the last message on.
QByteArrayList plainlyCollected(const QByteArray &stream)
{
    QByteArrayList events;
    QByteArray stored;
    bool literal = false;
    int run = 0;
    for (const char byte : stream) {
        run = byte == 3 ? run + 1 : 0;
        if (run == 8)
            return events << "cancel";
        if (!literal && (byte == 1 || byte == 2)) {
            literal = byte == 2;
            if (byte == 1)
                stored.clear();
            continue;
        }
        literal = false;
        stored += byte;
        if (stored.size() >= 12 && quint32(stored.size()) >= qFromLittleEndian<quint32>(stored.constData() + 8)) {
            events << std::exchange(stored, {});
            run = 0;
        } else if (stored.size() == 2074) {
            stored.clear();
        }
    }
    return events;
}

/// What a receiver without any copy answers.
Messages willingReceiver(const Message &message)
{
    const std::map<ParceloMessageType, Message> answers = {{FileHeader, {ReceiveReady, {1024, 32}}},
                                                           {ResumeFrom, {ResumeAccepted}},
                                                           {DataBlock, {BlockAck, message.fields}},
                                                           {SkipFile, {SkipFileAck}},
                                                           {EndOfTransfer, {EndOfTransferAck}}};
    return {answers.at(message.type)};
}

/// A willing receiver, except for one type of message.
auto answering(ParceloMessageType type, const Messages &answers)
{
    return [=](const Message &message) { return message.type == type ? answers : willingReceiver(message); };
}

QByteArray dataOf(const Messages &messages)
{
    QByteArray data;
    for (const Message &message : messages)
        data += message.type == DataBlock ? message.payload : "";
    return data;
}

} // namespace

class EngineTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void framesAreByteExact_data();
    void framesAreByteExact();
    void framesAreTheSameInTwoParts();
    void receives_data();
    void receives();
    void receiverSavesWhatItWouldOverwrite();
    void twoReceiversNeverShareAFile();
    void receiverReportsProgress();
    void receiverDropsWhatIsMalformed_data();
    void receiverDropsWhatIsMalformed();
    void receiverStaysInsideItsFolder();
    void receiverFailsWhenItCannotStore_data();
    void receiverFailsWhenItCannotStore();
    void eightCancelBytesEndARun();
    void halfAWindowGoesOutAtOnce();
    void sendsFilesInNumberedBlocks();
    void sentBlocksAreFramedByteExact();
    void senderKeepsToTheReceiversLimits_data();
    void senderKeepsToTheReceiversLimits();
    void senderResumesOrSkips_data();
    void senderResumesOrSkips();
    void senderIgnoresAnswersOutOfTurn();
    void senderRepeatsWhatStaysUnanswered();
    void senderNeverSendsAFileShort();
    void survivesMutatedMessages();
    void fileCrcReadsOnAfterShortReads();
    void collectsFramesInBulk();
    void readsTheSameInAnyPieces();
    void whatFollowsARunStaysInThePort();

private:
    QString path(const QString &name) const { return m_folder->filePath(name); }
    void receive(Peer &peer, const QByteArray &input);
    bool send(Peer &peer, const QStringList &names);

    std::optional<QTemporaryDir> m_folder;
};

void EngineTest::init()
{
    m_folder.emplace();
    transferTimeouts = {};
}

void EngineTest::receive(Peer &peer, const QByteArray &input)
{
    peer.input = input;
    ParceloEngine engine;
    engine.setFolder(m_folder->path() + '/');
    engine.receive(&peer, &peer);
}

bool EngineTest::send(Peer &peer, const QStringList &names)
{
    QStringList paths;
    for (const QString &name : names)
        paths << path(name);
    SimpleFileEnumerator files;
    files.setFiles(paths);
    return ParceloEngine().send(&peer, &files, &peer);
}

void EngineTest::framesAreByteExact_data()
{
    QTest::addColumn<Message>("message");
    QTest::addColumn<QString>("hex");
    const auto row = [](const char *name, const Message &message, const char *hex) {
        QTest::newRow(name) << message << hex;
    };
    row("FileHeader", header(9000, "a.txt", 7),
        "01 00000000 4e8c04da 1e000000 28230000 07000000 00040000 612e74787400");
    row("ResumeFrom", resumeFrom(5000), "01 0201000000 ed971af7 10000000 88130000");
    row("ReceiveReady", {ReceiveReady, {1024, 32}}, "01 0202000000 504f8761 14000000 00040000 20000000");
    row("ResumeAccepted", {ResumeAccepted}, "01 03000000 d85462b9 0c000000");
    row("CrcCheckRequest", {CrcCheckRequest, {jamCrc("123456789"), 9}},
        "01 04000000 213f2844 14000000 d9c60b34 09000000");
    row("DataBlock with stuffing", {DataBlock, {7, 5}, QByteArray::fromHex("030303030303 01 02 00")},
        "01 06000000 3937dddd 1d000000 07000000 05000000 03030303020303 0201 0202 00");
    row("DataBlock whose plain bytes end a run",
        {DataBlock, {7, 5}, QByteArray::fromHex("030303") + QByteArray(16, 'A') + QByteArray::fromHex("030303")},
        "01 06000000 ac686168 2a000000 07000000 05000000 030303 41414141414141414141414141414141 030303");
    row("BlockAck", {BlockAck, {7, 5}}, "01 07000000 49ed6b23 14000000 07000000 05000000");
    row("SkipFile", {SkipFile}, "01 09000000 b9bc5553 0c000000");
    row("SkipFileAck", {SkipFileAck}, "01 0a000000 496ecb24 0c000000");
    row("EndOfTransfer", end, "01 0b000000 26226ebf 0c000000");
    row("EndOfTransferAck", {EndOfTransferAck}, "01 0c000000 a9cbf6cb 0c000000");
}

void EngineTest::framesAreByteExact()
{
    QFETCH(Message, message);
    QFETCH(QString, hex);
    const QByteArray frame = QByteArray::fromHex(hex.toLatin1());
    QCOMPARE(framed({message}).toHex(), frame.toHex());

    Peer reader;
    reader.write(frame.constData(), frame.size());
    QCOMPARE(reader.heard, Messages{message});
}

void EngineTest::framesAreTheSameInTwoParts()
{
    // A block's data is framed where it lies, behind its head: a run of cancel bytes goes on across the seam.
    const QByteArray threes(7, 3);
    const QByteArray message = threes + QByteArray::fromHex("0102") + threes + randomBytes(40, 4) + threes;
    for (int seam = 0; seam <= message.size(); ++seam) {
        QByteArray twoParts = "before";
        Parcelo::appendFrame(twoParts, message.constData(), seam, message.constData() + seam, message.size() - seam);
        QCOMPARE(twoParts.toHex(), ("before" + Parcelo::frame(message)).toHex());
    }
}

void EngineTest::receives_data()
{
    QTest::addColumn<QByteArray>("copy");
    QTest::addColumn<Messages>("messages");
    QTest::addColumn<QString>("answers");
    QTest::addColumn<QByteArray>("stored");
    const auto row = [](const char *name, const QByteArray &copy, const Messages &messages, const char *answers,
                        const QByteArray &stored = content) {
        QTest::newRow(name) << copy << messages << answers << stored;
    };
    const QByteArray start = content.left(1500);
    const quint32 last = 0xFFFFFFFF;

    row("blocks in any order, some twice", "", {header(), block(2), block(0), block(0), block(1), end}, "Rdddde");
    row("an empty file", "", {header(0), {DataBlock, {firstBlock, 0}}, end}, "Rde", "");
    row("block numbers that wrap", "",
        {header(2500, "log", last), block(0, 0, last), block(1, 0, last), block(2, 0, last), end}, "Rddde");
    row("a log that grows", "", {header(10), block(0), block(1), block(2), end}, "Rddde");
    row("a log that grew before its first block", "", {header(10), header(), block(0), block(1), block(2), end},
        "RRddde");
    row("resumed", start, {header(), resumeFrom(1500), block(0, 1500), end}, "Cfde");
    row("skipped", content, {header(), {SkipFile}, {SkipFile}, end}, "Csse");
    row("an older, longer copy", randomBytes(9000, 2), {header(), resumeFrom(0), block(0), block(1), block(2), end},
        "Cfddde");
    const auto half = [](quint32 index) {
        return Message{DataBlock, {firstBlock + index, index}, content.mid(int(index * 512), 512)};
    };
    row("blocks of the proposed size, and one too large", "",
        {{FileHeader, {2500, firstBlock, 512}, "log"},
         half(1),
         {DataBlock, {firstBlock, 0}, randomBytes(1024, 3)},
         half(0),
         half(2),
         half(3),
         half(4),
         end},
        "Rddddde");
    row("a shorter late repeat of a block", "",
        {header(), block(2), {DataBlock, {firstBlock + 2, 2}, content.mid(2048, 100)}, block(0), block(1), end},
        "Rdddde");
    row("late repeats of the opening", start,
        {header(), resumeFrom(1500), block(0, 1500), header(), resumeFrom(1500), end}, "CfdCfe");
    row("blocks that are not this file's", "",
        {block(0), header(), block(0, 0, firstBlock - 1), block(0, 0, firstBlock + 4000000), block(0), block(1),
         block(2), end},
        "Rddde");

    row("fails: resuming beyond the copy", start, {header(), resumeFrom(1501)}, "C!", start);
    row("fails: ends short", "", {header(), block(0), end}, "Rd!", content.left(1024));
    row("fails: ends with a gap, which is not kept", "", {header(), block(0), block(2), end}, "Rdd!",
        content.left(1024));
    row("fails: a grown log ends with a gap", "", {header(10), block(0), block(2), end}, "Rdd!", content.left(1024));
    row("fails: resuming anew after blocks came", start,
        {header(), resumeFrom(1500), block(0, 1500), resumeFrom(0), end}, "Cfd!");
    row("fails: goes on to the next file too early", "", {header(), block(0), header(0, "next")}, "Rd!",
        content.left(1024));
    row("fails: the copy was never confirmed", content, {header(), end}, "C!");
    row("fails: a partial copy is skipped", start, {header(), {SkipFile}, end}, "Cs!", start);
}

void EngineTest::receives()
{
    QFETCH(QByteArray, copy);
    QFETCH(Messages, messages);
    QFETCH(QString, answers);
    QVERIFY(writeFile(path("log"), copy));
    Peer peer;

    receive(peer, framed(messages));

    QCOMPARE(peer.letters, answers);
    QCOMPARE(peer.reports.last(), answers.endsWith('e') ? "complete" : "failed");
    QTEST(readFile(path("log")), "stored");
    QCOMPARE(readFile(path("Replaced/log")), content.startsWith(copy) ? "" : copy);
}

void EngineTest::receiverSavesWhatItWouldOverwrite()
{
    const auto beginAnew = [this](const QByteArray &copy) {
        writeFile(path("log"), copy);
        Peer peer;
        receive(peer, framed({header(), resumeFrom(0)}));
        return peer.letters;
    };

    QVERIFY(writeFile(path("Replaced"), "not a folder"));
    QCOMPARE(beginAnew("the only copy"), "C!");
    QCOMPARE(readFile(path("log")), "the only copy");

    QVERIFY(QFile::remove(path("Replaced")));
    QCOMPARE(beginAnew("of one radar"), "Cf");
    QCOMPARE(beginAnew("of another"), "Cf");
    QCOMPARE(readFile(path("Replaced/log")), "of one radar");
    QCOMPARE(readFile(path("Replaced/log.2")), "of another");
}

void EngineTest::twoReceiversNeverShareAFile()
{
    Peer first;
    Peer second;
    first.answer = [&](const Message &) {
        if (first.letters == "Rd")
            receive(second, framed({header(0), resumeFrom(0), end}));
        return Messages();
    };

    receive(first, framed({header(), block(0), block(1), block(2), end}));

    QCOMPARE(first.letters, "Rddde");
    QCOMPARE(second.letters, "!");
    QCOMPARE(readFile(path("log")), content);
}

void EngineTest::receiverReportsProgress()
{
    QVERIFY(writeFile(path("whole"), "123456789"));
    QVERIFY(writeFile(path("log"), content.left(1000)));
    Peer peer;

    receive(peer, framed({header(9, "whole"),
                          {SkipFile},
                          header(),
                          resumeFrom(1000),
                          block(0, 1000),
                          block(1, 1000),
                          {FileHeader, {0, 0, 4096}, "caf\xe9"},
                          end}));

    QCOMPARE(peer.reports, QStringList({"whole 9 resumed", "skipped", "log 2500 resumed", "1000+0", "2024+1024",
                                        "2500+476", "café 0", "complete"}));
    QCOMPARE(peer.heard[0], Message({CrcCheckRequest, {0x340BC6D9, 9}}));
    QCOMPARE(peer.heard[5], Message({BlockAck, {firstBlock + 1, 1}}));
    QCOMPARE(peer.heard[6], Message({ReceiveReady, {1024, 32}}));
}

void EngineTest::receiverDropsWhatIsMalformed_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray sound = Parcelo::encode(header());
    QTest::newRow("text") << QByteArray("201 RECEIVEFILES OK Waiting for files.\r\n.\r\n");
    QTest::newRow("damaged") << Parcelo::frame(QByteArray(sound).replace("log", "lag"));
    QTest::newRow("torn") << Parcelo::frame(sound).chopped(2);
    QTest::newRow("name without terminator") << sealed(sound.chopped(1));
    QTest::newRow("shorter than its fields") << sealed(sound.left(20));
    QTest::newRow("shorter than a header") << QByteArray::fromHex("01 0b000000 ffffffff 00000000");
    QTest::newRow("reserved type") << sealed(QByteArray(sound).replace(0, 1, "\x05"));
    QTest::newRow("too long") << framed({header(0, QByteArray(2050, 'n'))});
}

void EngineTest::receiverDropsWhatIsMalformed()
{
    QFETCH(QByteArray, bytes);
    Peer peer;
    receive(peer, bytes + framed({header(0, "next"), end}));
    QCOMPARE(peer.reports, QStringList({"next 0", "complete"}));
}

void EngineTest::receiverStaysInsideItsFolder()
{
    const QTemporaryDir elsewhere;
    const QByteArray sibling = QDir(elsewhere.path()).dirName().toLatin1();
    Peer peer;

    receive(peer, framed({header(0, "../" + sibling + "/a"), header(0, "..\\" + sibling + "\\b"),
                          header(0, elsewhere.filePath("c").toLatin1()), end}));

    QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files), QStringList({"a", "b", "c"}));
    QVERIFY(QDir(elsewhere.path()).isEmpty());
}

void EngineTest::receiverFailsWhenItCannotStore_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("answers");
    QTest::newRow("not a file") << QByteArray("logs/..") << "!";
    QTest::newRow("no name") << QByteArray() << "!";
    QTest::newRow("full disk") << QByteArray("full") << "R!";
}

void EngineTest::receiverFailsWhenItCannotStore()
{
    QFETCH(QByteArray, name);
    QVERIFY(QFile::link("/dev/full", path("full")));
    Peer peer;

    receive(peer, framed({header(1024, name), block(0), end}));

    QTEST(peer.letters, "answers");
    QCOMPARE(peer.reports.last(), "failed");
}

void EngineTest::halfAWindowGoesOutAtOnce()
{
    // The peer deals with one half of a window while we deal with the other, in either role.
    const QByteArray data = randomBytes(64 * 1024, 5);
    QVERIFY(writeFile(path("sent"), data));
    Peer sender;
    sender.answer = willingReceiver;
    sender.piece = 1 << 20;
    QVERIFY(send(sender, {"sent"}));
    QCOMPARE(*std::ranges::max_element(sender.writes), 16);

    Messages messages{{FileHeader, {quint32(data.size()), firstBlock, 1024}, "received"}};
    for (quint32 index = 0; index < 32; ++index)
        messages.append({DataBlock, {firstBlock + index, index}, data.mid(int(index) * 1024, 1024)});
    Peer receiver;
    receiver.piece = 1 << 20;
    receive(receiver, framed(messages));
    QCOMPARE(receiver.letters.count('d'), 32);
    QCOMPARE(*std::ranges::max_element(receiver.writes), 16);
}

void EngineTest::eightCancelBytesEndARun()
{
    for (const auto &[count, outcome] : {std::pair(7, "complete"), std::pair(8, "failed")}) {
        Peer peer;
        receive(peer, QByteArray(count, 3) + framed({end}));
        QCOMPARE(peer.reports, QStringList{outcome});
    }

    QVERIFY(writeFile(path("log"), content));
    Peer peer;
    peer.patient = true;
    peer.input = QByteArray(8, 3);
    QVERIFY(!send(peer, {"log"}));
    QCOMPARE(peer.reports.last(), "failed");
}

void EngineTest::sendsFilesInNumberedBlocks()
{
    QVERIFY(writeFile(path("ж/empty"), ""));
    QVERIFY(writeFile(path("even"), content.left(2048)));
    QVERIFY(writeFile(path("odd"), content.left(1025)));
    Peer peer;
    peer.answer = willingReceiver;

    QVERIFY(!send(peer, {}));
    QVERIFY(send(peer, {"ж/empty", "even"}));
    QVERIFY(send(peer, {"odd"}));

    const quint32 first = peer.heard[0].fields[1];
    QCOMPARE(peer.heard, Messages({header(0, "empty", first),
                                   {DataBlock, {first, 0}},
                                   header(2048, "even", first + 1),
                                   block(0, 0, first + 1),
                                   block(1, 0, first + 1),
                                   end,
                                   header(1025, "odd", first + 3),
                                   block(0, 0, first + 3),
                                   {DataBlock, {first + 4, 1}, content.mid(1024, 1)},
                                   end}));
    QCOMPARE(peer.reports, QStringList({"empty 0", "0+0", "even 2048", "2048+1024", "2048+1024", "complete", "odd 1025",
                                        "1025+1024", "1025+1", "complete"}));
}

void EngineTest::sentBlocksAreFramedByteExact()
{
    // Cancel bytes in runs, and a start and an escape byte on each side of the border between two blocks.
    QByteArray data = QByteArray(2100, 3);
    data.replace(1022, 4, QByteArray::fromHex("01020102"));
    QVERIFY(writeFile(path("threes"), data));
    Peer peer;
    peer.answer = willingReceiver;

    QVERIFY(send(peer, {"threes"}));

    QCOMPARE(dataOf(peer.heard), data);
    QCOMPARE(peer.wire.toHex(), framed(peer.heard).toHex());
}

void EngineTest::senderKeepsToTheReceiversLimits_data()
{
    QTest::addColumn<Message>("ready");
    QTest::addColumn<int>("blockSize");
    QTest::addColumn<int>("window");
    QTest::newRow("smaller") << Message{ReceiveReady, {100, 4}} << 100 << 4;
    QTest::newRow("larger") << Message{ReceiveReady, {4096, 33}} << 1024 << 32;
    QTest::newRow("zero") << Message{ReceiveReady, {0, 0}} << 1024 << 32;
}

void EngineTest::senderKeepsToTheReceiversLimits()
{
    QFETCH(Message, ready);
    QVERIFY(writeFile(path("log"), randomBytes(200000)));
    Peer peer;
    peer.answer = [&](const Message &message) {
        const auto [number, slot, unused] = message.fields;
        return message.type == FileHeader ? Messages{ready}
                                          : Messages{{BlockAck, {number + 1, slot}}, {BlockAck, {number, slot + 32}}};
    };

    QVERIFY(!send(peer, {"log"}));

    QTEST(peer.heard.last().payload.size(), "blockSize");
    QTEST(peer.letters.count('D'), "window");
}

void EngineTest::senderResumesOrSkips_data()
{
    QTest::addColumn<QByteArray>("copy");
    QTest::addColumn<Message>("decision");
    QTest::addColumn<QByteArray>("sent");
    QTest::newRow("its start") << content.left(1500) << resumeFrom(1500) << content.mid(1500);
    QTest::newRow("all of it") << content << Message{SkipFile} << QByteArray();
    QTest::newRow("other bytes") << randomBytes(2500, 2) << resumeFrom(0) << content;
    QTest::newRow("more than it") << content + "more" << resumeFrom(0) << content;
}

void EngineTest::senderResumesOrSkips()
{
    QFETCH(QByteArray, copy);
    QFETCH(Message, decision);
    QVERIFY(writeFile(path("log"), content));
    Peer peer;
    peer.answer = answering(FileHeader, {{CrcCheckRequest, {jamCrc(copy), quint32(copy.size())}}});

    QVERIFY(send(peer, {"log"}));

    QCOMPARE(peer.heard[1], decision);
    QTEST(dataOf(peer.heard), "sent");
}

void EngineTest::senderIgnoresAnswersOutOfTurn()
{
    QVERIFY(writeFile(path("known"), "123456789"));
    QVERIFY(writeFile(path("new"), content));
    Peer peer;
    peer.answer = [](const Message &message) {
        const Messages proper =
            message.payload == "known" ? Messages{{CrcCheckRequest, {0x340BC6D9, 9}}} : willingReceiver(message);
        return Messages{{EndOfTransferAck}} + proper + proper;
    };

    QVERIFY(send(peer, {"known", "new"}));

    QCOMPARE(peer.letters, "HSHDDDE");
    QCOMPARE(peer.reports.count("skipped"), 1);
}

void EngineTest::senderRepeatsWhatStaysUnanswered()
{
    transferTimeouts.resend = 20ms;
    QVERIFY(writeFile(path("whole"), "123456789"));
    QVERIFY(writeFile(path("longer"), "123456789" + content));
    Peer peer;
    peer.patient = true;
    peer.answer = [&, proper = answering(FileHeader, {{CrcCheckRequest, {0x340BC6D9, 9}}})](const Message &message) {
        return peer.heard.count(message) == 2 ? proper(message) : Messages();
    };

    QVERIFY(send(peer, {"whole", "longer"}));

    for (const char letter : {'H', 'S', 'F', 'D', 'E'})
        QVERIFY2(peer.letters.count(letter) >= 2, qPrintable(peer.letters));
}

void EngineTest::senderNeverSendsAFileShort()
{
    QVERIFY(writeFile(path("log"), content));
    Peer missing;
    missing.answer = willingReceiver;
    QVERIFY(!send(missing, {"log", "missing"}));
    QCOMPARE(missing.letters, "HDDD");
    QCOMPARE(missing.reports.last(), "failed");

    Peer shrinking;
    shrinking.answer = [&](const Message &message) {
        QFile::resize(path("log"), 1500);
        return willingReceiver(message);
    };
    QVERIFY(!send(shrinking, {"log"}));
    QCOMPARE(shrinking.letters, "HD");

    struct : ParceloFileEnumerator {
        bool first() override { return true; }
        bool next() override { return false; }
        QString fileName() const override { return QString(length, 'n'); }
        QString filePath() const override { return QCoreApplication::applicationFilePath(); }
        int length = 0;
    } longName;
    for (const auto &[length, sent] : {std::pair(2049, "H"), std::pair(2050, "")}) {
        Peer peer;
        longName.length = length;
        QVERIFY(!ParceloEngine().send(nullptr, &longName, &peer));
        QCOMPARE(peer.letters, sent);
    }
}

void EngineTest::survivesMutatedMessages()
{
    const Messages samples = {header(),
                              header(1024, "other"),
                              block(0),
                              block(1),
                              resumeFrom(1024),
                              {SkipFile},
                              end,
                              {ReceiveReady, {1024, 32}},
                              {CrcCheckRequest, {jamCrc(content.left(9)), 9}},
                              {ResumeAccepted},
                              {BlockAck, {0, 1}},
                              {SkipFileAck}};
    for (quint32 seed = 0; seed < 1000; ++seed) {
        QRandomGenerator random(seed);
        QByteArray input;
        for (int i = 0; i < 20; ++i) {
            const QByteArray message = Parcelo::encode(samples[random.bounded(samples.size())]);
            // The fields are what matters, and most of a block is data.
            const QByteArray changed = mutated(message.left(28), random).leftJustified(12) + message.mid(28);
            const QByteArray forms[] = {Parcelo::frame(message), sealed(changed), Parcelo::frame(changed),
                                        randomBytes(random.bounded(3000), seed + i)};
            input += forms[random.bounded(4)];
        }

        m_folder.emplace();
        QVERIFY(writeFile(path("source"), content));
        Peer receiver;
        receive(receiver, input);
        QCOMPARE(receiver.reports.count("complete") + receiver.reports.count("failed"), 1);
        QVERIFY(receiver.reports.last() == "complete" || receiver.reports.last() == "failed");
        // A run that completes has every file it began whole.
        for (const QString &report : receiver.reports) {
            const QStringList request = report.split(' ');
            if (receiver.reports.last() == "complete" && request.size() >= 2 && !report.contains('+'))
                QVERIFY2(QFileInfo(path(request[0].section('\\', -1))).size() >= request[1].toLongLong(),
                         qPrintable(report));
        }

        Peer sender;
        sender.input = input;
        const bool complete = send(sender, {"source"});
        QCOMPARE(sender.reports.last(), complete ? "complete" : "failed");
        // Whatever it is told, it sends only pieces of the file, numbered from its header on.
        const quint32 first = sender.heard.value(0).fields[1];
        for (const Message &message : sender.heard) {
            if (message.type == DataBlock) {
                QVERIFY(message.payload.size() <= 1024 && content.contains(message.payload));
                QVERIFY(message.fields[0] - first < quint32(content.size()));
            }
        }
    }
}

void EngineTest::fileCrcReadsOnAfterShortReads()
{
    // As a pipe or a slow disk may, it gives fewer bytes than were asked for.
    struct Trickle : QBuffer {
        qint64 readData(char *data, qint64 most) override { return QBuffer::readData(data, qMin<qint64>(most, 1000)); }
    } file;
    const QByteArray bytes = randomBytes(200000, 5);
    file.setData(bytes);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray start = bytes.left(150000);
    const quint32 expected = ~quint32(crc32_z(0, reinterpret_cast<const Bytef *>(start.constData()), start.size()));

    QCOMPARE(jamCrcOfFile(file, 150000), expected);
    QCOMPARE(jamCrcOfFile(file, 200001), std::nullopt);
}

void EngineTest::collectsFramesInBulk()
{
    using Collected = Parcelo::FrameCollector::Collected;
    const auto stuffy = [](QRandomGenerator &random) {
        QByteArray bytes;
        while (bytes.size() < random.bounded(1100))
            bytes += QByteArray(1 + random.bounded(6), char(1 + random.bounded(3))) + char(random.bounded(256));
        return bytes;
    };
    for (quint32 seed = 0; seed < 300; ++seed) {
        QRandomGenerator random(seed);
        QByteArray stream;
        while (stream.size() < 20000) {
            const QByteArray message = sealed(QByteArray(12, '\0') + stuffy(random)).mid(1);
            const QByteArray forms[] = {'\1' + message, '\1' + message.left(random.bounded(message.size())),
                                        QByteArray(1 + random.bounded(4), 3), randomBytes(random.bounded(50), seed),
                                        '\1' + randomBytes(2100 + random.bounded(100), seed)};
            stream += forms[random.bounded(5)];
        }

        QByteArrayList events;
        Parcelo::FrameCollector collector;
        for (int start = 0, piece = 0; start < stream.size() && !events.endsWith("cancel"); start += piece) {
            piece = qMin(1 + random.bounded(3000), int(stream.size()) - start);
            for (int taken = 0, at = start; at < start + piece; at += taken) {
                const Collected collected = collector.collect(stream.constData() + at, start + piece - at, &taken);
                if (collected == Collected::CancelRun)
                    events << "cancel";
                if (collected == Collected::CancelRun)
                    break;
                if (collected == Collected::Message) {
                    events << collector.takeMessage();
                    collector.restartCancelRun();
                }
            }
        }
        QCOMPARE(events, plainlyCollected(stream));
    }
}

void EngineTest::readsTheSameInAnyPieces()
{
    // Data that needs every kind of stuffing, in frames among noise, torn frames and runs of cancel bytes.
    const QByteArray data = QByteArray("\1\2\3\3\3\3\3\3\3\0\3\3\3\3x\3\3\3\3").repeated(150);
    Messages messages = {{FileHeader, {quint32(data.size()), firstBlock, 1024}, "log"}};
    for (quint32 index = 0; index * 1024 < quint32(data.size()); ++index)
        messages.append({DataBlock, {firstBlock + index, index}, data.mid(int(index * 1024), 1024)});
    messages.append(end);

    for (quint32 seed = 0; seed < 20; ++seed) {
        QRandomGenerator random(seed);
        QByteArray input;
        for (const Message &message : messages) {
            const QByteArray frame = framed({message});
            const QByteArray forms[] = {frame, frame, frame.left(random.bounded(frame.size())),
                                        randomBytes(random.bounded(100), seed), QByteArray(1 + random.bounded(8), 3)};
            input += forms[random.bounded(5)] + frame;
        }

        QString byteByByte;
        for (const int piece : {0, 2, 13, 1000, 65536}) {
            m_folder.emplace();
            Peer peer;
            peer.piece = piece;
            receive(peer, input);
            const QString seen = peer.letters + ' ' + peer.reports.join(',') + ' ' + readFile(path("log")).toHex();
            if (piece == 0)
                byteByByte = seen;
            else
                QCOMPARE(seen, byteByByte);
        }
    }
}

void EngineTest::whatFollowsARunStaysInThePort()
{
    for (const QByteArray &ending : {framed({end}), QByteArray(8, 3)}) {
        Peer peer;
        peer.piece = 65536;
        receive(peer, framed({header(0)}) + ending + "GETLOGS\r\n");
        QCOMPARE(peer.input.mid(peer.position), "GETLOGS\r\n");
    }
}

WORKBENCH_TEST_MAIN(EngineTest)
#include "enginetest.moc"
