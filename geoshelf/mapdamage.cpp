/*
 * Turns damage in a map file, or a failure to open it, into words for the user. One function puts
 * a handler on the map, which opens a message box later; the other tries the current map and
 * returns the reason as text.
 */
#include "mapdamage.h"

#include "mapsettings.h"
#include "platform/mapkit/mapdata.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QSet>
#include <QTimer>

namespace geoshelf {

void tellOfDamage(mapkit::MapData &map, const QString &fileName, QWidget *view)
{
    map.setDamageHandler([fileName, view = QPointer<QWidget>(view)] {
        // Shared by the handlers of different views, so two views of one file give one message.
        static QSet<QString> told;
        if (!view || told.contains(fileName))
            return;
        // Noted before the timer fires, so more damage found in the same paint queues no second
        // message.
        told.insert(fileName);
        // The damage is found while the view paints, where no window may open.
        QTimer::singleShot(0, view, [fileName, view] {
            // The view is the timer's context, so this does not run once the view is destroyed.
            const QString text =
                QCoreApplication::translate("OfflineMapView", "The map file %1 is damaged. The parts of the map that "
                                                              "can be read are shown; make the file again with "
                                                              "makemap.")
                    .arg(QFileInfo(fileName).fileName());
            auto *box = new QMessageBox(QMessageBox::Warning, QCoreApplication::translate("OfflineMapView", "Map"),
                                        text, QMessageBox::Ok, view->window());
            // open() returns at once, so the box has to delete itself when it is closed.
            box->setAttribute(Qt::WA_DeleteOnClose);
            box->open();
        });
    });
}

QString whyMapDoesNotOpen()
{
    const QString fileName = currentMap();
    if (fileName.isEmpty())
        return QCoreApplication::translate("ConfigurationWidget", "No map file: make one with makemap.");
    QString reason;
    // The map is opened just for the reason, and closed again at once.
    if (mapkit::MapData::open(fileName, &reason))
        return {};
    return QCoreApplication::translate("ConfigurationWidget", "The map %1 cannot be opened: %2.")
        .arg(QFileInfo(fileName).fileName(), reason);
}

} // namespace geoshelf
