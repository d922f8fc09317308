#include "progresslist.h"

#include <QHeaderView>
#include <QProgressBar>

namespace {
constexpr int barWidth = 90;
constexpr int buttonWidth = 26;
constexpr QSize namePadding(24, 4);
} // namespace

ProgressList::Row::Row(ProgressList *list, const QString &name)
    : QTreeWidgetItem(list, {name})
{
    setSizeHint(NameColumn, list->fontMetrics().size(Qt::TextSingleLine, name) + namePadding);
    putNewBar();
}

void ProgressList::Row::putNewBar()
{
    m_bar = new QProgressBar;
    m_bar->setTextVisible(false);
    m_bar->setMaximumHeight(treeWidget()->fontMetrics().height());
    // The list deletes the bar that was there.
    treeWidget()->setItemWidget(this, ProgressColumn, m_bar);
}

void ProgressList::Row::showStatus(const QString &text)
{
    setText(StatusColumn, text);
    setToolTip(StatusColumn, text);
}

void ProgressList::Row::showProgress(int value, int minimum, int maximum)
{
    // The style keeps animating a bar that has once been busy, for as long as it lives, whatever it shows later.
    const bool wasBusy = m_bar->minimum() == m_bar->maximum();
    if (wasBusy && minimum != maximum)
        putNewBar();
    m_bar->setRange(minimum, maximum);
    if (value < minimum)
        m_bar->reset();
    else
        m_bar->setValue(value);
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
