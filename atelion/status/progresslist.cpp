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
    , m_bar(new QProgressBar)
{
    setSizeHint(NameColumn, list->fontMetrics().size(Qt::TextSingleLine, name) + namePadding);
    m_bar->setTextVisible(false);
    m_bar->setMaximumHeight(list->fontMetrics().height());
    list->setItemWidget(this, ProgressColumn, m_bar);
}

void ProgressList::Row::showStatus(const QString &text)
{
    setText(StatusColumn, text);
    setToolTip(StatusColumn, text);
}

void ProgressList::Row::showProgress(int value, int minimum, int maximum)
{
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
