/*
 * Shows devices as top-level items with their tools as children, each item carrying a plain
 * pointer to its object under Qt::UserRole. Clicks, keys and selections from code that concern a
 * device meet in onItemClicked(), which folds the device open before, unfolds the new one and
 * emits deviceSelected(). That does not move the current item, which selectedDevice() reads.
 */
#include "devicestree.h"

#include "interfaces/idevice.h"
#include "interfaces/idevicetool.h"
#include "interfaces/iremotedevice.h"

#include <QKeyEvent>

namespace {

// T must be exactly the type that was handed to createItem(), because the way through void *
// adjusts no base class. Callers tell the two apart by the parent: an item without one is a
// device, an item with one is a tool.
template <typename T>
T *objectOf(const QTreeWidgetItem *item)
{
    return static_cast<T *>(item->data(0, Qt::UserRole).value<void *>());
}

QTreeWidgetItem *createItem(const QString &text, const QIcon &icon, void *object)
{
    auto *item = new QTreeWidgetItem({text});
    item->setIcon(0, icon);
    item->setData(0, Qt::UserRole, QVariant::fromValue(object));
    return item;
}

/// Made once, since every radar shows them.
QIcon iconForTool(const IDeviceTool *tool)
{
    static const QHash<int, QIcon> icons = {
        {IDeviceTool::Configuration, QIcon(":/Fleetdesk/icons/Settings_64px.png")},
        {IDeviceTool::CommandLine, QIcon(":/Fleetdesk/icons/Command Line_64px.png")},
        {IDeviceTool::Download, QIcon(":/Fleetdesk/icons/Download From Cloud_64px.png")},
    };
    // A kind that is neither OwnIcon nor in the table gets an empty icon.
    return tool->kind() == IDeviceTool::OwnIcon ? tool->icon() : icons.value(tool->kind());
}

QIcon iconOf(const IDevice *device)
{
    static const QIcon radarIcon(":/Fleetdesk/icons/Radar_64px.png");
    const QIcon icon = device->icon();
    return icon.isNull() ? radarIcon : icon;
}

/// A remote radar that could not be reached is greyed, and tells why on its tooltip.
void showReachability(QTreeWidgetItem *item, IDevice *device)
{
    const auto *remote = qobject_cast<IRemoteDevice *>(device->object());
    const QString reason = remote ? remote->unreachableReason() : QString();
    const QIcon icon = iconOf(device);
    QFont font = item->font(0);
    font.setItalic(!reason.isEmpty());
    item->setFont(0, font);
    // Only the looks are those of a disabled item; it stays enabled, so the radar can still be
    // chosen.
    item->setIcon(0, reason.isEmpty() ? icon : QIcon(icon.pixmap(64, QIcon::Disabled)));
    item->setToolTip(0, reason);
    item->setData(0, Qt::AccessibleDescriptionRole, reason);
    // The item must already be in the tree, or treeWidget() is null. An invalid variant brings
    // back the default colour once the radar is reachable.
    item->setData(0, Qt::ForegroundRole,
                  reason.isEmpty() ? QVariant()
                                   : QVariant(item->treeWidget()->palette().brush(QPalette::Disabled, QPalette::Text)));
}

} // namespace

DevicesTree::DevicesTree()
{
    setFrameShape(NoFrame);
    setIndentation(8);
    setHeaderHidden(true);
    setAccessibleName(tr("Devices"));
    setContextMenuPolicy(Qt::CustomContextMenu);
    setAutoExpandDelay(0);
    setAnimated(true);
    setExpandsOnDoubleClick(true);
    connect(this, &QTreeWidget::itemClicked, this, &DevicesTree::onItemClicked);
    connect(this, &QTreeWidget::itemDoubleClicked, this, &DevicesTree::onItemDoubleClicked);
}

bool DevicesTree::contains(const IDevice *device) const
{
    return itemOf(device) != nullptr;
}

// The device must not be in the tree yet: a second call would add another item and m_items would
// lose the first. Fleetdesk asks contains() beforehand.
void DevicesTree::addDevice(IDevice *device, QList<IDeviceTool *> tools)
{
    QTreeWidgetItem *item = createItem(device->name(), iconOf(device), device);
    addTopLevelItem(item);
    m_items.insert(device, item);
    showReachability(item, device);

    // Of two tools with the same order and name, the later one comes first.
    std::reverse(tools.begin(), tools.end());
    // Names count only between equal orders: Configuration with order 1 stands before Data
    // Download with 250 in any language.
    std::stable_sort(tools.begin(), tools.end(), [](const IDeviceTool *a, const IDeviceTool *b) {
        return std::pair(a->order(), a->name()) < std::pair(b->order(), b->name());
    });
    for (IDeviceTool *tool : qAsConst(tools)) {
        QTreeWidgetItem *toolItem = createItem(tool->name(), iconForTool(tool), tool);
        toolItem->setDisabled(!tool->isEnabled());
        item->addChild(toolItem);
        device->addTool(tool);
    }
}

void DevicesTree::removeDevice(IDevice *device)
{
    QTreeWidgetItem *item = itemOf(device);
    if (!item)
        return;

    // Gathered before the first close(), since events let in by a closing tool could change the
    // items under the loop.
    QList<IDeviceTool *> tools;
    for (int index = 0; index < item->childCount(); ++index)
        tools.append(objectOf<IDeviceTool>(item->child(index)));
    for (IDeviceTool *tool : qAsConst(tools))
        tool->close();
    // Asked for again, since a closing tool may have let further events in.
    delete m_items.take(device);
    // If another device is now current, it is unfolded and announced; a tool item or an empty tree
    // changes nothing.
    onItemClicked(currentItem());
}

void DevicesTree::updateDevice(IDevice *device)
{
    if (QTreeWidgetItem *item = itemOf(device)) {
        item->setText(0, device->name());
        showReachability(item, device);
    }
}

IDevice *DevicesTree::selectedDevice() const
{
    const QTreeWidgetItem *item = currentItem();
    // A current tool counts as its device.
    return item ? objectOf<IDevice>(item->parent() ? item->parent() : item) : nullptr;
}

void DevicesTree::selectDevice(IDevice *device)
{
    // An unknown device yields a null item, which onItemClicked() ignores.
    onItemClicked(itemOf(device));
}

void DevicesTree::selectDeviceById(const QString &deviceId)
{
    for (QTreeWidgetItem *item : deviceItems()) {
        if (objectOf<IDevice>(item)->deviceId() == deviceId) {
            onItemClicked(item);
            return;
        }
    }
    if (QTreeWidgetItem *expanded = expandedItem())
        expanded->setExpanded(false);
}

void DevicesTree::keyPressEvent(QKeyEvent *event)
{
    // Enter on the keypad carries KeypadModifier, so that one is masked out; with Ctrl or Shift
    // the key goes to the base class.
    const bool opens = (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
                       && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    QTreeWidgetItem *item = currentItem();
    if (!opens || !item) {
        QTreeWidget::keyPressEvent(event);
        return;
    }
    if (item->parent())
        onItemDoubleClicked(item);
    else
        onItemClicked(item);
}

void DevicesTree::onItemClicked(QTreeWidgetItem *item)
{
    if (!item || item->parent())
        return;

    QTreeWidgetItem *expanded = expandedItem();
    if (expanded && expanded != item) {
        // The old device folds at once, and only the new one unfolds with animation.
        setAnimated(false);
        expanded->setExpanded(false);
        setAnimated(true);
    }
    item->setExpanded(true);
    emit deviceSelected(objectOf<IDevice>(item));
}

void DevicesTree::onItemDoubleClicked(QTreeWidgetItem *item)
{
    // The parent is checked first, since a device's pointer must not be read as a tool's.
    if (item->parent() && !item->isDisabled())
        objectOf<IDeviceTool>(item)->open();
}

QList<QTreeWidgetItem *> DevicesTree::deviceItems() const
{
    QList<QTreeWidgetItem *> items;
    for (int index = 0; index < topLevelItemCount(); ++index)
        items.append(topLevelItem(index));
    return items;
}

QTreeWidgetItem *DevicesTree::itemOf(const IDevice *device) const
{
    return m_items.value(device);
}

// With several devices unfolded, the lowest one is returned; with none, null.
QTreeWidgetItem *DevicesTree::expandedItem() const
{
    QTreeWidgetItem *last = nullptr;
    for (QTreeWidgetItem *item : deviceItems()) {
        if (item->isExpanded())
            last = item;
    }
    return last;
}
