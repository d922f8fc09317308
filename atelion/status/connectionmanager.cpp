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
    ProgressList *list = new ProgressList(tr("Connection"), ProgressList::Buttons::None);
    std::map<IConnectionEntry *, std::unique_ptr<Entry>> entries;
};

ConnectionManager::ConnectionManager(ToolWindowManager *toolWindows)
    : d(std::make_unique<Private>())
{
    IToolWindow *window = toolWindows->addToolWindow("Connections", tr("Connections"), d->list, QSize(480, 90),
                                                     IToolWindowManager::Shown, IToolWindowManager::Bottom);
    toolWindows->addViewCommand(window, GroupId::viewStatus);
}

ConnectionManager::~ConnectionManager() = default;

IConnectionEntry *ConnectionManager::addConnection(ICommsChannel *, const QString &name)
{
    auto *entry = new Entry(d->list, name);
    d->entries.emplace(entry, entry);
    return entry;
}

void ConnectionManager::removeConnection(IConnectionEntry *entry)
{
    d->entries.erase(entry);
}
