#include "incomingfile.h"

#include "checksum.h"

IncomingFile::IncomingFile(const QString &path, quint32 announcedSize)
    : m_file(path)
    , m_announcedSize(announcedSize)
{}

IncomingFile::~IncomingFile()
{
    if (!m_ahead.empty())
        m_file.resize(m_intactEnd);
}

bool IncomingFile::open()
{
    // Unbuffered, so that a full disk shows before the block is acknowledged.
    return m_file.open(QIODevice::ReadWrite | QIODevice::Unbuffered);
}

std::optional<quint32> IncomingFile::crc()
{
    return jamCrcOfFile(m_file, size());
}

bool IncomingFile::startAt(quint32 offset)
{
    if (offset > size() || (offset < size() && !m_file.resize(offset)))
        return false;
    m_startOffset = offset;
    m_intactEnd = offset;
    return true;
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
    m_ahead[position] = qMax(m_ahead[position], end);
    for (auto piece = m_ahead.begin(); piece != m_ahead.end() && piece->first <= m_intactEnd;
         piece = m_ahead.erase(piece))
        m_intactEnd = qMax(m_intactEnd, piece->second);
    return true;
}

bool IncomingFile::isComplete() const
{
    return m_startOffset && m_intactEnd == knownEnd();
}
