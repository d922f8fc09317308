/*
 * Finds tree items by their text and clicks them through the viewport, at a point that reveal()
 * works out after scrolling.
 */
#include "trees.h"

#include <QTest>
#include <QTreeWidget>

namespace {

QPoint reveal(QTreeWidgetItem *item, int column)
{
    QTreeWidget *tree = item->treeWidget();
    // A tree that is still unfolding ignores the mouse.
    tree->setAnimated(false);
    // Comes before the geometry calls, whose viewport coordinates change with scrolling.
    tree->scrollToItem(item);
    return {tree->columnViewportPosition(column) + tree->columnWidth(column) / 2,
            tree->visualItemRect(item).center().y()};
}

} // namespace

QTreeWidgetItem *findItem(const QTreeWidget *tree, const QString &text)
{
    return tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive).value(0);
}

QTreeWidgetItem *findChildItem(const QTreeWidgetItem *parent, const QString &text)
{
    // A missing text gives the index -1, for which child() returns null.
    return parent->child(childTexts(parent).indexOf(text));
}

QStringList childTexts(const QTreeWidgetItem *parent)
{
    QStringList texts;
    for (int index = 0; index < parent->childCount(); ++index)
        texts.append(parent->child(index)->text(0));
    return texts;
}

void clickItem(QTreeWidgetItem *item, int column)
{
    QTest::mouseClick(item->treeWidget()->viewport(), Qt::LeftButton, {}, reveal(item, column));
}

void doubleClickItem(QTreeWidgetItem *item, int column)
{
    QWidget *viewport = item->treeWidget()->viewport();
    // Worked out once for both clicks, so the first must not move the item.
    const QPoint point = reveal(item, column);
    QTest::mouseClick(viewport, Qt::LeftButton, {}, point);
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, point);
}
