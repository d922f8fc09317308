// What a radar answers to commands, from the raw bytes on: the command client's two ways of reading a reply off the
// channel, the reply parser, and the readers of the SETTINGS, properties, live-view and GETCAL replies, the settings
// map and the calendar text. Each input goes through all of them.

#include "fuzzinput.h"

#include "interfaces/commandclient.h"
#include "vornkit/core/properties/propertiesreplies.h"
#include "vornkit/core/settings/settingsmap.h"
#include "vornkit/transfer/calendar/calendartext.h"
#include "vornkit/transfer/signalviewer/liveline.h"

namespace {

/// A channel that nobody else claims, whose input is whatever the target puts there.
class Channel : public QObject, public ICommsChannel
{
    Q_OBJECT
    Q_INTERFACES(ICommsChannel)

public:
    QObject *object() override { return this; }
    QString id() const override { return "fuzz"; }
    bool isAvailable() const override { return true; }
    int type() const override { return Simulator; }
    // Claims that the whole command was written and drops it. No reply is made up for it: what the
    // client reads comes from the input alone.
    int write(const QByteArray &data) override { return int(data.size()); }
    // Hands over what waits and leaves the input empty, so a byte is delivered once whichever way
    // the client reads.
    QByteArray readAll() override { return std::exchange(input, {}); }
    // Takes one byte off the front. With nothing waiting it gives false and leaves the caller's
    // character as it was.
    bool getChar(char *c) override
    {
        if (input.isEmpty())
            return false;
        *c = input[0];
        input.remove(0, 1);
        return true;
    }
    void open() override {}
    void close() override {}
    // The assignment is also the result: true for a claimant that is not null, who replaces an
    // earlier owner unasked. No claimChanged is emitted.
    bool claim(const QString &, QObject *claimant) override { return (owner = claimant); }
    // Forgets the owner. The negated null pointer makes the result true, also when nobody held the
    // channel.
    bool release() override { return !(owner = nullptr); }
    bool isClaimedBy(QObject *object) const override { return owner == object; }
    bool load(const QDomElement &) override { return true; }
    bool save(QDomElement &) override { return true; }
    QWidget *settingsWidget() override { return nullptr; }

    QByteArray input;
    QObject *owner = nullptr;

signals:
    void onDataAvailable() override;
    void opened() override;
    void closed() override;
    void error(ICommsChannel::CommsError error) override;
    void claimChanged(QObject *previous, QObject *current) override;
    void message(QObject *sender, QString name, QVariantMap arguments) override;
};

// Runs one parsed reply through the readers of every kind, whatever command it claims to answer.
// The results are dropped: only a crash or a failed check inside a reader counts.
void readReply(const Reply &reply)
{
    // One map for the whole reply, so a later SETTINGSMAP line is loaded over what an earlier one
    // left.
    SettingsMap map;
    for (const QString &line : reply.body) {
        parseSettingLine(line);
        LiveLine::parse(line);
        // The prefix with its space is 12 characters long, so mid(12) starts at the base64 text.
        if (line.startsWith("SETTINGSMAP "))
            loadSettingsMap(map, QString::fromUtf8(QByteArray::fromBase64(line.mid(12).toLatin1())));
        const QStringList fields = line.split('\t');
        if (fields.size() == 2 && fields[0] == "#CALFILE")
            CalendarText::read(QByteArray::fromBase64(fields[1].toLatin1()));
    }
    const PropertiesReplies::Values values = PropertiesReplies::keyValues(reply.body);
    // A fixed leap day instead of the current time, so that an input gives the same result on
    // every run.
    PropertiesReplies::uptimeText(values, QDateTime(QDate(2024, 2, 29), QTime(12, 0), Qt::UTC));
    PropertiesReplies::virtualMachineStatusText(values);
    PropertiesReplies::clockReading(reply.words, reply.body);
    PropertiesReplies::peripherals(reply.body);
    PropertiesReplies::iniValue(reply.body, PropertiesReplies::deviceNameAddress);
    PropertiesReplies::iniValue(reply.body, PropertiesReplies::pinAddress);
}

/// The input arrives in pieces, as a link delivers it, and the client gives each complete reply.
void runClient(const QByteArray &bytes, CommandClient::Options options)
{
    // The holder and the channel are declared before the client, so they outlive it.
    QObject holder;
    Channel channel;
    CommandClient client(&holder, std::move(options));
    client.setChannel(&channel);
    // A command has to be under way before bytes arrive, since the client takes replies to
    // commands.
    require(client.send("Fuzzing", "INFO") == CommandClient::SendResult::Sent);
    FuzzInput pieces(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()));
    while (!pieces.atEnd()) {
        // Adding 1 asks for at least one byte even when below() gives 0, so every round moves on
        // through the input.
        channel.input += pieces.bytes(1 + pieces.below(256));
        // One piece may complete several replies, so they are taken until none is left; an
        // unfinished one waits for the next piece.
        while (const auto reply = client.takeReply()) {
            require(reply->endsWith(replyTerminator));
            if (const auto parsed = parseReply(*reply))
                readReply(*parsed);
            // Done for a reply that does not parse too, so that a bad one does not end the run.
            client.finishCommand();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    if (const auto reply = parseReply(fromStatusLine(bytes)))
        readReply(*reply);

    // Each call has its own client and channel, so nothing that the first reading leaves behind
    // reaches the second.
    runClient(bytes, {.reader = CommandClient::Reader::ByteByByte});
    runClient(bytes,
              {.reader = CommandClient::Reader::WholeDraining, .oneCommandAtATime = true, .replyContains = "200 "});

    const QString text = QString::fromUtf8(bytes);
    SettingsMap map;
    loadSettingsMap(map, text);
    // The second load meets a map that already holds the first one's entries.
    loadSettingsMap(map, text);

    const CalendarText::Content calendar = CalendarText::read(bytes);
    // Whatever entries could be read must also survive being written and read again.
    CalendarText::read(CalendarText::write(calendar.entries));
    for (const QString &line : text.split('\n')) {
        bool valid = false;
        CalendarText::parseDual(line, '/', &valid);
        CalendarText::parseTriple(line, ':', &valid);
    }
    return 0;
}

#include "replies.moc"
