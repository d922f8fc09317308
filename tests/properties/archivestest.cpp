/*
 * Feeds intact, damaged and oversized zip archives to FirmwarePackage::extractImage and
 * ProvisioningBundle::unpack, and checks the files or the error that come back. Archives are built
 * in memory by zipped() and put on disk by stored(). They are stored uncompressed by default, so a
 * test can replace bytes in them and leave the old checksum behind. Both functions return a
 * variant, which failsWith() compares with an expected error. The parser registered in
 * initTestCase serves the bundles, whose parameters files become translations.
 */
#include "archives.h"
#include "platform/plexium/applicationservices.h"
#include "tests/support/fulldisk.h"
#include "tests/support/randombytes.h"
#include "tests/support/testmain.h"
#include "vornkit/apps/parameters/vornsettingsparser.h"
#include "vornkit/core/firmware/firmwarecrc.h"
#include "vornkit/core/firmware/firmwarepackage.h"
#include "vornkit/core/provisioning/provisioningbundle.h"
#include "vornkit/core/tempdir.h"
#include "vornkit/core/zipentry.h"

Q_DECLARE_METATYPE(FirmwarePackage::Error)
Q_DECLARE_METATYPE(ProvisioningBundle::Error)

namespace {

// Unpacks into two translations, de and the ever-present en.
const QByteArray parameters = "<map><description locale='de'>Hallo</description></map>";

// Asks for the type first, because std::get would throw on a result that holds a success.
template <typename Error, typename Result>
bool failsWith(const Result &result, Error error)
{
    return std::holds_alternative<Error>(result) && std::get<Error>(result) == error;
}

} // namespace

class ArchivesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { PX::ApplicationServices::instance()->addObject(&m_parser); }
    void scratchFolderGoesWithItsContentsButFollowsNoLink();
    void crcIsThatOfTheBootLoader();
    void packageGivesTheImageOfThePlatform();
    void badPackageIsRefused_data();
    void badPackageIsRefused();
    void bundleGivesItsFilesAndTranslations();
    void bundleNamesThatCannotBeReadAreSkipped();
    void badBundleIsRefused_data();
    void badBundleIsRefused();
    void fullDiskIsNoticed();
    void damageNeverYieldsOtherBytes();

private:
    // Every call overwrites the same file, so an earlier path shows the new bytes. Use one archive
    // before storing the next.
    QString stored(const QByteArray &bytes) const
    {
        writeFile(m_files.filePath("file"), bytes);
        return m_files.filePath("file");
    }

    VornSettingsParser m_parser;
    QTemporaryDir m_files;
};

void ArchivesTest::scratchFolderGoesWithItsContentsButFollowsNoLink()
{
    const QString outsider = stored("kept");
    QString path;
    {
        const TempDir folder;
        path = folder.path();
        QVERIFY(path != TempDir().path());
        QCOMPARE(QFileInfo(path).fileName().size(), 36);
        QVERIFY(writeFile(path + "/.hidden/deeper/.file", "x"));
        // Points to the folder that holds the outsider. Removal must delete the link and not go
        // through it.
        QVERIFY(QFile::link(m_files.path(), path + "/link"));
        // QFileInfo::exists() follows links and reports false for this one, yet it must go too or
        // the folder cannot be removed.
        QVERIFY(QFile::link(path + "/nowhere", path + "/dangling"));
    }
    QVERIFY(!QFileInfo::exists(path));
    QCOMPARE(readFile(outsider), "kept");
    // A folder that is already gone counts as removed.
    QVERIFY(TempDir::removeRecursively(path));
}

// The common CRC-32 of these nine digits is cbf43926; without its final inversion it is 340bc6d9.
// An empty file therefore shows the bare start value ffffffff, and four ff bytes cancel that to
// zero.
void ArchivesTest::crcIsThatOfTheBootLoader()
{
    QCOMPARE(firmwareCrc(stored("123456789")).value(), "340bc6d9");
    QCOMPARE(firmwareCrc(stored("")).value(), "ffffffff");
    QCOMPARE(firmwareCrc(stored("\xff\xff\xff\xff")).value(), "00000000");
    QVERIFY(!firmwareCrc(m_files.filePath("missing")));
}

void ArchivesTest::packageGivesTheImageOfThePlatform()
{
    // Both of the first two files match, and the later one wins. Element names ignore case but
    // attribute names do not. The entries after them must not count: a capitalised Platform, a
    // target without a file name, a file without a name, and a file nested in a group.
    const QByteArray payload = R"(<anything>
        <file name='old'><target platform='tiro' filename='old.ebn'/></file>
        <File name='new'><TARGET platform='tiro' filename='new.ebn'/><target platform='pl' filename='pl.ebn'/></File>
        <file name='old'><target Platform='tiro' filename='x'/><target platform='tiro'/></file>
        <file><target platform='tiro' filename='x'/></file>
        <group><file name='old'><target platform='tiro' filename='x'/></file></group></anything>)";
    const QString package =
        stored(zipped({{"old", "old"}, {"new", randomBytes(200'000)}, {"payload.xml", payload}}, true));

    const TempDir folder;
    QCOMPARE(std::get<QString>(FirmwarePackage::extractImage(package, "tiro", folder.path())),
             folder.path() + "/new.ebn");
    QCOMPARE(readFile(folder.path() + "/new.ebn"), randomBytes(200'000));
    QVERIFY(failsWith(FirmwarePackage::extractImage(package, "tiro", {}), FirmwarePackage::Error::NoFolder));

    QVERIFY(FirmwarePackage::isPackage("v1.2.VORNFIRMWARE"));
    QVERIFY(!FirmwarePackage::isPackage("a.VornFirmware.ebn"));
}

void ArchivesTest::badPackageIsRefused_data()
{
    using enum FirmwarePackage::Error;
    QTest::addColumn<QByteArray>("package");
    QTest::addColumn<FirmwarePackage::Error>("error");
    // Puts the given entry in front of an image holding "CODE", a text that the rows can find and
    // damage.
    const auto package = [](const std::pair<QString, QByteArray> &first) { return zipped({first, {"image", "CODE"}}); };

    // The record that ends a zip archive takes at least 22 bytes, so it is lost here.
    QTest::newRow("cut short") << package(manifest("tiro")).chopped(30) << NoArchive;
    QTest::newRow("no manifest") << package({"other.xml", "<a/>"}) << NoManifest;
    // The replacement has the same length, so the archive stays readable and only the manifest's
    // checksum is wrong. The patched text would otherwise name the right platform.
    QTest::newRow("damaged manifest") << package(manifest("taro")).replace("taro", "tiro") << NoManifest;
    // Only the closing tag is cut. The target before it is complete but must not be used.
    QTest::newRow("broken manifest") << package({"payload.xml", manifest("tiro").second.chopped(3)})
                                     << NoImageForPlatform;
    QTest::newRow("platform in capitals") << package(manifest("TIRO")) << NoImageForPlatform;
    // The manifest names an entry that the archive does not have.
    QTest::newRow("no image") << zipped({manifest("tiro")}) << ImageUnreadable;
    QTest::newRow("damaged image") << package(manifest("tiro")).replace("CODE", "C0DE") << ImageUnreadable;
    for (const char *name : {"../escape", "..\\escape", "/escape", "sub/image", "..", ""})
        QTest::addRow("named '%s'", name) << package(manifest("tiro", name)) << ImageUnwritable;
    // A package of a few kilobytes may unpack to gigabytes.
    QTest::newRow("huge manifest") << package({"payload.xml", manifest("tiro").second + QByteArray(1 << 20, ' ')})
                                   << NoManifest;
    // A single repeated letter keeps the archive small, although it unpacks to one byte over the
    // limit.
    QTest::newRow("huge image") << zipped({manifest("tiro"), {"image", QByteArray(entrySizeLimit + 1, 'x')}}, true)
                                << ImageUnreadable;
}

void ArchivesTest::badPackageIsRefused()
{
    QFETCH(QByteArray, package);
    QFETCH(FirmwarePackage::Error, error);
    // An image named "../escape" would land in the outer folder, where the listing below would
    // show it.
    const TempDir outer;
    QVERIFY(QDir(outer.path()).mkdir("inner"));
    QVERIFY(failsWith(FirmwarePackage::extractImage(stored(package), "tiro", outer.path() + "/inner"), error));
    QCOMPARE(QDir(outer.path()).entryList(QDir::Files), QStringList());
}

void ArchivesTest::bundleGivesItsFilesAndTranslations()
{
    const QString bundle = stored(zipped({{"program.amx", "CODE"},
                                          {"../escape", "x"},
                                          {"app.vornparameters", parameters},
                                          {"sub\\file", "x"},
                                          {"old.1.VornParameters", "plain"},
                                          {"empty", ""}}));
    const TempDir folder;
    auto contents = std::get<ProvisioningBundle::Contents>(ProvisioningBundle::unpack(bundle, folder.path()));
    // The name comes from app.vornparameters and not from program.amx. The other parameters file
    // is no XML, so it yields no translations and is kept as an ordinary file.
    QCOMPARE(contents.application, "app.amx");
    // Names with a path in them are left out, and the rest of the bundle is still unpacked.
    QCOMPARE(contents.skipped, QStringList({"../escape", "sub\\file"}));
    QCOMPARE(readFile(contents.files.first()), "CODE");
    // This changes the list in place, so the first file had to be read through its full path
    // before.
    QCOMPARE(contents.files.replaceInStrings(folder.path() + '/', ""),
             QStringList({"program.amx", "app.de", "app.en", "old.1.VornParameters", "empty"}));
}

void ArchivesTest::bundleNamesThatCannotBeReadAreSkipped()
{
    // The archive library reads only the first 256 bytes of a name, and hands back the rest unset.
    const QString bundle = stored(zipped({{QString(300, 'n'), "x"}, {"program.amx", "CODE"}}));
    const TempDir folder;
    auto contents = std::get<ProvisioningBundle::Contents>(ProvisioningBundle::unpack(bundle, folder.path()));
    QCOMPARE(contents.skipped, QStringList("(a name that cannot be read)"));
    // The unreadable name comes first and must not stop the entry after it.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList("program.amx"));
}

void ArchivesTest::badBundleIsRefused_data()
{
    using enum ProvisioningBundle::Error;
    QTest::addColumn<QByteArray>("bundle");
    QTest::addColumn<ProvisioningBundle::Error>("error");
    const auto bundle = [](const QString &name) { return zipped({{"app.amx", "CODE"}, {name, parameters}}); };

    QTest::newRow("cut short") << bundle("app.VornParameters").chopped(30) << NoArchive;
    QTest::newRow("damaged program") << bundle("app.VornParameters").replace("CODE", "C0DE") << DamagedEntry;
    QByteArray badContents = bundle("app.VornParameters");
    // These bytes start each record in the table of contents. Breaking the last one leaves the
    // program readable, but the bundle must be refused and not end early with one file.
    badContents[badContents.lastIndexOf("PK\1\2")] = 'X';
    QTest::newRow("damaged table of contents") << badContents << DamagedEntry;
    // A control character in the application's name refuses the whole bundle, whereas a name with
    // a path is merely skipped.
    QTest::newRow("line break") << bundle("app\r\nFORMAT\r\n.VornParameters") << BadApplicationName;
    QTest::newRow("control character") << bundle("app\3.VornParameters") << BadApplicationName;
    // The only entry sits in a subfolder and is skipped, so nothing remains.
    QTest::newRow("nothing usable") << zipped({{"sub/app.amx", "CODE"}}) << NoFiles;
    QTest::newRow("huge entry") << zipped({{"app.amx", QByteArray(entrySizeLimit + 1, 'x')}}, true) << DamagedEntry;
}

void ArchivesTest::badBundleIsRefused()
{
    QFETCH(QByteArray, bundle);
    QFETCH(ProvisioningBundle::Error, error);
    // The temporary folder lives until the end of the statement, so it exists throughout the
    // unpacking.
    QVERIFY(failsWith(ProvisioningBundle::unpack(stored(bundle), TempDir().path()), error));
}

void ArchivesTest::fullDiskIsNoticed()
{
    // The small image fails only when it is flushed.
    for (const int size : {2000, 200'000}) {
        const QString archive = stored(zipped({manifest("tiro"), {"image", randomBytes(size)}}));
        // The lambda limits the full disk to the two calls: the archive is stored before it
        // begins, and the results are checked after it ends.
        const auto [image, bundle] = [&] {
            const FullDisk disk(1000);
            return std::pair(FirmwarePackage::extractImage(archive, "tiro", TempDir().path()),
                             ProvisioningBundle::unpack(archive, TempDir().path()));
        }();
        QVERIFY(failsWith(image, FirmwarePackage::Error::ImageUnwritable));
        QVERIFY(failsWith(bundle, ProvisioningBundle::Error::Unwritable));
    }
}

// Damages each byte of the package in turn. An error is fine, and so is success, since some bytes
// do not affect the contents. A success must deliver the exact image, though.
void ArchivesTest::damageNeverYieldsOtherBytes()
{
    // Only 180 bytes, because the package is unpacked three times for each of its bytes. The
    // repetition gives the compressed round something to shrink.
    const QByteArray image = QByteArray("firmware ").repeated(20);
    for (const bool compressed : {false, true}) {
        const QByteArray package = zipped({manifest("tiro"), {"image", image}}, compressed);
        for (int position = 0; position < package.size(); ++position) {
            // Flips the lowest bit, then four bits, then all eight.
            for (const int mask : {0x01, 0xB4, 0xFF}) {
                QByteArray damaged = package;
                damaged[position] = char(package[position] ^ mask);
                const TempDir folder;
                const auto result = FirmwarePackage::extractImage(stored(damaged), "tiro", folder.path());
                if (const auto *path = std::get_if<QString>(&result))
                    QVERIFY2(readFile(*path) == image, qPrintable(QString::number(position)));
            }
        }
    }
}

WORKBENCH_TEST_MAIN(ArchivesTest)
#include "archivestest.moc"
