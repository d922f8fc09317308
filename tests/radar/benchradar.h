#pragma once

#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <typeindex>

/// The radar's side of the protocols, over any byte stream: bytes go in through receive() and come out through sent().
/// Lives on the thread that made it, so a test reads and changes it without locks; no link ever waits for it.
///
/// Its commands come from modules. A module is any class whose constructor takes the radar and calls on(); it is
/// fitted by the first module<T>(). Every radar has BenchSettings.
class BenchRadar : public QObject
{
    Q_OBJECT

public:
    struct Command {
        /// Without its line end.
        QString line;
        QString word;
        /// The further words, split at every blank.
        QStringList arguments;
    };

    /// May be changed at any time.
    struct Faults {
        /// Output leaves in pieces of at most this many bytes, one per turn of the event loop. 0 leaves it whole.
        int fragmentSize = 0;
        /// The wait before each piece.
        std::chrono::milliseconds delay{0};
        /// Command words that are answered "400 WORD FAILED" and not carried out.
        QSet<QString> refused;
        /// Command words that are neither answered nor carried out.
        QSet<QString> ignored;
        /// The link is lost, once, when this many more bytes have left. -1 for never.
        int loseLinkAfter = -1;

        // Hostile radars. What they send beyond an answer stops by itself after floodBytes, or when the link ends.

        /// Command words answered with their status line and then body lines that never end in the full-stop line.
        QSet<QString> endless;
        /// Command words answered with their status line and then bytes without a line end.
        QSet<QString> unended;
        /// Command words that are answered, and then followed by bytes without a line end that nobody asked for. On
        /// LIVEVIEW they are a live view that never ends its line.
        QSet<QString> floodedAfter;
        /// Command words answered with "200 OTHER OK" in place of their own answer; an empty word sends an answer
        /// without a status line.
        QHash<QString, QString> misnamed;
        /// From this command word on, the radar answers nothing, until the link ends.
        QString silentAfter;
        qint64 floodBytes = 64 * 1024 * 1024;
    };

    using Handler = std::function<void(const Command &command)>;
    /// Removes what it has used from the front of the input. What it leaves is offered again with the next bytes, or
    /// read as commands once it has called handBack().
    using StreamReader = std::function<void(QByteArray &input)>;

    explicit BenchRadar(QObject *parent = nullptr);
    ~BenchRadar() override;

    template <typename Module>
    Module &module()
    {
        std::shared_ptr<void> &fitted = m_modules[typeid(Module)];
        if (!fitted)
            fitted = std::make_shared<Module>(*this);
        return *static_cast<Module *>(fitted.get());
    }

    /// Replaces the word's handler. A word without one is answered with 600 "Command Unknown".
    void on(const QString &word, Handler handler);
    /// Sends a status line such as "200 SET OK", the body lines and the full-stop line.
    void reply(const QString &status, const QStringList &body = {});
    /// Sends bytes as they are, after the caller has returned to the event loop. Safe on any thread.
    void send(const QByteArray &bytes);
    /// Sends them at once, unless a delay or held output keeps them, and never ahead of what is still to be sent. For a
    /// caller that the event loop itself has called on the radar's thread, such as a line that carries a transfer.
    void sendNow(const QByteArray &bytes);

    /// From the end of the current command line, all input goes to the reader, until handBack() or resetLink().
    void takeOver(StreamReader reader);
    void handBack();
    /// Takes over for the bytes up to the terminator, which is dropped.
    void readUntil(char terminator, std::function<void(const QByteArray &bytes)> handler);

    /// While held, output waits: a reply that is exactly as late as a test needs it.
    void setOutputHeld(bool held);

    /// Bytes from the computer.
    void receive(const QByteArray &bytes);
    /// The link has ended: forgets unread input, unsent output and any take-over.
    void resetLink();

    Faults faults;
    /// Every command line received, oldest first.
    QStringList commands;
    /// What the hostile faults have sent since the link began, beyond the answers.
    qint64 floodSent = 0;
    /// Set by whatever carries the link: the bytes it still has to deliver. A flood waits while they are many.
    std::function<qint64()> backlog = [] { return qint64(0); };
    /// The lines of commands that begin with the word.
    QStringList commandsOf(const QString &word) const;

signals:
    /// Bytes for the computer.
    void sent(const QByteArray &bytes);
    /// Asks whatever carries the link to break it.
    void linkLost();
    /// Tells modules to stop what they were doing on the link.
    void linkReset();

private:
    bool readCommand();
    void dispatch(const QString &line);
    void scheduleOutput();
    void sendNextPiece();
    /// Sends pieces of the pattern once the answers are out, until floodBytes.
    void flood(const QByteArray &pattern);
    void pumpFlood();

    struct Private;
    std::unique_ptr<Private> d;
    /// After d, so that a module can still send while it is destroyed.
    std::map<std::type_index, std::shared_ptr<void>> m_modules;
};
