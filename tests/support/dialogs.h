#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <functional>

class QFileDialog;

/// Plays the user in each modal dialog of the given class that opens while this object lives, once per dialog.
template <typename Dialog>
class DialogUser
{
public:
    explicit DialogUser(std::function<void(Dialog *)> action)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this, action] {
            auto *dialog = dynamic_cast<Dialog *>(QApplication::activeModalWidget());
            if (!dialog || m_seen.contains(dialog))
                return;
            m_seen.append(dialog);
            // A timer does not fire inside its own slot, and the action may well open the next dialog.
            QTimer::singleShot(0, dialog, [dialog, action] { action(dialog); });
        });
        m_timer.start(5);
    }

    int count() const { return m_seen.size(); }

private:
    QTimer m_timer;
    QList<QPointer<Dialog>> m_seen;
};

/// Answers every message box that opens while this object lives, and keeps what they said.
class MessageBoxes
{
public:
    /// A box without that button is closed as by Escape.
    explicit MessageBoxes(QMessageBox::StandardButton answer = QMessageBox::Ok);

    QMessageBox::StandardButton answer;
    QStringList titles;
    QStringList texts;

private:
    DialogUser<QMessageBox> m_user;
};

/// Types the names into a file dialog and accepts it; cancels it when there are none.
void chooseFiles(QFileDialog *dialog, const QStringList &names);
