/*
 * Walks an index through a list of paths; setFiles() leaves the index alone, so a reused
 * enumerator needs first() to start over, and an index outside the list yields empty strings.
 */
#include "simplefileenumerator.h"

#include "vornkit/logging.h"

#include <QFileInfo>

void SimpleFileEnumerator::setFiles(const QStringList &files)
{
    m_files = files;
}

bool SimpleFileEnumerator::first()
{
    m_index = 0;
    return !m_files.isEmpty();
}

bool SimpleFileEnumerator::next()
{
    return ++m_index < m_files.size();
}

QString SimpleFileEnumerator::fileName() const
{
    return QFileInfo(m_files.value(m_index)).fileName();
}

QString SimpleFileEnumerator::filePath() const
{
    const QString path = m_files.value(m_index);
    qCDebug(vornkitLog) << "filePath" << path;
    return path;
}
