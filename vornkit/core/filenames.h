#pragma once

#include <QString>

/// True when the name, joined to a folder, stays inside it, with either kind of separator.
inline bool isPlainFileName(const QString &name)
{
    return !name.isEmpty() && name != "." && name != ".." && !name.contains('/') && !name.contains('\\')
           && !name.contains(QChar::Null);
}
