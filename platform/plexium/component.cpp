/*
 * Gives a component its class name by default, and passes its objects to the shared pool.
 */
#include "component.h"

#include "applicationservices.h"

namespace PX {

Component::Component() = default;

QString Component::name() const
{
    return metaObject()->className();
}

void Component::addContentObject(QObject *object)
{
    ApplicationServices::instance()->addObject(object);
}

} // namespace PX
