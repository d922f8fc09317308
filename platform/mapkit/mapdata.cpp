#include "mapdata.h"

#include "addressindex.h"
#include "logging.h"
#include "mapformat.h"

#include <QFileInfo>
#include <QtEndian>

namespace mapkit {

namespace {

constexpr int sqliteHeaderSize = 100;

sqlite::Database openMap(const QString &fileName)
{
    if (!QFileInfo(fileName).isFile())
        throw std::runtime_error("the file is missing");
    // SQLite trusts the size of the file where it is less than its header says, so the header is read here.
    QFile file(fileName);
    const QByteArray header = file.open(QIODevice::ReadOnly) ? file.read(sqliteHeaderSize) : QByteArray();
    if (header.size() == sqliteHeaderSize && header.startsWith("SQLite format 3")) {
        const qint64 pageSize = qFromBigEndian<quint16>(header.constData() + 16);
        const qint64 pageCount = qFromBigEndian<quint32>(header.constData() + 28);
        if ((pageSize == 1 ? 65536 : pageSize) * pageCount != file.size())
            throw std::runtime_error("the file is cut short");
    }
    sqlite::Database database(fileName, sqlite::Database::Mode::Read);
    if (database.integer("PRAGMA application_id") != format::applicationId
        || database.integer("PRAGMA user_version") != format::version)
        throw std::runtime_error("not a map file of this version");
    if (database.integer("PRAGMA page_count") * database.integer("PRAGMA page_size") != QFileInfo(fileName).size())
        throw std::runtime_error("the file is cut short");
    return database;
}

QRectF readExtent(sqlite::Database &database)
{
    sqlite::Statement query(database, "SELECT west, south, east, north FROM extent");
    if (!query.next())
        throw std::runtime_error("the map has no extent");
    return {QPointF(query.real(0), query.real(1)), QPointF(query.real(2), query.real(3))};
}

} // namespace

struct MapData::Private {
    explicit Private(const QString &fileName)
        : database(openMap(fileName))
        , extent(readExtent(database))
        , addresses(database)
    {
        const QString sql = R"(
            SELECT layer, shape, rank, kind, name, paths FROM %1 JOIN features USING (id)
            WHERE east >= ? AND west <= ? AND north >= ? AND south <= ? AND (? >> layer) & 1 ORDER BY rank, id)";
        for (int band = 0; band < format::bandCount; ++band)
            bandQueries.emplace_back(database, sql.arg(format::bandTable(band)));
    }

    /// The reader's result, or nothing when it throws.
    template <typename Reader>
    auto attempt(Reader reader) -> std::optional<decltype(reader())>
    {
        try {
            return reader();
        } catch (const std::runtime_error &error) {
            qCDebug(mapkitLog) << "MapData: cannot read the map:" << error.what();
            damaged();
            return {};
        }
    }

    void damaged()
    {
        if (const auto handler = std::exchange(onDamage, nullptr))
            handler();
        isDamaged = true;
    }

    sqlite::Database database;
    QRectF extent;
    AddressIndex addresses;
    std::vector<sqlite::Statement> bandQueries;
    bool isDamaged = false;
    std::function<void()> onDamage;
};

MapData::MapData(const QString &fileName)
    : d(std::make_unique<Private>(fileName))
{}

MapData::~MapData() = default;

std::shared_ptr<MapData> MapData::open(const QString &fileName, QString *reason)
{
    try {
        return std::shared_ptr<MapData>(new MapData(fileName));
    } catch (const std::runtime_error &error) {
        qCDebug(mapkitLog) << "MapData: cannot open the map:" << error.what();
        if (reason)
            *reason = QString::fromUtf8(error.what());
        return nullptr;
    }
}

void MapData::setDamageHandler(std::function<void()> handler)
{
    if (d->isDamaged)
        handler();
    else
        d->onDamage = std::move(handler);
}

QRectF MapData::extent() const
{
    return d->extent;
}

std::optional<std::vector<Feature>> MapData::features(const QRectF &box, double scale, Lettering lettering,
                                                      const std::function<bool(Layer)> &wanted)
{
    // A bit for each layer wanted; a layer that this kit does not know finds no bit.
    qint64 layers = 0;
    for (int layer = 0; layer < int(layerNames.size()); ++layer) {
        if ((lettering == Lettering::With || !isLettering(Layer(layer))) && (!wanted || wanted(Layer(layer))))
            layers |= qint64(1) << layer;
    }
    sqlite::Statement &query = d->bandQueries[format::bandAt(scale)];
    std::vector<Feature> features;
    d->attempt([&] {
        query.bind({box.left(), box.right(), box.top(), box.bottom(), layers});
        while (query.next()) {
            QVector<QPolygonF> paths = format::decodePaths(query.blob(5));
            if (!paths.isEmpty())
                features.push_back({Layer(query.integer(0)), Shape(query.integer(1)), int(query.integer(2)),
                                    query.text(3), query.text(4), std::move(paths)});
        }
        return true;
    });
    return features;
}

std::optional<QPolygonF> MapData::findAddress(const Address &address, int maxResults)
{
    return d->attempt([&] { return d->addresses.find(address, maxResults); });
}

std::optional<QString> MapData::addressAt(const QPointF &point)
{
    return d->attempt([&] { return d->addresses.textAt(point); });
}

} // namespace mapkit
