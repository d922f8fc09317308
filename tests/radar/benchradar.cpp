#include "benchradar.h"

#include "benchsettings.h"

#include <QHash>
#include <QTimer>

#include <algorithm>

namespace {

/// The file transfer's cancel byte, which also wipes a half-typed command.
constexpr char cancelByte = 0x03;

} // namespace

struct BenchRadar::Private {
    QHash<QString, Handler> handlers;
    /// Shared, because a reader usually hands back while it runs.
    std::shared_ptr<StreamReader> reader;
    QByteArray input;
    QByteArray output;
    bool outputHeld = false;
    QTimer *outputTimer = nullptr;
};

BenchRadar::BenchRadar(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>())
{
    d->outputTimer = new QTimer(this);
    d->outputTimer->setSingleShot(true);
    connect(d->outputTimer, &QTimer::timeout, this, &BenchRadar::sendNextPiece);
    module<BenchSettings>();
}

BenchRadar::~BenchRadar() = default;

void BenchRadar::on(const QString &word, Handler handler)
{
    d->handlers[word] = std::move(handler);
}

void BenchRadar::reply(const QString &status, const QStringList &body)
{
    send((QStringList{status} + body).join("\r\n").toLocal8Bit() + "\r\n.\r\n");
}

void BenchRadar::send(const QByteArray &bytes)
{
    QMetaObject::invokeMethod(this, [this, bytes] {
        d->output += bytes;
        scheduleOutput();
    });
}

void BenchRadar::takeOver(StreamReader reader)
{
    d->reader = std::make_shared<StreamReader>(std::move(reader));
}

void BenchRadar::handBack()
{
    d->reader = nullptr;
    if (!d->input.isEmpty())
        QTimer::singleShot(0, this, [this] { receive({}); });
}

void BenchRadar::readUntil(char terminator, std::function<void(const QByteArray &)> handler)
{
    takeOver([this, terminator, handler = std::move(handler)](QByteArray &input) {
        const int end = input.indexOf(terminator);
        if (end < 0)
            return;
        const QByteArray bytes = input.left(end);
        input.remove(0, end + 1);
        handBack();
        handler(bytes);
    });
}

void BenchRadar::setOutputHeld(bool held)
{
    d->outputHeld = held;
    scheduleOutput();
}

void BenchRadar::receive(const QByteArray &bytes)
{
    d->input += bytes;
    while (!d->input.isEmpty()) {
        if (const auto reader = d->reader) {
            (*reader)(d->input);
            if (reader == d->reader)
                return;
        } else if (!readCommand()) {
            return;
        }
    }
}

void BenchRadar::resetLink()
{
    d->input.clear();
    d->output.clear();
    d->reader = nullptr;
    emit linkReset();
}

QStringList BenchRadar::commandsOf(const QString &word) const
{
    QStringList lines;
    std::ranges::copy_if(commands, std::back_inserter(lines),
                         [&word](const QString &line) { return line.section(' ', 0, 0) == word; });
    return lines;
}

bool BenchRadar::readCommand()
{
    const int end = d->input.indexOf("\r\n");
    if (end < 0)
        return false;
    QByteArray line = d->input.left(end);
    d->input.remove(0, end + 2);
    line.remove(0, line.lastIndexOf(cancelByte) + 1);
    if (!line.isEmpty())
        dispatch(QString::fromLatin1(line));
    return true;
}

void BenchRadar::dispatch(const QString &line)
{
    commands.append(line);
    QStringList words = line.split(' ');
    const QString word = words.takeFirst();
    if (faults.ignored.contains(word))
        return;
    if (faults.refused.contains(word))
        reply(QString("400 %1 FAILED").arg(word));
    else if (const Handler handler = d->handlers.value(word))
        handler({line, word, words});
    else
        reply(QString("600 %1 Command Unknown").arg(line));
}

void BenchRadar::scheduleOutput()
{
    if (!d->output.isEmpty() && !d->outputTimer->isActive())
        d->outputTimer->start(faults.delay);
}

void BenchRadar::sendNextPiece()
{
    if (d->outputHeld || d->output.isEmpty())
        return;
    QByteArray piece = faults.fragmentSize > 0 ? d->output.left(faults.fragmentSize) : d->output;
    if (faults.loseLinkAfter >= 0) {
        piece.truncate(faults.loseLinkAfter);
        faults.loseLinkAfter -= piece.size();
    }
    d->output.remove(0, piece.size());
    emit sent(piece);

    if (faults.loseLinkAfter == 0) {
        faults.loseLinkAfter = -1;
        resetLink();
        emit linkLost();
    }
    scheduleOutput();
}
