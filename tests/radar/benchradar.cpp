/*
 * Reads commands from a byte stream, and queues the answers. receive() gathers input and gives it
 * to the reader that has taken over or, line by line, to dispatch(), which records the command,
 * applies the faults and calls the handler. Answers gather in one output buffer, which
 * sendNextPiece() empties at the size and pace that the faults set; a flood goes around that
 * buffer, but waits until it is empty. resetLink() drops what is under way, while handlers and
 * recorded commands stay.
 */
#include "benchradar.h"

#include "benchsettings.h"

#include <QHash>
#include <QTimer>

#include <algorithm>

namespace {

/// The file transfer's cancel byte, which also wipes a half-typed command.
constexpr char cancelByte = 0x03;
constexpr int floodPieceSize = 64 * 1024;

} // namespace

struct BenchRadar::Private {
    QHash<QString, Handler> handlers;
    /// Shared, because a reader usually hands back while it runs.
    std::shared_ptr<StreamReader> reader;
    QByteArray input;
    QByteArray output;
    bool outputHeld = false;
    QTimer *outputTimer = nullptr;
    bool silenced = false;
    QByteArray floodPiece;
    QTimer *floodTimer = nullptr;
};

BenchRadar::BenchRadar(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>())
{
    d->outputTimer = new QTimer(this);
    d->outputTimer->setSingleShot(true);
    connect(d->outputTimer, &QTimer::timeout, this, &BenchRadar::sendNextPiece);
    d->floodTimer = new QTimer(this);
    connect(d->floodTimer, &QTimer::timeout, this, &BenchRadar::pumpFlood);
    module<BenchSettings>();
}

BenchRadar::~BenchRadar() = default;

void BenchRadar::on(const QString &word, Handler handler)
{
    d->handlers[word] = std::move(handler);
}

void BenchRadar::reply(const QString &status, const QStringList &body)
{
    // A body of "Valid=1" leaves as the status line, "Valid=1" and ".", each closed by a carriage
    // return and line feed.
    send((QStringList{status} + body).join("\r\n").toLocal8Bit() + "\r\n.\r\n");
}

void BenchRadar::send(const QByteArray &bytes)
{
    QMetaObject::invokeMethod(this, [this, bytes] { sendNow(bytes); });
}

void BenchRadar::sendNow(const QByteArray &bytes)
{
    d->output += bytes;
    // While the timer runs, an earlier piece is still waiting. Sending now would cut that wait
    // short.
    if (d->outputTimer->isActive() || faults.delay > std::chrono::milliseconds(0))
        scheduleOutput();
    else
        sendNextPiece();
}

void BenchRadar::takeOver(StreamReader reader)
{
    d->reader = std::make_shared<StreamReader>(std::move(reader));
}

void BenchRadar::handBack()
{
    d->reader = nullptr;
    // Needed when the hand-back comes from outside receive(), as from a module's timer: nothing
    // else would read the leftover input before more bytes came. After a reader's own hand-back,
    // receive() reads on by itself.
    if (!d->input.isEmpty())
        QTimer::singleShot(0, this, [this] { receive({}); });
}

void BenchRadar::readUntil(char terminator, std::function<void(const QByteArray &)> handler)
{
    takeOver([this, terminator, handler = std::move(handler)](QByteArray &input) {
        // Without the terminator the input stays untouched, and is searched again when more has
        // come.
        const int end = input.indexOf(terminator);
        if (end < 0)
            return;
        const QByteArray bytes = input.left(end);
        input.remove(0, end + 1);
        // Before the handler, which may take over anew; handing back afterwards would undo that.
        // The handler lives in the reader, which receive() keeps alive through its own pointer.
        handBack();
        handler(bytes);
    });
}

void BenchRadar::setOutputHeld(bool held)
{
    d->outputHeld = held;
    // Output that was held has no timer running any more, so the release has to start one.
    scheduleOutput();
}

void BenchRadar::receive(const QByteArray &bytes)
{
    d->input += bytes;
    while (!d->input.isEmpty()) {
        if (const auto reader = d->reader) {
            (*reader)(d->input);
            // The same reader is still in charge and waits for more bytes, so calling it again
            // would loop forever. If it has handed back or been replaced, the rest of the input
            // goes to whatever reads next.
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
    d->silenced = false;
    d->floodTimer->stop();
    floodSent = 0;
    // Comes last, so that a module that hands back in response finds no old input to be read.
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
    // Keeps what follows the last cancel byte: "GE", the byte and "INFO" leave "INFO". Without
    // one, lastIndexOf() gives -1 and nothing is removed.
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
    // The word itself already goes unanswered, and so does everything after it until resetLink().
    // Such commands are still recorded.
    d->silenced = d->silenced || (!faults.silentAfter.isEmpty() && word == faults.silentAfter);
    if (faults.ignored.contains(word) || d->silenced)
        return;
    // The first fault that names the word decides the answer, and the handler runs only when none
    // does.
    if (faults.misnamed.contains(word)) {
        const QString other = faults.misnamed.value(word);
        other.isEmpty() ? send("what\r\n.\r\n") : reply(QString("200 %1 OK").arg(other));
    } else if (faults.endless.contains(word)) {
        send(QString("200 %1 OK\r\n").arg(word).toLatin1());
        flood("INT Endless 1 0 9 0\r\n");
    } else if (faults.unended.contains(word)) {
        send(QString("200 %1 OK\r\n").arg(word).toLatin1());
        flood("x");
    } else if (faults.refused.contains(word)) {
        reply(QString("400 %1 FAILED").arg(word));
    } else if (const Handler handler = d->handlers.value(word)) {
        // This is a copy, so a handler may replace itself through on() while it runs.
        handler({line, word, words});
    } else {
        reply(QString("600 %1 Command Unknown").arg(line));
    }
    if (faults.floodedAfter.contains(word))
        flood("x");
}

void BenchRadar::flood(const QByteArray &pattern)
{
    // Holds whole patterns only, so that lines join up from piece to piece: the 21 bytes of the
    // endless line fit 3120 times, which makes 65520 bytes.
    d->floodPiece = pattern.repeated(floodPieceSize / pattern.size());
    d->floodTimer->start(0);
}

void BenchRadar::pumpFlood()
{
    // Behind the answers, and never faster than the link takes it.
    if (!d->output.isEmpty() || backlog() > 4 * floodPieceSize)
        return;
    // The last piece is cut to fit. With floodBytes at 100000, a flood of "x" goes as 65536 and
    // then 34464 bytes.
    const QByteArray piece = d->floodPiece.left(int(qMin<qint64>(d->floodPiece.size(), faults.floodBytes - floodSent)));
    floodSent += piece.size();
    if (!piece.isEmpty())
        emit sent(piece);
    if (floodSent >= faults.floodBytes)
        d->floodTimer->stop();
}

void BenchRadar::scheduleOutput()
{
    if (!d->output.isEmpty() && !d->outputTimer->isActive())
        d->outputTimer->start(faults.delay);
}

void BenchRadar::sendNextPiece()
{
    // Returns without setting the timer again; setOutputHeld() or the next bytes to send will do
    // that.
    if (d->outputHeld || d->output.isEmpty())
        return;
    QByteArray piece = faults.fragmentSize > 0 ? d->output.left(faults.fragmentSize) : d->output;
    // With fragments of 4 bytes and loseLinkAfter at 6, pieces of 4 and 2 bytes leave before the
    // link is lost.
    if (faults.loseLinkAfter >= 0) {
        piece.truncate(faults.loseLinkAfter);
        faults.loseLinkAfter -= piece.size();
    }
    // The rest, rather than all of it, is copied where the piece still shares the output's bytes.
    d->output = d->output.mid(piece.size());
    emit sent(piece);

    if (faults.loseLinkAfter == 0) {
        // Disarmed first, so that the fault strikes once and the next link works normally.
        faults.loseLinkAfter = -1;
        resetLink();
        emit linkLost();
    }
    // What remains goes out from the timer, one piece at a time, even when the delay is 0.
    scheduleOutput();
}
