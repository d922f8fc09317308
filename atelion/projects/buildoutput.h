#pragma once

#include <QHash>
#include <QObject>

#include <functional>
#include <optional>

class IToolWindow;
class QPlainTextEdit;
class ToolWindowManager;

/// Where a compiler's message points.
struct SourcePlace {
    QString fileName;
    int line = 0;
};

/// Empty unless the line begins as the Pawn compiler's messages do, "file(line) : error 017: ...", where the line may
/// be a range "12 -- 14", of which the first counts. A relative file name is taken within the folder.
std::optional<SourcePlace> placeInMessage(const QString &line, const QString &folder);

/// The "Build Output" window, which comes forward with each line. A click on a message that names a file and line, or
/// Return on it, opens the file there. Lives on the GUI thread.
class BuildOutput : public QObject
{
    Q_OBJECT

public:
    using Opener = std::function<void(const SourcePlace &place)>;

    explicit BuildOutput(ToolWindowManager *toolWindows);

    void clear();
    /// The folder that relative file names in the lines that follow are taken within.
    void setFolder(const QString &folder);
    void addLine(const QString &text);
    void setOpener(Opener opener);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    /// Opens the place that the line at the cursor names, if it names one.
    bool openLineAtCursor();

    ToolWindowManager *m_toolWindows;
    QPlainTextEdit *m_text;
    IToolWindow *m_window;
    QString m_folder;
    /// The folder of each line that names a place, by its number.
    QHash<int, QString> m_folders;
    Opener m_opener;
};
