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
    /// To be called once every dock exists. A window that was last on a larger screen is fitted to this one.
    void restoreLayout();
    /// The window stays open when the check answers false.
    void setCloseCheck(std::function<bool()> check);

protected:
    void childEvent(QChildEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    /// At most the size that suits the screen, in its middle.
    void placeFirstTime();

    struct Private;
    std::unique_ptr<Private> d;
};
