/*
 * Fills the signal viewer's page from events that its owner passes in. Levels go to the bars and
 * the graph alike, and each vehicle becomes a table row of LogCells, which carry a number for
 * sorting beside their text. The constructor sets the widths and leaves the table unsorted; from
 * then on the header's sort indicator decides how addVehicle must fill a row.
 */
#include "signalviewerwidget.h"
#include "ui_signalviewerwidget.h"

#include <QHeaderView>

#include <array>

namespace {

constexpr int noColumn = -1;

/// A read-only cell that sorts by its value, so that 9 comes before 10 and Monday before Friday.
class LogCell : public QTableWidgetItem
{
public:
    // Six significant digits without trailing zeros: 45.0 shows as "45" and 33.33333333 as
    // "33.3333".
    explicit LogCell(double speed)
        : LogCell(QString::number(speed, 'g', 6), speed)
    {}

    explicit LogCell(const QDateTime &time)
        : LogCell(time.toString(Qt::TextDate), double(time.toSecsSinceEpoch()))
    {}

    bool operator<(const QTableWidgetItem &other) const override
    {
        // The cast is unchecked, so every item put into this table must be a LogCell.
        return m_value < static_cast<const LogCell &>(other).m_value;
    }

private:
    LogCell(const QString &text, double value)
        : QTableWidgetItem(text, UserType)
        , m_value(value)
    {
        setTextAlignment(Qt::AlignCenter);
        setFlags(flags() & ~Qt::ItemIsEditable);
    }

    double m_value;
};

} // namespace

struct SignalViewerWidget::Private {
    Ui::SignalViewerWidget ui;
};

SignalViewerWidget::SignalViewerWidget(QWidget *parent)
    : QWidget(parent)
    , d(std::make_unique<Private>())
{
    d->ui.setupUi(this);

    QHeaderView *columns = d->ui.logs->horizontalHeader();
    columns->setVisible(true);
    // With no sorted column, vehicles stay in the order of their arrival until the user picks one.
    columns->setSortIndicator(noColumn, Qt::AscendingOrder);
    for (QHeaderView *header : {columns, d->ui.logs->verticalHeader()})
        header->setStyleSheet("QHeaderView::section{background:#cccccc; color:black;}");

    for (int column = 0; column < columns->count(); ++column)
        columns->resizeSection(column, std::max(columns->sectionSize(column), columns->sectionSizeHint(column)));
    // A sample with a two-digit day and hour stands in for the longest time text, and "MM" adds
    // some room at the sides.
    const QString widestTime = QDateTime(QDate(2000, 11, 29), QTime(20, 0)).toString(Qt::TextDate) + "MM";
    columns->resizeSection(0, fontMetrics().horizontalAdvance(widestTime));

    // The least width keeps the level bars' captions whole when the page is narrow.
    for (QLabel *caption : {d->ui.inPhaseLabel, d->ui.quadratureLabel})
        caption->setMinimumWidth(std::max(caption->minimumWidth(), caption->sizeHint().width()));
}

SignalViewerWidget::~SignalViewerWidget() = default;

QGraph *SignalViewerWidget::graph() const
{
    return d->ui.graph;
}

void SignalViewerWidget::showLevels(const LiveLine::ReceiverLevels &levels)
{
    d->ui.inPhase->setValue(levels.inPhase);
    d->ui.quadrature->setValue(levels.quadrature);
    d->ui.graph->appendInPhase(levels.inPhase);
    d->ui.graph->appendQuadrature(levels.quadrature);
}

void SignalViewerWidget::addVehicle(const LiveLine::Vehicle &vehicle)
{
    QTableWidget *logs = d->ui.logs;
    const int row = logs->rowCount();
    // The order here is the order of the table's columns, and sortedColumn serves as an index into
    // it.
    const std::array cells{new LogCell(vehicle.time), new LogCell(vehicle.entrySpeed),
                           new LogCell(vehicle.averageSpeed), new LogCell(vehicle.exitSpeed),
                           new LogCell(vehicle.peakSpeed)};

    // Setting the cell of the sorted column moves the row, so that cell comes last.
    const int sortedColumn = logs->horizontalHeader()->sortIndicatorSection();
    const QSignalBlocker blocker(logs);
    logs->insertRow(row);
    for (int column = 0; column < int(cells.size()); ++column) {
        // If the table is sorted by column 1, columns 0, 2, 3 and 4 are set here and column 1
        // after the loop. Until then the row keeps its index, so every cell lands in the same row.
        if (column != sortedColumn)
            logs->setItem(row, column, cells[column]);
    }
    if (sortedColumn != noColumn)
        logs->setItem(row, sortedColumn, cells[sortedColumn]);

    logs->scrollToBottom();
    d->ui.logsGroupBox->setTitle(tr("Logs (%1)").arg(logs->rowCount()));
}

void SignalViewerWidget::showProblem(const QString &text)
{
    d->ui.problemLabel->setText(text);
    d->ui.problemLabel->setVisible(!text.isEmpty());
}
