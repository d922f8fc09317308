/*
 * Makes a text of SHA-256 checksums: the sources, the files found through their include lines, and
 * last the program. The constructor fixes the source lines once, while text() reads the program
 * anew, so a record made before compiling can be written after it. The comparison covers the whole
 * text, so a changed name or order counts as much as changed content.
 */
#include "buildrecord.h"

#include "platform/files/replacefile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QRegularExpression>

namespace {

constexpr char recordSuffix[] = ".sha256";

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return QFileInfo(path).isFile() && file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// Every file that an include line of the source could mean, seen from one of the folders. One too many does no harm.
QStringList includedFiles(const QByteArray &source, const QList<QDir> &folders)
{
    static const QRegularExpression directive(R"(#\s*(?:try)?include\s*(?:"([^"\n]+)|<([^>\n]+)|(\S+)))");

    QStringList files;
    for (auto matches = directive.globalMatch(QString::fromUtf8(source)); matches.hasNext();) {
        // The list of captures ends with the last group that matched, which is the name in
        // whichever of the three spellings was used.
        const QString name = matches.next().capturedTexts().last().trimmed();
        for (const QDir &folder : folders) {
            for (const char *suffix : {"", ".inc", ".i", ".p", ".pawn"}) {
                if (const QFileInfo file(folder, name + suffix); file.isFile())
                    files.append(file.canonicalFilePath());
            }
        }
    }
    return files;
}

} // namespace

BuildRecord::BuildRecord(const QString &program, const QStringList &sources)
    : m_program(program)
{
    QStringList files = sources;
    // The list grows while it is walked, so includes of includes are followed. Dropping duplicates
    // keeps the first of each, so files that include each other do not loop for ever.
    for (int index = 0; index < files.size(); ++index) {
        const QString path = files.at(index);
        const QByteArray content = contentOf(path);
        m_sourceLines += line(path, content);
        files += includedFiles(content, {QFileInfo(path).dir(), QFileInfo(program).dir()});
        files.removeDuplicates();
    }
}

bool BuildRecord::write() const
{
    return replaceFile(m_program + recordSuffix, text());
}

bool BuildRecord::matchesKept() const
{
    // A missing record reads as empty and cannot match, since text() holds at least the program's
    // line.
    return contentOf(m_program + recordSuffix) == text();
}

QByteArray BuildRecord::line(const QString &path, const QByteArray &content) const
{
    const QDir folder(QFileInfo(m_program).dir().canonicalPath());
    // Relative to the program's folder, so that the record does not depend on where the tree lies:
    // for "/w/out/radar.amx", the source "/w/src/radar.p" is "../src/radar.p".
    const QString name = folder.relativeFilePath(QFileInfo(path).canonicalFilePath());
    return QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex() + "  " + name.toUtf8() + '\n';
}

QByteArray BuildRecord::text() const
{
    return m_sourceLines + line(m_program, contentOf(m_program));
}
