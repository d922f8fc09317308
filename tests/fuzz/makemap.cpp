// makemap on a small ".osm" extract: the extract is read and written into a map file as the program does, and the map
// that comes out is read back.

#include "platform/mapkit/makemap/addresswriter.h"
#include "platform/mapkit/makemap/extract.h"
#include "platform/mapkit/makemap/featurewriter.h"
#include "platform/mapkit/mapdata.h"
#include "platform/mapkit/mapformat.h"
#include "platform/mapkit/sqlite.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <stdexcept>

using namespace mapkit;

namespace {

/// False when makemap would refuse the extract.
bool writeMap(const QString &extract, const QString &fileName)
{
    try {
        sqlite::Database database(fileName, sqlite::Database::Mode::Write);
        database.execute("PRAGMA journal_mode = OFF; BEGIN;" + format::schema());
        FeatureWriter features(database);
        AddressWriter addresses(database);
        const QRectF extent = readExtract(
            extract,
            [&](const Element &element) {
                features.add(element);
                addresses.add(element);
            },
            [](int) {});
        features.finish();
        if (features.count() == 0)
            return false;
        addresses.finish();
        sqlite::Statement(database, "INSERT INTO extent VALUES (?, ?, ?, ?)")
            .run({extent.left(), extent.top(), extent.right(), extent.bottom()});
        database.execute("INSERT INTO address_words (address_words) VALUES ('optimize'); COMMIT");
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QTemporaryDir folder;
    const QString extract = folder.filePath("extract.osm");
    const QString map = folder.filePath("extract.ctm1");
    // As makemap does, the map is written into a file that is already there.
    QFile(map).open(QIODevice::WriteOnly | QIODevice::Truncate);
    {
        QFile file(extract);
        if (!file.open(QIODevice::WriteOnly)
            || file.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size))
            std::abort();
    }
    if (!writeMap(extract, map))
        return 0;

    const auto written = MapData::open(map);
    if (!written)
        std::abort();
    const QRectF extent = written->extent();
    for (const double scale : format::bandScales)
        written->features(extent, scale + 1, Lettering::With);
    Address street;
    street.street = "Main Street";
    written->findAddress(street, 5);
    written->addressAt(extent.center());
    return 0;
}
