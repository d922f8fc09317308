/*
 * Stores a file that arrives in pieces and tracks how far it is free of gaps. open() reserves the
 * path, startAt() then settles where new data begins, and write() follows. The destructor cuts the
 * file at the first gap and gives up the reservation, which is held in a set shared by the whole
 * process.
 */
#include "incomingfile.h"

#include "checksum.h"

#include <QDir>

#include <mutex>
#include <set>

namespace {

const QString replacedFolder = "Replaced";

/// A slow radar may begin to send while another already does, and both give their logs the same names.
class Reservations
{
public:
    bool add(const QString &path)
    {
        const std::scoped_lock lock(m_mutex);
        return m_paths.insert(path).second;
    }

    void remove(const QString &path)
    {
        const std::scoped_lock lock(m_mutex);
        m_paths.erase(path);
    }

private:
    std::mutex m_mutex;
    std::set<QString> m_paths;
};

Reservations reservations;

QString shownPath(const QFile &file)
{
    return QDir::toNativeSeparators(file.fileName());
}

} // namespace

IncomingFile::IncomingFile(const QString &path, quint32 announcedSize)
    : m_file(path)
    , m_announcedSize(announcedSize)
{}

IncomingFile::~IncomingFile()
{
    // Without a settled start the existing copy keeps its full length.
    if (m_startOffset && size() > m_intactEnd)
        m_file.resize(m_intactEnd);
    // The path is empty when open() did not get the reservation, so another object's entry stays.
    reservations.remove(m_reservedPath);
}

bool IncomingFile::open()
{
    // Unbuffered, so that a full disk shows before the block is acknowledged.
    if (!m_file.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
        return false;
    // Asked only after opening, since a file that does not exist has no canonical path.
    const QString path = QFileInfo(m_file).canonicalFilePath();
    if (!reservations.add(path)) {
        m_problem = tr("%1 is being received from another radar.").arg(shownPath(m_file));
        return false;
    }
    m_reservedPath = path;
    return true;
}

std::optional<quint32> IncomingFile::crc()
{
    return jamCrcOfFile(m_file, size());
}

bool IncomingFile::startAt(quint32 offset)
{
    // An offset equal to the size needs neither a copy nor a cut; with a smaller one, the file is
    // cut only once the copy is saved.
    if (offset > size() || (offset < size() && !(saveExistingCopy() && m_file.resize(offset))))
        return false;
    m_startOffset = offset;
    m_intactEnd = offset;
    return true;
}

/// All radars give their logs the same names, and an erased radar begins today's log anew: the copy that is about to
/// be overwritten may be the only one there is.
bool IncomingFile::saveExistingCopy()
{
    const QFileInfo copy(m_file);
    const QString firstChoice = copy.dir().filePath(replacedFolder + '/' + copy.fileName());
    QString path = firstChoice;
    // QFile::copy() does not overwrite, so a free name is sought: "a.log", then "a.log.2",
    // "a.log.3".
    for (int number = 2; QFileInfo::exists(path); ++number)
        path = firstChoice + '.' + QString::number(number);
    if (copy.dir().mkpath(replacedFolder) && QFile::copy(m_file.fileName(), path))
        return true;
    m_problem = tr("%1 differs from the radar's file, and could not be saved in \"%2\".")
                    .arg(shownPath(m_file), replacedFolder);
    return false;
}

qint64 IncomingFile::knownEnd() const
{
    return std::max({qint64(m_announcedSize), m_intactEnd, m_writtenEnd});
}

bool IncomingFile::write(qint64 position, const QByteArray &data)
{
    if (data.isEmpty())
        return true;
    if ((m_file.pos() != position && !m_file.seek(position)) || m_file.write(data) != data.size())
        return false;

    const qint64 end = position + data.size();
    m_writtenEnd = qMax(m_writtenEnd, end);
    // With the file intact up to 100, a piece from 200 to 300 waits here. Once 100 to 200 arrives,
    // the loop takes both and the intact end becomes 300. A shorter repeat at the same position
    // does not shrink a waiting piece.
    m_ahead[position] = qMax(m_ahead[position], end);
    for (auto piece = m_ahead.begin(); piece != m_ahead.end() && piece->first <= m_intactEnd;
         piece = m_ahead.erase(piece))
        m_intactEnd = qMax(m_intactEnd, piece->second);
    return true;
}

bool IncomingFile::isComplete() const
{
    // knownEnd() includes the furthest byte written, so a remaining gap keeps this false.
    return m_startOffset && m_intactEnd == knownEnd();
}

QString IncomingFile::problem() const
{
    if (!m_problem.isEmpty())
        return m_problem;
    if (m_file.error() != QFile::NoError)
        return tr("%1 could not be stored: %2").arg(shownPath(m_file), m_file.errorString());
    return tr("%1 did not arrive whole.").arg(shownPath(m_file));
}
