/*
 * Searches for addresses on an embedded map, lists what was found and hands the chosen one back
 * through finished(). Each row holds an AddressSummary whose objectId names its pin on the map,
 * and the selection is carried over in both directions. Since the list is the only record of those
 * pins, rows and pins are cleared together in onClearResultsClicked(), which also runs before a
 * new search, on acceptance and in the destructor.
 */
#include "addressfindform.h"

#include "addressfindformsearch.h"
#include "interfaces/embeddedmap.h"
#include "logging.h"
#include "ui_addressfindform.h"
#include "ui_addressfindformresults.h"

#include <QMouseEvent>

using namespace IMapViewTypes;

namespace {

constexpr int maxResults = 16;

/// The pane that lists what was found.
class AddressFindFormResults : public QWidget, public Ui::AddressFindFormResults
{
public:
    AddressFindFormResults() { setupUi(this); }

    // The ids come in row order, so an index into the list is also a row number.
    QList<CartoType::uint64> pins() const;
};

AddressSummary summaryOf(const QListWidgetItem *item)
{
    return item->data(Qt::UserRole).value<AddressSummary>();
}

QList<CartoType::uint64> AddressFindFormResults::pins() const
{
    QList<CartoType::uint64> ids;
    for (int row = 0; row < results->count(); ++row)
        ids.append(summaryOf(results->item(row)).objectId);
    return ids;
}

// The pane sits in a child of the heading, so folding the heading hides it. The tree takes
// ownership of the pane.
QTreeWidgetItem *addPane(QTreeWidget *tree, const QString &title, QWidget *pane)
{
    auto *heading = new QTreeWidgetItem(tree, {title});
    tree->setItemWidget(new QTreeWidgetItem(heading), 0, pane);
    return heading;
}

} // namespace

struct AddressFindForm::Private {
    Ui::AddressFindForm ui;
    AddressFindFormSearch *searchPane = new AddressFindFormSearch;
    AddressFindFormResults *resultsPane = new AddressFindFormResults;
    QTreeWidgetItem *searchHeading = nullptr;
    QTreeWidgetItem *resultsHeading = nullptr;
    IMapView *mapView = nullptr;
    /// The press that is being reported has hit the pin of a result.
    bool pickedInResults = false;
};

AddressFindForm::AddressFindForm(QWidget *parent)
    : QWidget(parent, Qt::Window)
    , d(std::make_unique<Private>())
{
    d->ui.setupUi(this);
    d->searchPane->setNoResultsVisible(false);
    d->searchHeading = addPane(d->ui.searchTree, tr("Search"), d->searchPane);
    d->resultsHeading = addPane(d->ui.searchTree, tr("Results"), d->resultsPane);

    embedMapView();
    // The slots below use the map without checking for it, so without one nothing is connected and
    // hasMapView() returns false.
    if (!d->mapView)
        return;

    QListWidget *results = d->resultsPane->results;
    connect(d->searchPane, &AddressFindFormSearch::searchClicked, this, &AddressFindForm::onSearchClicked);
    connect(d->resultsPane->clearResultsButton, &QPushButton::clicked, this, &AddressFindForm::onClearResultsClicked);
    connect(d->mapView->object(), SIGNAL(mousePressed(QMouseEvent *)), this,
            SLOT(onMapViewMousePressed(QMouseEvent *)));
    connect(d->mapView->object(), SIGNAL(objectSelected(CartoType::uint64)), this,
            SLOT(onMapViewObjectSelected(CartoType::uint64)));
    connect(results, &QListWidget::itemClicked, this, &AddressFindForm::onResultClicked);
    connect(results, &QListWidget::currentItemChanged, this, &AddressFindForm::onResultsCurrentItemChanged);
    connect(d->ui.cancelButton, &QPushButton::clicked, this, &AddressFindForm::onCancelClicked);
    connect(d->resultsPane->setAsStartingPointButton, &QPushButton::clicked, this,
            &AddressFindForm::onSetAsStartingPointClicked);

    d->mapView->setPinTypeFlags(DevicePin, PinsInert);
    d->mapView->setPinTypeFlags(FirstCustomPin, PinsInert);
    d->mapView->setPinTypeFlags(AddressPin, PinsPickable);
    d->searchHeading->setExpanded(true);
}

AddressFindForm::~AddressFindForm()
{
    // The map is a child widget and is deleted only after this body, so its pins can still be
    // removed.
    onClearResultsClicked();
}

bool AddressFindForm::hasMapView() const
{
    return d->mapView != nullptr;
}

void AddressFindForm::embedMapView()
{
    QWidget *widget = createEmbeddedMap();
    if (!widget)
        return;
    d->ui.splitter->addWidget(widget);
    // The splitter scales the sizes to its real width, so two equal numbers mean equal shares.
    d->ui.splitter->setSizes({width(), width()});
    // Null if the widget is no IMapView, which the constructor treats like a missing map.
    d->mapView = qobject_cast<IMapView *>(widget);
}

void AddressFindForm::onSearchClicked(const Address &address)
{
    // The tree cannot scroll to a pane that is still unfolding.
    d->ui.searchTree->setAnimated(false);
    onClearResultsClicked();
    const QList<AddressSummary> found = d->mapView->findAddress(address, {}, maxResults);
    for (const AddressSummary &summary : found) {
        auto *item = new QListWidgetItem(summary.address, d->resultsPane->results);
        item->setData(Qt::UserRole, QVariant::fromValue(summary));
    }
    d->searchPane->setNoResultsVisible(found.isEmpty());
    d->resultsPane->clearResultsButton->setEnabled(!found.isEmpty());
    d->resultsHeading->setExpanded(!found.isEmpty());
    // The search pane fills the window, so the results would open out of sight.
    if (!found.isEmpty())
        d->ui.searchTree->scrollToBottom();
    d->ui.searchTree->setAnimated(true);
}

void AddressFindForm::onClearResultsClicked()
{
    // If the map does not delete the pins, the rows stay, because they hold the ids needed for
    // another attempt.
    if (d->mapView && !d->mapView->deletePins(d->resultsPane->pins(), true))
        return;
    d->resultsPane->results->clear();
    d->resultsPane->clearResultsButton->setEnabled(false);
    d->resultsHeading->setExpanded(false);
}

void AddressFindForm::onResultClicked(QListWidgetItem *item)
{
    CartoType::uint64 id = summaryOf(item).objectId;
    // Drops the earlier selection, so that only the clicked result's pin stands out.
    d->mapView->deselectPins(AddressPin);
    d->mapView->selectAndCentrePin(id);
}

void AddressFindForm::onResultsCurrentItemChanged(QListWidgetItem *current, QListWidgetItem *)
{
    d->resultsPane->setAsStartingPointButton->setEnabled(current != nullptr);
}

void AddressFindForm::onMapViewMousePressed(QMouseEvent *event)
{
    // A left press beside the results' pins drops the current result. The map has to report the
    // object that was hit before the press itself, as the flag is set there; exchange() resets it,
    // so one hit covers one press.
    if (event->button() == Qt::LeftButton && !std::exchange(d->pickedInResults, false))
        d->resultsPane->results->setCurrentItem(nullptr);
}

void AddressFindForm::onMapViewObjectSelected(CartoType::uint64 id)
{
    // With results 40, 41 and 42, id 42 gives row 2, and an id that is not listed gives -1.
    const int row = d->resultsPane->pins().indexOf(id);
    d->pickedInResults = row >= 0;
    if (d->pickedInResults)
        qCDebug(geoshelfLog) << "found it in results " << id;
    // Row -1 leaves no row current, so picking a foreign object clears the choice, while id 0
    // leaves the list alone.
    if (id != 0)
        d->resultsPane->results->setCurrentRow(row);
}

void AddressFindForm::onCancelClicked()
{
    close();
}

void AddressFindForm::onSetAsStartingPointClicked()
{
    QList<AddressSummary> chosen;
    // Without a selection value(0) is null, and finished() then carries an empty list.
    if (const QListWidgetItem *item = d->resultsPane->results->selectedItems().value(0))
        chosen.append(summaryOf(item));
    // Clearing deletes the items, so the summary has to be copied before this.
    onClearResultsClicked();
    emit finished(chosen);
    close();
}
