/*
 * Shows build output and turns the compiler messages in it into places to open. addLine() notes
 * the folder in force for each message under its block number; a click or Return comes in through
 * eventFilter(), and openLineAtCursor() reads the line again with that folder. The numbers hold
 * because lines are only appended, and clear() drops text and folders together.
 */
#include "buildoutput.h"

#include "atelion/toolwindowmanager.h"
#include "interfaces/host/actionids.h"

#include <QDir>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextBlock>

namespace {
/// Room for a few messages.
constexpr QSize preferredSize(600, 200);
} // namespace

std::optional<SourcePlace> placeInMessage(const QString &line, const QString &folder)
{
    // The name ends at the first parenthesis that fits the whole pattern, so "src (old)/radar.p(12
    // -- 14) : error 017" gives "src (old)/radar.p" and 12.
    static const QRegularExpression message(R"(^(.+?)\((\d+)(?:\s*--\s*\d+)?\)\s*:\s*(?:fatal\s+)?(?:error|warning))");
    const QRegularExpressionMatch match = message.match(line);
    if (!match.hasMatch())
        return std::nullopt;
    const QString fileName = QDir::fromNativeSeparators(match.captured(1).trimmed());
    // Within "/work/radar", "../common/io.inc" becomes "/work/common/io.inc". An absolute name
    // ignores the folder.
    return SourcePlace{QDir::cleanPath(QDir(folder).absoluteFilePath(fileName)), match.captured(2).toInt()};
}

BuildOutput::BuildOutput(ToolWindowManager *toolWindows)
    : m_toolWindows(toolWindows)
    , m_text(new QPlainTextEdit)
    , m_window(toolWindows->addToolWindow("BuildOutput", tr("Build Output"), m_text, preferredSize,
                                          IToolWindowManager::Hidden, IToolWindowManager::Bottom))
{
    m_text->setReadOnly(true);
    // Follows setReadOnly(), which picks flags of its own. Selection by keyboard gives the arrow
    // keys a cursor to move, and Return acts on its line.
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_text->setAccessibleName(tr("Build Output"));
    m_text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_text->installEventFilter(this);
    // Mouse events go to the viewport and key presses to the text widget, so both are watched.
    m_text->viewport()->installEventFilter(this);
    toolWindows->addViewCommand(m_window, GroupId::viewStatus);
}

void BuildOutput::clear()
{
    m_text->clear();
    m_folders.clear();
}

void BuildOutput::setFolder(const QString &folder)
{
    m_folder = folder;
}

void BuildOutput::addLine(const QString &text)
{
    m_text->appendPlainText(text);
    // The folder goes with the line, since a later build may name another.
    if (placeInMessage(text, m_folder))
        m_folders.insert(m_text->document()->lastBlock().blockNumber(), m_folder);
    m_toolWindows->showToolWindow(m_window);
}

void BuildOutput::setOpener(Opener opener)
{
    m_opener = std::move(opener);
}

bool BuildOutput::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_text->viewport() && event->type() == QEvent::MouseButtonRelease) {
        const auto *click = static_cast<QMouseEvent *>(event);
        // Dragging over text also ends in a release, and selecting a message to copy it must not
        // open a file.
        if (click->button() == Qt::LeftButton && !m_text->textCursor().hasSelection()) {
            m_text->setTextCursor(m_text->cursorForPosition(click->pos()));
            openLineAtCursor();
        }
    } else if (watched == m_text && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Return is consumed only when a place was opened.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && openLineAtCursor())
            return true;
    }
    return QObject::eventFilter(watched, event);
}

bool BuildOutput::openLineAtCursor()
{
    const QTextBlock block = m_text->textCursor().block();
    const std::optional<SourcePlace> place = placeInMessage(block.text(), m_folders.value(block.blockNumber()));
    if (!place || !m_opener)
        return false;
    m_opener(*place);
    return true;
}
