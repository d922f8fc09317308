/*
 * Keeps map objects in a map ordered by identifier, and raises the revision for each object stored
 * or removed. Identifiers are not reused after removal, because the last one given out is
 * remembered apart from the objects.
 */
#include "writablemap.h"

namespace mapkit {

CartoType::uint64 WritableMap::insert(MapObject object)
{
    // An unknown identifier is replaced, even if it is not 0.
    if (!m_objects.contains(object.id))
        object.id = ++m_lastId;
    m_objects.insert(object.id, object);
    ++m_revision;
    return object.id;
}

void WritableMap::remove(CartoType::uint64 first, CartoType::uint64 last)
{
    auto object = m_objects.lowerBound(first);
    while (object != m_objects.end() && object.key() <= last) {
        object = m_objects.erase(object);
        ++m_revision;
    }
}

std::optional<MapObject> WritableMap::load(CartoType::uint64 id) const
{
    const auto object = m_objects.find(id);
    return object == m_objects.end() ? std::nullopt : std::optional(*object);
}

QList<MapObject> WritableMap::find(const QString &layer, const QString &condition) const
{
    const QString name = condition.section("==", 0, 0);
    // Only the first "==" divides: "a==b==c" seeks "b==c".
    const QString value = condition.section("==", 1);
    QList<MapObject> found;
    for (const MapObject &object : m_objects) {
        // An absent attribute equals an empty value.
        if (object.layer == layer && object.attributes.value(name) == value)
            found.append(object);
    }
    return found;
}

} // namespace mapkit
