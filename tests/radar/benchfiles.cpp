#include "benchfiles.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QTimer>
#include <QtEndian>

#include <zlib.h>

#include <algorithm>
#include <array>

namespace {

/// The computer sends midnights, some of them local ones: each stands for the day whose UTC midnight is nearest.
QDate dayOf(const QString &seconds)
{
    constexpr qint64 halfADay = 12 * 60 * 60;
    return QDateTime::fromSecsSinceEpoch(seconds.toUInt() + halfADay, Qt::UTC).date();
}

bool isWithin(const QString &name, const QStringList &range)
{
    static const QRegularExpression isoDate(R"(\d{4}-\d\d-\d\d)");
    const QDate day = QDate::fromString(isoDate.match(name).captured(), Qt::ISODate);
    return range.size() != 2 || (day.isValid() && dayOf(range[0]) <= day && day <= dayOf(range[1]));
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

QByteArray frame(const QByteArray &message)
{
    // Room for the worst case, every byte escaped, so that the loop only stores.
    QByteArray bytes(1 + 2 * message.size(), Qt::Uninitialized);
    char *out = bytes.data();
    *out++ = '\1';
    int threes = 0;
    for (const char *in = message.cbegin(), *end = message.cend(); in != end;) {
        // Plain data, which most of it is, goes across in runs.
        const char *plain = std::find_if(in, end, [](char byte) { return quint8(byte - 1) < 3; });
        if (plain != in) {
            out = std::copy(in, plain, out);
            threes = 0;
            in = plain;
            continue;
        }
        const char byte = *in++;
        const bool escaped = byte == 1 || byte == 2 || (byte == 3 && threes == 4);
        if (escaped)
            *out++ = '\2';
        *out++ = byte;
        threes = byte == 3 && !escaped ? threes + 1 : 0;
    }
    bytes.resize(int(out - bytes.constData()));
    return bytes;
}

/// Gathers the computer's frames a byte at a time, and notices its cancel.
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
        message = QByteArray(m_stored.data(), int(length));
        m_count = 0;
        if (length < headerSize)
            return Nothing;
        const quint32 sum = wordAt(message, 4);
        qToLittleEndian<quint32>(0, message.data() + 4);
        return checksum(message) == sum ? Message : Nothing;
    }

    /// Stores at once the leading bytes that are plain data and cannot complete the message; says how many.
    int takePlain(const char *bytes, int size)
    {
        if (m_escaped || m_count < headerSize)
            return 0;
        const quint32 length = qFromLittleEndian<quint32>(m_stored.data() + 8);
        const int room = int(qMin<quint32>(length, longestMessage)) - m_count - 1;
        int count = 0;
        while (count < size && count < room && quint8(bytes[count] - 1) >= 3)
            ++count;
        if (count > 0) {
            std::copy(bytes, bytes + count, m_stored.data() + m_count);
            m_count += count;
            m_threes = 0;
        }
        return count;
    }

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

    void say(const QByteArray &message) { sayRaw(frame(message)); }

    void sayRaw(const QByteArray &bytes)
    {
        m_files.post(this, [files = &m_files, bytes] { files->toComputer.carry(bytes); });
    }

    void end()
    {
        m_ended = true;
        m_files.post(this, [files = &m_files] { files->finish(); });
    }

    void cancel()
    {
        sayRaw(cancelSequence);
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
        listen();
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
            end();
        }
        if (m_state == Sending)
            fillWindow();
    }

    void nextFile()
    {
        if (++m_index == m_paths.size()) {
            control(message(EndOfTransfer), AwaitingEnd);
            return;
        }
        // Read a block at a time as it goes out; a file that cannot be opened is sent as an empty one.
        m_file.close();
        m_file.setFileName(m_paths[m_index]);
        m_size = m_file.open(QIODevice::ReadOnly) ? m_file.size() : 0;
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
        // Blocks mostly go out in order: a seek only where they do not, as each one costs a call to the system.
        const bool placed = m_file.isOpen() && (m_file.pos() == slot.offset || m_file.seek(slot.offset));
        const QByteArray data = placed ? m_file.read(slot.length) : QByteArray();
        say(message(DataBlock, {slot.number, index}, data));
        listen();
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
    quint32 m_first = 0;
    qint64 m_next = 0;
    bool m_exhausted = false;
    quint32 m_blockSize = largestBlock;
    quint32 m_window = slotCount;
    std::array<Slot, slotCount> m_slots;
    State m_state = AwaitingReady;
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
            const QByteArray data = heard.mid(headerSize + 8);
            const quint32 position = (field(0) - m_first) * m_blockSize + m_offset;
            if (quint32(data.size()) > m_blockSize || position > m_size)
                return;
            const bool placed = m_file.pos() == position || m_file.seek(position);
            if (!placed || m_file.write(data) != data.size()) {
                m_unstored.clear();
                return cancel();
            }
            m_written = true;
            m_unstored.append(message(BlockAck, {field(0), field(1)}));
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
        if (m_unstored.isEmpty())
            return;
        const QByteArrayList acks = std::exchange(m_unstored, {});
        if (!m_file.flush())
            return cancel();
        for (const QByteArray &ack : acks)
            say(ack);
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
    /// The answers to blocks that may still be in the file's buffer.
    QByteArrayList m_unstored;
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

    connect(&toComputer, &BenchLine::arrived, &radar, &BenchRadar::send);
    connect(&fromComputer, &BenchLine::arrived, this, [this](const QByteArray &bytes) {
        if (m_transfer)
            m_transfer->feed(bytes);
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

void BenchFiles::post(const Transfer *transfer, std::function<void()> action)
{
    // What a transfer says while handling one piece goes out in one later turn, each part still on its own.
    m_later.emplace_back(transfer->serial, std::move(action));
    if (m_later.size() == 1)
        QMetaObject::invokeMethod(this, &BenchFiles::runLater, Qt::QueuedConnection);
}

void BenchFiles::runLater()
{
    for (const auto &[serial, action] : std::exchange(m_later, {})) {
        if (m_transfer && m_transfer->serial == serial)
            action();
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
