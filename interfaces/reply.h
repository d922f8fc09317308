#pragma once

#include <QRegularExpression>
#include <QStringList>

#include <optional>

/// The last five bytes of every reply: a line that holds only a full stop.
inline constexpr char replyTerminator[] = "\r\n.\r\n";

/// A radar's complete answer to one command.
struct Reply {
    /// 0 when the first word is not a number.
    int code = 0;
    /// The command that is answered.
    QString command;
    /// The whole status line, split at every blank: code, command and free text. An empty word counts.
    QStringList words;
    /// The lines between the status line and the first full-stop line.
    QStringList body;

    bool succeeded() const { return code >= 200 && code < 300; }
};

/// Where the first status line begins, or -1.
inline int statusLineStart(const QByteArray &bytes)
{
    static const QRegularExpression statusLine(R"(\d{3} [A-Z]+\s)");
    return QString::fromLatin1(bytes.constData(), bytes.size()).indexOf(statusLine);
}

/// Leaves out what comes before the status line: a live view that has just been ended still has lines on the way, and
/// a cancelled transfer has frames, which bring no line end. Input without a status line stays as it is.
inline QByteArray fromStatusLine(const QByteArray &bytes)
{
    return bytes.mid(qMax(statusLineStart(bytes), 0));
}

/// Empty when the status line has fewer than two words.
inline std::optional<Reply> parseReply(const QByteArray &bytes)
{
    QStringList lines = QString::fromLocal8Bit(bytes.constData(), bytes.size()).replace("\r\n", "\n").split('\n');
    const QStringList words = lines.takeFirst().split(' ');
    if (words.size() < 2)
        return std::nullopt;
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return Reply{words[0].toInt(), words[1], words, lines.mid(0, lines.indexOf("."))};
}
