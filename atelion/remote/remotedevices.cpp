/*
 * Keeps the list of remote radars and mirrors it in an XML file. restore() has each entry's device
 * made by the factory that the entry names, and keeps the entries that could not be made into
 * devices. add(), noteChange() and remove() tell the listeners and then write the whole file anew,
 * with those kept entries included.
 */
#include "remotedevices.h"

#include "interfaces/icommschannel.h"
#include "interfaces/iremotedevice.h"
#include "interfaces/notice.h"
#include "platform/files/replacefile.h"
#include "platform/plexium/applicationservices.h"

#include <QDir>
#include <QDomDocument>
#include <QTimer>

namespace {

constexpr char rootTag[] = "remoteDevices";
constexpr char deviceTag[] = "device";

/// Under its saved identifier, which its database record is kept by. Null when its factory is not in the pool.
std::unique_ptr<QObject> recreateDevice(const QDomElement &element)
{
    for (IDeviceFactory *factory : PX::getObjects<IDeviceFactory>()) {
        if (factory->id() != element.attribute("factoryId"))
            continue;
        // When the factory gives no device, the search goes on, and the entry is finally kept as a
        // foreign one.
        if (IDevice *device = factory->createRemoteDevice(element.attribute("type"), element.attribute("id"))) {
            device->load(element);
            return std::unique_ptr<QObject>(device->object());
        }
    }
    return nullptr;
}

} // namespace

struct RemoteDevices::Private {
    QString fileName;
    QList<IRemoteDevice *> listed;
    // Owns the devices, including those that were removed from the list, so pointers that others
    // still hold stay valid until this object is destroyed.
    std::vector<std::unique_ptr<QObject>> everListed;
    /// The entries of components that are not loaded, which must survive this run.
    QList<QDomElement> foreignEntries;
    // The document that the foreign entries belong to.
    QDomDocument restored;
};

RemoteDevices::RemoteDevices(const QString &fileName)
    : d(std::make_unique<Private>())
{
    d->fileName = fileName;
}

RemoteDevices::~RemoteDevices() = default;

void RemoteDevices::restore()
{
    QFile file(d->fileName);
    // No file means an empty list, which is no reason for a warning.
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly) || !d->restored.setContent(&file)
        || d->restored.documentElement().tagName() != rootTag) {
        // Moves the unreadable file away, so that the next save() does not write over it. An
        // earlier copy is removed first, since rename() does not overwrite. After a successful
        // rename, file.fileName() gives the new name, which the warning then shows.
        const QString setAside = d->fileName + ".damaged";
        QFile::remove(setAside);
        file.rename(setAside);
        warn(tr("The list of remote radars could not be read. It has been kept as %1.").arg(file.fileName()));
        return;
    }
    const QDomElement root = d->restored.documentElement();
    for (auto entry = root.firstChildElement(deviceTag); !entry.isNull(); entry = entry.nextSiblingElement(deviceTag)) {
        // Uses list() and not add(), because a save in the middle of the loop would write a file
        // without the entries that are still to be read.
        if (auto device = recreateDevice(entry))
            list(std::move(device));
        else
            d->foreignEntries.append(entry);
    }
}

QList<IRemoteDevice *> RemoteDevices::remoteDevices() const
{
    return d->listed;
}

QList<IDevice *> RemoteDevices::devices() const
{
    return {d->listed.begin(), d->listed.end()};
}

void RemoteDevices::add(std::unique_ptr<QObject> device)
{
    list(std::move(device));
    save();
}

void RemoteDevices::noteChange(IRemoteDevice *device)
{
    emit deviceUpdated(device);
    save();
}

void RemoteDevices::remove(IRemoteDevice *device)
{
    // Off the list before the channel closes, so that listeners who ask for the devices during
    // close() or the signal no longer find this one.
    d->listed.removeOne(device);
    if (ICommsChannel *channel = device->commsChannel())
        channel->close();
    emit deviceDisconnected(device);
    save();
}

void RemoteDevices::list(std::unique_ptr<QObject> device)
{
    // The pointer must be taken before the next line moves the device away. The device is both
    // listed and owned by the time the signal goes out.
    d->listed.append(qobject_cast<IRemoteDevice *>(device.get()));
    d->everListed.push_back(std::move(device));
    emit deviceConnected(d->listed.last());
}

void RemoteDevices::save()
{
    QDomDocument document;
    QDomElement root = document.appendChild(document.createElement(rootTag)).toElement();
    for (IRemoteDevice *device : std::as_const(d->listed))
        device->save(root);
    // A deep copy goes into the new document, and the original stays where it is for the next
    // save(). Foreign entries end up after the listed devices, whatever their former place.
    for (const QDomElement &entry : std::as_const(d->foreignEntries))
        root.appendChild(document.importNode(entry, true));

    // Creates the folder if it is not there yet, as may be the case at the first save.
    QDir().mkpath(QFileInfo(d->fileName).path());
    if (QString error; !replaceFile(d->fileName, document.toByteArray(2), &error))
        warn(tr("The list of remote radars could not be saved as %1.\n\n%2").arg(d->fileName, error));
}

void RemoteDevices::warn(const QString &text)
{
    // Queued, because at start-up the window is not there yet.
    QTimer::singleShot(0, this, [text] { showNotice(QMessageBox::Warning, tr("Remote Radars"), text); });
}
