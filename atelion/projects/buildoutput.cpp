#include "buildoutput.h"

#include "atelion/toolwindowmanager.h"
#include "interfaces/host/actionids.h"

#include <QFontDatabase>
#include <QPlainTextEdit>

namespace {
constexpr QSize preferredSize(600, 130);
}

BuildOutput::BuildOutput(ToolWindowManager *toolWindows)
    : m_toolWindows(toolWindows)
    , m_text(new QPlainTextEdit)
    , m_window(toolWindows->addToolWindow("BuildOutput", tr("Build Output"), m_text, preferredSize,
                                          IToolWindowManager::Hidden, IToolWindowManager::Bottom))
{
    m_text->setReadOnly(true);
    m_text->setAccessibleName(tr("Build Output"));
    m_text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    toolWindows->addViewCommand(m_window, GroupId::viewStatus);
}

void BuildOutput::clear()
{
    m_text->clear();
}

void BuildOutput::addLine(const QString &text)
{
    m_text->appendPlainText(text);
    m_toolWindows->showToolWindow(m_window);
}
