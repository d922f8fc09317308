#pragma once

#include <QString>

/// A scratch folder inside the system's temporary folder that lives exactly as long as this object.
/// Usable on any thread.
class TempDir
{
public:
    TempDir();
    ~TempDir();
    Q_DISABLE_COPY_MOVE(TempDir)

    /// Null when no folder could be made.
    QString path() const { return m_path; }

    /// Stops at the first entry that cannot be deleted. A link is deleted, never followed.
    static bool removeRecursively(const QString &folder);

private:
    QString m_path;
};
