#pragma once

#include <QObject>
#include <QVariantMap>

#include <memory>

class QtAbstractPropertyManager;

/// A named value in a property browser. It belongs to its manager, through which its value changes.
struct QtProperty {
    QtAbstractPropertyManager *manager = nullptr;
    QString name;
    QString toolTip;
    QVariant value;
    /// "minimum", "maximum" and "decimals" for a number; "enumNames" for a choice, whose value is an index.
    QVariantMap attributes;
    QList<QtProperty *> subProperties;
};

/// Makes and keeps the properties of one kind, and knows how they read. Lives on the GUI thread.
class QtAbstractPropertyManager : public QObject
{
    Q_OBJECT

public:
    explicit QtAbstractPropertyManager(QObject *parent = nullptr);
    ~QtAbstractPropertyManager() override;

    /// Announces nothing. A number outside its range is brought into it, here and in setValue().
    QtProperty *addProperty(const QString &name, const QVariant &value = {}, const QVariantMap &attributes = {});
    void setValue(QtProperty *property, const QVariant &value);
    /// Deletes every property. No browser may still show one.
    void clear();

    virtual QString valueText(const QtProperty *property) const = 0;

signals:
    void propertyChanged(QtProperty *property);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
