/*
 * Builds zip archives in memory, and the manifest entry that firmware packages need, for the
 * archive tests.
 */
#include "archives.h"

#include <QBuffer>

#include <quazip/quazipfile.h>

QByteArray zipped(const ZipEntries &entries, bool compressed)
{
    QBuffer buffer;
    QuaZip archive(&buffer);
    archive.open(QuaZip::mdCreate);
    for (const auto &[name, bytes] : entries) {
        // Its destructor closes the entry at the end of each round, which must happen before the
        // next one is opened.
        QuaZipFile entry(&archive);
        entry.open(QIODevice::WriteOnly, QuaZipNewInfo(name), nullptr, 0, compressed ? Z_DEFLATED : 0);
        entry.write(bytes);
    }
    archive.close();
    return buffer.data();
}

std::pair<QString, QByteArray> manifest(const QString &platform, const QString &fileName)
{
    const QString text = "<payload><file name='image'><target platform='%1' filename='%2'/></file></payload>";
    return {"payload.xml", text.arg(platform, fileName).toUtf8()};
}
