#include "pins.h"

#include <cmath>

constexpr char pinLayer[] = "pushpin";
constexpr char labelAttribute[] = "";
constexpr char typeAttribute[] = "type";
constexpr char selectedAttribute[] = "isSelected";

Pins::Pins(mapkit::Framework &framework)
    : m_framework(framework)
    , m_mapHandle(framework.createWritableMap())
{}

Pins::Id Pins::place(Id id, const QPointF &point, CartoType::TCoordType type, const PinInfo &info)
{
    const auto centre = m_framework.view().convert(point, type, CartoType::TCoordType::MapUnits);
    if (!centre)
        return 0;
    const mapkit::Attributes attributes = {{labelAttribute, info.label},
                                           {typeAttribute, QString::number(info.type)},
                                           {selectedAttribute, QString::number(info.selected)}};
    return map().insert({id, pinLayer, *centre, attributes});
}

void Pins::remove(Id first, Id last)
{
    map().remove(first, last);
}

bool Pins::setSelected(Id id, bool selected)
{
    auto pin = map().load(id);
    if (!pin)
        return false;
    pin->attributes.insert(selectedAttribute, QString::number(selected));
    map().insert(*pin);
    return true;
}

void Pins::deselectAll(int type)
{
    for (const mapkit::MapObject &pin : map().find(pinLayer, QString("%1==%2").arg(typeAttribute).arg(type)))
        setSelected(pin.id, false);
}

std::optional<QPointF> Pins::centre(Id id) const
{
    const auto pin = map().load(id);
    return pin ? std::optional(pin->centre) : std::nullopt;
}

Pins::Id Pins::at(const QPoint &pixel, int type) const
{
    constexpr double radiusInInches = 2 / 25.4;
    constexpr int maxCandidates = 100;
    const int radius = std::ceil(radiusInInches * mapkit::Viewport::dotsPerInch);
    for (const mapkit::MapObject &pin : m_framework.findNear(pixel, radius, maxCandidates)) {
        if (pin.attributes.value(typeAttribute) == QString::number(type))
            return pin.id;
    }
    return 0;
}
