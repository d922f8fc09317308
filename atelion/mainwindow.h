#pragma once

#include <QMainWindow>

#include <functional>
#include <memory>

class EditorArea;

/// The window around the editor area, which remembers its size and the layout of its docks. Lives on the GUI thread.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    MainWindow();
    ~MainWindow() override;

    EditorArea *editorArea() const;
    /// To be called once every dock exists.
    void restoreLayout();
    /// The window stays open when the check answers false.
    void setCloseCheck(std::function<bool()> check);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
