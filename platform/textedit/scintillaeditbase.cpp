/*
 * Drives a Scintilla widget by messages and moves a file's bytes in and out of it. The constructor
 * sets fonts, tabs and scrolling, and relays the widget's signals as notify() and modified().
 * Loading picks the code page and line ends from the content; loading and successful saving both
 * set the save point, against which Scintilla judges whether the text is modified.
 */
#include "scintillaeditbase.h"

#include "platform/files/replacefile.h"

#include <QClipboard>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QMimeData>

namespace {
constexpr int tabWidth = 4;
constexpr int latin1CodePage = 0;

// Invalid input decodes to replacement characters, which encode to other bytes: a lone E9 comes
// back as EF BF BD. Empty input counts as UTF-8.
bool isUtf8(const QByteArray &bytes)
{
    // The blank keeps a byte order mark from being dropped on the way.
    const QByteArray padded = ' ' + bytes;
    return QString::fromUtf8(padded.constData(), padded.size()).toUtf8() == padded;
}

} // namespace

ScintillaEditBase::ScintillaEditBase(QWidget *parent)
    : QsciScintillaBase(parent)
{
    const QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    SendScintilla(SCI_STYLESETFONT, uintptr_t(STYLE_DEFAULT), qPrintable(font.family()));
    send(SCI_STYLESETSIZE, STYLE_DEFAULT, QGuiApplication::font().pointSize());
    // Copies the default style to all others, so it must follow the font and size.
    send(SCI_STYLECLEARALL);
    send(SCI_SETCODEPAGE, SC_CP_UTF8);
    send(SCI_SETTABWIDTH, tabWidth);
    // Starts at one pixel and lets tracking widen it, so that short lines bring no horizontal
    // scroll bar.
    send(SCI_SETSCROLLWIDTH, 1);
    send(SCI_SETSCROLLWIDTHTRACKING, true);

    // The notification lives only as long as the emit; a receiver must not keep the pointer.
    const auto announce = [this](SCNotification notification) { emit notify(&notification); };
    connect(this, &QsciScintillaBase::SCN_SAVEPOINTREACHED, this,
            [announce] { announce({SCNotification::SavePointReached}); });
    connect(this, &QsciScintillaBase::SCN_SAVEPOINTLEFT, this,
            [announce] { announce({SCNotification::SavePointLeft}); });
    connect(this, &QsciScintillaBase::SCN_UPDATEUI, this, [announce](int updated) {
        announce({SCNotification::UpdateUi, updated});
    });
    connect(this, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int position, int type, const char *text, int length, int linesAdded, int line, int foldNow,
                   int foldPrevious) {
                emit modified(type, position, length, linesAdded, QByteArray(text, length), line, foldNow,
                              foldPrevious);
            });
}

long ScintillaEditBase::send(unsigned int message, unsigned long wParam, long lParam) const
{
    return SendScintilla(message, wParam, lParam);
}

void ScintillaEditBase::loadFile(const QString &fileName)
{
    QFile file(fileName);
    const QByteArray content = file.exists() && file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();

    send(SCI_CLEARALL);
    send(SCI_SETCODEPAGE, isUtf8(content) ? int(SC_CP_UTF8) : latin1CodePage);
    // A single CRLF anywhere decides for CRLF. This governs new lines only; existing ends are not
    // converted.
    send(SCI_SETEOLMODE, content.contains("\r\n") ? SC_EOL_CRLF : SC_EOL_LF);
    // Unlike SCI_SETTEXT, this does not stop at a zero byte.
    SendScintilla(SCI_APPENDTEXT, uintptr_t(content.size()), content.constData());
    // Appending counts as an edit, so the undo history and the modified state are reset after it.
    send(SCI_EMPTYUNDOBUFFER);
    send(SCI_SETSAVEPOINT);
}

bool ScintillaEditBase::saveFile(const QString &fileName)
{
    if (fileName.isEmpty() || !replaceFile(fileName, bytes()))
        return false;
    send(SCI_SETSAVEPOINT);
    return true;
}

QByteArray ScintillaEditBase::bytes() const
{
    // Copies with an explicit length, so zero bytes survive and later edits do not touch the
    // result.
    return {static_cast<const char *>(SendScintillaPtrResult(SCI_GETCHARACTERPOINTER)), int(send(SCI_GETLENGTH))};
}

bool ScintillaEditBase::hasSelection() const
{
    return send(SCI_GETSELECTIONSTART) != send(SCI_GETSELECTIONEND);
}

bool ScintillaEditBase::clipboardHasText()
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    return data && data->hasText();
}
