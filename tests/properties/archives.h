#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

using ZipEntries = QList<std::pair<QString, QByteArray>>;

/// A zip archive. Its entries are stored as they are, so that a test finds their bytes in it and can damage them.
QByteArray zipped(const ZipEntries &entries, bool compressed = false);

/// The entry "payload.xml" that gives the entry "image" to one platform.
std::pair<QString, QByteArray> manifest(const QString &platform, const QString &fileName = "radar.ebn");
