#pragma once

#include <QSaveFile>

/// Replaces the file whole or not at all. On failure the reason is left in `error`, if that is given.
inline bool replaceFile(const QString &path, const QByteArray &content, QString *error = nullptr)
{
    QSaveFile file(path);
    // commit() would flush too, but overlooks a failure of that and puts the torn file in place.
    if (file.open(QIODevice::WriteOnly) && file.write(content) == content.size() && file.flush() && file.commit())
        return true;
    if (error)
        *error = file.errorString();
    return false;
}
