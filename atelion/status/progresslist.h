#pragma once

#include <QTreeWidget>

class QProgressBar;

/// A list whose rows have a name, a status text and a progress bar. Lives on the GUI thread.
class ProgressList : public QTreeWidget
{
    Q_OBJECT

public:
    enum Column { NameColumn, StatusColumn, ProgressColumn, ButtonColumn };
    enum class Buttons { None, OnePerRow };

    /// Takes itself out of the list when it is deleted.
    class Row : public QTreeWidgetItem
    {
    public:
        Row(ProgressList *list, const QString &name);

        void showStatus(const QString &text);
        void showProgress(int value, int minimum, int maximum);

    private:
        /// The list's, which deletes it with the row.
        QProgressBar *m_bar = nullptr;
    };

    ProgressList(const QString &nameHeading, Buttons buttons);
};
