#pragma once

// Reading and using tree widgets as a user does.

#include <QStringList>

class QTreeWidget;
class QTreeWidgetItem;

/// The first item at any depth with this text in its first column; null when there is none.
QTreeWidgetItem *findItem(const QTreeWidget *tree, const QString &text);
/// The same among an item's children.
QTreeWidgetItem *findChildItem(const QTreeWidgetItem *parent, const QString &text);
/// The first column of an item's children.
QStringList childTexts(const QTreeWidgetItem *parent);

/// Both bring the item into view first.
void clickItem(QTreeWidgetItem *item, int column = 0);
void doubleClickItem(QTreeWidgetItem *item, int column = 0);
