#pragma once

#include "platform/mapkit/maptypes.h"

#include <QMap>
#include <QPointF>

#include <optional>

namespace mapkit {

/// By name. The attribute with the empty name is the label.
using Attributes = QMap<QString, QString>;

/// A point that the style sheet draws by its layer and its attributes.
struct MapObject {
    CartoType::uint64 id = 0;
    QString layer;
    /// In map units.
    QPointF centre;
    Attributes attributes;
};

/// A map in memory, whose objects are drawn over those of the map file.
class WritableMap
{
public:
    /// Replaces the object of that identifier if there is one, and else gives out a new identifier, counting up.
    CartoType::uint64 insert(MapObject object);
    /// Both ends of the range are included.
    void remove(CartoType::uint64 first, CartoType::uint64 last);

    std::optional<MapObject> load(CartoType::uint64 id) const;
    /// The condition is an attribute's name and value, joined by "==".
    QList<MapObject> find(const QString &layer, const QString &condition) const;
    /// In the order of their identifiers.
    QList<MapObject> objects() const { return m_objects.values(); }
    /// The objects in the order of their identifiers, without a copy.
    const QMap<CartoType::uint64, MapObject> &objectsById() const { return m_objects; }
    /// Grows with every change, so that a picture of the objects can tell that it is out of date.
    quint64 revision() const { return m_revision; }

private:
    QMap<CartoType::uint64, MapObject> m_objects;
    CartoType::uint64 m_lastId = 0;
    quint64 m_revision = 0;
};

} // namespace mapkit
