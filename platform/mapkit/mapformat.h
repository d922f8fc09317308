#pragma once

#include <QPolygonF>
#include <QString>

#include <array>

/// A map file is one SQLite database. This is what its writer and its readers agree on.
namespace mapkit::format {

inline constexpr int applicationId = 0x4d41504b;
inline constexpr int version = 1;

/// Each zoom band has an R*Tree of its own over the features that show in it, thinned to suit its scales.
enum Band { StreetBand, QuarterBand, TownBand, DistrictBand, RegionBand, CountryBand };
/// The closest scale of each band, in map units per pixel.
inline constexpr std::array bandScales = {0.0, 3.5, 10.0, 28.0, 80.0, 320.0};
inline constexpr int bandCount = bandScales.size();

int bandAt(double scale);
QString bandTable(int band);

/// What a row of `addresses` stands for. A sight is a point of interest that the map draws, a minor one is not
/// drawn. Among equal matches the earlier kind is listed first.
enum class EntryKind { House, Sight, Minor, Street, Place };

/// The columns of `address_words`, which hold searchWords().
enum Column { Building, Name, Street, Suburb, City, County, State, Country, Postcode, Kind, ColumnCount };
inline constexpr std::array<const char *, ColumnCount> columnNames = {
    "building", "name", "street", "suburb", "city", "county", "state", "country", "postcode", "kind"};
/// The names, with commas between them.
QString columnList();

/// Stands in the columns from Suburb on where the extract tells nothing.
inline constexpr char unknownWord[] = "0unknown0";

/// The statements that create the tables.
QString schema();

/// Each path is its number of points and then their coordinates in centimetres, all as little-endian 32-bit integers.
QByteArray encodePaths(const QVector<QPolygonF> &paths);
/// Empty when the bytes are damaged.
QVector<QPolygonF> decodePaths(const QByteArray &bytes);

} // namespace mapkit::format
