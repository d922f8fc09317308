/*
 * Makes a uniquely named folder on construction and deletes it with all its contents on
 * destruction.
 */
#include "tempdir.h"

#include "vornkit/logging.h"

#include <QDir>
#include <QUuid>

namespace {
constexpr int maximumAttempts = 10;
}

TempDir::TempDir()
{
    const QDir parent = QDir::temp();
    for (int attempt = 0; attempt < maximumAttempts && m_path.isNull(); ++attempt) {
        const QString name = QUuid::createUuid().toString(QUuid::WithoutBraces);
        // mkdir fails for a folder that exists already, so success means that the folder is new
        // and the destructor deletes nobody else's files.
        if (parent.mkdir(name))
            m_path = parent.absoluteFilePath(name);
    }
    qCDebug(vornkitLog) << "TempDir" << m_path;
}

TempDir::~TempDir()
{
    if (m_path.isNull())
        return;
    const bool removed = removeRecursively(m_path);
    qCDebug(vornkitLog) << "~TempDir: " << removed;
}

bool TempDir::removeRecursively(const QString &folder)
{
    // QDir takes an empty path for the current directory.
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return true;

    // Hidden and System bring in dot files and broken links; one entry left out would make the
    // final rmdir fail.
    const auto everything = QDir::NoDotAndDotDot | QDir::System | QDir::Hidden | QDir::AllDirs | QDir::Files;
    for (const QFileInfo &entry : dir.entryInfoList(everything, QDir::DirsFirst)) {
        const QString path = entry.absoluteFilePath();
        // isDir is also true for a link to a folder, hence the second test.
        if (!(entry.isDir() && !entry.isSymLink() ? removeRecursively(path) : QFile::remove(path)))
            return false;
    }
    return QDir().rmdir(folder);
}
