#include "benchfiles.h"

#include "pipeport.h"
#include "vornkit/transfer/engine/parceloengine.h"
#include "vornkit/transfer/files/simplefileenumerator.h"

#include <QDateTime>
#include <QRegularExpression>

#include <thread>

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

} // namespace

/// One run of the engine. What its thread has posted dies with it.
class BenchFiles::Transfer : public QObject
{
public:
    Transfer(BenchFiles &files, std::function<void(SerialPort &)> role)
        : port([this, &files](const QByteArray &bytes) {
            QMetaObject::invokeMethod(this, [&files, bytes] { files.toComputer.carry(bytes); });
        })
        , m_thread([this, &files, role = std::move(role)] {
            role(port);
            QMetaObject::invokeMethod(this, [&files] { files.finish(); });
        })
    {}

    ~Transfer() override
    {
        port.abort();
        m_thread.join();
    }

    PipePort port;

private:
    std::thread m_thread;
};

BenchFiles::BenchFiles(BenchRadar &radar)
    : m_radar(radar)
{
    radar.on("GETLOGS", [this](const BenchRadar::Command &command) { sendLogs(command.arguments); });
    radar.on("RECEIVEFILES", [this](const BenchRadar::Command &) { receiveFiles(); });
    connect(&radar, &BenchRadar::linkReset, this, &BenchFiles::drop);

    connect(&toComputer, &BenchLine::arrived, &radar, &BenchRadar::send);
    connect(&fromComputer, &BenchLine::arrived, this,
            [this](const QByteArray &bytes) { m_transfer->port.feed(bytes); });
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

void BenchFiles::sendLogs(const QStringList &range)
{
    QStringList paths;
    for (const QFileInfo &entry : QDir(m_logs.path()).entryInfoList(QDir::Files, QDir::Name)) {
        if (isWithin(entry.fileName(), range))
            paths.append(entry.filePath());
    }
    if (paths.isEmpty()) {
        m_radar.reply("400 GETLOGS FAILED");
        return;
    }

    m_radar.reply("200 GETLOGS OK");
    start([paths](SerialPort &port) {
        SimpleFileEnumerator files;
        files.setFiles(paths);
        ParceloEngine().send(nullptr, &files, &port);
    });
}

void BenchFiles::receiveFiles()
{
    m_radar.reply("201 RECEIVEFILES OK Waiting for files.");
    start([folder = m_received.path() + '/'](SerialPort &port) {
        ParceloEngine engine;
        engine.setFolder(folder);
        engine.receive(nullptr, &port);
    });
}

void BenchFiles::start(std::function<void(SerialPort &)> role)
{
    m_transfer = std::make_unique<Transfer>(*this, std::move(role));
    m_radar.takeOver([this](QByteArray &input) { fromComputer.carry(std::exchange(input, {})); });
}

void BenchFiles::finish()
{
    const QByteArray commands = m_transfer->port.takeUnread() + fromComputer.takePending();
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
