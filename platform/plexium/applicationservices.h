#pragma once

#include <QList>
#include <QObject>

#include <memory>

namespace PX {

/// The process-wide pool in which the host and the components find each other's objects. Safe on any thread.
/// The pool owns nothing: an object leaves it when it is destroyed.
class Q_DECL_EXPORT ApplicationServices
{
public:
    static ApplicationServices *instance();

    void addObject(QObject *object);
    /// In the order of publication.
    QList<QObject *> objects() const;

    /// The first object that is a T or names the interface T; null when there is none.
    template <typename T>
    T *getObject() const
    {
        return getObjects<T>().value(0);
    }

    template <typename T>
    QList<T *> getObjects() const
    {
        QList<T *> matches;
        for (QObject *object : objects()) {
            if (T *match = qobject_cast<T *>(object))
                matches.append(match);
        }
        return matches;
    }

private:
    ApplicationServices();
    ~ApplicationServices();

    struct Private;
    std::unique_ptr<Private> d;
};

template <typename T>
T *getObject()
{
    return ApplicationServices::instance()->getObject<T>();
}

template <typename T>
QList<T *> getObjects()
{
    return ApplicationServices::instance()->getObjects<T>();
}

} // namespace PX
