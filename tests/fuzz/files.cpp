// The files that a user opens or that the workbench keeps: a device application project, a parameters file, a firmware
// package, a provisioning bundle and the list of remote radars. The first byte chooses which the rest is; whatever is
// unpacked must stay inside its folder.

#include "atelion/remote/remotedevices.h"
#include "atelion/remote/tcpaccess.h"
#include "platform/plexium/applicationservices.h"
#include "vornkit/apps/parameters/vornsettingsparser.h"
#include "vornkit/apps/project/projectfile.h"
#include "vornkit/core/firmware/firmwarepackage.h"
#include "vornkit/core/provisioning/provisioningbundle.h"
#include "vornkit/core/remote/vornremotedevice.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

namespace {

// Aborts in release builds too, where assert() may be compiled out, and the fuzzer keeps the input
// that led here.
void require(bool condition)
{
    if (!condition)
        std::abort();
}

/// Makes the remote radars that the list names.
class Factory : public QObject, public IDeviceFactory
{
    Q_OBJECT
    Q_INTERFACES(IDeviceFactory)

public:
    QObject *object() override { return this; }
    QString id() const override { return "fuzz.factory"; }
    QList<IDevice *> devices() const override { return {}; }
    void notify(const QString &) override {}
    void refresh() override {}
    bool isEnabled() const override { return true; }
    bool isAvailable() const override { return true; }
    QList<QVariantMap> remoteDeviceTypes() const override { return {}; }
    // The first argument goes unused: whatever the list gives there, the result is a
    // VornRemoteDevice with the given id.
    IDevice *createRemoteDevice(const QString &, const QString &id) override { return new VornRemoteDevice(this, id); }

signals:
    void deviceConnected(IDevice *device) override;
    void deviceDisconnected(IDevice *device) override;
    void deviceUpdated(IDevice *device) override;
};

// The values index the file names in the fuzz target and KindCount is the divisor for the first
// byte, so a new kind goes before KindCount and needs a name at the same place.
enum Kind { Project, Parameters, Firmware, Bundle, RemoteList, KindCount };

// Hidden and System are asked for so that dot files and broken links count as well.
QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // QApplication keeps references to argc and argv, so they must live as long as it does.
    static int argc = 1;
    static char name[] = "fuzz_files";
    static char *argv[] = {name, nullptr};
    // A remote radar makes widgets, which no one shows. The application is never deleted, as the offscreen platform
    // leaves parts behind when it ends.
    static const bool offscreen = qputenv("QT_QPA_PLATFORM", "offscreen");
    static const QApplication *const application = new QApplication(argc, argv);
    Q_UNUSED(offscreen);
    Q_UNUSED(application);
    static const QTemporaryDir scratch;
    static Factory *const factory = new Factory;
    static TcpAccess *const access = new TcpAccess;
    // A static initialiser runs once per process, so the pool gets each object once and not again
    // with every input.
    static const bool pooled = [] {
        PX::ApplicationServices::instance()->addObject(factory);
        PX::ApplicationServices::instance()->addObject(access);
        return true;
    }();
    Q_UNUSED(pooled);

    if (size == 0)
        return 0;
    // A first byte of 7 gives 7 % 5 = 2, Firmware. An input of one byte makes an empty file.
    const Kind kind = Kind(data[0] % KindCount);
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), int(size - 1));

    const QString folder = scratch.path() + "/work";
    // Leftovers of the previous input would otherwise be taken for files that this one wrote.
    QDir(folder).removeRecursively();
    require(QDir().mkpath(folder + "/out"));
    static constexpr const char *names[] = {"app.VornProject", "app.VornParameters", "image.VornFirmware",
                                            "radar.VornBundle", "remote-devices.xml"};
    const QString fileName = folder + '/' + names[kind];
    {
        // The block closes the file, so that all bytes are written out before a reader opens it.
        QFile file(fileName);
        require(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    }

    switch (kind) {
    case Project:
        if (auto project = ProjectFile::read(fileName)) {
            project->elements();
            for (const ProjectFileEntry &entry : project->entries())
                project->lists(entry.relativeFilename, Qt::CaseInsensitive);
            project->add(project->entryFor(folder + "/added.p"));
            QString error;
            project->write(&error);
            // What write() leaves in the file must still read as a project, with the added entry
            // in it or not.
            require(ProjectFile::read(fileName).has_value());
        }
        break;
    case Parameters: {
        VornSettingsParser parser;
        for (const QString &text : parser.load(fileName))
            parser.localise(text);
        break;
    }
    case Firmware:
        // Both platforms are tried on the same package, as the input cannot choose one.
        for (const char *platform : {"vornx", "dravo"})
            FirmwarePackage::extractImage(fileName, platform, folder + "/out");
        break;
    case Bundle:
        ProvisioningBundle::unpack(fileName, folder + "/out");
        break;
    case RemoteList: {
        RemoteDevices devices(fileName);
        devices.restore();
        break;
    }
    case KindCount:
        break;
    }

    // A project writes beside itself; nothing else leaves its folder.
    QStringList expected{"out", names[kind]};
    // A list set aside as damaged must be gone under its first name, so the new name replaces it
    // here.
    if (kind == RemoteList && QFile::exists(fileName + ".damaged"))
        expected = QStringList{"out", QString(names[kind]) + ".damaged"};
    // Checked one way only: what is there must be expected, but an expected file may be absent. An
    // archive entry "../x", unpacked into "out", would land here.
    for (const QString &entry : entriesOf(folder))
        require(expected.contains(entry) || kind == Project);
    // This holds for projects too. An entry "../../x" would land beside "work" and be found here.
    require(entriesOf(scratch.path()) == QStringList{"work"});
    return 0;
}

#include "files.moc"
