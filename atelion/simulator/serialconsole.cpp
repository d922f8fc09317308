/*
 * Appends serial bytes to a read-only view that drops its oldest lines beyond the limit. A line
 * may arrive in several pieces, so each call goes on from the column where the document ends.
 */
#include "serialconsole.h"

#include <QScrollBar>

namespace {

constexpr int keptLines = 500;
/// Output without line ends is broken here, or the one line would grow without limit.
constexpr int longestLine = 200;
constexpr QChar unprintable(0x00B7);

} // namespace

SerialConsole::SerialConsole(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setReadOnly(true);
    setLineWrapMode(NoWrap);
    setMaximumBlockCount(keptLines);
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
}

void SerialConsole::appendBytes(const QByteArray &bytes)
{
    QTextCursor end(document());
    end.movePosition(QTextCursor::End);

    // Latin-1 makes one character of each byte, so no character can be split between two calls.
    const QString arrived = QString::fromLatin1(bytes.constData(), bytes.size()).remove('\r');
    QString text;
    int column = end.positionInBlock();
    for (const QChar character : arrived) {
        // The 201st character of a line starts a new one, while a line end arriving at column 200
        // gives one break, not two.
        if (character == '\n' || column == longestLine) {
            text += '\n';
            column = 0;
        }
        if (character != '\n') {
            text += character.isPrint() || character == '\t' ? character : unprintable;
            ++column;
        }
    }

    QScrollBar *bar = verticalScrollBar();
    // This must be read before the insertion, which can raise the maximum.
    const bool following = bar->value() == bar->maximum();
    end.insertText(text);
    if (following)
        bar->setValue(bar->maximum());
}
