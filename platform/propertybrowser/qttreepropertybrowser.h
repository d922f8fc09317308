#pragma once

#include <QTreeWidget>

#include <memory>

class QtAbstractEditorFactory;
class QtAbstractPropertyManager;
struct QtProperty;

/// Shows properties as a tree of names and values; a click on a row edits its value. Lives on the GUI thread.
class QtTreePropertyBrowser : public QTreeWidget
{
    Q_OBJECT

public:
    explicit QtTreePropertyBrowser(QWidget *parent = nullptr);
    ~QtTreePropertyBrowser() override;

    /// The properties of a manager without a factory cannot be edited.
    void setFactoryForManager(QtAbstractPropertyManager *manager, QtAbstractEditorFactory *factory);
    /// Appends the property, with its sub-properties, at the top level.
    QTreeWidgetItem *addProperty(QtProperty *property);
    /// Afterwards nothing here refers to a property any more.
    void clear();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
