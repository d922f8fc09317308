#pragma once

#include <QDomDocument>
#include <QVariantMap>

#include <optional>

namespace ProjectType {
inline constexpr char pawn[] = "Pawn";
inline constexpr char java[] = "Java";
} // namespace ProjectType

/// One file of a project.
struct ProjectFileEntry {
    QString name;
    /// Absolute.
    QString filename;
    QString relativeFilename;

    QVariantMap toMap() const;
};

/// The content of a ".VornProject" file. Elements that it does not know survive every change.
/// A copy is independent of the original, so a change can be tried on a copy and kept once it has been written.
class ProjectFile
{
public:
    ProjectFile() = default;
    /// A project without files, not yet written.
    ProjectFile(const QString &fileName, const QString &type, const QString &name, const QString &executable);

    /// Empty when the file is missing, cannot be both read and written, or is not well-formed.
    static std::optional<ProjectFile> read(const QString &fileName);
    /// Replaces the file whole or not at all.
    bool write(QString *error) const;

    QString fileName() const { return m_fileName; }
    /// Absolute, with symbolic links not resolved.
    QString folder() const;
    QString type() const { return m_type; }
    QString name() const { return m_name; }
    /// Relative to the folder.
    QString executable() const { return m_executable; }
    /// Copies of the root's children.
    QList<QDomElement> elements() const;

    QList<ProjectFileEntry> entries() const { return m_entries; }
    /// The entry that the file would get if it were added.
    ProjectFileEntry entryFor(const QString &path) const;
    bool lists(const QString &relativeFilename, Qt::CaseSensitivity sensitivity) const;
    void add(const ProjectFileEntry &entry);
    /// Takes an entry that differs in letter case where none matches exactly. False when there is neither.
    bool remove(const QString &relativeFilename);

private:
    int indexOf(const QString &relativeFilename, Qt::CaseSensitivity sensitivity) const;
    /// One for each entry, in the same order.
    QList<QDomElement> fileElements() const;
    void detachDocument();

    QString m_fileName;
    QString m_type;
    QString m_name;
    QString m_executable;
    QList<ProjectFileEntry> m_entries;
    QDomDocument m_document;
};
