/*
 * Keeps a list of published objects under one mutex. Each object's destroyed signal takes it off
 * again, and readers get a copy, so they go through it without holding the lock.
 */
#include "applicationservices.h"

#include <mutex>

namespace PX {

struct ApplicationServices::Private {
    std::mutex mutex;
    QList<QObject *> pool;
    /// Ends the connections to the pooled objects when the pool goes first.
    QObject context;
};

ApplicationServices::ApplicationServices()
    : d(std::make_unique<Private>())
{}

ApplicationServices::~ApplicationServices() = default;

ApplicationServices *ApplicationServices::instance()
{
    static ApplicationServices services;
    return &services;
}

void ApplicationServices::addObject(QObject *object)
{
    const std::scoped_lock lock(d->mutex);
    if (!object || d->pool.contains(object))
        return;
    d->pool.append(object);
    const auto forget = [this](QObject *gone) {
        const std::scoped_lock lock(d->mutex);
        d->pool.removeOne(gone);
    };
    // Direct, so that the pointer is gone from the pool before the destructor returns, whichever
    // thread runs it.
    QObject::connect(object, &QObject::destroyed, &d->context, forget, Qt::DirectConnection);
}

QList<QObject *> ApplicationServices::objects() const
{
    const std::scoped_lock lock(d->mutex);
    return d->pool;
}

} // namespace PX
