#pragma once

#include <QObject>

namespace Aggregation {

/// Binds helper objects to a main one, so that whoever holds the main one can find them, and they end with it.
class Aggregate : public QObject
{
    Q_OBJECT

public:
    /// The first object added is the main one and takes the aggregate over; the aggregate takes over the others.
    void add(QObject *object)
    {
        if (parent())
            object->setParent(this);
        else
            setParent(object);
    }
};

/// The helper of this main object that is a T or names the interface T; null when there is none.
template <typename T>
T *query(const QObject *object)
{
    for (const QObject *child : object->children()) {
        // By name, because each library has a copy of the class.
        if (!child->inherits(Aggregate::staticMetaObject.className()))
            continue;
        for (QObject *helper : child->children()) {
            if (T *match = qobject_cast<T *>(helper))
                return match;
        }
    }
    return nullptr;
}

} // namespace Aggregation
