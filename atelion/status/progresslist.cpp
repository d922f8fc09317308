#include "progresslist.h"

#include <QHeaderView>
#include <QProgressBar>
#include <QStylePainter>
#include <QTimer>

using namespace std::chrono_literals;

namespace {
constexpr int barWidth = 90;
constexpr int buttonWidth = 26;
constexpr QSize namePadding(24, 4);

/// A busy bar moves its block one step this often. A style animates busy bars at the display's frame rate, which a
/// list that is mostly watched out of the corner of an eye does not need, and which a long download pays for.
constexpr auto busyStep = 100ms;
/// The block's steps along the groove and back, and its share of the groove.
constexpr int busySteps = 24;
constexpr int busyBlockShare = 4;

/// A progress bar that draws its busy state, an empty range, itself: a block that sweeps along the groove while the
/// bar is shown. Its range stays what it is told, so that assistive tools read it as busy.
class Bar : public QProgressBar
{
public:
    Bar()
    {
        m_sweep.setInterval(busyStep);
        connect(&m_sweep, &QTimer::timeout, this, [this] {
            m_step = (m_step + 1) % busySteps;
            update();
        });
    }

    void showProgress(int value, int minimum, int maximum)
    {
        setRange(minimum, maximum);
        if (value < minimum)
            reset();
        else
            setValue(value);
        sweepWhileSeen();
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        if (!isBusy()) {
            QProgressBar::paintEvent(event);
            return;
        }
        // The groove alone: the style's contents of a busy bar would start its own animation.
        QStylePainter painter(this);
        QStyleOptionProgressBar option;
        initStyleOption(&option);
        painter.drawControl(QStyle::CE_ProgressBarGroove, option);
        const QRect groove = style()->subElementRect(QStyle::SE_ProgressBarContents, &option, this);
        const int block = qMax(groove.width() / busyBlockShare, 1);
        const int half = busySteps / 2;
        const int along = m_step <= half ? m_step : busySteps - m_step;
        const int left = groove.left() + (groove.width() - block) * along / half;
        painter.fillRect(QRect(left, groove.top(), block, groove.height()), palette().highlight());
    }

    void showEvent(QShowEvent *event) override
    {
        QProgressBar::showEvent(event);
        sweepWhileSeen();
    }

    void hideEvent(QHideEvent *event) override
    {
        QProgressBar::hideEvent(event);
        sweepWhileSeen();
    }

private:
    bool isBusy() const { return minimum() == maximum(); }

    void sweepWhileSeen()
    {
        if (isBusy() && isVisible())
            m_sweep.start();
        else
            m_sweep.stop();
    }

    QTimer m_sweep;
    int m_step = 0;
};

} // namespace

ProgressList::Row::Row(ProgressList *list, const QString &name)
    : QTreeWidgetItem(list, {name})
{
    setSizeHint(NameColumn, list->fontMetrics().size(Qt::TextSingleLine, name) + namePadding);
    auto *bar = new Bar;
    bar->setTextVisible(false);
    bar->setMaximumHeight(list->fontMetrics().height());
    list->setItemWidget(this, ProgressColumn, bar);
    m_bar = bar;
}

void ProgressList::Row::showStatus(const QString &text)
{
    setText(StatusColumn, text);
    setToolTip(StatusColumn, text);
}

void ProgressList::Row::showProgress(int value, int minimum, int maximum)
{
    static_cast<Bar *>(m_bar)->showProgress(value, minimum, maximum);
}

ProgressList::ProgressList(const QString &nameHeading, Buttons buttons)
{
    setHeaderLabels({nameHeading, tr("Status"), tr("Progress"), QString()});
    setColumnHidden(ButtonColumn, buttons == Buttons::None);
    setRootIsDecorated(false);
    setSelectionMode(NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(NoFrame);

    header()->setStretchLastSection(false);
    header()->setMinimumSectionSize(buttonWidth);
    header()->setSectionResizeMode(QHeaderView::Fixed);
    header()->setSectionResizeMode(NameColumn, QHeaderView::ResizeToContents);
    header()->setSectionResizeMode(StatusColumn, QHeaderView::Stretch);
    setColumnWidth(ProgressColumn, barWidth);
    setColumnWidth(ButtonColumn, buttonWidth);
}
