/*
 * Keeps a project as an XML document together with the values parsed from it. The entry at each
 * index belongs to the file element at the same index, so add and remove change both sides in
 * step. Both first give the object a document of its own, and nothing reaches the disk until write
 * is called.
 */
#include "projectfile.h"

#include "platform/files/replacefile.h"
#include "vornkit/apps/parameters/xmltext.h"

#include <QDir>

namespace {

/// All of them when no name is given.
QList<QDomElement> childElements(const QDomElement &parent, const QString &name = {})
{
    // Direct children only, in document order; tag names match in any letter case.
    QList<QDomElement> children;
    for (QDomElement child = parent.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (name.isEmpty() || child.tagName().compare(name, Qt::CaseInsensitive) == 0)
            children.append(child);
    }
    return children;
}

QString childText(const QDomElement &parent, const QString &name)
{
    // Where an element is repeated, the last one counts; a missing one reads as empty.
    const QList<QDomElement> children = childElements(parent, name);
    return children.isEmpty() ? QString() : children.last().text();
}

QDomElement appendElement(QDomNode parent, const QString &name, const QString &text = {})
{
    QDomDocument document = parent.ownerDocument();
    QDomElement element = parent.appendChild(document.createElement(name)).toElement();
    // Empty text adds no text node, and childText reads such an element back as empty.
    if (!text.isEmpty())
        element.appendChild(document.createTextNode(text));
    return element;
}

} // namespace

QVariantMap ProjectFileEntry::toMap() const
{
    return {{"filename", filename}, {"name", name}, {"relativeFilename", relativeFilename}};
}

ProjectFile::ProjectFile(const QString &fileName, const QString &type, const QString &name, const QString &executable)
    : m_fileName(fileName)
    , m_type(type)
    , m_name(name)
    , m_executable(executable)
{
    const QDomNode root = m_document.appendChild(m_document.createElement("vornproject"));
    appendElement(root, "type", type);
    appendElement(root, "name", name);
    appendElement(root, "executable", executable);
    appendElement(root, "files");
}

std::optional<ProjectFile> ProjectFile::read(const QString &fileName)
{
    ProjectFile project;
    QFile file(fileName);
    // ReadWrite finds out now whether a later write is permitted, and ExistingOnly keeps it from
    // creating a missing file.
    if (!file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly) || !project.m_document.setContent(file.readAll()))
        return std::nullopt;

    const QDomElement root = project.m_document.documentElement();
    const QString type = childText(root, "type");
    // Must be set before folder() and so before the entries are resolved.
    project.m_fileName = fileName;
    project.m_type = type.isEmpty() ? ProjectType::pawn : type;
    project.m_name = childText(root, "name");
    project.m_executable = childText(root, "executable");

    // Paths are normalized so that later comparisons match: "src/./a.p" is listed as "src/a.p".
    // The link-free folder gives "../" the same starting point as in entryFor.
    const QDir folder(QDir(project.folder()).canonicalPath());
    for (const QDomElement &element : project.fileElements()) {
        const QString path = QDir::cleanPath(folder.filePath(element.text()));
        project.m_entries.append({element.text(), path, folder.relativeFilePath(path)});
    }
    return project;
}

bool ProjectFile::write(QString *error) const
{
    return replaceFile(m_fileName, xmlTextForUtf8(m_document).toUtf8(), error);
}

QString ProjectFile::folder() const
{
    return QFileInfo(m_fileName).absolutePath();
}

QList<QDomElement> ProjectFile::elements() const
{
    return childElements(m_document.documentElement().cloneNode().toElement());
}

ProjectFileEntry ProjectFile::entryFor(const QString &path) const
{
    const QFileInfo file(path);
    QString relative = QDir(folder()).relativeFilePath(file.absoluteFilePath());
    // The way up from a folder that was reached through a symbolic link starts where the link points.
    if (relative.startsWith("../")) {
        // Say /link leads to /data/work and the project lies in /link/demo. For /data/work/lib/a.p
        // the first attempt gives "../../data/work/lib/a.p", this one "../lib/a.p". Only the
        // file's folder is resolved, so a file that is itself a link keeps its name.
        const QString resolved = QDir(file.absoluteDir().canonicalPath()).filePath(file.fileName());
        relative = QDir(QDir(folder()).canonicalPath()).relativeFilePath(resolved);
    }
    return {file.fileName(), file.absoluteFilePath(), relative};
}

bool ProjectFile::lists(const QString &relativeFilename, Qt::CaseSensitivity sensitivity) const
{
    return indexOf(relativeFilename, sensitivity) >= 0;
}

void ProjectFile::add(const ProjectFileEntry &entry)
{
    // Comes before the root is fetched, since an element taken earlier would still belong to the
    // shared nodes.
    detachDocument();
    const QDomElement root = m_document.documentElement();
    const QList<QDomElement> lists = childElements(root, "files");
    // Appending to the last list makes the new element the last of fileElements(), just as its
    // entry is the last of m_entries.
    appendElement(lists.isEmpty() ? appendElement(root, "files") : lists.last(), "file", entry.relativeFilename);
    m_entries.append(entry);
}

bool ProjectFile::remove(const QString &relativeFilename)
{
    // With both "A.p" and "a.p" listed, the exact match decides which one goes.
    int index = indexOf(relativeFilename, Qt::CaseSensitive);
    if (index < 0)
        index = indexOf(relativeFilename, Qt::CaseInsensitive);
    if (index < 0)
        return false;

    detachDocument();
    // Found by position, because the element's text may be spelled differently from the normalized
    // relativeFilename.
    const QDomElement element = fileElements().at(index);
    element.parentNode().removeChild(element);
    m_entries.removeAt(index);
    return true;
}

int ProjectFile::indexOf(const QString &relativeFilename, Qt::CaseSensitivity sensitivity) const
{
    for (int index = 0; index < m_entries.size(); ++index) {
        if (m_entries[index].relativeFilename.compare(relativeFilename, sensitivity) == 0)
            return index;
    }
    return -1;
}

QList<QDomElement> ProjectFile::fileElements() const
{
    QList<QDomElement> elements;
    for (const QDomElement &list : childElements(m_document.documentElement(), "files"))
        elements += childElements(list, "file");
    return elements;
}

void ProjectFile::detachDocument()
{
    // Copies of a QDomDocument share their nodes.
    m_document = m_document.cloneNode().toDocument();
}
