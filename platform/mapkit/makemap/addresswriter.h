#pragma once

#include "platform/mapkit/makemap/gazetteer.h"
#include "platform/mapkit/sqlite.h"

namespace mapkit {

/// Collects the houses, points of interest, streets and places of an extract, and writes the address index of a map
/// file once their surroundings are known.
class AddressWriter
{
public:
    explicit AddressWriter(sqlite::Database &database);

    void add(const Element &element);
    void finish();

private:
    struct Entry {
        format::EntryKind kind;
        QPointF position;
        /// As tagged.
        QString name = {};
        QString number = {};
        QString buildingName = {};
        QString street = {};
        QString suburb = {};
        QString city = {};
        QString postcode = {};
        /// Of a street's piece.
        double length = 0;
    };

    void addPremises(const Element &element);
    void write(const Entry &entry, Gazetteer::Names names);
    QString indexed(const QStringList &names);

    sqlite::Statement m_insertAddress;
    sqlite::Statement m_insertPoint;
    sqlite::Statement m_insertWords;
    Gazetteer m_gazetteer;
    std::vector<Entry> m_entries;
    std::vector<Entry> m_streetPieces;
    /// The same few names recur in every address of a town, and folding them is slow.
    QHash<QString, QString> m_indexed;
    qint64 m_count = 0;
};

} // namespace mapkit
