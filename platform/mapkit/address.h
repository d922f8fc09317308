#pragma once

#include <QString>

namespace mapkit {

/// The parts of an address, of which any may be empty.
struct Address {
    /// A house number, or the name of a building.
    QString building;
    QString pointOfInterest;
    QString street;
    QString suburb;
    QString city;
    /// A further locality, which may be a suburb or a city.
    QString extra;
    QString county;
    QString state;
    QString country;
    QString postcode;
};

} // namespace mapkit
