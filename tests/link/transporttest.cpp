/*
 * Tests the USB and Bluetooth channels against fake ports, from the signals of opening and closing
 * down to the bytes of each report. A channel finds its fake by the path or address given to both.
 * LinkEvents logs the link signals in order, and RecordingConnections, where a test creates one,
 * stands in for the host's connection list. Work is spread over several threads, so a test waits
 * with the QTRY macros for what happens elsewhere, compares at once where a call must already have
 * done its work, or blocks its own thread to show that the data gets through without it.
 */
#include "recordingconnections.h"
#include "tests/rig/fakehidport.h"
#include "tests/rig/fakerfcommport.h"
#include "tests/support/testmain.h"
#include "vornkit/core/link/vornbluetoothcommschannel.h"
#include "vornkit/core/link/vornhidcommschannel.h"
#include "vornkit/core/link/vornhidworker.h"
#include "vornkit/transfer/engine/channelinbox.h"
#include "vornkit/transfer/engine/commschannelserialport.h"

#include <csignal>
#include <numeric>
#include <thread>

namespace {

const QString address = "01:23:45:67:89:AB";
// The peer must receive these nine bytes on every new link before anything that a user of the
// channel writes.
const QByteArray cancelSequence(9, 0x03);

/// A channel's link signals, in their order.
class LinkEvents : public QObject
{
public:
    explicit LinkEvents(VornCommsChannel &channel)
    {
        // Each connection has this object as its context, so it ends with the log even if the
        // channel lives on.
        connect(&channel, &VornCommsChannel::opened, this, [this] { list.append("opened"); });
        connect(&channel, &VornCommsChannel::closed, this, [this] { list.append("closed"); });
        connect(&channel, &VornCommsChannel::error, this, [this](ICommsChannel::CommsError error) {
            // Any error other than a failed connection is logged as "lost".
            list.append(error == ICommsChannel::ConnectFailed ? "failed" : "lost");
        });
    }

    QStringList list;
};

/// The radar's end of a Bluetooth link, which keeps all that it receives.
struct BluetoothPeer : FakeRfcommPort {
    BluetoothPeer()
        : FakeRfcommPort(address)
    {
        // Without a context object the lambda runs directly in the thread that emits, and the
        // connection ends with the port itself.
        connect(this, &FakeRfcommPort::received, [this](const QByteArray &bytes) { input += bytes; });
    }

    QByteArray input;
};

/// A report's deadline, shortened for the tests that wait for it.
constexpr std::chrono::milliseconds shortDeadline{300};

// Numbers with commas, cut to size: 5 gives "0,1,2". Unlike a repeated byte, this shows when a
// piece is missing, doubled or out of place.
QByteArray countingBytes(int size)
{
    QByteArray bytes;
    for (int i = 0; bytes.size() < size; ++i)
        bytes += QByteArray::number(i) + ',';
    return bytes.left(size);
}

} // namespace

class TransportTest : public QObject
{
    Q_OBJECT

private slots:
    void usbOpensOnceAndCloses();
    void usbWritesReports_data();
    void usbWritesReports();
    void usbReadsReports_data();
    void usbReadsReports();
    void usbHandsReportsToATransferWhileTheGuiThreadIsBusy();
    void usbPausesAfterAReadErrorAndRecovers();
    void usbClosesUnderAWritingThread();
    void usbGivesUpOnARadarThatTakesNoReports();

    void bluetoothCancelsATransferFirst();
    void bluetoothSendsMoreThanTheSocketTakes();
    void bluetoothHandsItsBytesToAReaderOnAnotherThread();
    void bluetoothReportsAFailedConnection_data();
    void bluetoothReportsAFailedConnection();
    void bluetoothReportsALostLinkAndReconnects();
    void bluetoothSurvivesWritingToAVanishedPeer();
    void bluetoothClosedWhileConnectingStaysClosed();
};

void TransportTest::usbOpensOnceAndCloses()
{
    RecordingConnections connections;
    VornHidCommsChannel channel("hid", "Radar");
    const LinkEvents events(channel);
    // Nothing is at this path yet. Opening fails silently, with no signal and no entry in the
    // connection list, and a write then reports 0 bytes.
    channel.open();
    QCOMPARE(channel.write("nobody is there"), 0);
    QVERIFY(events.list.isEmpty() && connections.names.isEmpty());

    FakeHidPort port("hid");
    channel.open();
    // Opening an open channel emits the signal again, so that a second caller gets its answer, but
    // takes no second handle and adds no second entry.
    channel.open();
    QCOMPARE(port.openHandles(), 1);
    QCOMPARE(connections.names, QStringList{"Radar"});
    // The status text followed by the value, minimum and maximum of the progress.
    QCOMPARE(connections.shown, "Idle 0/0/100");

    QSignalSpy arrivals(&channel, &VornCommsChannel::onDataAvailable);
    port.send("kept");
    QTRY_COMPARE(arrivals.size(), 1);
    // Closing returns before the handle is released, which is why the count is waited for. Data
    // that had already arrived survives the close and can still be read.
    channel.close();
    QCOMPARE(events.list, (QStringList{"opened", "opened", "closed"}));
    QTRY_COMPARE(port.openHandles(), 0);
    QVERIFY(connections.names.isEmpty());
    QCOMPARE(channel.readAll(), "kept");
}

void TransportTest::usbWritesReports_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("failures");
    QTest::addColumn<int>("writeMs");
    QTest::addColumn<QList<int>>("lengths");
    QTest::newRow("nothing") << 0 << 0 << 0 << QList<int>{};
    QTest::newRow("one full report") << 63 << 0 << 0 << QList<int>{63};
    // A report carries at most 63 bytes of data: 130 = 63 + 63 + 4.
    QTest::newRow("three reports") << 130 << 0 << 0 << QList<int>{63, 63, 4};
    QTest::newRow("the fourth attempt succeeds") << 70 << 3 << 0 << QList<int>{63, 7};
    // After four failures the report is given up, and the remaining 7 bytes aren't sent either, so
    // no report is seen.
    QTest::newRow("nothing follows a lost report") << 70 << 4 << 0 << QList<int>{};
    // Each report has its deadline: together they may take longer.
    QTest::newRow("slow reports, each in time")
        << 200 << 0 << int(shortDeadline.count() * 2 / 3) << QList<int>{63, 63, 63, 11};
}

void TransportTest::usbWritesReports()
{
    QFETCH(int, size);
    QFETCH(int, failures);
    QFETCH(int, writeMs);
    QFETCH(QList<int>, lengths);
    // The deadline is shared by all channels. The guard puts it back even when a comparison fails
    // and returns early, and as it was declared first, only after the channel is gone.
    const auto deadline = std::exchange(VornHidWorker::reportDeadline, shortDeadline);
    const auto restore = qScopeGuard([deadline] { VornHidWorker::reportDeadline = deadline; });
    FakeHidPort port("hid");
    VornHidCommsChannel channel("hid", "Radar");
    QSignalSpy reports(&port, &FakeHidPort::reportWritten);
    QSignalSpy closings(&channel, &VornCommsChannel::closed);
    channel.open();
    port.failWrites(failures);
    port.setWriteTime(writeMs);

    const QByteArray data = countingBytes(size);
    channel.write(data);

    // Not waited for: write() must have dealt with all of its reports by the time it returns.
    QCOMPARE(reports.size(), lengths.size());
    for (int i = 0; i < reports.size(); ++i) {
        const QByteArray report = reports[i][0].toByteArray();
        QCOMPARE(report.size(), 65);
        // A report is a zero byte, the length, then the data; its size is 65 whatever the length.
        // For 130 bytes the third starts with 0 and 4, followed by the data from offset 126. The
        // inner parentheses matter: without them the two characters would be added as numbers.
        QCOMPARE(report.left(2 + lengths[i]), '\0' + (char(lengths[i]) + data.mid(63 * i, lengths[i])));
    }
    // A report that is not sent ends the link.
    QCoreApplication::processEvents();
    // The link must still be open exactly when all the data went out. With four failures the
    // lengths add up to 0 and not 70, so a close is expected.
    QCOMPARE(closings.isEmpty(), std::accumulate(lengths.begin(), lengths.end(), 0) == size);
}

// Only the low six bits of the length byte count, and never more than the bytes that follow it. So
// 70 gives 70 - 64 = 6, 255 gives 63, and 40 with 5 bytes delivered gives 5.
void TransportTest::usbReadsReports_data()
{
    QTest::addColumn<int>("lengthByte");
    QTest::addColumn<int>("delivered");
    QTest::addColumn<int>("payload");
    QTest::newRow("full") << 63 << 64 << 63;
    QTest::newRow("empty") << 0 << 63 << 0;
    QTest::newRow("64 is empty too") << 64 << 63 << 0;
    QTest::newRow("modulo 64") << 70 << 63 << 6;
    QTest::newRow("top bit set") << 255 << 64 << 63;
    QTest::newRow("promises more than it delivers") << 40 << 5 << 5;
    QTest::newRow("the length byte alone") << 40 << 0 << 0;
}

void TransportTest::usbReadsReports()
{
    QFETCH(int, lengthByte);
    QFETCH(int, delivered);
    QFETCH(int, payload);
    FakeHidPort port("hid");
    VornHidCommsChannel channel("hid", "Radar");
    QSignalSpy arrivals(&channel, &VornCommsChannel::onDataAvailable);
    channel.open();

    // The two markers frame the report under test, so that an empty one can be told from one that
    // is still on its way. Neither character occurs in the counting bytes.
    port.send("<");
    port.sendReport(char(lengthByte) + countingBytes(delivered));
    port.send(">");

    // Reports that wait together may come as one chunk.
    QByteArray taken;
    char byte = 0;
    QVERIFY(QTest::qWaitFor([&] {
        while (channel.getChar(&byte))
            taken += byte;
        return taken.endsWith('>');
    }));
    QCOMPARE(taken, '<' + countingBytes(payload) + '>');
    // The announcement follows on this thread, once for all that came before its turn.
    QTRY_VERIFY(!arrivals.isEmpty());
    QVERIFY(!channel.getChar(&byte));
}

void TransportTest::usbHandsReportsToATransferWhileTheGuiThreadIsBusy()
{
    FakeHidPort port("hid");
    VornHidCommsChannel channel("hid", "Radar");
    const QSignalSpy arrivals(&channel, &VornCommsChannel::onDataAvailable);
    channel.open();
    const QByteArray sent = "0123456789";
    QByteArray taken;
    // One report at a time, each once the last has been taken. This thread processes no events until the transfer's
    // thread has had them all, or has given up.
    std::thread transfer([&] {
        // The inbox lives as long as the transfer's thread. It is gone when join() returns, so
        // what is sent later goes to the channel's ordinary readers.
        ChannelInbox inbox(&channel);
        char buffer[64];
        for (QDeadlineTimer deadline(5000); taken.size() < sent.size() && !deadline.hasExpired();) {
            const int before = taken.size();
            port.send(sent.mid(before, 1));
            // A take that brings nothing is repeated until the shared deadline of five seconds, so
            // a lost report fails the comparison below and doesn't hang the test.
            while (taken.size() == before && !deadline.hasExpired())
                taken += QByteArray(buffer, int(inbox.take(buffer, sizeof buffer, int(deadline.remainingTime()))));
        }
    });
    // Blocking here is the point: the GUI thread can't pass anything on, so the reports must reach
    // the transfer directly.
    transfer.join();
    QCOMPARE(taken, sent);
    // What the transfer has taken leaves the GUI thread unwoken: during a download that would be most reports.
    QCoreApplication::processEvents();
    QCOMPARE(arrivals.size(), 0);
    // What comes once the transfer has gone waits for the next reader, and is told.
    port.send("after");
    QTRY_COMPARE(arrivals.size(), 1);
    QCOMPARE(channel.readAll(), "after");
    channel.close();
}

void TransportTest::usbPausesAfterAReadErrorAndRecovers()
{
    FakeHidPort port("hid");
    VornHidCommsChannel channel("hid", "Radar");
    port.setReadsFailing(true);
    // Started before the channel opens, so that it covers every failed read. The limit below
    // allows one failure per millisecond on average.
    QElapsedTimer failing;
    failing.start();
    channel.open();
    QTRY_VERIFY(port.failedReads() >= 3);
    port.setReadsFailing(false);
    // A reader that spins makes thousands of attempts in each millisecond; a slow machine only makes fewer.
    QVERIFY(port.failedReads() <= failing.elapsed());

    QSignalSpy arrivals(&channel, &VornCommsChannel::onDataAvailable);
    port.send("back");
    QTRY_COMPARE(arrivals.size(), 1);
}

void TransportTest::usbClosesUnderAWritingThread()
{
    FakeHidPort port("hid");
    VornHidCommsChannel channel("hid", "Radar");
    std::atomic<int> writes = 0;
    // Writes without pause, whether the channel is open or closed. Being declared last, the thread
    // is asked to stop and joined before the channel and the port are destroyed.
    std::jthread transfer([&](std::stop_token stop) {
        for (; !stop.stop_requested(); ++writes)
            channel.write(QByteArray(255, 'x'));
    });
    for (int round = 0; round < 10; ++round) {
        channel.open();
        const int before = writes;
        // Waits until a write has finished since the opening, so that the close falls among
        // running writes. The handle must then be released before the next round begins.
        QTRY_VERIFY(writes > before);
        channel.close();
        QTRY_COMPARE(port.openHandles(), 0);
    }
}

void TransportTest::usbGivesUpOnARadarThatTakesNoReports()
{
    RecordingConnections connections;
    FakeHidPort port("hid");
    VornHidCommsChannel channel("hid", "Radar");
    const LinkEvents events(channel);
    channel.open();
    // From now on the port holds on to a report and doesn't complete the write, so the channel has
    // to give up on it by itself.
    port.setRefusingReports(true);

    channel.write("SETTINGS\r\n");
    // The caller got its thread back while the kernel still kept the report, and so does the next one.
    QCOMPARE(port.endedHeldWrites(), 0);
    channel.write("INFO\r\n");
    QCOMPARE(port.endedHeldWrites(), 0);
    // Only the first report reached the port. The second write was turned away without being added
    // behind it.
    QCOMPARE(port.heldWrites(), 1);
    QTRY_COMPARE(events.list, (QStringList{"opened", "lost", "closed"}));
    QVERIFY(connections.names.isEmpty());

    // The kernel lets go of the report once the radar reads again, and then of the handle.
    port.setRefusingReports(false);
    // The held write keeps the old handle open after the channel has closed. Waiting for it, and
    // spying only afterwards, keeps the late report out of the count below.
    QTRY_COMPARE(port.openHandles(), 0);
    QSignalSpy received(&port, &FakeHidPort::received);
    channel.open();
    channel.write("INFO\r\n");
    QCOMPARE(received.size(), 1);
    QCOMPARE(received[0][0].toByteArray(), "INFO\r\n");
}

void TransportTest::bluetoothCancelsATransferFirst()
{
    RecordingConnections connections;
    BluetoothPeer peer;
    VornBluetoothCommsChannel channel("  Radar ", address);
    const LinkEvents events(channel);
    // Writes from within the signal, the earliest moment at which a user can. The cancel sequence
    // must be on its way before that.
    connect(&channel, &VornCommsChannel::opened, [&channel] { channel.write("INFO\r\n"); });
    // The counter runs on from test to test, so only the difference means anything.
    const int attemptsBefore = FakeRfcommPort::connectAttempts();

    channel.write("dropped while closed");
    channel.open();
    channel.write("dropped while connecting");
    // A second opening while the first is under way must start no new attempt. What was written
    // before the link is up is dropped, not kept for later, and the name is listed without its
    // spaces.
    channel.open();
    QCOMPARE(connections.names, QStringList{"Radar"});
    QCOMPARE(connections.shown, "Connecting to device 0/0/0");

    QTRY_COMPARE(peer.input, cancelSequence + "INFO\r\n");
    QCOMPARE(connections.shown, "Idle 0/0/100");
    QCOMPARE(events.list, QStringList{"opened"});
    QCOMPARE(FakeRfcommPort::connectAttempts() - attemptsBefore, 1);

    channel.close();
    QVERIFY(connections.names.isEmpty());
    QTRY_VERIFY(!peer.isConnected());
}

void TransportTest::bluetoothSendsMoreThanTheSocketTakes()
{
    BluetoothPeer peer;
    VornBluetoothCommsChannel channel("Radar", address);
    channel.open();
    // The link has to be up first, as writes made while connecting are dropped.
    QTRY_COMPARE(peer.input, cancelSequence);

    // Far more than the socket accepts in one go. The rest must wait its turn, and the later "end"
    // must not overtake it.
    const QByteArray data = countingBytes(2'000'000);
    channel.write(data);
    channel.write("end");
    QTRY_VERIFY_WITH_TIMEOUT(peer.input.endsWith("end"), 60000);
    QVERIFY(peer.input == cancelSequence + data + "end");
}

void TransportTest::bluetoothHandsItsBytesToAReaderOnAnotherThread()
{
    BluetoothPeer peer;
    VornBluetoothCommsChannel channel("Radar", address);
    channel.open();
    // Finishes the connection while this thread still handles events; after that it only sends and
    // waits for the reader.
    QTRY_COMPARE(peer.input, cancelSequence);

    QByteArray got;
    std::thread reader([&] {
        CommsChannelSerialPort port(&channel);
        char buffer[16];
        quint32 received = 0;
        while (got.size() < 10 && !port.readSome(buffer, sizeof buffer, &received, 5000))
            got += QByteArray(buffer, int(received));
    });
    // From here on this thread, the channel's, takes no events: the bytes must find their way without it.
    peer.send("first");
    peer.send("second");
    reader.join();
    QCOMPARE(got, "firstsecond");
}

void TransportTest::bluetoothReportsAFailedConnection_data()
{
    QTest::addColumn<QString>("wanted");
    QTest::addColumn<int>("attempts");
    // This is the peer's own address with its bytes reversed. A channel that mixed up the byte
    // order would reach the peer and not fail. A well-formed address is tried five times, a
    // malformed one never.
    QTest::newRow("nobody answers") << "AB:89:67:45:23:01" << 5;
    QTest::newRow("five fields") << "01:23:45:67:89" << 0;
    QTest::newRow("not hexadecimal") << "01:23:45:67:89:XY" << 0;
    QTest::newRow("empty") << "" << 0;
}

void TransportTest::bluetoothReportsAFailedConnection()
{
    QFETCH(QString, wanted);
    RecordingConnections connections;
    // Present although nobody should connect to it, to catch a channel that reaches the wrong
    // address.
    const BluetoothPeer peer;
    VornBluetoothCommsChannel channel("Radar", wanted);
    const LinkEvents events(channel);
    const int attemptsBefore = FakeRfcommPort::connectAttempts();

    channel.open();

    QTRY_COMPARE(events.list, (QStringList{"failed", "closed"}));
    QTEST(FakeRfcommPort::connectAttempts() - attemptsBefore, "attempts");
    QVERIFY(connections.names.isEmpty());
}

void TransportTest::bluetoothReportsALostLinkAndReconnects()
{
    BluetoothPeer peer;
    VornBluetoothCommsChannel channel("Radar", address);
    LinkEvents events(channel);
    // The second round shows that the same channel object can be opened again after its link was
    // lost.
    for (int round = 0; round < 2; ++round) {
        channel.open();
        QTRY_COMPARE(peer.input, cancelSequence);
        peer.send("last words");
        peer.hangUp();
        QTRY_COMPARE(events.list, (QStringList{"opened", "lost", "closed", "closed"}));
        // Bytes that came in before the peer hung up can still be read after the link has closed.
        QCOMPARE(channel.readAll(), "last words");
        events.list.clear();
        peer.input.clear();
    }
}

void TransportTest::bluetoothSurvivesWritingToAVanishedPeer()
{
    // Held by pointer so that the peer can be destroyed in the middle of the test.
    auto peer = std::make_unique<BluetoothPeer>();
    BluetoothSocket socket;
    // Qt's own sockets, the peer's among them, switch the signal off for the whole process.
    std::signal(SIGPIPE, SIG_DFL);
    QSemaphore peerGone;
    std::atomic<int> code = -1;
    connect(&socket, &BluetoothSocket::error, [&code](auto, int error) { code = error; });
    // Runs on the socket's thread and holds it up, so that writing and not reading finds the peer gone.
    connect(&socket, &BluetoothSocket::connected, [&] {
        // The limit of 20 seconds keeps the socket's thread from waiting for good if the test
        // fails before the release.
        peerGone.tryAcquire(1, 20000);
        socket.send("anyone?");
    });

    socket.connect(address);
    QTRY_VERIFY(peer->isConnected());
    // The peer disappears while the socket's thread is held up, so the send that follows the
    // release is the first to notice, and the error must be EPIPE.
    peer = nullptr;
    peerGone.release();

    QTRY_COMPARE(code.load(), EPIPE);
}

void TransportTest::bluetoothClosedWhileConnectingStaysClosed()
{
    BluetoothPeer peer;
    QSignalSpy connections(&peer, &FakeRfcommPort::connected);
    VornBluetoothCommsChannel channel("Radar", address);
    const LinkEvents events(channel);

    channel.open();
    // The attempt is already under way and may still reach the peer. The channel must then drop
    // that link without announcing it.
    channel.close();

    QTRY_VERIFY(connections.size() == 1 && !peer.isConnected());
    // Delivers whatever is still queued for this thread, so that a late "opened" would appear in
    // the list before it is compared.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(events.list, QStringList{"closed"});
}

WORKBENCH_TEST_MAIN(TransportTest)
#include "transporttest.moc"
