/*
 * Turns tagged elements into rows of three tables: the address with its text, its point and its
 * search words. While elements come in through add, they are only sorted into entries and street
 * pieces, and places also feed the gazetteer. The writing waits for finish, because the towns and
 * suburbs around a position are known only when every place has been added. The rows of one
 * address share one running number.
 */
#include "addresswriter.h"

#include "paths.h"
#include "platform/mapkit/searchwords.h"
#include "tagrules.h"

#include <QRegularExpression>

namespace mapkit {

using format::Column;
using format::EntryKind;

/// "23-25" holds 24 as well. Longer ranges are those of a whole block, whose numbers are not all its own.
static QStringList numbersWithin(const QString &number)
{
    constexpr int longestRange = 50;
    static const QRegularExpression range(R"(^\s*(\d+)\s*[-–]\s*(\d+)\s*$)");
    const QRegularExpressionMatch match = range.match(number);
    const int first = match.captured(1).toInt();
    const int last = match.captured(2).toInt();
    QStringList numbers;
    // The ends are left out: "10-14" gives 11, 12 and 13, odd and even alike, while "10-70" spans
    // 60 and gives nothing.
    if (match.hasMatch() && first < last && last - first <= longestRange) {
        for (int within = first + 1; within < last; ++within)
            numbers.append(QString::number(within));
    }
    return numbers;
}

static QString joinedBy(const char *separator, QStringList parts)
{
    // Empty parts would leave stray separators, and a name that equals the building's name would
    // show twice.
    parts.removeAll({});
    parts.removeDuplicates();
    return parts.join(separator);
}

// The words row takes the row number and then one value for each column, so write must append them
// in column order. The point statement uses each coordinate twice, so x and y are passed once.
AddressWriter::AddressWriter(sqlite::Database &database)
    : m_insertAddress(database, "INSERT INTO addresses VALUES (?, ?, ?, ?, ?, ?, ?)")
    , m_insertPoint(database, "INSERT INTO address_points VALUES (?1, ?2, ?2, ?3, ?3)")
    , m_insertWords(database, QString("INSERT INTO address_words (rowid, %1) VALUES (?%2)")
                                  .arg(format::columnList(), QString(", ?").repeated(Column::ColumnCount)))
{}

void AddressWriter::add(const Element &element)
{
    if (m_gazetteer.add(element)) {
        m_entries.push_back({EntryKind::Place, element.centre(), element.name()});
    } else if (element.shape != Shape::Line) {
        addPremises(element);
    } else if (!element.name().isEmpty() && ruleFor(Layer::Roads, element.tags)) {
        // Only the length of the first path counts, which finish compares to choose the piece that
        // stands for the street.
        m_streetPieces.push_back({.kind = EntryKind::Street,
                                  .position = element.centre(),
                                  .street = element.name(),
                                  .length = lengthOf(element.parts.first().first())});
    }
}

void AddressWriter::addPremises(const Element &element)
{
    const Tags &tags = element.tags;
    const bool isSight = ruleFor(Layer::Sights, tags);
    Entry entry = {.kind = isSight ? EntryKind::Sight : EntryKind::Minor,
                   .position = element.centre(),
                   .name = isSight || isOfInterest(tags) ? element.name() : QString(),
                   .number = tags.value("addr:housenumber"),
                   .buildingName = tags.value("addr:housename", tags.contains("building") ? element.name() : QString()),
                   .street = tags.value("addr:street", tags.value("addr:place")),
                   .suburb = tags.value("addr:suburb"),
                   .city = tags.value("addr:city"),
                   .postcode = tags.value("addr:postcode")};
    // Where shops share the address of their building, the building is what the address names.
    const bool isBuilding = element.shape == Shape::Area && tags.contains("building") && !entry.number.isEmpty();
    if (entry.name.isEmpty() || isBuilding)
        entry.kind = EntryKind::House;
    // A street or postcode alone does not make an entry; it needs a name, a number or a building
    // name.
    if (!(entry.name + entry.number + entry.buildingName).isEmpty())
        m_entries.push_back(entry);
}

void AddressWriter::finish()
{
    // A street is listed once for each town, at its longest piece, and shares the postal address of its houses.
    using StreetInTown = std::pair<QString, QString>;
    // The pointers lead into m_entries, which must not grow while they are in use.
    std::map<StreetInTown, const Entry *> houses;
    for (const Entry &entry : m_entries) {
        const Gazetteer::Names names = m_gazetteer.surroundings(entry.position);
        write(entry, names);
        // The first house with a postcode stands for its street. The key takes the town from the
        // gazetteer, not from the tags, so that it matches the key of the street pieces below.
        if (!entry.postcode.isEmpty())
            houses.emplace(StreetInTown(entry.street, names[Column::City].value(0)), &entry);
    }

    std::map<StreetInTown, Entry> streets;
    for (const Entry &piece : m_streetPieces) {
        Entry &longest = streets[{piece.street, m_gazetteer.surroundings(piece.position)[Column::City].value(0)}];
        // A new entry starts with length 0, so a piece of length 0 must also replace it, or the
        // street would be written blank.
        if (piece.length >= longest.length)
            longest = piece;
    }
    for (auto &[key, street] : streets) {
        if (const auto house = houses.find(key); house != houses.end()) {
            street.city = house->second->city;
            street.postcode = house->second->postcode;
        }
        write(street, m_gazetteer.surroundings(street.position));
    }
}

void AddressWriter::write(const Entry &entry, Gazetteer::Names names)
{
    const QString city = entry.city.isEmpty() ? names[Column::City].value(0) : entry.city;
    // For example, "Bakery", "High Street", "5", "1234" and "Town" give "Bakery, High Street 5,
    // 1234 Town".
    const QString text = joinedBy(", ", {entry.name, entry.buildingName, joinedBy(" ", {entry.street, entry.number}),
                                         joinedBy(" ", {entry.postcode, city})});
    // The count is raised here, before the other two inserts use it as the same row number.
    m_insertAddress.run({++m_count, int(entry.kind), entry.position.x(), entry.position.y(), text,
                         indexed({entry.name}), indexed({entry.street})});
    m_insertPoint.run({m_count, entry.position.x(), entry.position.y()});

    // This column is replaced, while those below add the entry's own words to the names of its
    // surroundings.
    names[Column::Building] =
        QStringList{buildingWords(entry.number).join(' '), numbersWithin(entry.number).join(' '), entry.buildingName};
    names[Column::Name] += entry.name;
    names[Column::Street] += entry.street;
    names[Column::Street] += joinedCompound(searchWords(entry.street)).join(' ');
    names[Column::Suburb] += entry.suburb;
    names[Column::City] += entry.city;
    names[Column::Postcode] += entry.postcode;
    names[Column::Postcode] += searchWords(entry.postcode).join("");
    names[Column::Kind] += QString::number(int(entry.kind));
    QVariantList row = {m_count};
    for (int column = 0; column < Column::ColumnCount; ++column) {
        const QString words = indexed(names[column]);
        const bool tellsWhere = column >= Column::Suburb;
        // The order of the columns matters here: from Suburb on, an empty one gets the placeholder
        // word, while those before it stay empty.
        row.append(words.isEmpty() && tellsWhere ? QString(format::unknownWord) : words);
    }
    m_insertWords.run(row);
}

QString AddressWriter::indexed(const QStringList &names)
{
    // The joined text is the key, so lists that join to the same text share one result.
    const QString text = names.join(' ');
    if (!m_indexed.contains(text))
        m_indexed.insert(text, searchWords(text).join(' '));
    return m_indexed.value(text);
}

} // namespace mapkit
