#pragma once

#include <QFileInfo>

/// Whether two paths name one file, by whichever symbolic links. An empty path names none.
inline bool isSameFile(const QString &first, const QString &second)
{
    const auto resolved = [](const QFileInfo &file) {
        return file.exists() ? file.canonicalFilePath() : file.absoluteFilePath();
    };
    return !first.isEmpty() && !second.isEmpty() && resolved(first) == resolved(second);
}
