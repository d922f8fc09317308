/*
 * Moves log files between the application and a simulated radar, in both directions, and checks
 * the stored files, the bytes on the line, the messages shown and who holds the channel
 * afterwards. Bench joins the rig, a folder and a user who answers dialogs; its download() and
 * upload() wait for the transfer's end, and told() hands out and clears the messages. Tests of the
 * port, the command exchange and the progress dialog use a BareChannel, whose far end is the test.
 * Timeouts are shared by all tests, so init() restores them before each.
 */
#include "tests/radar/benchfiles.h"
#include "tests/rig/radarrig.h"
#include "tests/support/dialogs.h"
#include "tests/support/randombytes.h"
#include "tests/support/testmain.h"
#include "vornkit/core/link/vorncommschannel.h"
#include "vornkit/transfer/engine/commandexchange.h"
#include "vornkit/transfer/engine/commschannelserialport.h"
#include "vornkit/transfer/engine/parcelocallbacks.h"
#include "vornkit/transfer/engine/transfertimeouts.h"
#include "vornkit/transfer/files/datadownload.h"
#include "vornkit/transfer/files/dataupload.h"
#include "vornkit/transfer/files/downloader.h"
#include "vornkit/transfer/files/downloadselectiondialog.h"
#include "vornkit/transfer/files/filetransferdialog.h"
#include "vornkit/transfer/files/logrange.h"
#include "vornkit/transfer/files/runtransfer.h"
#include "vornkit/transfer/files/transferworker.h"
#include "vornkit/transfer/files/uploader.h"

#include <QDateEdit>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include <atomic>
#include <functional>
#include <semaphore>
#include <thread>

#include <zlib.h>

using namespace std::chrono_literals;

namespace {

using Files = QMap<QString, QByteArray>;

// Milliseconds to wait at most; waits end as soon as their condition holds. Also handed to the
// port as a 16-bit timeout, so it cannot exceed 65535.
constexpr int patience = 60000;
const QByteArray cancelSequence(9, 3);
const QString completeText = "File transfer completed succesfully!";
const QString lostText = "The connection to the radar was lost.";
const QString unreachableText = "The connection to the radar could not be opened.";
const QString inUseText = "The radar is being used by another tool.";
const Files logs = {{"Log-2020-05-12.txt", randomBytes(70000, 1)},
                    {"Log-2020-05-13.txt", ""},
                    {"Log-2020-05-14.txt", QByteArray("\1\2\3\3").repeated(512) + QByteArray(40, '\3')},
                    {"Log-2020-05-15.txt", randomBytes(5000, 2)}};

Files filesIn(const QString &folder)
{
    Files files;
    for (const QFileInfo &entry : QDir(folder).entryInfoList(QDir::Files))
        files.insert(entry.fileName(), readFile(entry.filePath()));
    return files;
}

QStringList writeFiles(const QString &folder, const Files &files)
{
    QStringList paths;
    for (const QString &name : files.keys()) {
        paths << folder + '/' + name;
        writeFile(paths.last(), files[name]);
    }
    return paths;
}

/// The radars' checksum, from zlib alone: CRC-32 without its final inversion.
quint32 radarCrc(const QByteArray &bytes)
{
    // zlib inverts its result at the end, so inverting again undoes that: for no bytes zlib gives
    // 0 and this gives FFFFFFFF.
    return ~quint32(crc32_z(0, reinterpret_cast<const Bytef *>(bytes.constData()), size_t(bytes.size())));
}

/// A message as it must appear on the line once its stuffing is taken out.
QByteArray wireMessage(quint32 type, const QList<quint32> &words = {})
{
    // Twelve bytes of header, all little-endian: type, checksum and total size; then the words.
    // With one word the size is 16.
    QByteArray bytes(12 + 4 * words.size(), '\0');
    qToLittleEndian(type, bytes.data());
    qToLittleEndian(quint32(bytes.size()), bytes.data() + 8);
    for (int i = 0; i < words.size(); ++i)
        qToLittleEndian(words[i], bytes.data() + 12 + 4 * i);
    // Comes last: the checksum covers the whole message, with its own field still zero.
    qToLittleEndian(radarCrc(bytes), bytes.data() + 4);
    return bytes;
}

/// Every byte that a line carried, with the escapes taken out.
struct Wiretap {
    explicit Wiretap(const BenchLine &line)
    {
        // The lambda holds this, so the destructor has to disconnect it; a tap may go while its
        // line lives on.
        m_connection = QObject::connect(&line, &BenchLine::arrived, &line, [this](const QByteArray &arrived) {
            for (const char byte : arrived) {
                // The byte after an escape is kept whatever it is, so 2 2 gives one 2. The flag is
                // a member because an escape and its byte may arrive in separate pieces.
                if (!escaped && byte == 2) {
                    escaped = true;
                } else {
                    escaped = false;
                    bytes += byte;
                }
            }
        });
    }

    ~Wiretap() { QObject::disconnect(m_connection); }

    QByteArray bytes;
    bool escaped = false;

private:
    QMetaObject::Connection m_connection;
};

/// A channel whose other end is the test.
struct BareChannel : VornCommsChannel {
    BareChannel()
        : VornCommsChannel({}, nullptr)
    {}
    using VornCommsChannel::receive;
    int type() const override { return UsbHid; }
    void open() override {}
    void close() override { emit closed(); }
    int write(const QByteArray &data) override
    {
        written << data;
        return 0;
    }

    QByteArrayList written;
};

/// A radar with logs, a folder on the computer, and a user who answers the dialogs.
struct Bench {
    explicit Bench(RadarRig::Link link = RadarRig::Usb)
        : rig(link)
    {
        writeFiles(files.logFolder(), logs);
    }

    ICommsChannel *channel() const { return rig.device()->commsChannel(); }

    DataDownload *protocol() const
    {
        // The download is the last but one of the device's protocols. If that order changes, the
        // cast gives null for an object of another type.
        return qobject_cast<DataDownload *>(rig.device()->protocols().rbegin()[1]->object());
    }

    void startDownload()
    {
        // Has to exist before open() shows the selection dialog. It calls accept() itself instead
        // of pressing OK, so a disabled button does not hold it back.
        const DialogUser<DownloadSelectionDialog> user([this](DownloadSelectionDialog *dialog) {
            dialog->findChild<QLineEdit *>("folderLineEdit")->setText(folder.path());
            choose(dialog);
            dialog->accept();
        });
        protocol()->activate();
        protocol()->open();
    }

    /// The last line of each message since the previous call. That of a failure is its reason.
    QString told()
    {
        // A message may still stand open when a transfer has ended; the texts are taken once no
        // modal window is left or patience runs out.
        std::ignore = QTest::qWaitFor([] { return !QApplication::activeModalWidget(); }, patience);
        QStringList reasons;
        for (const QString &text : std::exchange(boxes.texts, {}))
            reasons << text.section('\n', -1);
        return reasons.join('\n');
    }

    /// Both answer whether the user was told that the transfer completed.
    bool download()
    {
        // Clears what earlier transfers told, so that the comparison at the end sees just this
        // one's messages.
        told();
        const QSignalSpy requested(protocol(), &DataDownload::activated);
        startDownload();
        // Before the request is activated the channel can be free as well, so without the signal
        // the wait could end before the transfer began.
        const auto isOver = [&] { return !requested.isEmpty() && protocol()->canReleaseCommsChannel() && isFree(); };
        return QTest::qWaitFor(isOver, patience) && boxes.texts == QStringList{completeText};
    }

    bool upload(const Files &sources)
    {
        told();
        DataUpload upload(rig.device());
        const QSignalSpy completed(&upload, &DataUpload::transferComplete);
        const QSignalSpy failed(&upload, &DataUpload::transferFailed);
        upload.setFiles(writeFiles(folder.path(), sources));
        upload.activate();
        upload.open();
        const bool ended = QTest::qWaitFor([&] { return completed.size() + failed.size() == 1; }, patience);
        // Noted while the upload object still lives, so a channel that only its destructor freed
        // would show.
        uploadEndedFree = ended && isFree();
        return ended && completed.size() == 1 && boxes.texts == QStringList{completeText};
    }

    // An unplugged radar counts as free, without asking for its channel.
    bool isFree() const { return !rig.isPluggedIn() || channel()->isClaimedBy(nullptr); }

    RadarRig rig;
    // A reference into the rig, which therefore has to be declared above it.
    BenchFiles &files = rig.radar.module<BenchFiles>();
    QTemporaryDir folder;
    MessageBoxes boxes;
    std::function<void(QDialog *)> choose = [](QDialog *dialog) {
        dialog->findChild<QRadioButton *>("allDataRadioButton")->click();
    };
    bool uploadEndedFree = false;
};

/// A user who closes the progress dialog as soon as the condition holds.
class DialogCloser
{
public:
    explicit DialogCloser(std::function<bool()> condition)
    {
        // The condition is asked only while the progress dialog is the active modal window, so a
        // condition that counts its calls counts just those polls.
        QObject::connect(&m_timer, &QTimer::timeout, [condition] {
            auto *dialog = qobject_cast<FileTransferDialog *>(QApplication::activeModalWidget());
            if (dialog && condition())
                dialog->close();
        });
        m_timer.start(5);
    }

private:
    QTimer m_timer;
};

/// Reports what its script tells, once the progress dialog is up, and moves no bytes.
class ReportingWorker : public TransferWorker
{
public:
    explicit ReportingWorker(ICommsChannel *channel, std::function<void(ParceloTransferUpdater &)> script)
        : TransferWorker(channel, nullptr)
        , m_script(std::move(script))
    {}

    QSemaphore dialogShown;

private:
    void transfer(ParceloEngine &, ParceloTransferUpdater &updater, CommsChannelSerialPort &) override
    {
        // Holds the script back until the test has connected to the dialog. The test releases it
        // from the dialog's thread, so transfer() has to run on another one, or both would wait
        // for ever.
        dialogShown.acquire();
        m_script(updater);
        updater.transferComplete();
    }

    const std::function<void(ParceloTransferUpdater &)> m_script;
};

/// Counts the paintings of a widget.
struct Paintings : QObject {
    bool eventFilter(QObject *, QEvent *event) override
    {
        count += event->type() == QEvent::Paint;
        return false;
    }
    int count = 0;
};

void chooseDates(QDialog *dialog, QDate from, QDate to)
{
    dialog->findChild<QRadioButton *>("dateRangeRadioButton")->click();
    dialog->findChild<QDateEdit *>("fromDateEdit")->setDate(from);
    dialog->findChild<QDateEdit *>("toDateEdit")->setDate(to);
}

} // namespace

class TransferTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt calls this before each test and each data row, so timeouts that one test shortens do not
    // reach the next.
    void init() { transferTimeouts = {}; }
    void portWritesInPieces();
    void portReadsWithinItsBudget();
    void portOnAnotherThreadIsHandedTheBytes();
    void exchangesACommand();
    void progressDialogShowsShareAndRate();
    void progressComesInFewUpdates();
    void manyShortFilesAreShownTogether();
    void periodsAreWholeDays_data();
    void periodsAreWholeDays();
    void selectionNeedsAFolderAndOrderedDates();
    void selectionStartsInAFolderThatExistsAndOffersTheLastOne();
    void transfersBothWays_data();
    void transfersBothWays();
    void downloadsADateRange();
    void downloadResumesAfterACut();
    void downloadRespectsOtherTools();
    void downloadFailsWhenItCannotStore();
    void downloadThatNeverBeginsIsReported();
    void uploadWaitsForItsActivation();
    void overtakenRequestsAreStillServed();
    void uploadReportsEveryFailure();
    void uploadToAnUnreachableRadarIsReported();
    void closingTheDialogFreesRadarAndChannel();
    void anAbortWakesAWaitingRead();
    void anEarlyAbortIsRemembered();
    void noisyLinkNeverCorrupts_data();
    void noisyLinkNeverCorrupts();
    void largeFilesResumeWhereTheCopyEnds_data();
    void largeFilesResumeWhereTheCopyEnds();
};

// The minus in EET-2 means east, as POSIX counts offsets westwards. Midnight of 13 May 2020 is
// then 22:00 UTC on the 12th, 1589320800, the number that downloadsADateRange() expects in the
// command. tzset() makes the C library take up the changed variable.
void TransferTest::initTestCase()
{
    // Two hours east of UTC, so that local and universal midnights differ.
    qputenv("TZ", "EET-2");
    tzset();
}

void TransferTest::portWritesInPieces()
{
    BareChannel channel;
    CommsChannelSerialPort port(&channel);
    const QByteArray bytes = randomBytes(600);

    // Cleared before the flush, so no trace of it may appear: the first piece below has to start
    // with the random bytes.
    port.writeBytes("dropped");
    port.clearWriteBuffer();
    port.flush();
    port.writeBytes(bytes);
    // Full pieces of 255 go out at once, and the remaining 600 - 510 = 90 bytes wait for flush().
    QCOMPARE(channel.written, QByteArrayList({bytes.left(255), bytes.mid(255, 255)}));
    port.flush();
    QCOMPARE(channel.written.join(), bytes);

    // Frames go whole, behind what was written before them and in the same piece.
    channel.written.clear();
    port.writeBytes("before ");
    port.writeWhole("frames");
    port.writeWhole("alone");
    QCOMPARE(channel.written, QByteArrayList({"before frames", "alone"}));
}

void TransferTest::portReadsWithinItsBudget()
{
    BareChannel channel;
    channel.receive("ab");
    CommsChannelSerialPort port(&channel);
    const auto read = [&](quint32 count, quint16 timeout) {
        QByteArray buffer(int(count), '\0');
        quint32 received = 0;
        // read() answers whether time ran out, and hands over what it got in either case.
        const bool timedOut = port.read(buffer.data(), count, &received, timeout);
        return buffer.left(int(received)) + (timedOut ? " timed out" : "");
    };

    QCOMPARE(read(0, patience), "");
    // With no time to wait it takes one of the two bytes that are there and leaves b for the next
    // read.
    QCOMPARE(read(2, 0), "a timed out");
    // Delivered by the event loop, which read() has to keep running while it waits on the
    // channel's own thread.
    QTimer::singleShot(0, &channel, [&] { channel.receive("cde"); });
    QCOMPARE(read(3, patience), "bcd");
    QCOMPARE(read(4, 50), "e timed out");
    QVERIFY(!port.isAborted());
    channel.close();
    QVERIFY(port.isAborted());
}

void TransferTest::portOnAnotherThreadIsHandedTheBytes()
{
    BareChannel channel;
    channel.receive("ab");
    QStringList got;
    std::atomic<CommsChannelSerialPort *> reading = nullptr;
    QSemaphore fed;
    std::atomic<int> reads = 0;
    // The thread runs no event loop: the bytes must come to it all the same.
    std::unique_ptr<QThread> reader(QThread::create([&] {
        CommsChannelSerialPort port(&channel);
        char buffer[8];
        quint32 received = 0;
        const auto take = [&](bool timedOut) {
            got << QByteArray(buffer, int(received)) + (timedOut ? "!" : "");
            ++reads;
        };
        // readSome() returns with what is there, ab, instead of waiting for all eight bytes.
        take(port.readSome(buffer, sizeof buffer, &received, patience));
        // Puts b back, so the next read gives it before the cde that is to come.
        port.unread("b", 1);
        // Published after the first read, so that cde cannot arrive in time to be part of it.
        reading = &port;
        fed.acquire();
        take(port.read(buffer, 4, &received, patience));
        take(port.readSome(buffer, sizeof buffer, &received, patience));
    }));
    reader->start();

    QTRY_VERIFY(reading);
    channel.receive("cde");
    fed.release();
    QTRY_COMPARE(reads, 2);
    QVERIFY(!reading.load()->isAborted());
    // Closing leaves a read waiting; only an abort ends it.
    channel.close();
    QVERIFY(reading.load()->isAborted());
    reading.load()->abort();
    // The read itself may wait 60000 ms, so an end within half of that proves that the abort woke
    // it.
    QTRY_VERIFY_WITH_TIMEOUT(reads == 3, patience / 2);
    // The thread fills got without a lock, so it has to be over before got is compared.
    reader->wait();
    QCOMPARE(got, QStringList({"ab", "bcde", "!"}));
}

void TransferTest::exchangesACommand()
{
    // Nobody answers the activation below, so the wait for a reply is made short.
    transferTimeouts.exchange = 100ms;
    BareChannel channel;
    const QSignalSpy messages(&channel, &BareChannel::message);
    QTimer::singleShot(0, &channel, [&] { channel.receive("200 INFO OK\r\n.\r\n"); });

    QCOMPARE(exchangeCommand(&channel, this, "Asking", "INFO").value_or(""), "200 INFO OK\r\n.\r\n");
    // An activation without an answer still counts as done: the empty string means no error.
    QCOMPARE(activateApplication(&channel, this, "Activating", "sign.amx"), "");
    QVERIFY(channel.isClaimedBy(nullptr));
    // A line break in the name would send FORMAT as a command of its own. The name is refused, and
    // the list below shows that nothing of it was written.
    QVERIFY(!activateApplication(&channel, this, "Activating", "sign.amx\r\nFORMAT").isEmpty());
    channel.claim("Busy", qApp);
    QVERIFY(activateApplication(&channel, this, "Activating", "sign.amx").contains("another tool"));

    QCOMPARE(channel.written, QByteArrayList({"INFO\r\n", "ACTIVATEAPP sign.amx\r\n"}));
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0][1], "virtualMachineRestarted");
}

void TransferTest::progressDialogShowsShareAndRate()
{
    FileTransferDialog dialog;
    const auto *bar = dialog.findChild<QProgressBar *>();
    const auto text = [&](const char *name) { return dialog.findChild<QLineEdit *>(name)->text(); };

    dialog.fileTransferRequest("empty", 0, false);
    dialog.fileTransferUpdate(0, 0);
    QCOMPARE(bar->value(), 0);
    // Sizes above 2147483647 would overflow a signed int. 1332000000 of 4000000000 is 33.3
    // percent, shown as 33. The second update goes past the size: its bytes are shown, but the bar
    // keeps its 33.
    dialog.fileTransferRequest("big", 4000000000, false);
    dialog.fileTransferUpdate(1332000000, 0);
    dialog.fileTransferUpdate(4200000000, 0);
    QCOMPARE(bar->value(), 33);
    QCOMPARE(text("fileNameEdit") + text("fileSizeEdit") + text("bytesReceivedEdit"),
             "big4000000000 bytes4200000000 bytes");

    // The first tick shows 0.00 and its 99 KB never count. After it the rate is the mean of up to
    // four ticks: (10 + 20) / 2 = 15, (10 + 20 + 0 + 0) / 4 = 7.5, and when 1 comes the 10 drops
    // out, (20 + 0 + 0 + 1) / 4 = 5.25.
    QStringList rates;
    for (const uint kilobytes : {99, 10, 20, 0, 0, 1}) {
        dialog.fileTransferUpdate(0, kilobytes * 1024);
        dialog.rateTimerTimeout();
        rates << text("transferRateEdit");
    }
    QCOMPARE(rates.join(", "), "0.00 KB/s, 10.00 KB/s, 15.00 KB/s, 10.00 KB/s, 7.50 KB/s, 5.25 KB/s");

    const QSignalSpy rejected(&dialog, &QDialog::rejected);
    dialog.transferFailed();
    QCOMPARE(bar->value(), 100);
    QCOMPARE(rejected.size(), 1);
}

void TransferTest::progressComesInFewUpdates()
{
    BareChannel channel;
    // A burst of blocks, far faster than anyone can read them.
    constexpr quint32 blocks = 100000;
    constexpr quint32 blockSize = 1024;
    ReportingWorker worker(&channel, [](ParceloTransferUpdater &updater) {
        // Twice the size that comes, so that the bar's share is not the 100 that the end shows anyway.
        updater.fileTransferRequest("burst", 2 * blocks * blockSize, false);
        for (quint32 block = 1; block <= blocks; ++block)
            updater.fileTransferUpdate(block * blockSize, blockSize);
    });
    const QSignalSpy updates(&worker, &TransferWorker::fileTransferUpdate);
    int textChanges = 0;
    QString shownBytes;
    int shownShare = -1;
    // Runs when the dialog appears. The worker is released last, after the connections are made,
    // or the first updates could go unseen.
    const DialogUser<FileTransferDialog> user([&](FileTransferDialog *dialog) {
        auto *bytesEdit = dialog->findChild<QLineEdit *>("bytesReceivedEdit");
        const auto *bar = dialog->findChild<QProgressBar *>();
        connect(bytesEdit, &QLineEdit::textChanged, this, [&] { ++textChanges; });
        // Connected after the dialog, so that it sees what the dialog made of each update.
        connect(&worker, &TransferWorker::fileTransferUpdate, dialog, [&, bytesEdit, bar] {
            shownBytes = bytesEdit->text();
            shownShare = bar->value();
        });
        worker.dialogShown.release();
    });

    QVERIFY(runTransfer(worker).complete);
    QVERIFY(!updates.isEmpty());
    // Ten a second would need ten seconds for so many; unmerged there would be a hundred thousand.
    QVERIFY2(updates.size() < 100, qPrintable(QString::number(updates.size())));
    QVERIFY(textChanges <= updates.size());
    // 102400000 bytes. Merging may drop updates but no bytes: the second arguments have to add up
    // to this, and the first argument of the last update has to reach it.
    constexpr quint32 total = blocks * blockSize;
    quint64 counted = 0;
    for (const QVariantList &update : updates)
        counted += update[1].toUInt();
    QCOMPARE(counted, total);
    QCOMPARE(updates.last()[0].toUInt(), total);
    QCOMPARE(shownBytes, QString("%1 bytes").arg(total));
    QCOMPARE(shownShare, 50);
}

void TransferTest::manyShortFilesAreShownTogether()
{
    BareChannel channel;
    // Many short files, one a millisecond: more in a second than a reader could take in.
    constexpr int files = 1000;
    constexpr quint32 fileSize = 100;
    ReportingWorker worker(&channel, [](ParceloTransferUpdater &updater) {
        for (int file = 1; file <= files; ++file) {
            updater.fileTransferRequest(QString("Log-%1.txt").arg(file), fileSize, false);
            updater.fileTransferUpdate(fileSize / 2, fileSize / 2);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    const QSignalSpy requests(&worker, &TransferWorker::fileTransferRequest);
    Paintings barPaintings;
    QString shownName;
    const DialogUser<FileTransferDialog> user([&](FileTransferDialog *dialog) {
        dialog->findChild<QProgressBar *>()->installEventFilter(&barPaintings);
        // Reads the name when the transfer completes, while the dialog is still there. The last
        // file must show even if it came between two refreshes.
        connect(&worker, &TransferWorker::transferComplete, dialog,
                [&, dialog] { shownName = dialog->findChild<QLineEdit *>("fileNameEdit")->text(); });
        worker.dialogShown.release();
    });

    QVERIFY(runTransfer(worker).complete);
    // Every file is told, in order, but the dialog shows them ten times a second, not once each.
    QCOMPARE(requests.size(), files);
    QCOMPARE(requests.last()[0].toString(), QString("Log-%1.txt").arg(files));
    QCOMPARE(shownName, requests.last()[0].toString());
    QVERIFY2(barPaintings.count < files / 10, qPrintable(QString::number(barPaintings.count)));
}

void TransferTest::periodsAreWholeDays_data()
{
    QTest::addColumn<int>("period");
    QTest::addColumn<QString>("today");
    QTest::addColumn<QString>("days");
    const auto row = [](const char *name, LogPeriod period, const char *today, const char *days) {
        QTest::newRow(name) << int(period) << today << days;
    };
    row("today", LogPeriod::Today, "2020-05-13", "2020-05-13 2020-05-13");
    row("yesterday", LogPeriod::Yesterday, "2020-05-13", "2020-05-12 2020-05-12");
    row("7 days", LogPeriod::Previous7Days, "2020-05-13", "2020-05-07 2020-05-13");
    // A week runs from Monday to Sunday, and the previous one is the last that is over. On Sunday
    // 17 May the week from the 11th still counts as the current one, so both rows give 4 to 10
    // May.
    row("week, on a Monday", LogPeriod::PreviousWeek, "2020-05-11", "2020-05-04 2020-05-10");
    row("week, on a Sunday", LogPeriod::PreviousWeek, "2020-05-17", "2020-05-04 2020-05-10");
    row("month", LogPeriod::PreviousMonth, "2020-03-31", "2020-02-01 2020-02-29");
    row("month, in January", LogPeriod::PreviousMonth, "2020-01-01", "2019-12-01 2019-12-31");
}

void TransferTest::periodsAreWholeDays()
{
    QFETCH(int, period);
    QFETCH(QString, today);
    const auto text = [](quint32 time) {
        // Strips only an exact UTC midnight; another time of day stays in the text and fails the
        // comparison.
        return QDateTime::fromSecsSinceEpoch(time, Qt::UTC).toString(Qt::ISODate).remove("T00:00:00Z");
    };
    const LogRange range = logRange(LogPeriod(period), QDate::fromString(today, Qt::ISODate));
    QTEST(text(range.from) + ' ' + text(range.to), "days");
}

void TransferTest::selectionNeedsAFolderAndOrderedDates()
{
    const QTemporaryDir folder;
    DownloadSelectionDialog dialog;
    const QPushButton *ok = dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
    auto *folderEdit = dialog.findChild<QLineEdit *>("folderLineEdit");
    QVERIFY(!dialog.findChild<QDateEdit *>()->isEnabled());

    folderEdit->setText(folder.filePath("missing"));
    QVERIFY(!ok->isEnabled());
    folderEdit->setText("/");
    QCOMPARE(dialog.folder(), "/");
    // The folder comes back cleaned and with exactly one slash at its end, so that a file name can
    // be appended. The root above is not given a second slash.
    folderEdit->setText(folder.path() + "/.//");
    QCOMPARE(dialog.folder(), folder.path() + '/');
    QVERIFY(ok->isEnabled());

    chooseDates(&dialog, {2020, 5, 14}, {2020, 5, 13});
    QVERIFY(!ok->isEnabled());
    chooseDates(&dialog, {2020, 5, 13}, {2020, 5, 13});
    QVERIFY(ok->isEnabled() && dialog.findChild<QDateEdit *>()->isEnabled());

    chooseDates(&dialog, {1900, 1, 1}, {2200, 1, 1});
    LogRange range{1, 1};
    dialog.range(&range.from, &range.to);
    QVERIFY(range.isEverything());
}

void TransferTest::selectionStartsInAFolderThatExistsAndOffersTheLastOne()
{
    const auto startingFolder = [] {
        DownloadSelectionDialog dialog;
        const QPushButton *ok = dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
        return ok->isEnabled() ? dialog.folder() : QString();
    };
    const QString first = startingFolder();
    QVERIFY(QFileInfo(first).isDir());

    // Held by pointer, so the folder can be deleted in the middle of the test.
    auto chosen = std::make_unique<QTemporaryDir>();
    {
        DownloadSelectionDialog dialog;
        dialog.findChild<QLineEdit *>("folderLineEdit")->setText(chosen->path());
        dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }
    QCOMPARE(startingFolder(), chosen->path() + '/');
    // Once it has gone, the dialog starts where it did before.
    chosen.reset();
    QCOMPARE(startingFolder(), first);
}

void TransferTest::transfersBothWays_data()
{
    QTest::addColumn<RadarRig::Link>("link");
    QTest::addColumn<int>("fragmentSize");
    QTest::newRow("USB") << RadarRig::Usb << 0;
    QTest::newRow("Bluetooth") << RadarRig::Bluetooth << 0;
    QTest::newRow("in fragments") << RadarRig::Usb << 13;
}

void TransferTest::transfersBothWays()
{
    QFETCH(RadarRig::Link, link);
    QFETCH(int, fragmentSize);
    Bench bench(link);
    bench.rig.radar.faults.fragmentSize = fragmentSize;
    // The reply and the first frame then arrive together.
    bench.rig.radar.setOutputHeld(true);
    connect(&bench.files.toComputer, &BenchLine::arrived, this, [&] { bench.rig.radar.setOutputHeld(false); });

    QVERIFY(bench.download());
    QCOMPARE(filesIn(bench.folder.path()), logs);
    QVERIFY(bench.upload(logs));
    QVERIFY(bench.uploadEndedFree);
    QCOMPARE(bench.files.receivedFiles(), logs);
    QCOMPARE(bench.rig.radar.commands, QStringList({"GETLOGS", "RECEIVEFILES"}));
}

void TransferTest::downloadsADateRange()
{
    Bench bench;
    bench.choose = [](QDialog *dialog) { chooseDates(dialog, {2020, 5, 13}, {2020, 5, 14}); };
    QVERIFY(bench.download());
    // The two times are local midnights, 86400 seconds apart. The second begins the last day,
    // whose log still comes.
    QCOMPARE(bench.rig.radar.commands, QStringList{"GETLOGS 1589320800 1589407200"});
    QCOMPARE(filesIn(bench.folder.path()).keys(), QStringList({"Log-2020-05-13.txt", "Log-2020-05-14.txt"}));

    bench.choose = [](QDialog *) {};
    QVERIFY(!bench.download());
    QCOMPARE(bench.boxes.texts, QStringList{"Unable to find any log files for the specified date range."});
    QVERIFY(bench.isFree());
}

void TransferTest::downloadResumesAfterACut()
{
    Bench bench(RadarRig::Bluetooth);
    const QByteArray &first = logs.first();
    const QString firstLog = bench.folder.filePath(logs.firstKey());
    // Less than the 70000 bytes of the first log, so the cut falls inside it.
    bench.files.toComputer.quality.cutAfter = 65000;
    QVERIFY(!bench.download());
    QCOMPARE(bench.told(), lostText);
    QVERIFY(bench.channel()->isClaimedBy(nullptr));
    const int kept = int(QFileInfo(firstLog).size());
    QVERIFY2(kept > 0 && kept < first.size(), qPrintable(QString::number(kept)));
    QCOMPARE(readFile(firstLog), first.left(kept));

    {
        const Wiretap toComputer(bench.files.toComputer);
        const Wiretap fromComputer(bench.files.fromComputer);
        bench.rig.plugIn();
        QVERIFY(bench.download());
        QCOMPARE(filesIn(bench.folder.path()), logs);
        // Message 4 states checksum and length of what the computer holds, and the radar's message
        // 1 names the byte from which it goes on.
        QVERIFY(fromComputer.bytes.contains(wireMessage(4, {radarCrc(first.left(kept)), quint32(kept)})));
        QVERIFY(toComputer.bytes.contains(wireMessage(1, {quint32(kept)})));
        // Looks for the last 100 kept bytes, or for all of them if there are fewer; they must not
        // come again, while the first new ones must.
        QVERIFY(!toComputer.bytes.contains(first.mid(kept - qMin(kept, 100), qMin(kept, 100))));
        QVERIFY(toComputer.bytes.contains(first.mid(kept, 100)));
    }

    // Now the computer has every log whole: each is skipped, and the empty one is sent as its one empty block.
    const Wiretap toComputer(bench.files.toComputer);
    QVERIFY(bench.download());
    // Message 9 skips a file. Three of the four logs have bytes.
    QCOMPARE(toComputer.bytes.count(wireMessage(9)), 3);
    for (const QByteArray &log : logs)
        QVERIFY(log.isEmpty() || !toComputer.bytes.contains(log.left(100)));
}

void TransferTest::downloadRespectsOtherTools()
{
    Bench bench;
    bench.rig.openChannel()->claim("Busy", this);
    bench.startDownload();
    QCOMPARE(bench.boxes.titles, QStringList{"Connection Problem"});
    QVERIFY(bench.channel()->isClaimedBy(this));
    bench.channel()->release();

    // Optional, so that a lambda that never ran differs from a refused claim.
    std::optional<bool> stolenBeforeAnswer;
    connect(bench.protocol(), &DataDownload::activated,
            [&] { stolenBeforeAnswer = bench.channel()->claim("Stealing", this); });
    std::optional<bool> stolen;
    // Longer than patience, so the transfer cannot have finished when the thief tries to take the
    // channel.
    bench.files.toComputer.quality.delay = 100000ms;
    const DialogUser<FileTransferDialog> thief([&](FileTransferDialog *dialog) {
        stolen = bench.channel()->claim("Stealing", this);
        dialog->close();
    });
    QVERIFY(!bench.download());
    QCOMPARE(stolenBeforeAnswer, false);
    QCOMPARE(stolen, false);
    QCOMPARE(bench.rig.radar.commandsOf("GETLOGS").size(), 1);
}

void TransferTest::downloadFailsWhenItCannotStore()
{
    Bench bench;
    // /dev/full opens like a file but refuses writes for want of space, so storing the log of this
    // name has to fail.
    QVERIFY(QFile::link("/dev/full", bench.folder.filePath(logs.lastKey())));

    QVERIFY(!bench.download());

    QVERIFY(bench.told().startsWith(bench.folder.filePath(logs.lastKey()) + " could not be stored: "));
    QVERIFY(bench.isFree());
    QTRY_VERIFY(!bench.files.isTransferring());
}

void TransferTest::downloadThatNeverBeginsIsReported()
{
    // The radar ignores GETLOGS, so the consent never comes; a limit of 0 ms ends the wait soon.
    transferTimeouts.consent = 0ms;
    for (const RadarRig::Link link : {RadarRig::Usb, RadarRig::Bluetooth}) {
        Bench bench(link);
        bench.rig.radar.faults.ignored = {"GETLOGS"};
        bench.rig.openChannel();

        bench.startDownload();
        // The claim has to succeed: while a download waits for consent, another tool may still
        // take the channel, and the download then reports that.
        QVERIFY(bench.channel()->claim("Impatient", this));
        QCOMPARE(bench.told(), inUseText);
        bench.channel()->release();

        bench.startDownload();
        bench.rig.unplug();
        QTRY_VERIFY(!bench.boxes.texts.isEmpty());
        QCOMPARE(bench.told(), lostText);

        bench.startDownload();
        QTRY_VERIFY_WITH_TIMEOUT(!bench.boxes.texts.isEmpty(), patience);
        QCOMPARE(bench.told(), unreachableText);
    }
}

void TransferTest::uploadWaitsForItsActivation()
{
    Bench bench;
    DataUpload upload(bench.rig.device());
    upload.setFiles(writeFiles(bench.folder.path(), logs));

    // Opening alone must not take the channel. activate() then runs the whole transfer before it
    // returns, as the files are compared at once.
    upload.open();
    QVERIFY(bench.isFree());
    upload.activate();

    QCOMPARE(bench.files.receivedFiles(), logs);
}

void TransferTest::overtakenRequestsAreStillServed()
{
    Bench downloading(RadarRig::Bluetooth);
    downloading.startDownload();
    // A second request follows at once; the transfer asked for before it has to run all the same.
    downloading.rig.device()->requestCommsChannel(nullptr, nullptr);
    QTRY_COMPARE_WITH_TIMEOUT(filesIn(downloading.folder.path()), logs, patience);

    RadarRig rig(RadarRig::Bluetooth);
    const BenchFiles &radarFiles = rig.radar.module<BenchFiles>();
    DataUpload upload(rig.device());
    upload.setFiles(writeFiles(downloading.folder.path(), logs));
    upload.activate();
    upload.open();
    rig.device()->requestCommsChannel(nullptr, nullptr);
    QTRY_COMPARE_WITH_TIMEOUT(radarFiles.receivedFiles(), logs, patience);
}

void TransferTest::uploadReportsEveryFailure()
{
    Bench bench;
    bench.rig.openChannel()->claim("Busy", this);
    DataUpload refused(bench.rig.device());
    const QSignalSpy failed(&refused, &DataUpload::transferFailed);
    // The test holds the channel, so the failure is there as soon as open() returns, and the owner
    // keeps its claim.
    refused.activate();
    refused.open();
    QCOMPARE(failed.size(), 1);
    QCOMPARE(bench.told(), inUseText);
    QVERIFY(bench.channel()->isClaimedBy(this));
    bench.channel()->release();

    QVERIFY(QFile::link("/dev/full", bench.files.receivedFolder() + '/' + logs.firstKey()));
    QVERIFY(!bench.upload(logs));
    QVERIFY(bench.uploadEndedFree);
    QCOMPARE(bench.told(), "The radar cancelled the transfer.");

    DataUpload unreadable(bench.rig.device());
    unreadable.setFiles({bench.folder.filePath("missing")});
    unreadable.activate();
    unreadable.open();
    QCOMPARE(bench.told(), bench.folder.filePath("missing") + " could not be read and sent whole.");
}

void TransferTest::uploadToAnUnreachableRadarIsReported()
{
    for (const RadarRig::Link link : {RadarRig::Usb, RadarRig::Bluetooth}) {
        Bench bench(link);
        bench.rig.unplug();
        QVERIFY(!bench.upload(logs));
        QVERIFY(bench.uploadEndedFree);
        QCOMPARE(bench.told(), unreachableText);
    }
}

void TransferTest::closingTheDialogFreesRadarAndChannel()
{
    // Neither side gives up by itself: only the abort that closing the dialog makes lets the transfer end.
    Bench bench;
    // No frame reaches the computer, so the download cannot end and the upload gets no answer.
    bench.files.toComputer.quality.dropChance = 1;
    const DialogCloser user([&] { return bench.files.isTransferring(); });

    QVERIFY(!bench.download());
    QCOMPARE(bench.told(), "");
    QVERIFY(bench.isFree());
    QTRY_VERIFY(!bench.files.isTransferring());

    // Uses the same bench, so it also shows that the aborted download left nothing occupied.
    QVERIFY(!bench.upload(logs));
    QCOMPARE(bench.told(), "");
    QVERIFY(bench.uploadEndedFree);
    QTRY_VERIFY(!bench.files.isTransferring());
}

void TransferTest::anAbortWakesAWaitingRead()
{
    BareChannel channel;
    std::atomic<CommsChannelSerialPort *> shared = nullptr;
    std::atomic_bool returned = false;
    std::binary_semaphore abortMade(0);
    // The port lives on the thread that reads, as the transfer's does.
    const std::jthread reader([&] {
        CommsChannelSerialPort port(&channel);
        char bytes[2];
        quint32 received = 0;
        shared = &port;
        // Waits up to 65535 ms, far longer than QTRY_VERIFY does by default, so only the abort can
        // set returned in time.
        port.read(bytes, 2, &received, std::numeric_limits<quint16>::max());
        returned = true;
        // Keeps the port alive until abort() has returned; without it the woken thread could
        // destroy the port during that call.
        abortMade.acquire();
    });
    QTRY_VERIFY(shared);
    QVERIFY(!returned);

    shared.load()->abort();
    abortMade.release();
    QTRY_VERIFY(returned);
}

void TransferTest::anEarlyAbortIsRemembered()
{
    const QTemporaryDir folder;
    BareChannel channel;
    Downloader downloader(&channel, folder.path() + '/');
    // Comes before the transfer has started, when nothing is waiting yet. It has to be remembered,
    // or the run would wait for a radar that never answers.
    downloader.abort();
    QVERIFY(!runTransfer(downloader).complete);

    channel.written.clear();
    Uploader uploader(&channel, writeFiles(folder.path(), logs));
    uploader.abort();
    QVERIFY(!runTransfer(uploader).complete);
    // Even an aborted upload sends its command, and the cancel sequence has to come after it as
    // the last thing written.
    QCOMPARE(channel.written.mid(0, 3), QByteArrayList({cancelSequence, cancelSequence, "RECEIVEFILES\r\n"}));
    QCOMPARE(channel.written.last(), cancelSequence);
}

void TransferTest::noisyLinkNeverCorrupts_data()
{
    QTest::addColumn<bool>("up");
    QTest::addColumn<int>("seed");
    // TRANSFER_SEEDS asks for a longer search.
    for (int seed = 0; seed < qMax(20, qEnvironmentVariableIntValue("TRANSFER_SEEDS")); ++seed) {
        QTest::addRow("down %d", seed) << false << seed;
        QTest::addRow("up %d", seed) << true << seed;
    }
}

void TransferTest::noisyLinkNeverCorrupts()
{
    QFETCH(bool, up);
    QFETCH(int, seed);
    // Both sides repeat what was lost after 20 ms, so that heavy losses cost little time.
    transferTimeouts.resend = 20ms;
    Bench bench;
    bench.files.resendAfter = 20ms;
    const QString target = up ? bench.files.receivedFolder() : bench.folder.path();
    const auto transfer = [&] { return up ? bench.upload(logs) : bench.download(); };

    QRandomGenerator random(seed);
    for (const QString &name : logs.keys()) {
        // The receiver starts with no bytes, the whole log, a beginning of at most 2999 bytes or
        // 6000 foreign ones, so skipping, resuming and starting over all meet the noise.
        const QByteArray copies[] = {"", logs[name], logs[name].left(random.bounded(3000)), randomBytes(6000, 3)};
        QVERIFY(writeFile(target + '/' + name, copies[random.bounded(4)]));
    }
    for (BenchLine *line : {&bench.files.toComputer, &bench.files.fromComputer}) {
        line->random.seed(random.generate());
        // The computer's blocks reach the line in some twenty reports each, any of which can spoil the block.
        const double chance = up && line == &bench.files.fromComputer ? 0.008 : 0.06;
        // With twenty reports to a block, 0.008 spares a block from one kind of fault in 85
        // percent of cases, since 0.992 to the 20th power is 0.85; 0.06 would leave 29 percent.
        line->quality = {
            .delay = 1ms * random.bounded(3), .dropChance = chance, .repeatChance = chance, .damageChance = chance};
    }
    // Odd seeds also cut the line that carries the files, after 1 to 80000 bytes. The logs hold
    // 77088 bytes in all, so the cut can fall early or late in them.
    if (seed % 2)
        (up ? bench.files.fromComputer : bench.files.toComputer).quality.cutAfter = 1 + random.bounded(80000);

    bool complete = false;
    bool closedByUser = false;
    {
        // An upload whose last answer is lost would wait for ever.
        int idlePolls = 0;
        // The closer polls every 5 ms, so more than twenty idle polls in a row are about 100 ms
        // without the radar transferring. closedByUser stays true once set.
        const DialogCloser user([&] {
            idlePolls = bench.files.isTransferring() ? 0 : idlePolls + 1;
            closedByUser = closedByUser || (up && idlePolls > 20);
            return closedByUser;
        });
        complete = transfer();
    }
    if (!complete) {
        // The only failures are the cut, and a user who closed the dialog and is told nothing.
        const QString told = bench.told();
        QVERIFY2(told == lostText || (closedByUser && told.isEmpty()), qPrintable(told));
        // A line without faults, default timeouts and a new connection: from whatever the first
        // try left in the folder, the second has to complete.
        bench.files.toComputer.quality = bench.files.fromComputer.quality = {};
        transferTimeouts = {};
        bench.rig.unplug();
        bench.rig.plugIn();
        QVERIFY(transfer());
    }
    QCOMPARE(filesIn(target), logs);
}

void TransferTest::largeFilesResumeWhereTheCopyEnds_data()
{
    QTest::addColumn<bool>("up");
    QTest::addColumn<QByteArray>("copy");
    QTest::addColumn<QByteArray>("decision");
    QTest::addColumn<int>("kept");
    const QByteArray source = randomBytes(300000, 7);
    QByteArray spoilt = source.left(150000);
    // One changed byte behind 131072, the end of the second 64 KiB, so a check that looked only at
    // the first stretches would miss it.
    spoilt[140000] = char(~spoilt[140000]);
    for (const bool up : {false, true}) {
        const auto row = [&](const char *name, const QByteArray &copy, const QByteArray &decision, int kept) {
            QTest::addRow("%s, %s", up ? "up" : "down", name) << up << copy << decision << kept;
        };
        // With no copy there is nothing to compare, and the expected message is the receiver's; in
        // the other rows it is the sender's decision.
        row("new", "", wireMessage(2, {1024, 32}), 0);
        row("a copy past the first 64 KiB", source.left(70001), wireMessage(1, {70001}), 70001);
        row("a copy of several 64 KiB", source.left(262144), wireMessage(1, {262144}), 262144);
        // Nothing of a copy that differs is used: the sender goes back to byte 0.
        row("a copy that differs late", spoilt, wireMessage(1, {0}), 0);
        row("a whole copy", source, wireMessage(9), source.size());
    }
}

void TransferTest::largeFilesResumeWhereTheCopyEnds()
{
    QFETCH(bool, up);
    QFETCH(QByteArray, copy);
    QFETCH(QByteArray, decision);
    QFETCH(int, kept);
    const QString name = "Log-2020-05-16.txt";
    const QByteArray source = randomBytes(300000, 7);
    Bench bench;
    const QString target = (up ? bench.files.receivedFolder() : bench.folder.path()) + '/' + name;
    QVERIFY(writeFile(target, copy));
    bench.files.addLog(name, source);
    const Wiretap toComputer(bench.files.toComputer);
    const Wiretap fromComputer(bench.files.fromComputer);

    QVERIFY(up ? bench.upload({{name, source}}) : bench.download());

    const QByteArray stored = readFile(target);
    QCOMPARE(radarCrc(stored), radarCrc(source));
    QVERIFY(stored == source);
    const QByteArray &receiver = (up ? toComputer : fromComputer).bytes;
    const QByteArray &sender = (up ? fromComputer : toComputer).bytes;
    if (!copy.isEmpty())
        QVERIFY(receiver.contains(wireMessage(4, {radarCrc(copy), quint32(copy.size())})));
    QVERIFY((copy.isEmpty() ? receiver : sender).contains(decision));
    // What the copy held never comes again, and the rest comes once.
    QCOMPARE(kept >= 1000 && sender.contains(source.mid(kept - 1000, 1000)), false);
    // A whole copy leaves nothing to look for. Otherwise the 1024 bytes after the kept part have
    // to appear exactly once.
    if (kept < source.size())
        QCOMPARE(sender.count(source.mid(kept, 1024)), 1);
}

WORKBENCH_TEST_MAIN(TransferTest)
#include "transfertest.moc"
