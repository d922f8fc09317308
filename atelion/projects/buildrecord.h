#pragma once

#include <QByteArray>
#include <QStringList>

/// Ties a compiled program to the sources that it was made from, by checksums, since a checkout scrambles file
/// times. It is kept beside the program as "<program>.sha256", in the format of sha256sum.
class BuildRecord
{
public:
    /// Takes the checksums of the sources as they are now, and of the files that they include from around them.
    /// The workbench's own include files count as part of the compiler.
    BuildRecord(const QString &program, const QStringList &sources);

    /// To be called once the program has been made from those sources.
    bool write() const;
    /// Whether the kept record names these very sources and the program as it is now.
    bool matchesKept() const;

private:
    QByteArray line(const QString &path, const QByteArray &content) const;
    QByteArray text() const;

    QString m_program;
    QByteArray m_sourceLines;
};
