/*
 * Runs Geoshelf against map files and settings prepared per test and checks what ends up in the
 * settings, on the page and in new map views. A test first puts files under the workbench's data
 * path and, where needed, a path into QSettings, then calls start(), since the current map is
 * settled at that point. page() and createView() look up registered objects, so they need start()
 * before them. The open page lives in m_widget, where find(), click() and search() reach its child
 * widgets by object name.
 */
#include "geoshelf/addressfindform.h"
#include "geoshelf/geoshelf.h"
#include "geoshelf/geoshelffactory.h"
#include "interfaces/iconfigurationpage.h"
#include "mapfiles.h"
#include "platform/mapkit/sqlite.h"
#include "tests/support/testworkbench.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QSplitter>

using enum CartoType::TCoordType;

static const QString currentMapKey = "Components/com.revuvedavazudivavod.geoshelf/currentMap";

/// Which map the factory takes, the settings page and its address finder.
class MapSettingsTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_workbench = std::make_unique<TestWorkbench>(); }
    // Qt Test calls this after each test function and each data row, also when a check has failed.
    void cleanup();

    void takesAndStoresTheFirstMap();
    void keepsAStoredMapThatIsGone();
    void givesNoViewWithoutAUsableMap();
    void saysWhyTheMapDoesNotOpen_data();
    void saysWhyTheMapDoesNotOpen();
    void tellsOfADamagedMapOnce();
    void chosenMapTakesEffectAtTheNextStart();
    void finderListsResultsAndFollowsTheirPins();
    void chosenStartingPointIsStoredOnApply();
    void applyWithoutTheWidgetDoesNothing();

private:
    QString install(const QString &name);
    void openPage();
    static IConfigurationPage *page();
    static std::unique_ptr<QWidget> createView();

    // Without a name the first child of the type is taken, as for the one AddressFindForm. The
    // result is null if nothing matches, and click() and search() use it unchecked, so a renamed
    // widget crashes the test instead of failing it.
    template <typename Widget>
    Widget *find(const QString &name = {}) const
    {
        return m_widget->findChild<Widget *>(name);
    }
    void click(const QString &button) const { find<QPushButton>(button)->click(); }
    void search(const QMap<QString, QString> &fields) const;

    std::unique_ptr<TestWorkbench> m_workbench;
    std::unique_ptr<QWidget> m_widget;
};

void MapSettingsTest::cleanup()
{
    // The page goes first, while the objects that made it are still there.
    m_widget.reset();
    m_workbench.reset();
}

QString MapSettingsTest::install(const QString &name)
{
    const QString path = installedMap(m_workbench->dataPath(), name);
    // An empty path tells that the copy could not be written. The content is the same town for
    // each name, so tests can tell maps apart by path only.
    return writeFile(path, readFile(sampleTown())) ? path : QString();
}

IConfigurationPage *MapSettingsTest::page()
{
    const QList<IConfigurationPage *> pages = PX::getObjects<IConfigurationPage>();
    // The result is dereferenced without a check for the end of the list, so a page named Geoshelf
    // must be registered.
    return *std::ranges::find(pages, "Geoshelf", &IConfigurationPage::name);
}

std::unique_ptr<QWidget> MapSettingsTest::createView()
{
    // The caller owns the view. When the factory returns null the pointer is empty, and tests use
    // it as a condition.
    return std::unique_ptr<QWidget>(PX::getObject<IMapFactory>()->createMapView());
}

void MapSettingsTest::openPage()
{
    // createWidget() runs before reset() deletes the old widget, so on reopening the page briefly
    // has two widgets.
    m_widget.reset(page()->createWidget());
    m_widget->show();
}

void MapSettingsTest::search(const QMap<QString, QString> &fields) const
{
    // Key clicks add to the text already in a field, so leftovers of an earlier search must go
    // first.
    click("clearFieldsButton");
    for (const QString &name : fields.keys())
        QTest::keyClicks(find<QLineEdit>(name), fields[name]);
    click("searchButton");
}

void MapSettingsTest::takesAndStoresTheFirstMap()
{
    // The names are picked for their order: aaa.txt would come first but has the wrong suffix, and
    // a case-sensitive comparison would put Berg before alm.
    install("Berg.ctm1");
    install("aaa.txt");
    const QString first = install("alm.ctm1");
    m_workbench->start<Geoshelf>();
    QCOMPARE(QSettings().value(currentMapKey).toString(), first);
    QVERIFY(createView());
}

void MapSettingsTest::keepsAStoredMapThatIsGone()
{
    const QString other = install("other.ctm1");
    QSettings().setValue(currentMapKey, "/nowhere/gone.ctm1");
    m_workbench->start<Geoshelf>();
    QVERIFY(!createView());
    QCOMPARE(QSettings().value(currentMapKey).toString(), "/nowhere/gone.ctm1");

    // A start leaves the stale path alone; applying the page, even untouched, replaces it with the
    // map that exists.
    openPage();
    page()->apply();
    QCOMPARE(QSettings().value(currentMapKey).toString(), other);
}

void MapSettingsTest::givesNoViewWithoutAUsableMap()
{
    m_workbench->start<Geoshelf>();
    QVERIFY(!createView());
    openPage();
    click("changeStartingPointButton");
    QVERIFY(!find<AddressFindForm>()->isVisible());
    QCOMPARE(find<QLabel>("label_3")->text(), "No map file: make one with makemap.");
    page()->apply();
    QVERIFY(!QSettings().contains(currentMapKey));

    // Takes the host down in the middle of the test. Qt Test calls cleanup() once more at the end,
    // which then resets two empty pointers.
    cleanup();
    QSettings().setValue(currentMapKey, sampleTown());
    QVERIFY(!GeoshelfFactory().createMapView()); // Without the host there are no fonts.
}

void MapSettingsTest::saysWhyTheMapDoesNotOpen_data()
{
    const QByteArray town = readFile(sampleTown());
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    QTest::newRow("cut short") << town.chopped(4096) << "the file is cut short";
    QTest::newRow("not a map") << QByteArray(8192, 'x') << "file is not a database";
    // A null array, unlike an empty file, stands for no file at all.
    QTest::newRow("missing") << QByteArray() << "the file is missing";
}

void MapSettingsTest::saysWhyTheMapDoesNotOpen()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    const QString map = installedMap(m_workbench->dataPath(), "town.ctm1");
    // For the missing file only its directory is made. The stored path then names a file that is
    // not there, and the label should end in "the file is missing."
    QVERIFY(bytes.isNull() ? QDir().mkpath(QFileInfo(map).path()) : writeFile(map, bytes));
    QSettings().setValue(currentMapKey, map);
    m_workbench->start<Geoshelf>();
    openPage();
    QCOMPARE(find<QLabel>("label_3")->text(), QString("The map town.ctm1 cannot be opened: %1.").arg(reason));
    // Italics mark a text that is no starting point; a chosen address is shown upright.
    QVERIFY(find<QLabel>("label_3")->font().italic());
}

void MapSettingsTest::tellsOfADamagedMapOnce()
{
    const QString map = install("damaged.ctm1");
    // Spoils only rows that the address search reads, so the map still opens and draws. The
    // temporary Database is gone at the end of the statement, before Geoshelf starts.
    mapkit::sqlite::Database(map, mapkit::sqlite::Database::Mode::Write)
        .execute("UPDATE address_words_data SET block = x'ff' WHERE id > 10");
    m_workbench->start<Geoshelf>();
    const auto messages = [] {
        QList<QMessageBox *> boxes;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible())
                boxes.append(box);
        }
        return boxes;
    };

    const std::unique_ptr<QWidget> first = createView();
    const std::unique_ptr<QWidget> second = createView();
    first->show();
    QVERIFY(QTest::qWaitForWindowExposed(first.get()));
    // Creating and showing views reports nothing; the damage comes to light with the first search.
    QVERIFY(messages().isEmpty());
    IMapViewTypes::Address address;
    address.street = "High Street";
    // Three failing searches over two views, one view twice, must share a single message.
    for (QWidget *view : {first.get(), second.get(), first.get()})
        QVERIFY(qobject_cast<IMapView *>(view)->findAddress(address, {}, 16).isEmpty());
    QTRY_COMPARE(messages().size(), 1);
    QVERIFY(messages().first()->text().contains("damaged.ctm1"));
    // Gives a second box the chance to appear before the count is taken again.
    QApplication::processEvents();
    QCOMPARE(messages().size(), 1);
}

void MapSettingsTest::chosenMapTakesEffectAtTheNextStart()
{
    QVERIFY(writeFile(installedMap(m_workbench->dataPath(), "broken.ctm1"), "no map"));
    install("town.north.ctm1");
    m_workbench->start<Geoshelf>();
    openPage();
    auto *list = find<QListWidget>("fileListWidget");
    // The first file in order is taken although it cannot be opened, and the list shows names
    // without the last suffix.
    QCOMPARE(list->selectedItems().value(0)->text(), "broken");
    list->setCurrentRow(1);
    page()->apply();
    QVERIFY(!createView());

    // A new factory reads the stored choice and so plays the next start, while the running one
    // above still holds the broken map. The view is destroyed before its temporary factory.
    QVERIFY(std::unique_ptr<QWidget>(GeoshelfFactory().createMapView()));
    openPage();
    QCOMPARE(find<QListWidget>("fileListWidget")->selectedItems().value(0)->text(), "town.north");
}

void MapSettingsTest::finderListsResultsAndFollowsTheirPins()
{
    install("town.ctm1");
    m_workbench->start<Geoshelf>();
    openPage();
    click("changeStartingPointButton");
    auto *results = find<QListWidget>("results");
    auto *map = find<QSplitter>("splitter")->widget(1);
    auto *view = qobject_cast<IMapView *>(map);
    const auto summary = [results](int row) {
        return results->item(row)->data(Qt::UserRole).value<IMapViewTypes::AddressSummary>();
    };

    // The blanks around the 2 are typed as they stand and must not spoil the search.
    search({{"city", "Eldersham"}, {"building", " 2 "}});
    QCOMPARE(results->count(), 16);
    QVERIFY(!find<QLabel>("noResultsFoundLabel")->isVisible());
    QVERIFY(!find<QPushButton>("setAsStartingPointButton")->isEnabled());

    // Emitting the signal by hand does not itself move the current row; the click on the pin below
    // has to lead to row 7.
    emit results->itemClicked(results->item(7));
    QCOMPARE(view->viewCentre(Degrees), summary(7).position);
    QTest::mouseClick(map, Qt::LeftButton, {}, view->pinPosition(summary(7).objectId, DisplayPixels).toPoint());
    QCOMPARE(results->currentRow(), 7);
    QVERIFY(find<QPushButton>("setAsStartingPointButton")->isEnabled());
    QTest::mouseClick(map, Qt::RightButton, {}, {1, 1});
    QCOMPARE(results->currentRow(), 7);
    // Zooming in drives the pins apart, so the corner is bare map and a left click there drops the
    // choice.
    view->zoomBy(100);
    QTest::mouseClick(map, Qt::LeftButton, {}, {1, 1});
    QVERIFY(!results->currentItem() && results->selectedItems().isEmpty());
    QVERIFY(!find<QPushButton>("setAsStartingPointButton")->isEnabled());

    // The id is read now because the next search empties the list, and its pin must vanish as
    // well.
    const CartoType::uint64 earlierPin = summary(0).objectId;
    search({{"street", "Nowhere Street"}});
    QCOMPARE(results->count(), 0);
    QVERIFY(view->pinPosition(earlierPin, Degrees).isNull());
    QVERIFY(find<QLabel>("noResultsFoundLabel")->isVisible());
    QVERIFY(!find<QPushButton>("clearResultsButton")->isEnabled());

    click("cancelButton");
    QVERIFY(!find<AddressFindForm>()->isVisible());
}

void MapSettingsTest::chosenStartingPointIsStoredOnApply()
{
    const QString address = "Lenn Pharmacy, High Street 12, EL1 1AA Eldersham";
    // The temporary view lives until the centre has been read.
    const auto startOfANewView = [] { return qobject_cast<IMapView *>(createView().get())->viewCentre(Degrees); };
    install("town.ctm1");
    m_workbench->start<Geoshelf>();
    const QPointF middle = startOfANewView();
    openPage();
    QCOMPARE(find<QLabel>("label_3")->text(), "Not Set");
    QVERIFY(find<QLabel>("label_3")->font().italic());

    click("changeStartingPointButton");
    search({{"street", "high street"}, {"building", "12"}});
    auto *results = find<QListWidget>("results");
    results->setCurrentRow(0);
    // Copied before the click, which clears the results.
    const QPointF position = results->item(0)->data(Qt::UserRole).value<IMapViewTypes::AddressSummary>().position;
    click("setAsStartingPointButton");
    QVERIFY(!find<AddressFindForm>()->isVisible());
    QCOMPARE(results->count(), 0);
    QCOMPARE(find<QLabel>("label_3")->text(), address);
    QVERIFY(!find<QLabel>("label_3")->font().italic());
    // The page shows the new address, yet new views keep to the middle of the map until apply().
    QCOMPARE(startOfANewView(), middle);

    page()->apply();
    openPage();
    QCOMPARE(find<QLabel>("label_3")->text(), address);
    // Applying a reopened, unchanged page must keep the starting point.
    page()->apply();
    QCOMPARE(startOfANewView(), position);
}

void MapSettingsTest::applyWithoutTheWidgetDoesNothing()
{
    const QString first = install("a.ctm1");
    install("b.ctm1");
    m_workbench->start<Geoshelf>();
    page()->apply();
    openPage();
    find<QListWidget>("fileListWidget")->setCurrentRow(1);
    // Row 1 was chosen but never applied; with the widget gone the choice is lost and a.ctm1 stays
    // stored.
    m_widget.reset();
    page()->apply();
    QCOMPARE(QSettings().value(currentMapKey).toString(), first);
}

WORKBENCH_TEST_MAIN(MapSettingsTest)
#include "mapsettingstest.moc"
