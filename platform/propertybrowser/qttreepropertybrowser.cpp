/*
 * Builds a tree item for each property and its sub-properties, and keeps a map from item to
 * property. A left press or a key starts editing; the delegate then asks the factory registered
 * for the property's manager for an editor that works on the manager directly. The manager's
 * propertyChanged signal brings the new value back into the value column. Factories must be
 * registered before properties are added, because a row becomes editable or not when its item is
 * made.
 */
#include "qttreepropertybrowser.h"

#include "editorfactories.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QStyledItemDelegate>

#include <functional>

namespace {

enum Column { NameColumn, ValueColumn };

/// The editors talk to the managers themselves, so no value passes through the tree's model.
class Delegate : public QStyledItemDelegate
{
public:
    using EditorMaker = std::function<QWidget *(QWidget *parent, const QModelIndex &index)>;

    Delegate(EditorMaker makeEditor, QObject *parent)
        : QStyledItemDelegate(parent)
        , m_makeEditor(std::move(makeEditor))
    {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        return m_makeEditor(parent, index);
    }
    // The base versions of these two would copy the cell's text into the editor and back through
    // its user property.
    void setEditorData(QWidget *, const QModelIndex &) const override {}
    void setModelData(QWidget *, QAbstractItemModel *, const QModelIndex &) const override {}
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        constexpr QSize roomForEditor(24, 8);
        return QStyledItemDelegate::sizeHint(option, index) + roomForEditor;
    }

private:
    EditorMaker m_makeEditor;
};

} // namespace

struct QtTreePropertyBrowser::Private {
    QTreeWidgetItem *addItem(QTreeWidgetItem *parent, QtProperty *property);

    QHash<QtAbstractPropertyManager *, QtAbstractEditorFactory *> factories;
    // Keyed by item, which is what an index leads to when editing starts. The way back from
    // property to item is a linear search.
    QHash<QTreeWidgetItem *, QtProperty *> properties;
};

QTreeWidgetItem *QtTreePropertyBrowser::Private::addItem(QTreeWidgetItem *parent, QtProperty *property)
{
    auto *item = new QTreeWidgetItem(parent, {property->name, property->manager->valueText(property)});
    item->setToolTip(NameColumn, property->toolTip);
    item->setToolTip(ValueColumn, property->toolTip);
    // Items are not editable by default. The flag also guards the factory lookup in makeEditor,
    // which uses the factory without a null check.
    if (factories.contains(property->manager)) {
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    } else {
        QFont bold = item->font(NameColumn);
        bold.setBold(true);
        item->setFont(NameColumn, bold);
    }
    properties.insert(item, property);
    // Sub-properties are read only now; one that joins the list later gets no row by itself.
    for (QtProperty *subProperty : qAsConst(property->subProperties))
        addItem(item, subProperty);
    return item;
}

QtTreePropertyBrowser::QtTreePropertyBrowser(QWidget *parent)
    : QTreeWidget(parent)
    , d(std::make_unique<Private>())
{
    setHeaderLabels({tr("Property"), tr("Value")});
    header()->setSectionsMovable(false);
    header()->setSectionResizeMode(NameColumn, QHeaderView::ResizeToContents);
    header()->setMinimumSectionSize(160);
    setAlternatingRowColors(true);
    // The view starts no editing by itself; the press and key handlers decide, so that a press on
    // the name can open the value's editor.
    setEditTriggers(NoEditTriggers);
    setAccessibleName(tr("Settings"));

    const auto makeEditor = [this](QWidget *parent, const QModelIndex &index) -> QWidget * {
        // The editable flag covers the whole row, so the name column has to be refused here.
        if (index.column() != ValueColumn)
            return nullptr;
        QtProperty *property = d->properties.value(itemFromIndex(index));
        QWidget *editor = d->factories.value(property->manager)->createEditor(property->manager, property, parent);
        // The editor lies over the cell, whose text would otherwise show through.
        editor->setAutoFillBackground(true);
        // A screen reader announces the field by the row that it edits.
        editor->setAccessibleName(property->name);
        return editor;
    };
    // The view does not own its delegate, so the tree is made its parent.
    setItemDelegate(new Delegate(makeEditor, this));
}

QtTreePropertyBrowser::~QtTreePropertyBrowser()
{
    // Cuts the editors' connections while the maps in d still exist; the base class would destroy
    // the items too late for that.
    clear();
}

void QtTreePropertyBrowser::setFactoryForManager(QtAbstractPropertyManager *manager, QtAbstractEditorFactory *factory)
{
    d->factories.insert(manager, factory);
    connect(manager, &QtAbstractPropertyManager::propertyChanged, this, [this](QtProperty *property) {
        // A manager may change a property that this tree does not show; the search then gives
        // null.
        if (QTreeWidgetItem *item = d->properties.key(property))
            item->setText(ValueColumn, property->manager->valueText(property));
    });
}

QTreeWidgetItem *QtTreePropertyBrowser::addProperty(QtProperty *property)
{
    return d->addItem(invisibleRootItem(), property);
}

void QtTreePropertyBrowser::clear()
{
    // The view deletes its editors only later, and one that loses the focus passes on what was being typed.
    for (auto entry = d->factories.cbegin(); entry != d->factories.cend(); ++entry) {
        for (QWidget *editor : viewport()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            editor->disconnect(entry.key());
            entry.key()->disconnect(editor);
        }
    }
    // From here on, a propertyChanged signal finds no item to update.
    d->properties.clear();
    QTreeWidget::clear();
}

void QtTreePropertyBrowser::mousePressEvent(QMouseEvent *event)
{
    QTreeWidget::mousePressEvent(event);
    QTreeWidgetItem *item = itemAt(event->pos());
    if (item && event->button() == Qt::LeftButton && item->flags().testFlag(Qt::ItemIsEditable)) {
        setCurrentItem(item, ValueColumn);
        if (state() != EditingState)
            editItem(item, ValueColumn);
    }
}

void QtTreePropertyBrowser::keyPressEvent(QKeyEvent *event)
{
    // Return and the keypad's Enter are different key codes. Keys that start no editing go to the
    // tree, which navigates with them.
    const bool asksToEdit = QList<int>{Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space, Qt::Key_F2}.contains(event->key());
    if (asksToEdit && state() != EditingState && currentItem() && currentItem()->flags().testFlag(Qt::ItemIsEditable)) {
        setCurrentItem(currentItem(), ValueColumn);
        editItem(currentItem(), ValueColumn);
    } else {
        QTreeWidget::keyPressEvent(event);
    }
}

// The signals are blocked before the base call, since that call takes the focus away from the
// editor.
void QtTreePropertyBrowser::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    // After Escape, a spin box would still pass on what was typed as it loses the focus.
    if (hint == QAbstractItemDelegate::RevertModelCache)
        editor->blockSignals(true);
    QTreeWidget::closeEditor(editor, hint);
}
