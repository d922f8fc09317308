#include "benchfiles.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QTimer>
#include <QtEndian>

#include <zlib.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace {

/// The computer sends midnights, some of them local ones: each stands for the day whose UTC midnight is nearest.
QDate dayOf(const QString &seconds)
{
    constexpr qint64 halfADay = 12 * 60 * 60;
    return QDateTime::fromSecsSinceEpoch(seconds.toUInt() + halfADay, Qt::UTC).date();
}

bool isWithin(const QString &name, const QStringList &range)
{
    // All logs are asked for without a range, and then no name needs reading.
    if (range.size() != 2)
        return true;
    static const QRegularExpression isoDate(R"(\d{4}-\d\d-\d\d)");
    const QDate day = QDate::fromString(isoDate.match(name).captured(), Qt::ISODate);
    return day.isValid() && dayOf(range[0]) <= day && day <= dayOf(range[1]);
}

enum Type : quint32 {
    FileHeader = 0,
    ResumeFrom = 1,
    ReceiveReady = 2,
    ResumeAccepted = 3,
    CrcCheckRequest = 4,
    DataBlock = 6,
    BlockAck = 7,
    SkipFile = 9,
    SkipFileAck = 10,
    EndOfTransfer = 11,
    EndOfTransferAck = 12,
};

constexpr int headerSize = 12;
constexpr int longestMessage = 2074;
constexpr quint32 largestBlock = 1024;
constexpr quint32 slotCount = 32;
const QByteArray cancelSequence(9, '\3');

/// The register starts all ones and is not inverted at the end: the complement of zlib's CRC-32.
quint32 checksum(const QByteArray &bytes)
{
    return ~quint32(crc32_z(0, reinterpret_cast<const Bytef *>(bytes.constData()), size_t(bytes.size())));
}

/// The same over a file's first bytes, read a piece at a time. What the file lacks of that length counts for nothing.
quint32 checksum(QFile &file, qint64 length)
{
    constexpr qint64 pieceSize = 64 * 1024;
    uLong sum = crc32_z(0, nullptr, 0);
    QByteArray piece;
    if (!file.seek(0))
        return ~quint32(sum);
    for (qint64 left = length; left > 0; left -= piece.size()) {
        piece = file.read(qMin(left, pieceSize));
        if (piece.isEmpty())
            break;
        sum = crc32_z(sum, reinterpret_cast<const Bytef *>(piece.constData()), size_t(piece.size()));
    }
    return ~quint32(sum);
}

quint32 wordAt(const QByteArray &message, int offset)
{
    return qFromLittleEndian<quint32>(message.constData() + offset);
}

QByteArray message(Type type, std::initializer_list<quint32> words = {}, const QByteArray &tail = {})
{
    QByteArray bytes(headerSize + 4 * int(words.size()) + tail.size(), '\0');
    char *field = bytes.data() + headerSize;
    for (const quint32 word : words) {
        qToLittleEndian(word, field);
        field += 4;
    }
    std::copy(tail.begin(), tail.end(), field);
    qToLittleEndian(quint32(type), bytes.data());
    qToLittleEndian(quint32(bytes.size()), bytes.data() + 8);
    qToLittleEndian(checksum(bytes), bytes.data() + 4);
    return bytes;
}

/// A start, an escape or a cancel byte.
bool isSpecial(char byte)
{
    return quint8(byte - 1) < 3;
}

using Sixteen = quint8 __attribute__((vector_size(16)));

/// The place of the first special byte among the sixteen, or 16.
int firstSpecial(const Sixteen &bytes)
{
    // All ones in the place of each special byte.
    const auto special = bytes - 1 < 3;
    for (int half = 0; half < 2; ++half) {
        if (const auto marks = qFromLittleEndian<quint64>(reinterpret_cast<const char *>(&special) + 8 * half))
            return 8 * half + std::countr_zero(marks) / 8;
    }
    return 16;
}

/// The first special byte, or the end. Plain data, which most of it is, is passed over sixteen bytes at a time.
const char *findSpecial(const char *from, const char *end)
{
    for (; end - from >= 16; from += 16) {
        Sixteen bytes;
        std::memcpy(&bytes, from, sizeof bytes);
        if (const int special = firstSpecial(bytes); special < 16)
            return from + special;
    }
    return std::find_if(from, end, isSpecial);
}

/// The same, with the plain bytes copied to the output as they are looked at, so the output must have room for all
/// that remain.
const char *copyPlain(const char *from, const char *end, char *&out)
{
    for (; end - from >= 16; from += 16, out += 16) {
        Sixteen bytes;
        std::memcpy(&bytes, from, sizeof bytes);
        std::memcpy(out, &bytes, sizeof bytes);
        if (const int special = firstSpecial(bytes); special < 16) {
            out += special;
            return from + special;
        }
    }
    const char *const special = std::find_if(from, end, isSpecial);
    out = std::copy(from, special, out);
    return special;
}

/// Adds a frame to the bytes: the start byte, then the message's parts, stuffed, in the order they are given.
class Framer
{
public:
    Framer(QByteArray &bytes, int messageSize)
        : m_bytes(bytes)
    {
        // Room for the worst case, every byte escaped, so that the loop only stores.
        const int start = bytes.size();
        bytes.resize(start + 1 + 2 * messageSize);
        m_out = bytes.data() + start;
        *m_out++ = '\1';
    }

    ~Framer() { m_bytes.resize(int(m_out - m_bytes.constData())); }

    void add(const char *in, const char *end)
    {
        while (in != end) {
            if (const char *const special = copyPlain(in, end, m_out); special != in) {
                m_threes = 0;
                in = special;
                continue;
            }
            const char byte = *in++;
            const bool escaped = byte == 1 || byte == 2 || (byte == 3 && m_threes == 4);
            if (escaped)
                *m_out++ = '\2';
            *m_out++ = byte;
            m_threes = byte == 3 && !escaped ? m_threes + 1 : 0;
        }
    }

private:
    QByteArray &m_bytes;
    char *m_out = nullptr;
    int m_threes = 0;
};

void appendFrame(QByteArray &bytes, const QByteArray &message)
{
    Framer(bytes, message.size()).add(message.cbegin(), message.cend());
}

/// Frames a message at the end of the bytes, with its tail read where it lies.
void appendMessage(QByteArray &bytes, Type type, std::initializer_list<quint32> words, const char *tail, int tailSize)
{
    std::array<char, headerSize + 4 * 3> head{};
    Q_ASSERT(words.size() <= 3);
    const int headSize = headerSize + 4 * int(words.size());
    char *field = head.data() + headerSize;
    for (const quint32 word : words) {
        qToLittleEndian(word, field);
        field += 4;
    }
    qToLittleEndian(quint32(type), head.data());
    qToLittleEndian(quint32(headSize + tailSize), head.data() + 8);
    // The checksum of the whole message, continued from its head over its tail.
    uLong sum = crc32_z(0, reinterpret_cast<const Bytef *>(head.data()), size_t(headSize));
    if (tailSize > 0)
        sum = crc32_z(sum, reinterpret_cast<const Bytef *>(tail), size_t(tailSize));
    qToLittleEndian(~quint32(sum), head.data() + 4);

    Framer framer(bytes, headSize + tailSize);
    framer.add(head.data(), head.data() + headSize);
    framer.add(tail, tail + tailSize);
}

/// Gathers the computer's frames, plain data in runs, and notices its cancel.
class Collector
{
public:
    enum Outcome { Nothing, Message, Cancel };

    Outcome take(char byte)
    {
        m_threes = byte == 3 ? m_threes + 1 : 0;
        if (m_threes == 8) {
            m_threes = 0;
            m_escaped = false;
            m_count = 0;
            return Cancel;
        }
        if (m_escaped) {
            m_escaped = false;
        } else if (byte == 1) {
            m_count = 0;
            return Nothing;
        } else if (byte == 2) {
            m_escaped = true;
            return Nothing;
        }
        m_stored[m_count++] = byte;
        if (m_count < headerSize)
            return Nothing;

        const quint32 length = qFromLittleEndian<quint32>(m_stored.data() + 8);
        if (length > quint32(m_count)) {
            if (m_count == longestMessage)
                m_count = 0;
            return Nothing;
        }
        m_count = 0;
        if (length < headerSize)
            return Nothing;
        const quint32 sum = qFromLittleEndian<quint32>(m_stored.data() + 4);
        qToLittleEndian<quint32>(0, m_stored.data() + 4);
        message = QByteArray::fromRawData(m_stored.data(), int(length));
        return checksum(message) == sum ? Message : Nothing;
    }

    /// Stores at once the leading bytes that are plain data and can neither complete the header nor the message; says
    /// how many.
    int takePlain(const char *bytes, int size)
    {
        if (m_escaped)
            return 0;
        const quint32 length = m_count < headerSize ? headerSize : qFromLittleEndian<quint32>(m_stored.data() + 8);
        const int room = int(qMin<quint32>(length, longestMessage)) - m_count - 1;
        if (room <= 0)
            return 0;
        const int count = int(findSpecial(bytes, bytes + qMin(size, room)) - bytes);
        if (count > 0) {
            std::copy(bytes, bytes + count, m_stored.data() + m_count);
            m_count += count;
            m_threes = 0;
        }
        return count;
    }

    /// Where it was collected: good until the next byte is taken.
    QByteArray message;

private:
    std::array<char, longestMessage> m_stored;
    int m_count = 0;
    bool m_escaped = false;
    int m_threes = 0;
};

/// Like the radar's, one counter for all the files it ever sends.
quint32 nextBlockNumber = 0;

} // namespace

/// One run in one of the radar's two roles. It talks only through its BenchFiles, later, so that it never dies
/// inside its own call.
class BenchFiles::Transfer : public QObject
{
public:
    explicit Transfer(BenchFiles &files)
        : serial(++files.m_started)
        , m_files(files)
    {}

    virtual void begin() {}

    /// What comes after the end is kept for the radar's commands.
    void feed(const QByteArray &bytes)
    {
        feedAll(bytes);
        caughtUp();
    }

    QByteArray unread() const { return m_unread; }

    const quint64 serial;

protected:
    virtual void handle(const QByteArray &message) = 0;
    /// Once all that came in one piece has been handled.
    virtual void caughtUp() {}

    void say(const QByteArray &message) { appendFrame(m_files.outgoing(this), message); }

    void end()
    {
        m_ended = true;
        m_files.endLater(this);
    }

    void cancel()
    {
        m_files.outgoing(this).append(cancelSequence);
        end();
    }

    BenchFiles &m_files;

private:
    void feedAll(const QByteArray &bytes)
    {
        for (int i = 0; i < bytes.size(); ++i) {
            if (m_ended) {
                m_unread += bytes.mid(i);
                return;
            }
            i += m_collector.takePlain(bytes.constData() + i, bytes.size() - i);
            if (i == bytes.size())
                return;
            switch (m_collector.take(bytes[i])) {
            case Collector::Message:
                handle(m_collector.message);
                break;
            case Collector::Cancel:
                end();
                break;
            case Collector::Nothing:
                break;
            }
        }
    }

    Collector m_collector;
    bool m_ended = false;
    QByteArray m_unread;
};

/// GETLOGS: sends the files in numbered blocks, a window of them at a time, resuming what the computer has in part.
class BenchFiles::Sender final : public Transfer
{
public:
    Sender(BenchFiles &files, const QStringList &paths)
        : Transfer(files)
        , m_paths(paths)
    {
        m_quiet.setSingleShot(true);
        connect(&m_quiet, &QTimer::timeout, this, &Sender::repeat);
    }

    void begin() override { nextFile(); }

private:
    enum State { AwaitingReady, AwaitingResume, Sending, AwaitingSkip, AwaitingEnd };
    struct Slot {
        bool busy = false;
        quint32 number = 0;
        qint64 offset = 0;
        qint64 length = 0;
    };

    void handle(const QByteArray &heard) override
    {
        m_heard = true;
        const quint32 type = wordAt(heard, 0);
        const auto field = [&](int index) { return wordAt(heard, headerSize + 4 * index); };
        const bool twoFields = heard.size() >= headerSize + 8;

        if (type == ReceiveReady && m_state == AwaitingReady && twoFields) {
            m_blockSize = field(0) == 0 ? largestBlock : qMin(field(0), largestBlock);
            m_window = field(1) == 0 ? slotCount : qMin(field(1), slotCount);
            m_state = Sending;
        } else if (type == CrcCheckRequest && m_state == AwaitingReady && twoFields) {
            const quint32 length = field(1);
            const bool matches = length <= m_size && checksum(m_file, length) == field(0);
            if (matches && length == m_size) {
                control(message(SkipFile), AwaitingSkip);
            } else {
                m_next = matches ? length : 0;
                control(message(ResumeFrom, {quint32(m_next)}), AwaitingResume);
            }
        } else if (type == ResumeAccepted && m_state == AwaitingResume) {
            m_state = Sending;
        } else if (type == BlockAck && twoFields) {
            if (field(1) < m_window && m_slots[field(1)].busy && m_slots[field(1)].number == field(0))
                m_slots[field(1)].busy = false;
        } else if (type == SkipFileAck && m_state == AwaitingSkip) {
            nextFile();
        } else if (type == EndOfTransferAck && m_state == AwaitingEnd) {
            m_quiet.stop();
            m_heard = false;
            end();
        }
        if (m_state == Sending)
            fillWindow();
    }

    /// The wait for the computer starts anew once a whole piece has been heard.
    void caughtUp() override
    {
        if (std::exchange(m_heard, false))
            listen();
    }

    void nextFile()
    {
        if (++m_index == m_paths.size()) {
            control(message(EndOfTransfer), AwaitingEnd);
            return;
        }
        // Read as it goes out; a file that cannot be opened is sent as an empty one.
        m_file.close();
        m_file.setFileName(m_paths[m_index]);
        m_size = m_file.open(QIODevice::ReadOnly | QIODevice::Unbuffered) ? m_file.size() : 0;
        m_readAhead.clear();
        m_readFrom = 0;
        m_first = nextBlockNumber;
        m_next = 0;
        m_exhausted = false;
        m_blockSize = largestBlock;
        m_window = slotCount;
        const QByteArray name = QFileInfo(m_file).fileName().toLatin1() + '\0';
        control(message(FileHeader, {quint32(m_size), m_first, largestBlock}, name), AwaitingReady);
    }

    void fillWindow()
    {
        bool busy = false;
        for (quint32 index = 0; index < m_window; ++index) {
            Slot &slot = m_slots[index];
            if (!slot.busy && !m_exhausted) {
                slot = {true, nextBlockNumber++, m_next, qMin<qint64>(m_blockSize, m_size - m_next)};
                m_next += slot.length;
                m_exhausted = slot.length == 0 || m_next == m_size;
                sendBlock(index);
            }
            busy = busy || slot.busy;
        }
        if (m_exhausted && !busy)
            nextFile();
    }

    void sendBlock(quint32 index)
    {
        const Slot &slot = m_slots[index];
        const auto [data, size] = bytesAt(slot.offset, slot.length);
        appendMessage(m_files.outgoing(this), DataBlock, {slot.number, index}, data, size);
    }

    /// Up to that many of the file's bytes at the offset, fewer where it ends, none where it cannot be read. Blocks
    /// mostly go out in order, so the file is read ahead of them.
    std::pair<const char *, int> bytesAt(qint64 offset, qint64 length)
    {
        constexpr qint64 readAheadSize = 64 * 1024;
        const bool held = offset >= m_readFrom && offset + length <= m_readFrom + m_readAhead.size();
        if (!held) {
            if (!m_file.isOpen() || !m_file.seek(offset))
                return {nullptr, 0};
            m_readAhead.resize(int(qMax(readAheadSize, length)));
            m_readAhead.resize(int(qMax<qint64>(m_file.read(m_readAhead.data(), m_readAhead.size()), 0)));
            m_readFrom = offset;
        }
        const qint64 start = offset - m_readFrom;
        return {m_readAhead.constData() + start, int(qMin(length, m_readAhead.size() - start))};
    }

    void control(const QByteArray &message, State state)
    {
        m_control = message;
        m_state = state;
        say(message);
        listen();
    }

    void listen() { m_quiet.start(m_files.resendAfter); }

    /// Nothing was heard for a while: whatever is unanswered is lost.
    void repeat()
    {
        if (m_state != Sending) {
            say(m_control);
        } else {
            for (quint32 index = 0; index < m_window; ++index) {
                if (m_slots[index].busy)
                    sendBlock(index);
            }
        }
        listen();
    }

    const QStringList m_paths;
    int m_index = -1;
    QFile m_file;
    qint64 m_size = 0;
    /// The file's bytes from that offset on.
    QByteArray m_readAhead;
    qint64 m_readFrom = 0;
    quint32 m_first = 0;
    qint64 m_next = 0;
    bool m_exhausted = false;
    quint32 m_blockSize = largestBlock;
    quint32 m_window = slotCount;
    std::array<Slot, slotCount> m_slots;
    State m_state = AwaitingReady;
    bool m_heard = false;
    QByteArray m_control;
    QTimer m_quiet;
};

/// RECEIVEFILES: answers each message as it comes, and cancels what it cannot store.
class BenchFiles::Receiver final : public Transfer
{
public:
    Receiver(BenchFiles &files, const QString &folder)
        : Transfer(files)
        , m_folder(folder)
    {}

private:
    void handle(const QByteArray &heard) override
    {
        const quint32 type = wordAt(heard, 0);
        const auto field = [&](int index) { return wordAt(heard, headerSize + 4 * index); };
        if (type != DataBlock)
            caughtUp();

        if (type == FileHeader && heard.size() >= headerSize + 13 && heard.endsWith('\0')) {
            openFile(QString::fromLatin1(heard.mid(headerSize + 12).chopped(1)), field(0), field(1), field(2));
        } else if (type == ResumeFrom && heard.size() >= headerSize + 4 && m_file.isOpen()) {
            // A late repeat, after blocks have come, must not cut them off.
            if (!m_written) {
                m_offset = field(0);
                if (!m_file.resize(m_offset))
                    return cancel();
            }
            say(message(ResumeAccepted));
        } else if (type == DataBlock && heard.size() >= headerSize + 8 && m_file.isOpen()) {
            const char *const data = heard.constData() + headerSize + 8;
            const qint64 size = heard.size() - headerSize - 8;
            const quint32 position = (field(0) - m_first) * m_blockSize + m_offset;
            if (size > m_blockSize || position > m_size)
                return;
            const bool placed = m_file.pos() == position || m_file.seek(position);
            if (!placed || m_file.write(data, size) != size) {
                m_unstored.clear();
                return cancel();
            }
            m_written = true;
            m_unstored.push_back({field(0), field(1)});
        } else if (type == SkipFile) {
            m_file.close();
            say(message(SkipFileAck));
        } else if (type == EndOfTransfer) {
            m_file.close();
            say(message(EndOfTransferAck));
            end();
        }
    }

    /// The blocks of a piece are acknowledged once they are all on the disk.
    void caughtUp() override
    {
        if (m_unstored.empty())
            return;
        const auto acks = std::exchange(m_unstored, {});
        if (!m_file.flush())
            return cancel();
        for (const auto &[number, slot] : acks)
            appendMessage(m_files.outgoing(this), BlockAck, {number, slot}, nullptr, 0);
    }

    void openFile(const QString &name, quint32 size, quint32 first, quint32 blockSize)
    {
        m_file.close();
        const QString plain = name.split(QRegularExpression(R"([/\\])")).last();
        m_file.setFileName(m_folder + '/' + plain);
        if (plain.isEmpty() || plain == "." || plain == ".." || !m_file.open(QIODevice::ReadWrite))
            return cancel();
        m_size = size;
        m_first = first;
        m_offset = 0;
        m_written = false;
        if (m_file.size() > 0) {
            say(message(CrcCheckRequest, {checksum(m_file, m_file.size()), quint32(m_file.size())}));
        } else {
            m_blockSize = blockSize == 0 ? largestBlock : qMin(blockSize, largestBlock);
            say(message(ReceiveReady, {m_blockSize, slotCount}));
        }
    }

    const QString m_folder;
    QFile m_file;
    quint32 m_size = 0;
    quint32 m_first = 0;
    quint32 m_blockSize = largestBlock;
    quint32 m_offset = 0;
    bool m_written = false;
    /// The numbers and slots of blocks that may still be in the file's buffer, to be answered.
    std::vector<std::pair<quint32, quint32>> m_unstored;
};

BenchFiles::BenchFiles(BenchRadar &radar)
    : m_radar(radar)
{
    radar.on("GETLOGS", [this](const BenchRadar::Command &command) {
        QStringList paths;
        for (const QFileInfo &entry : QDir(m_logs.path()).entryInfoList(QDir::Files, QDir::Name)) {
            if (isWithin(entry.fileName(), command.arguments))
                paths.append(entry.filePath());
        }
        if (paths.isEmpty()) {
            m_radar.reply("400 GETLOGS FAILED");
            return;
        }
        m_radar.reply("200 GETLOGS OK");
        start(std::make_unique<Sender>(*this, paths));
    });
    radar.on("RECEIVEFILES", [this](const BenchRadar::Command &) {
        m_radar.reply("201 RECEIVEFILES OK Waiting for files.");
        start(std::make_unique<Receiver>(*this, m_received.path()));
    });
    connect(&radar, &BenchRadar::linkReset, this, &BenchFiles::drop);

    // The line delivers in a turn of its own, after the transfer has said its piece.
    connect(&toComputer, &BenchLine::arrived, &radar, &BenchRadar::sendNow);
    connect(&fromComputer, &BenchLine::arrived, this, [this](const QByteArray &bytes) {
        if (!m_transfer)
            return;
        m_transfer->feed(bytes);
        // The answers go now that the transfer's own call is over, rather than in a turn of their own.
        runLater();
    });
    for (const BenchLine *line : {&toComputer, &fromComputer}) {
        connect(line, &BenchLine::cut, this, [this] {
            m_radar.resetLink();
            emit m_radar.linkLost();
        });
    }
}

BenchFiles::~BenchFiles() = default;

void BenchFiles::addLog(const QString &name, const QByteArray &bytes)
{
    QFile file(m_logs.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("Cannot write %s", qPrintable(file.fileName()));
}

QMap<QString, QByteArray> BenchFiles::receivedFiles() const
{
    QMap<QString, QByteArray> files;
    for (const QFileInfo &entry : QDir(m_received.path()).entryInfoList(QDir::Files | QDir::Hidden)) {
        QFile file(entry.filePath());
        if (file.open(QIODevice::ReadOnly))
            files.insert(entry.fileName(), file.readAll());
    }
    return files;
}

void BenchFiles::start(std::unique_ptr<Transfer> transfer)
{
    m_transfer = std::move(transfer);
    m_radar.takeOver([this](QByteArray &input) { fromComputer.carry(std::exchange(input, {})); });
    m_transfer->begin();
}

QByteArray &BenchFiles::outgoing(const Transfer *transfer)
{
    // What a transfer says while handling one piece goes out in one later turn.
    const bool joins = !m_later.empty() && m_later.back().serial == transfer->serial && !m_later.back().ends
                       && toComputer.isFaultless();
    if (!joins) {
        m_later.push_back({transfer->serial, {}, false});
        if (m_later.size() == 1)
            QMetaObject::invokeMethod(this, &BenchFiles::runLater, Qt::QueuedConnection);
    }
    return m_later.back().bytes;
}

void BenchFiles::endLater(const Transfer *transfer)
{
    m_later.push_back({transfer->serial, {}, true});
    if (m_later.size() == 1)
        QMetaObject::invokeMethod(this, &BenchFiles::runLater, Qt::QueuedConnection);
}

void BenchFiles::runLater()
{
    for (Later &later : std::exchange(m_later, {})) {
        if (!m_transfer || m_transfer->serial != later.serial)
            continue;
        if (later.ends)
            finish();
        else
            toComputer.carry(std::move(later.bytes));
    }
}

void BenchFiles::finish()
{
    const QByteArray commands = m_transfer->unread() + fromComputer.takePending();
    m_radar.send(toComputer.takePending());
    drop();
    m_radar.handBack();
    m_radar.receive(commands);
}

void BenchFiles::drop()
{
    m_transfer = nullptr;
    toComputer.takePending();
    fromComputer.takePending();
}
