#pragma once

#include "interfaces/imapview.h"
#include "platform/mapkit/framework.h"

/// The pins of one map view, as objects in a writable map of its framework. Repainting is left to the view.
/// Lives on the GUI thread.
class Pins
{
public:
    using Id = CartoType::uint64;

    explicit Pins(mapkit::Framework &framework);

    static bool isType(int type) { return type >= IMapViewTypes::AddressPin && type <= IMapViewTypes::SecondCustomPin; }

    /// Replaces the pin of that identifier, or makes a new one. Gives its identifier, or 0 for a point that is none.
    Id place(Id id, const QPointF &point, CartoType::TCoordType type, const PinInfo &info);
    void remove(Id first, Id last);

    bool setSelected(Id id, bool selected);
    void deselectAll(int type);

    /// In map units.
    std::optional<QPointF> centre(Id id) const;
    /// The pin of that type that a press there hits; 0 for none.
    Id at(const QPoint &pixel, int type) const;

private:
    mapkit::WritableMap &map() const { return m_framework.writableMap(m_mapHandle); }

    mapkit::Framework &m_framework;
    quint32 m_mapHandle;
};
