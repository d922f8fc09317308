/*
 * Exercises channel ownership, reply parsing and the command client with the test itself at the
 * far end of the link. Input is fed in through receive(), and what was sent is read back from the
 * recorded writes. Client tests first set a channel, then send, which claims the channel and
 * writes the command, and then ask for the reply, which is handed out once it is complete. With
 * one command at a time, a further send has to wait for finishCommand().
 */
#include "interfaces/commandclient.h"
#include "recordingconnections.h"
#include "tests/support/testmain.h"
#include "vornkit/core/link/vorncommschannel.h"

#include <thread>

using Reader = CommandClient::Reader;
using SendResult = CommandClient::SendResult;

namespace {

/// A channel whose far end is the test.
class Wire : public VornCommsChannel
{
public:
    Wire()
        : VornCommsChannel("Wire", nullptr)
    {
        // Records each change as previous>current with "-" for nobody, so "->polite" means that
        // polite took a free channel.
        connect(this, &Wire::claimChanged, [this](QObject *previous, QObject *current) {
            const auto name = [](QObject *object) { return object ? object->objectName() : "-"; };
            changes.append(name(previous) + '>' + name(current));
        });
    }

    int type() const override { return UsbHid; }
    void open() override { addConnectionEntry(); }
    void close() override { removeConnectionEntry(); }

    // Keeps every write as an entry of its own, which lets tests count commands as well as compare
    // bytes.
    int write(const QByteArray &data) override
    {
        written.append(data);
        return 0;
    }

    using VornCommsChannel::receive;
    QByteArrayList written;
    QStringList changes;
};

} // namespace

// An owner that answers a request for the channel with a fixed yes or no, chosen at construction.
class Holder : public QObject
{
    Q_OBJECT

public:
    explicit Holder(const QString &name, bool yields = false)
        : m_yields(yields)
    {
        setObjectName(name);
    }

    // Invokable because the channel knows its owner just as a QObject and has to find this method
    // by name.
    Q_INVOKABLE bool canReleaseCommsChannel() const { return m_yields; }

    int notifications = 0;

public slots:
    void onNotified() { ++notifications; }

private:
    const bool m_yields;
};

class ClaimTest : public QObject
{
    Q_OBJECT

private slots:
    void ownerIsAskedBeforeATakeover();
    void anyoneReleasesButClosingDoesNot();
    void destroyedOwnerFreesTheChannel();
    void noByteIsLostBetweenThreads();

    void parsesReplies_data();
    void parsesReplies();
    void clientSendsOnlyWithTheClaim();
    void clientCollectsAsItsOptionsSay_data();
    void clientCollectsAsItsOptionsSay();
    void clientSendsOnceWhenItsClaimHandlerSendsToo();
    void interruptedReplyDoesNotSpoilTheNext();
    void leftoversAreNoPartOfTheReply();
    void clientListensOnce();
};

void ClaimTest::ownerIsAskedBeforeATakeover()
{
    RecordingConnections connections;
    Wire wire;
    wire.open();
    Holder polite("polite", true);
    Holder stubborn("stubborn");

    QVERIFY(wire.claim("Reading", &polite));
    // The owner may claim again without being asked; this changes the activity shown, not the
    // owner.
    QVERIFY(wire.claim("Writing", &polite));
    QCOMPARE(connections.shown, "Writing 0/0/0");
    QVERIFY(wire.claim("Erasing", &stubborn));
    // The list shows what the new owner does, and a refused claimant's activity never.
    QCOMPARE(connections.shown, "Erasing 0/0/0");
    QVERIFY(!wire.claim("Reading", &polite));
    QCOMPARE(connections.shown, "Erasing 0/0/0");
    QVERIFY(wire.isClaimedBy(&stubborn));
    // A takeover is announced in two steps, polite>- and then polite>stubborn. The refused claim
    // leaves no entry.
    QCOMPARE(wire.changes, (QStringList{"->polite", "polite>-", "polite>stubborn"}));

    // An owner without canReleaseCommsChannel() cannot be asked and keeps the channel, just like
    // one that says no.
    QObject mute;
    wire.release();
    QVERIFY(wire.claim("Uploading", &mute));
    QVERIFY(!wire.claim("Reading", &polite));
}

void ClaimTest::anyoneReleasesButClosingDoesNot()
{
    Wire wire;
    Holder holder("holder");
    wire.open();
    wire.claim("Reading", &holder);
    wire.close();
    wire.open();
    QVERIFY(wire.isClaimedBy(&holder));
    // Null stands for "unclaimed", so the answer is no while there is an owner.
    QVERIFY(!wire.isClaimedBy(nullptr));

    QVERIFY(wire.release());
    // Releasing a free channel succeeds too and is still announced, as "->-".
    QVERIFY(wire.release());
    QVERIFY(wire.isClaimedBy(nullptr));
    QCOMPARE(wire.changes, (QStringList{"->holder", "holder>-", "->-"}));
}

void ClaimTest::destroyedOwnerFreesTheChannel()
{
    RecordingConnections connections;
    Wire wire;
    wire.open();
    // The temporary pointer dies at the end of this statement, so the owner is gone right after it
    // has claimed.
    wire.claim("Reading", std::make_unique<Holder>("first").get());
    QVERIFY(wire.isClaimedBy(nullptr));
    // The claim ends at once, but the news comes through the event loop, when the dead owner can
    // no longer be named: "->-" instead of "first>-".
    QTRY_COMPARE(wire.changes, (QStringList{"->first", "->-"}));
    QCOMPARE(connections.shown, "Idle -1/0/100");

    // The late news of one owner's death must not cost the next its claim.
    Holder heir("heir");
    wire.claim("Reading", std::make_unique<Holder>("second").get());
    QVERIFY(wire.claim("Writing", &heir));
    // Delivers the news of the second owner's death after heir has claimed, the order in which a
    // careless handler would free the wrong claim.
    QCoreApplication::sendPostedEvents();
    QVERIFY(wire.isClaimedBy(&heir));
}

void ClaimTest::noByteIsLostBetweenThreads()
{
    Wire wire;
    QByteArray sent;
    QByteArray taken;
    std::atomic<bool> allSent = false;
    std::thread transfer([&] {
        for (bool last = false; !last;) {
            // The flag is read before draining, not after. Whatever was received before it was set
            // is then still collected in this last pass; testing it after readAll() could miss
            // bytes that came in between.
            last = allSent;
            if (char byte; wire.getChar(&byte))
                taken += byte;
            taken += wire.readAll();
        }
    });
    for (int i = 0; i < 50000; ++i) {
        sent += QByteArray::number(i);
        wire.receive(QByteArray::number(i));
    }
    allSent = true;
    // Joining first is what makes it valid to read taken here, as the other thread writes it
    // without a lock.
    transfer.join();
    QCOMPARE(taken, sent);
}

void ClaimTest::parsesReplies_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("parsed");
    const auto row = [](const char *name, const QByteArray &bytes, const QString &parsed) {
        QTest::newRow(name) << bytes << parsed;
    };
    // The blank line is part of the body and survives as an empty entry, hence the two bars in
    // A=1||B=2.
    row("body", "200 INFO OK\r\nA=1\r\n\r\nB=2\r\n.\r\n", "success INFO [A=1||B=2]");
    row("last success", "299 SET\r\n.\r\n", "success SET []");
    row("first failure", "300 SET\r\n.\r\n", "failure SET []");
    row("code is no number", "OK SET\r\n.\r\n", "failure SET []");
    // Words are split at each single space, so the two spaces enclose an empty word, and that
    // becomes the command instead of SET.
    row("an empty word counts", "200  SET\r\n.\r\n", "success  []");
    row("cut at the first full stop", "200 INFO\r\nA=1\r\n.\r\nB=2\r\n.\r\n", "success INFO [A=1]");
    row("bare line feeds", "200 INFO\nA=1\n.\r\n", "success INFO [A=1]");
    // A code without a command word gives no reply at all, which differs from a reply that reports
    // failure.
    row("one word", "200\r\n.\r\n", "none");
    row("nothing", "", "none");
}

void ClaimTest::parsesReplies()
{
    QFETCH(QByteArray, bytes);
    const std::optional<Reply> reply = parseReply(bytes);
    QTEST(reply ? QString("%1 %2 [%3]")
                      .arg(reply->succeeded() ? "success" : "failure", reply->command, reply->body.join('|'))
                : "none",
          "parsed");
}

void ClaimTest::clientSendsOnlyWithTheClaim()
{
    Wire wire;
    Holder holder("holder");
    Holder other("other");
    CommandClient client(&holder, {.oneCommandAtATime = true});
    QCOMPARE(client.send("Reading", "INFO"), SendResult::NoChannel);

    client.setChannel(&wire);
    wire.claim("Busy", &other);
    // Bytes meant for another owner: without the claim, the client may neither take them nor,
    // below, release the channel.
    wire.receive("200 OTHER OK\r\n.\r\n");
    QCOMPARE(client.send("Reading", "INFO"), SendResult::ClaimRefused);
    QVERIFY(!client.takeReply());
    client.release();
    QVERIFY(wire.isClaimedBy(&other));

    wire.release();
    // The text goes out as Latin-1: é becomes the byte 0xE9, while € has no place there and
    // becomes a question mark.
    QCOMPARE(client.send("Writing", QString::fromUtf8("SET name é€")), SendResult::Sent);
    // The reply to OTHER was still waiting in the channel when this command was sent, so sending
    // has to discard it.
    QVERIFY2(!client.takeReply(), "stale input was taken for the reply");
    QCOMPARE(client.send("Reading", "INFO"), SendResult::CommandInFlight);
    client.finishCommand();
    QCOMPARE(client.send("Reading", "TIME"), SendResult::Sent);
    QCOMPARE(wire.written, (QByteArrayList{"SET name \xe9?\r\n", "TIME\r\n"}));
}

void ClaimTest::clientCollectsAsItsOptionsSay_data()
{
    QTest::addColumn<bool>("drains");
    QTest::addColumn<QByteArray>("replyContains");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QByteArray>("left");
    const QByteArray first = "200 A\r\n.\r\n";
    const QByteArray second = "200 B\r\n.\r\n";
    // Reading byte by byte stops at the end of the first reply and leaves the second in the
    // channel. Draining takes both at once. Waiting for "B" passes over the first end mark,
    // because that word comes with the second reply.
    QTest::newRow("byte by byte") << false << QByteArray() << first << second;
    QTest::newRow("whole draining") << true << QByteArray() << first + second << QByteArray();
    QTest::newRow("until the word has come") << false << QByteArray("B") << first + second << QByteArray();
}

void ClaimTest::clientCollectsAsItsOptionsSay()
{
    QFETCH(bool, drains);
    QFETCH(QByteArray, replyContains);
    Wire wire;
    CommandClient client(
        this, {.reader = drains ? Reader::WholeDraining : Reader::ByteByByte, .replyContains = replyContains});
    client.setChannel(&wire);
    client.send("Reading", "A");

    // The cuts also run through the end mark, so that a full stop without its line feed does not
    // pass for the end.
    for (const char *piece : {"200", " A\r", "\n.\r"}) {
        wire.receive(piece);
        QVERIFY(!client.takeReply());
    }
    wire.receive("\n200 B\r\n.\r\n");
    QTEST(client.takeReply().value_or("no reply"), "reply");
    QTEST(wire.readAll(), "left");
}

void ClaimTest::clientSendsOnceWhenItsClaimHandlerSendsToo()
{
    Wire wire;
    CommandClient client(this, {.oneCommandAtATime = true});
    client.setChannel(&wire);
    // send() claims the channel, which emits claimChanged, so this handler sends from within the
    // outer send(). The inner command is written, and the outer call must notice that on its
    // return from claiming, or INFO would go out twice.
    connect(&wire, &Wire::claimChanged, [&client] { client.send("Reading", "INFO"); });

    QCOMPARE(client.send("Reading", "INFO"), SendResult::CommandInFlight);
    QCOMPARE(wire.written, QByteArrayList{"INFO\r\n"});
}

void ClaimTest::interruptedReplyDoesNotSpoilTheNext()
{
    Wire wire;
    Holder holder("holder", true);
    CommandClient client(&holder, {.oneCommandAtATime = true});
    // Leaves the client with the half reply "200 IN", which each of the interruptions below has to
    // throw away.
    const auto answerPartly = [&] {
        client.setChannel(&wire);
        QCOMPARE(client.send("Reading", "INFO"), SendResult::Sent);
        wire.receive("200 IN");
        QVERIFY(!client.takeReply());
    };

    answerPartly();
    QVERIFY(!client.abandonIfDisplaced());
    // The holder yields, so this claim displaces the client in the middle of its reply.
    wire.claim("Other work", this);
    QVERIFY(client.abandonIfDisplaced());
    wire.release();

    answerPartly();
    // The second kind of interruption: the channel is taken away while the reply is incomplete.
    client.setChannel(nullptr);

    answerPartly();
    // Completes the "200 IN" of this round. A half kept from an earlier round would show up in
    // front of it.
    wire.receive("FO OK\r\n.\r\n");
    QCOMPARE(client.takeReply().value_or("no reply"), "200 INFO OK\r\n.\r\n");
    client.release();
    // Giving up the claim after the whole reply was taken is no displacement, and the command
    // counts as in flight until finishCommand().
    QVERIFY2(!client.abandonIfDisplaced() && client.isInFlight(), "the mark must last until the reply is handled");
}

void ClaimTest::clientListensOnce()
{
    Wire earlier;
    Wire wire;
    Holder holder("holder");
    CommandClient client(&holder, {});
    // Listening has to move from the first channel to the second and must not double when the same
    // one is set again. Of the two bytes below, just the one on wire then counts, once.
    for (Wire *delivered : {&earlier, &wire, &wire}) {
        client.setChannel(delivered);
        client.listen(SIGNAL(onDataAvailable()), SLOT(onNotified()));
    }
    earlier.receive("x");
    wire.receive("x");
    QCOMPARE(holder.notifications, 1);
}

void ClaimTest::leftoversAreNoPartOfTheReply()
{
    Wire wire;
    CommandClient client(this, {});
    client.setChannel(&wire);
    // Half a line lies in the channel before the command goes out and its rest arrives afterwards,
    // so clearing the input on sending is not enough.
    wire.receive("#S 0.");
    client.send("Reading", "GETCAL");

    // "400 BODY" looks like a status line but belongs to the body, so the reply must not be cut to
    // begin there.
    const QByteArray reply = "200 GETCAL OK\r\n#CALFILE\r\n400 BODY\r\n.\r\n";
    wire.receive("125 0\r\n#D 31.5 0\r\n" + reply);
    QCOMPARE(client.takeReply().value_or("no reply"), reply);

    // Leftovers need not be text or end with a line: the 7 stands directly before the reply and
    // makes "7200 GETCAL", so the start has to be found within a line. The zero byte is why the
    // length is passed explicitly.
    const char frame[] = {1, 0, '\n', '\xff', '7'};
    wire.receive(QByteArray(frame, sizeof frame) + reply);
    QCOMPARE(client.takeReply().value_or("no reply"), reply);
}

WORKBENCH_TEST_MAIN(ClaimTest)
#include "claimtest.moc"
