#include "addressindex.h"

#include "mapformat.h"
#include "searchwords.h"

#include <QRegularExpression>

namespace mapkit {

namespace {

using format::Column;
using format::EntryKind;

/// In map units. Most points have an address within the first, where there are few to sort.
constexpr double vicinities[] = {10, 100, 1000};

/// The searches to try in turn, until one finds something.
enum class Strictness {
    WholeWords,
    /// "Mill Str" finds Mill Street.
    Beginnings,
    /// Extracts seldom tell the county or the country. What they do not tell does not rule a match out.
    UnknownsPass,
};

/// Words that one of the columns must hold: all of `words`, or all of one of the other readings.
struct Condition {
    QList<Column> columns;
    QStringList words;
    QList<QStringList> otherReadings = {};
};

/// A postcode may be typed without its space or dash, and a ZIP code with its four further digits.
Condition postcodeCondition(const QString &postcode)
{
    const QStringList words = searchWords(postcode);
    Condition condition = {{Column::Postcode}, words};
    if (words.size() > 1)
        condition.otherReadings.append(QStringList{words.join("")});
    static const QRegularExpression zipPlusFour(R"(^\d{5}$)");
    if (words.size() == 2 && zipPlusFour.match(words.first()).hasMatch() && words.last().size() == 4)
        condition.otherReadings.append(QStringList{words.first()});
    return condition;
}

Condition streetCondition(const QString &street)
{
    Condition condition = {{Column::Street}, searchWords(street)};
    if (const QStringList joined = joinedCompound(condition.words); !joined.isEmpty())
        condition.otherReadings.append(joined);
    return condition;
}

/// "Baltimore, MD": the region after the comma is one that extracts seldom tell.
QString withoutRegion(const QString &city)
{
    return city.section(',', 0, 0);
}

/// What is looked for, and where it must lie.
struct Search {
    QList<Condition> subject;
    QList<Condition> whereabouts;
};

QList<Condition> given(QList<Condition> conditions)
{
    conditions.erase(std::remove_if(conditions.begin(), conditions.end(),
                                    [](const Condition &condition) { return condition.words.isEmpty(); }),
                     conditions.end());
    return conditions;
}

Condition ofKind(EntryKind kind)
{
    return {{Column::Kind}, {QString::number(int(kind))}};
}

/// The readings of an address, the likeliest first.
QList<Search> searchesFor(const Address &address)
{
    const QList<Condition> premises = given({{{Column::Building}, buildingWords(address.building)},
                                             {{Column::Name}, searchWords(address.pointOfInterest)}});
    const QList<Condition> street = given({streetCondition(address.street)});
    const QList<Condition> areas = given({{{Column::Suburb}, searchWords(address.suburb)},
                                          {{Column::Suburb, Column::City}, searchWords(address.extra)},
                                          {{Column::City}, searchWords(withoutRegion(address.city))},
                                          {{Column::County}, searchWords(address.county)},
                                          {{Column::State}, searchWords(address.state)},
                                          {{Column::Country}, searchWords(address.country)}});
    const QList<Condition> postcode = given({postcodeCondition(address.postcode)});
    const QList<Condition> whereabouts = areas + postcode;

    if (!premises.isEmpty())
        return {{premises + street, whereabouts}};
    // Some addresses name a street that the extract does not draw.
    if (!street.isEmpty())
        return {{{street.first(), ofKind(EntryKind::Street)}, whereabouts}, {street, whereabouts}};
    if (whereabouts.isEmpty())
        return {};

    const Search streetsThere = {{whereabouts.first(), ofKind(EntryKind::Street)}, whereabouts.mid(1)};
    if (areas.isEmpty())
        return {streetsThere};
    const Search place = {{{{Column::Name}, areas.first().words}, ofKind(EntryKind::Place)}, whereabouts.mid(1)};
    return {place, streetsThere};
}

/// In the query language of FTS5. The words hold no quotation marks, so that within them they are plain text.
QString expression(const Condition &condition, bool beginnings, bool unknownPasses)
{
    const bool hasOtherForms =
        !condition.columns.contains(Column::Kind) && !condition.columns.contains(Column::Building);
    const auto allOf = [&](const QStringList &words) {
        QStringList terms;
        for (const QString &word : words) {
            QStringList forms;
            for (const QString &form : QStringList{word} + (hasOtherForms ? wordsLike(word) : QStringList())) {
                // House 1 is not the beginning of house 12.
                const bool mayGoOn = beginnings && !form.front().isDigit();
                forms.append('"' + form + (mayGoOn ? "\"*" : "\""));
            }
            terms.append(forms.size() == 1 ? forms.first() : '(' + forms.join(" OR ") + ')');
        }
        return '(' + terms.join(" AND ") + ')';
    };
    QStringList readings = {allOf(condition.words)};
    for (const QStringList &other : condition.otherReadings)
        readings.append(allOf(other));
    QString wanted = readings.join(" OR ");
    if (unknownPasses)
        wanted = QString("(%1) OR \"%2\"").arg(wanted, format::unknownWord);

    QStringList columns;
    for (const Column column : condition.columns)
        columns.append(format::columnNames[column]);
    return QString("{%1}: (%2)").arg(columns.join(' '), wanted);
}

QString expression(const Search &search, Strictness strictness)
{
    const bool beginnings = strictness != Strictness::WholeWords;
    QStringList parts;
    for (const Condition &condition : search.subject)
        parts.append(expression(condition, beginnings, false));
    for (const Condition &condition : search.whereabouts)
        parts.append(expression(condition, beginnings, strictness == Strictness::UnknownsPass));
    return parts.join(" AND ");
}

QString wordsFor(Column column, const Search &search)
{
    for (const Condition &condition : search.subject) {
        if (condition.columns.contains(column))
            return condition.words.join(' ');
    }
    return {};
}

} // namespace

AddressIndex::AddressIndex(sqlite::Database &database)
    : m_matches(database, R"(
        SELECT x, y FROM address_words JOIN addresses ON id = address_words.rowid WHERE address_words MATCH ?1
        ORDER BY ?2 NOT IN ('', street_words), ?3 NOT IN ('', name_words), addresses.kind, length(name_words), id
        LIMIT ?4)")
    , m_nearest(database, R"(
        SELECT text FROM address_points JOIN addresses USING (id)
        WHERE east >= ?1 - ?3 AND west <= ?1 + ?3 AND north >= ?2 - ?3 AND south <= ?2 + ?3
            AND (x - ?1) * (x - ?1) + (y - ?2) * (y - ?2) <= ?3 * ?3
        ORDER BY (x - ?1) * (x - ?1) + (y - ?2) * (y - ?2), kind LIMIT 1)")
{}

QPolygonF AddressIndex::find(const Address &address, int maxResults)
{
    QPolygonF positions = findFirst(address, maxResults);
    // A wrong postcode still finds the street's matches, after those that have the postcode.
    Address anywhere = address;
    anywhere.postcode.clear();
    if (!searchWords(address.postcode).isEmpty() && positions.size() < maxResults) {
        for (const QPointF &position : findFirst(anywhere, maxResults)) {
            if (positions.size() < maxResults && !positions.contains(position))
                positions.append(position);
        }
    }
    return positions;
}

QPolygonF AddressIndex::findFirst(const Address &address, int maxResults)
{
    QPolygonF positions;
    for (const Search &search : searchesFor(address)) {
        for (const auto strictness : {Strictness::WholeWords, Strictness::Beginnings, Strictness::UnknownsPass}) {
            m_matches.bind({expression(search, strictness), wordsFor(Column::Street, search),
                            wordsFor(Column::Name, search), std::max(maxResults, 0)});
            while (m_matches.next())
                positions.append({m_matches.real(0), m_matches.real(1)});
            if (!positions.isEmpty())
                return positions;
        }
    }
    return positions;
}

QString AddressIndex::textAt(const QPointF &point)
{
    for (const double radius : vicinities) {
        m_nearest.bind({point.x(), point.y(), radius});
        if (m_nearest.next())
            return m_nearest.text(0);
    }
    return {};
}

} // namespace mapkit
