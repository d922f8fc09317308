#pragma once

#include <QCoreApplication>
#include <QFile>

#include <map>
#include <optional>

/// A file that is being received. It takes data in any order and knows whether anything is still missing. When it is
/// given up, what lies behind the first gap is cut off, so that the next attempt can resume there.
class IncomingFile
{
    Q_DECLARE_TR_FUNCTIONS(IncomingFile)

public:
    IncomingFile(const QString &path, quint32 announcedSize);
    ~IncomingFile();

    /// Creates the file when it is absent, and leaves an existing copy as it is. False also while another transfer
    /// receives the same file.
    bool open();
    qint64 size() const { return m_file.size(); }
    std::optional<quint32> crc();

    /// Goes on after so many bytes of the existing copy. A longer copy is first saved whole in the folder "Replaced"
    /// beside it. False when that fails, and when the copy is shorter.
    bool startAt(quint32 offset);
    /// Empty until startAt() has settled what becomes of the existing copy.
    std::optional<quint32> startOffset() const { return m_startOffset; }
    /// The end of the file as far as it is known: a log may outgrow its announced size while it is sent.
    qint64 knownEnd() const;
    /// True once the operating system has taken every byte.
    bool write(qint64 position, const QByteArray &data);
    bool hasNewData() const { return m_writtenEnd > 0; }
    bool isComplete() const;
    /// Why the file had to be given up, as a sentence for the user.
    QString problem() const;

private:
    bool saveExistingCopy();

    QFile m_file;
    /// Empty unless this object has the file to itself.
    QString m_reservedPath;
    /// What the file's own error does not tell.
    QString m_problem;
    quint32 m_announcedSize;
    std::optional<quint32> m_startOffset;
    /// Up to here the file has no gap.
    qint64 m_intactEnd = 0;
    qint64 m_writtenEnd = 0;
    /// The start and end of each piece behind a gap.
    std::map<qint64, qint64> m_ahead;
};
