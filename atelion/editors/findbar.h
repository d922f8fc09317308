#pragma once

#include <QWidget>

#include <memory>

class ActionManager;
class EditorManager;

/// The strip below the editors that searches the current one, with its commands in the Edit menu.
/// Lives on the GUI thread.
class FindBar : public QWidget
{
    Q_OBJECT

public:
    FindBar(EditorManager *editors, ActionManager *actions);
    ~FindBar() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void followEditor();
    void open();
    void dismiss();
    void search(uint direction);

    struct Private;
    std::unique_ptr<Private> d;
};
