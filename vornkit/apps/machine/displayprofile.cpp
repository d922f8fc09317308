/*
 * Turns a program's text into brightness points and looks up the brightness between them.
 */
#include "displayprofile.h"

#include "platform/amx/types.h"

namespace {

constexpr int mostPoints = 16;

} // namespace

DisplayProfile parseDisplayProfile(const QByteArray &text)
{
    const QByteArrayList pieces = text.split(',');
    DisplayProfile profile;
    for (int x = 0; x + 1 < pieces.size() && profile.size() < mostPoints; x += 2)
        profile.append({amx_LeadingNumber(pieces[x].constData()), amx_LeadingNumber(pieces[x + 1].constData())});
    return profile;
}

std::optional<double> brightnessAt(const DisplayProfile &profile, double lightLevel)
{
    const auto above = std::find_if(profile.begin(), profile.end(),
                                    [lightLevel](const QPointF &point) { return point.x() >= lightLevel; });
    // Also covers the empty profile, and has to come before std::prev, which needs a predecessor.
    if (above == profile.begin())
        return std::nullopt;
    const QPointF below = *std::prev(above);
    if (above == profile.end())
        return below.y();
    // The point below lies under lightLevel and the one above does not, so the divisor is
    // positive. Between (0, 0.2) and (100, 1), level 50 gives 0.6.
    return below.y() + (above->y() - below.y()) * (lightLevel - below.x()) / (above->x() - below.x());
}
