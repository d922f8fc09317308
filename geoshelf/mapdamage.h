#pragma once

#include <QString>

class QWidget;

namespace mapkit {
class MapData;
}

/// Tells the user, once for each map file while the workbench runs, that the file turned out to be damaged. On the
/// GUI thread.
namespace geoshelf {

/// From the first damaged read of the map on, the message is shown over the view's window, after the read.
void tellOfDamage(mapkit::MapData &map, const QString &fileName, QWidget *view);

/// Why the map named in the settings gives no view, for the settings page; empty when it opens.
QString whyMapDoesNotOpen();

} // namespace geoshelf
