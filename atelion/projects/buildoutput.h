#pragma once

#include <QObject>

class IToolWindow;
class QPlainTextEdit;
class ToolWindowManager;

/// The "Build Output" window, which comes forward with each line. Lives on the GUI thread.
class BuildOutput : public QObject
{
    Q_OBJECT

public:
    explicit BuildOutput(ToolWindowManager *toolWindows);

    void clear();
    void addLine(const QString &text);

private:
    ToolWindowManager *m_toolWindows;
    QPlainTextEdit *m_text;
    IToolWindow *m_window;
};
