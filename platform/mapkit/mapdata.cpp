/*
 * Opens a map file, refuses one that is incomplete or of another format, and answers queries for
 * features and addresses from it. features() works out the zoom band and the layers, then answers
 * from what readAhead() kept or runs the prepared query of that band. These reads and the address
 * searches go through attempt(), which turns a thrown error into an empty result and marks the
 * file as damaged. The owner learns of that through the damage handler.
 */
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
    // A file that cannot be opened here leaves the header empty, and the judgement to SQLite
    // below.
    const QByteArray header = file.open(QIODevice::ReadOnly) ? file.read(sqliteHeaderSize) : QByteArray();
    if (header.size() == sqliteHeaderSize && header.startsWith("SQLite format 3")) {
        // Both numbers are big-endian, and a page size of 1 stands for 65536. A header that tells
        // of 250 pages of 4096 bytes asks for a file of exactly 1024000 bytes.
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
    // South becomes top() and north bottom(), as south is the smaller y. read() counts on the same
    // when it binds a box.
    return {QPointF(query.real(0), query.real(1)), QPointF(query.real(2), query.real(3))};
}

/// A bit for each layer wanted; a layer that this kit does not know finds no bit.
qint64 layerBits(Lettering lettering, const std::function<bool(Layer)> &wanted)
{
    // Layers 0 and 3 give 1 + 8 = 9. The query shifts this right by a feature's layer and looks at
    // the last bit.
    qint64 layers = 0;
    for (int layer = 0; layer < int(layerNames.size()); ++layer) {
        if ((lettering == Lettering::With || !isLettering(Layer(layer))) && (!wanted || wanted(Layer(layer))))
            layers |= qint64(1) << layer;
    }
    return layers;
}

} // namespace

struct MapData::Private {
    /// What one query found, with the box of each feature in the index, in the order of drawing.
    struct Found {
        QRectF box;
        int band = 0;
        qint64 layers = 0;
        std::vector<Feature> features;
        /// West, east, south and north, as the index holds them.
        std::vector<std::array<double, 4>> bounds;
        /// False where the file turned out to be damaged.
        bool whole = false;
    };

    explicit Private(const QString &fileName)
        : database(openMap(fileName))
        , extent(readExtent(database))
        , addresses(database)
    {
        // A table name cannot be bound as a value, so each band has a statement of its own, at the
        // band's index. The id settles equal ranks, which keeps the order the same from read to
        // read.
        const QString sql = R"(
            SELECT layer, shape, rank, kind, name, paths, west, east, south, north FROM %1 JOIN features USING (id)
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
            // Only the log gets the cause; callers see an empty result.
            qCDebug(mapkitLog) << "MapData: cannot read the map:" << error.what();
            damaged();
            return {};
        }
    }

    /// Where the file is damaged, what could be read before the damage.
    Found read(const QRectF &box, int band, qint64 layers)
    {
        Found found{box, band, layers, {}, {}};
        sqlite::Statement &query = bandQueries[band];
        // `found` lives outside the reader, so the features gathered before an error survive it
        // while `whole` stays false.
        found.whole =
            attempt([&] {
                query.bind({box.left(), box.right(), box.top(), box.bottom(), layers});
                while (query.next()) {
                    // Paths that do not decode cost only their own feature: the read goes on and
                    // still counts as whole.
                    QVector<QPolygonF> paths = format::decodePaths(query.blob(5));
                    if (paths.isEmpty())
                        continue;
                    found.features.push_back({Layer(query.integer(0)), Shape(query.integer(1)), int(query.integer(2)),
                                              query.text(3), query.text(4), std::move(paths)});
                    // The index holds 32-bit floats rounded outwards, so the box is kept as read
                    // and not worked out from the paths. Each entry belongs to the feature at the
                    // same index.
                    found.bounds.push_back({query.real(6), query.real(7), query.real(8), query.real(9)});
                }
                return true;
            }).has_value();
        return found;
    }

    void damaged()
    {
        // Taken out before it is called, so that a read failing within the handler does not call
        // it again.
        if (const auto handler = std::exchange(onDamage, nullptr))
            handler();
        isDamaged = true;
    }

    // Stands first because members are built in this order and destroyed in reverse: the extent,
    // the address index and the statements are all made from the database.
    sqlite::Database database;
    QRectF extent;
    AddressIndex addresses;
    std::vector<sqlite::Statement> bandQueries;
    std::optional<Found> ahead;
    bool isDamaged = false;
    std::function<void()> onDamage;
};

MapData::MapData(const QString &fileName)
    : d(std::make_unique<Private>(fileName))
{}

// Defined here because unique_ptr can delete Private only where the type is complete.
MapData::~MapData() = default;

std::shared_ptr<MapData> MapData::open(const QString &fileName, QString *reason)
{
    try {
        // The constructor is private, which std::make_shared could not reach.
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
    // Damage found before this call is reported at once, and the handler is not kept.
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
    const int band = format::bandAt(scale);
    const qint64 layers = layerBits(lettering, wanted);
    const std::optional<Private::Found> &ahead = d->ahead;
    // The scales themselves may differ as long as the band is the same: 12 and 20 both fall in
    // band 2.
    if (!ahead || ahead->band != band || ahead->layers != layers || !ahead->box.contains(box))
        return std::move(d->read(box, band, layers).features);

    // The same test as the query's, on the same numbers, so the same features in the same order.
    std::vector<Feature> features;
    for (std::size_t index = 0; index < ahead->features.size(); ++index) {
        const auto [west, east, south, north] = ahead->bounds[index];
        if (east >= box.left() && west <= box.right() && north >= box.top() && south <= box.bottom())
            features.push_back(ahead->features[index]);
    }
    return features;
}

void MapData::readAhead(const QRectF &box, double scale, Lettering lettering, const std::function<bool(Layer)> &wanted)
{
    // Dropped first, so that the old result neither takes up memory beside the new one nor
    // outlives a failed read.
    d->ahead.reset();
    // A damaged file is read anew each time.
    if (Private::Found found = d->read(box, format::bandAt(scale), layerBits(lettering, wanted)); found.whole)
        d->ahead = std::move(found);
}

std::optional<QPolygonF> MapData::findAddress(const Address &address, int maxResults)
{
    // Without a value only when find() throws; what it returns for no match is passed on as it is.
    return d->attempt([&] { return d->addresses.find(address, maxResults); });
}

std::optional<QString> MapData::addressAt(const QPointF &point)
{
    return d->attempt([&] { return d->addresses.textAt(point); });
}

} // namespace mapkit
