#pragma once

#include "platform/mapkit/address.h"
#include "platform/mapkit/sqlite.h"

#include <QPolygonF>

namespace mapkit {

/// Looks addresses up in a map file. Throws what the database throws.
///
/// The most specific part that is given decides what is looked for: a house, a point of interest, a street or a
/// place. The other parts narrow the search.
class AddressIndex
{
public:
    explicit AddressIndex(sqlite::Database &database);

    /// The positions in map units, the best match first.
    QPolygonF find(const Address &address, int maxResults);
    /// The address nearest to the point; empty when there is none in the vicinity.
    QString textAt(const QPointF &point);

private:
    /// The matches of the first reading of the address that has any.
    QPolygonF findFirst(const Address &address, int maxResults);

    sqlite::Statement m_matches;
    sqlite::Statement m_nearest;
};

} // namespace mapkit
