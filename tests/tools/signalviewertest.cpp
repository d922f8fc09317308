/*
 * Checks the signal viewer against a simulated radar. ViewedRadar sets up a bench radar, gets its
 * tool from the published factories and opens it; the test then sends lines over the radar's link
 * and reads the editor's table, bars, graph and problem label. While its tab is current the editor
 * claims the channel and streams; when another tab comes forward it sends X and gives the channel
 * up. init() starts a fresh workbench before each data row, which has to happen before a
 * ViewedRadar looks for its tool. The tests of sorting, drawing and captions use the widgets
 * without a radar.
 */
#include "interfaces/host/ieditormanager.h"
#include "radartools.h"
#include "tests/radar/benchliveview.h"
#include "tests/rig/radarrig.h"
#include "tests/support/testmain.h"
#include "tests/support/testworkbench.h"
#include "vornkit/transfer/signalviewer/qgraph.h"
#include "vornkit/transfer/signalviewer/signalviewertoolfactory.h"
#include "vornkit/transfer/signalviewer/signalviewerwidget.h"
#include "vornkit/vornkit.h"

#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QTableWidget>

namespace {

/// A bench radar with its signal viewer tool.
struct ViewedRadar {
    explicit ViewedRadar(RadarRig::Link link = RadarRig::Usb)
        : rig(link)
    {}

    // Takes whichever editor is current once the tool has opened. Earlier commands stay in the
    // list, so on a second open() the wait is over at once, and a test that needs the new stream
    // has to wait for isStreaming() too.
    void open()
    {
        tool->open();
        editor = PX::getObject<IEditorManager>()->currentEditor();
        QTRY_VERIFY(rig.radar.commands.contains("LIVEVIEW"));
    }

    template <typename Widget>
    Widget *find(const QString &name = {}) const
    {
        return editor->widget()->findChild<Widget *>(name);
    }

    int vehicles() const { return find<QTableWidget>()->rowCount(); }
    QString problem() const { return find<QLabel>("problemLabel")->text(); }
    QTimer *keepAliveTimer() const { return editor->object()->findChild<QTimer *>("keepAliveTimer"); }

    // The order is needed: liveView refers into rig, and tool is made from rig's device and
    // parented to toolOwner. On destruction toolOwner deletes the tool before the rig goes.
    RadarRig rig;
    BenchLiveView &liveView = rig.radar.module<BenchLiveView>();
    QObject toolOwner;
    IDeviceTool *tool = createTool(rig.device(), "Signal Viewer", &toolOwner);
    IEditor *editor = nullptr;
};

QStringList rowTexts(const QTableWidget *table, int row)
{
    QStringList texts;
    for (int column = 0; column < table->columnCount(); ++column)
        texts.append(table->item(row, column) ? table->item(row, column)->text() : "missing");
    return texts;
}

QString timeText(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds).toString(Qt::TextDate);
}

} // namespace

/// Notes each speed that the graph shows, when a vehicle is added and whenever the editor has read what came.
class SpeedWatch : public QObject
{
    Q_OBJECT

public:
    SpeedWatch(QObject *channel, const QGraph *graph, const QAbstractItemModel *vehicles)
        : m_graph(graph)
    {
        // After the editor's own connection, which was made when it opened.
        connect(channel, SIGNAL(onDataAvailable()), this, SLOT(look()));
        // One read can bring several speeds, of which look() would see just the last. A new table
        // row falls in between, so the speed in force at that moment is noted too.
        connect(vehicles, &QAbstractItemModel::rowsInserted, this, &SpeedWatch::look);
    }

    QStringList shown;

private slots:
    void look()
    {
        const QString text = m_graph->speedText();
        // Dropping repeats keeps the list the same however the stream was cut up.
        if (!text.isEmpty() && (shown.isEmpty() || shown.last() != text))
            shown.append(text);
    }

private:
    const QGraph *m_graph;
};

class SignalViewerTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup() { m_workbench = nullptr; }

    void isOfferedForRadarsOnly();
    void showsTheStream_data();
    void showsTheStream();
    void showsEachLineOnceItHasEnded();
    void readsTheStreamThatCameWithTheReply();
    void goesLiveUnlessTheCommandIsUnknown_data();
    void goesLiveUnlessTheCommandIsUnknown();
    void streamsOnlyWhileCurrent();
    void waitsBehindAnotherTabWhenTheLinkComesUp();
    void saysThatAnotherToolHasTheRadar();
    void closesWithItsToolOrItsRadar();
    void rowsStayWholeUnderAnySortOrder();
    void graphDrawsTheLatestSamplesFromTheRight();
    void levelCaptionsStayWholeWhenNarrow();

private:
    std::unique_ptr<TestWorkbench> m_workbench;
};

void SignalViewerTest::init()
{
    m_workbench = std::make_unique<TestWorkbench>();
    m_workbench->start<Vornkit>();
}

void SignalViewerTest::isOfferedForRadarsOnly()
{
    const ViewedRadar radar;
    QCOMPARE(radar.tool->id(), "com.revuvedavazudivavod.vornkit.signalviewertool");
    QCOMPARE(radar.tool->order(), 500);

    SignalViewerToolFactory factory;
    QVERIFY(factory.supports(RadarRig(RadarRig::Bluetooth).device(), nullptr));
    // The tool is for the device as a whole: asked about one of its protocols, the factory refuses
    // and makes nothing.
    IInterface *protocol = radar.rig.device()->protocols().first();
    QVERIFY(!factory.supports(radar.rig.device(), protocol));
    QVERIFY(!factory.supports(nullptr, nullptr));
    QVERIFY(factory.createTools(radar.rig.device(), protocol).isEmpty());
    // A tool that its user does not take over goes with the factory.
    const QList<IDeviceTool *> tools = factory.createTools(radar.rig.device(), nullptr);
    QCOMPARE(tools.size(), 1);
    QCOMPARE(tools.first()->object()->parent(), &factory);
}

void SignalViewerTest::showsTheStream_data()
{
    QTest::addColumn<int>("fragmentSize");
    QTest::newRow("whole") << 0;
    QTest::newRow("byte by byte") << 1;
    QTest::newRow("in pieces") << 7;
}

void SignalViewerTest::showsTheStream()
{
    QFETCH(int, fragmentSize);
    ViewedRadar radar;
    radar.rig.radar.faults.fragmentSize = fragmentSize;
    radar.open();

    const SpeedWatch speeds(radar.rig.device()->commsChannel()->object(), radar.find<QGraph>(),
                            radar.find<QTableWidget>()->model());
    const QSignalSpy inPhase(radar.find<QProgressBar>("inPhase"), &QProgressBar::valueChanged);
    const QSignalSpy quadrature(radar.find<QProgressBar>("quadrature"), &QProgressBar::valueChanged);

    // Levels are fractions shown in percent, and the spies record changes only. In-phase: 0.123
    // gives 12, 0.125 rounds to 13, x counts as 0, and 1.5 is out of range and counts as 0 again,
    // so 12, 13, 0. Quadrature: 50, then 0 for the missing number, 30, and 0 for 1e300. The small
    // #m is passed over, or 90 would appear.
    const QByteArrayList levels{"#M 0.123 0.5", "#Mx 0.125", "#m 0.9 0.9", "#M x 0.3 more", "#M 1.5 1e300", "#S nan"};
    // None of these may add a row: a vehicle needs a whole-number time that a date can hold and
    // five numbers after it. Two spaces in a row make an empty field.
    const QByteArrayList badVehicles{"#T 0 1 2 3 4 x", "#T 0 1 2 3 4",     "#T",
                                     "#T 0  2 3 4 5",  "#T 0.5 1 2 3 4 5", "#T 9223372036854775807 1 2 3 4 5"};
    // A speed needs two numbers, so the three broken #D lines leave -42.5 in force when the first
    // #T adds its row; 42.5 replaces it before the second. Halves round upwards, to -42 and 43.
    // The time 4102444800 does not fit a signed 32-bit number, and the word after the last number
    // is ignored.
    const QByteArrayList targets{
        "#D -42.5 0", "#D 9", "#D", "#D 9 x", "#T 0 1 2 3 4 5", "#D 42.5 0", "#T 4102444800 30.25 1234567 -3 4 5 more"};
    radar.rig.radar.send((levels + badVehicles + QByteArrayList{"", "noise"} + targets).join("\r\n") + "\r\n");

    // The last line sent adds the second vehicle, so once the title counts two, the lines before
    // it have been read.
    QTRY_COMPARE(radar.find<QGroupBox>("logsGroupBox")->title(), "Logs (2)");
    QCOMPARE(rowTexts(radar.find<QTableWidget>(), 0), (QStringList{timeText(0), "1", "2", "3", "4"}));
    QCOMPARE(rowTexts(radar.find<QTableWidget>(), 1),
             (QStringList{timeText(4102444800), "30.25", "1.23457e+06", "-3", "4"}));
    QCOMPARE(QList<QVariantList>(inPhase), (QList<QVariantList>{{12}, {13}, {0}}));
    QCOMPARE(QList<QVariantList>(quadrature), (QList<QVariantList>{{50}, {0}, {30}, {0}}));
    QCOMPARE(speeds.shown, (QStringList{"-42 Mph\r\nAway", "43 Mph\r\nTowards"}));
    QTRY_COMPARE(radar.find<QGraph>()->speedText(), "");
}

void SignalViewerTest::showsEachLineOnceItHasEnded()
{
    ViewedRadar radar;
    radar.open();
    QTRY_VERIFY(radar.keepAliveTimer()->isActive());
    const auto *inPhase = radar.find<QProgressBar>("inPhase");

    // No piece ends where a line does.
    radar.rig.radar.send("#T 0 1 2 3 4 5\r\n#M 0.");
    // The same piece began with #M 0. at its end, which must be held until the next piece makes it
    // #M 0.4 0 and the bar shows 40.
    QTRY_COMPARE(radar.vehicles(), 1);
    radar.rig.radar.send("4 0\r\n#T 0 5 6 7 8 0\r");
    QTRY_COMPARE(inPhase->value(), 40);
    // The second #T has its \r but not yet its \n, so it does not count as a line.
    QCOMPARE(radar.vehicles(), 1);
    radar.rig.radar.send("\n#M 0.2");
    QTRY_COMPARE(radar.vehicles(), 2);
    QCOMPARE(rowTexts(radar.find<QTableWidget>(), 1).last(), "8");
    QCOMPARE(inPhase->value(), 40);
}

void SignalViewerTest::readsTheStreamThatCameWithTheReply()
{
    // The socket hands over the reply and the first lines behind it in one piece, and nothing comes after them.
    ViewedRadar radar(RadarRig::Bluetooth);
    // Held before open(), so that the reply to LIVEVIEW waits until the vehicle's line has joined
    // it.
    radar.rig.radar.setOutputHeld(true);
    radar.open();
    radar.rig.radar.send("#T 0 1 2 3 4 5\r\n");
    radar.rig.radar.setOutputHeld(false);
    QTRY_COMPARE(radar.vehicles(), 1);
}

void SignalViewerTest::goesLiveUnlessTheCommandIsUnknown_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("live");
    QTest::newRow("accepted") << "200 LIVEVIEW OK" << true;
    // The editor goes live after a failure too, but reports a problem.
    QTest::newRow("failed") << "400 LIVEVIEW FAILED" << true;
    // The rest of an earlier stream may stand ahead of the reply and has to be skipped, its cut
    // first line included.
    QTest::newRow("after an earlier stream") << "5 0\r\n#M 0.1 0.2\r\n200 LIVEVIEW OK" << true;
    QTest::newRow("unknown") << "600 LIVEVIEW Command Unknown" << false;
    // This answers some other command, so the editor neither goes live nor reports a problem.
    QTest::newRow("another command's") << "200 INFO OK" << false;
}

void SignalViewerTest::goesLiveUnlessTheCommandIsUnknown()
{
    QFETCH(QString, status);
    QFETCH(bool, live);
    ViewedRadar radar;
    radar.liveView.status = status;
    const QSignalSpy arrivals(radar.rig.openChannel()->object(), SIGNAL(onDataAvailable()));
    radar.open();
    QTRY_VERIFY(!arrivals.isEmpty());

    QCOMPARE(radar.keepAliveTimer()->isActive(), live);
    QCOMPARE(radar.problem().isEmpty(), status.endsWith("OK"));
    if (live) {
        QCOMPARE(radar.keepAliveTimer()->interval(), 5000);
        // At 5000 ms two keep-alives would take ten seconds. Several in quick succession must not
        // end the stream.
        radar.keepAliveTimer()->start(1);
        QTRY_VERIFY(radar.liveView.keepAlives >= 2);
        QVERIFY(radar.liveView.isStreaming());
    }
}

void SignalViewerTest::streamsOnlyWhileCurrent()
{
    ViewedRadar radar;
    ViewedRadar other;
    ICommsChannel *channel = radar.rig.openChannel();
    radar.open();
    QTRY_VERIFY(radar.keepAliveTimer()->isActive());
    QVERIFY(!channel->claim("Intruding", this));

    QSignalSpy arrivals(channel->object(), SIGNAL(onDataAvailable()));
    // Half a line is left behind on purpose. Kept over the pause, it would run into the first text
    // after the next LIVEVIEW.
    radar.rig.radar.send("#T 0 1 2");
    QVERIFY(arrivals.wait());
    other.open();
    QTRY_COMPARE(radar.rig.radar.commands, (QStringList{"LIVEVIEW", "X"}));
    QVERIFY(channel->isClaimedBy(nullptr));
    // A keep-alive now would spoil the next command.
    QSignalSpy keepAliveTime(radar.keepAliveTimer(), &QTimer::timeout);
    radar.keepAliveTimer()->start(0);
    QVERIFY(keepAliveTime.wait());

    radar.tool->open();
    QCOMPARE(m_workbench->tabTitles().size(), 2);
    QTRY_COMPARE(radar.rig.radar.commands, (QStringList{"LIVEVIEW", "X", "LIVEVIEW"}));
    radar.rig.radar.send("#T 0 5 6 7 8 0\r\n");
    QTRY_COMPARE(radar.vehicles(), 1);
    QCOMPARE(rowTexts(radar.find<QTableWidget>(), 0).last(), "8");
}

void SignalViewerTest::waitsBehindAnotherTabWhenTheLinkComesUp()
{
    // Declared before near, whose toolOwner also holds this radar's tool, so that the tool is
    // deleted before its radar.
    RadarRig distant(RadarRig::Bluetooth);
    const BenchLiveView &liveView = distant.radar.module<BenchLiveView>();
    QObject *channel = distant.device()->commsChannel()->object();
    const QSignalSpy opened(channel, SIGNAL(opened()));
    ViewedRadar near;
    IDeviceTool *tool = createTool(distant.device(), "Signal Viewer", &near.toolOwner);
    tool->open();
    near.open();

    // By the time the link is up, near's tab is in front, so the editor behind it must leave the
    // channel unclaimed until its own tab returns.
    QTRY_COMPARE(opened.size(), 1);
    QVERIFY(distant.device()->commsChannel()->isClaimedBy(nullptr));
    tool->open();
    QTRY_VERIFY(liveView.isStreaming());
    tool->close();
}

void SignalViewerTest::saysThatAnotherToolHasTheRadar()
{
    ViewedRadar radar;
    ICommsChannel *channel = radar.rig.openChannel();
    QVERIFY(channel->claim("Busy", this));
    // The claim keeps LIVEVIEW from being sent, and open() would wait for it in vain, so the tool
    // is opened directly.
    radar.tool->open();
    radar.editor = PX::getObject<IEditorManager>()->currentEditor();
    QCOMPARE(radar.problem(), "No live view: another tool is using the radar.");

    channel->release();
    // The tab has been current throughout, so activation is called by hand to make the editor try
    // again.
    radar.editor->activated();
    QTRY_VERIFY(radar.liveView.isStreaming());
    QCOMPARE(radar.problem(), "");
}

void SignalViewerTest::closesWithItsToolOrItsRadar()
{
    ViewedRadar radar;
    radar.liveView.traffic = true;
    radar.open();
    QCOMPARE(m_workbench->tabTitles(), QStringList{"Vorn Tiro USB Signal Viewer"});
    QTRY_VERIFY(radar.find<QProgressBar>("inPhase")->value() > 0);

    const QPointer<QWidget> page = radar.editor->widget();
    radar.tool->close();
    flushDeletes();
    QVERIFY(!page);
    QTRY_VERIFY(!radar.liveView.isStreaming());

    radar.open();
    QTRY_VERIFY(radar.liveView.isStreaming());
    radar.rig.unplug();
    QTRY_VERIFY(m_workbench->tabTitles().isEmpty());
    QVERIFY(radar.rig.device()->commsChannel()->isClaimedBy(nullptr));
}

void SignalViewerTest::rowsStayWholeUnderAnySortOrder()
{
    constexpr qint64 day = 24 * 60 * 60;
    for (const Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
        for (int column = 0; column < 5; ++column) {
            SignalViewerWidget widget;
            auto *table = widget.findChild<QTableWidget *>();
            // A sorted table moves a row as soon as its sort column is filled, and cells set
            // afterwards by the old row number would land in another row. The sort order is
            // therefore set before the vehicles come.
            table->sortByColumn(column, order);
            // As text, 100 would come before 2; by number the order is 1, 2, 9, 9, 30, 100. The
            // two 9s make equal rows, so their order does not matter.
            QVector<int> values{9, 100, 2, 30, 9, 1};
            // All five columns grow with n, so one sorted list is right whichever column sorts.
            for (const double n : std::as_const(values))
                widget.addVehicle({QDateTime::fromSecsSinceEpoch(qint64(n) * day), n, n + 1, n + 2, n + 3});

            std::ranges::sort(values, [order](int a, int b) { return order == Qt::AscendingOrder ? a < b : a > b; });
            for (int row = 0; row < values.size(); ++row) {
                QStringList expected{timeText(values[row] * day)};
                for (int offset = 0; offset < 4; ++offset)
                    expected.append(QString::number(values[row] + offset));
                QCOMPARE(rowTexts(table, row), expected);
            }
        }
    }
}

void SignalViewerTest::graphDrawsTheLatestSamplesFromTheRight()
{
    // Two pixels for each sample, and two for each percent.
    QGraph graph;
    graph.setPalette(QPalette(Qt::white));
    // The 30 pixels at the left and at the bottom lie outside the plot. 200 samples span 199
    // steps.
    graph.resize(30 + 2 * 199, 30 + 200);
    const auto colorAt = [&graph](int x, int y) { return graph.grab().toImage().pixelColor(x, y); };
    const QColor red(255, 127, 127);
    const QColor green(127, 255, 127);

    for (int n = 0; n < 100; ++n)
        graph.appendInPhase(100);
    // 100 samples reach back 99 * 2 = 198 pixels from the right edge at 428, to x = 230, so 420 is
    // filled and 220 is not.
    QCOMPARE(colorAt(420, 2), red);
    QCOMPARE(colorAt(220, 190), QColor(Qt::white));

    // 200 further samples push out the first 100. Quadrature 50 fills from y = 100 down, so 105 is
    // green and 95 is white, and the signal of 0.75 runs at y = 50.
    for (int n = 0; n < 200; ++n) {
        graph.appendInPhase(0);
        graph.appendQuadrature(50);
        graph.appendSignal(0.75);
    }
    QCOMPARE(colorAt(25, 190), QColor(Qt::white));
    QCOMPARE(colorAt(35, 105), green);
    QCOMPARE(colorAt(35, 95), QColor(Qt::white));
    QVERIFY(colorAt(35, 50).lightness() < 200);
}

WORKBENCH_TEST_MAIN(SignalViewerTest)
void SignalViewerTest::levelCaptionsStayWholeWhenNarrow()
{
    SignalViewerWidget widget;
    widget.resize(200, 600);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    // The captions' own words, without the rich text around them.
    for (const auto &[name, words] : {std::pair("inPhaseLabel", "In-Phase"), {"quadratureLabel", "Quadrature"}}) {
        const auto *caption = widget.findChild<QLabel *>(name);
        // A label narrower than its words would cut them off. The name serves as the message, to
        // tell which caption failed.
        QVERIFY2(caption->width() >= caption->fontMetrics().horizontalAdvance(words), name);
    }
}

#include "signalviewertest.moc"
