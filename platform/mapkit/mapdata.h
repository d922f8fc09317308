#pragma once

#include "platform/mapkit/address.h"
#include "platform/mapkit/feature.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace mapkit {

/// A map file, open for reading on one thread. All positions are in map units; a result is empty when the file turns
/// out to be damaged.
class MapData
{
public:
    /// Null when the file is missing, cut short or not a map; the reason then says which, in a few words.
    static std::shared_ptr<MapData> open(const QString &fileName, QString *reason = nullptr);
    ~MapData();

    /// Called once, when a read first finds the file damaged.
    void setDamageHandler(std::function<void()> handler);

    QRectF extent() const;
    /// What shows within the box at that scale, in the order of drawing; where the file is damaged, what could be
    /// read before the damage.
    /// Only the layers that `wanted` names are read, when it is given.
    std::optional<std::vector<Feature>> features(const QRectF &box, double scale, Lettering lettering,
                                                 const std::function<bool(Layer)> &wanted = {});
    /// Reads now what features() is soon to be asked for within the box, so that it answers from memory then. Only
    /// the last box read ahead is kept.
    void readAhead(const QRectF &box, double scale, Lettering lettering, const std::function<bool(Layer)> &wanted = {});
    /// The best match comes first.
    std::optional<QPolygonF> findAddress(const Address &address, int maxResults);
    std::optional<QString> addressAt(const QPointF &point);

private:
    explicit MapData(const QString &fileName);

    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace mapkit
