#pragma once

#include <QDir>

class QWidget;

/// A folder of numbered screenshots. Each shows the main window with the other open windows on top of it, as a
/// desktop would, also where there is no display.
class Album
{
public:
    /// Empties the folder.
    explicit Album(const QString &folder);

    /// Fails the test when the picture cannot be saved.
    void add(QWidget *mainWindow, const QString &name);

private:
    QDir m_folder;
    int m_count = 0;
};
