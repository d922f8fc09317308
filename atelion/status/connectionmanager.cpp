/*
 * Shows connections as rows of a list in a tool window at the bottom of the main window. A caller
 * adds a connection, updates its row through the returned entry, and hands the same pointer back
 * to remove it. The manager owns the entry throughout.
 */
#include "connectionmanager.h"

#include "atelion/toolwindowmanager.h"
#include "interfaces/host/actionids.h"
#include "progresslist.h"

namespace {

class Entry final : public QObject, public IConnectionEntry
{
public:
    Entry(ProgressList *list, const QString &name)
        : m_row(list, name)
    {}

    QObject *object() override { return this; }
    void setStatus(const QString &text) override { m_row.showStatus(text); }
    void setProgress(int value, int minimum, int maximum) override { m_row.showProgress(value, minimum, maximum); }

private:
    ProgressList::Row m_row;
};

} // namespace

struct ConnectionManager::Private {
    // The tool window takes this widget. It must outlive the entries: a list deletes the rows it
    // still holds, and these are members of the entries.
    ProgressList *list = new ProgressList(tr("Connection"), ProgressList::Buttons::None);
    // Held by pointer, so that an entry keeps its address when the vector grows.
    std::vector<std::unique_ptr<Entry>> entries;
};

ConnectionManager::ConnectionManager(ToolWindowManager *toolWindows)
    : d(std::make_unique<Private>())
{
    IToolWindow *window = toolWindows->addToolWindow("Connections", tr("Connections"), d->list, QSize(480, 90),
                                                     IToolWindowManager::Shown, IToolWindowManager::Bottom);
    toolWindows->addViewCommand(window, GroupId::viewStatus);
}

ConnectionManager::~ConnectionManager() = default;

QList<IConnectionEntry *> ConnectionManager::connections() const
{
    QList<IConnectionEntry *> entries;
    for (const auto &entry : d->entries)
        entries.append(entry.get());
    return entries;
}

IConnectionEntry *ConnectionManager::addConnection(ICommsChannel *, const QString &name)
{
    return d->entries.emplace_back(std::make_unique<Entry>(d->list, name)).get();
}

void ConnectionManager::removeConnection(IConnectionEntry *entry)
{
    // Deleting the entry also takes its row out of the list. A pointer that is not held here
    // matches nothing.
    std::erase_if(d->entries, [entry](const auto &held) { return held.get() == entry; });
}
