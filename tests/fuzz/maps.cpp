// The map file reader, on a map file that the input stands for, and the decoder of its paths on the input itself.

#include "platform/mapkit/mapdata.h"
#include "platform/mapkit/mapformat.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QTemporaryDir folder;
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));

    // Encoding keeps points within the world, so only the shape of the paths survives exactly.
    const QVector<QPolygonF> paths = mapkit::format::decodePaths(bytes);
    const QVector<QPolygonF> again = mapkit::format::decodePaths(mapkit::format::encodePaths(paths));
    if (again.size() != paths.size())
        std::abort();
    for (int i = 0; i < paths.size(); ++i) {
        if (again[i].size() != paths[i].size())
            std::abort();
    }

    const QString fileName = folder.filePath("map.ctm1");
    {
        QFile file(fileName);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            std::abort();
    }
    const auto map = mapkit::MapData::open(fileName);
    if (!map)
        return 0;
    const QRectF extent = map->extent();
    for (const double scale : mapkit::format::bandScales) {
        for (const auto lettering : {mapkit::Lettering::With, mapkit::Lettering::Without})
            map->features(extent, scale + 1, lettering);
    }
    mapkit::Address house;
    house.building = "1";
    house.street = "Main Street";
    house.city = "Sampletown";
    map->findAddress(house, 5);
    mapkit::Address sight;
    sight.pointOfInterest = "a*";
    map->findAddress(sight, 5);
    map->addressAt(extent.center());
    return 0;
}
