#pragma once

// What the workbench's scenarios in the guest watch of the GUI thread, over USB and over Bluetooth alike.

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QMessageBox>
#include <QTimer>

#include <algorithm>
#include <functional>

/// Answers each message box with OK, as the user does, and keeps their texts. It wakes when a box shows, where the
/// tests' usual helper looks every few milliseconds: a download's figure is to count the workbench's own work.
struct ShownBoxes : QObject {
    /// Told when the first box shows.
    explicit ShownBoxes(std::function<void()> first)
        : first(std::move(first))
    {
        qApp->installEventFilter(this);
    }
    ~ShownBoxes() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject *object, QEvent *event) override
    {
        auto *box = qobject_cast<QMessageBox *>(object);
        if (!box || event->type() != QEvent::Show)
            return false;
        if (texts.isEmpty())
            first();
        texts.append(box->text());
        // Once it is running.
        QTimer::singleShot(0, box, [box] {
            if (QAbstractButton *ok = box->button(QMessageBox::Ok))
                ok->click();
            else
                box->close();
        });
        return false;
    }

    const std::function<void()> first;
    QStringList texts;
};

/// Watches the turns of the GUI thread's event loop, and keeps the longest gap between two.
struct Turns : QObject {
    Turns()
    {
        connect(&timer, &QTimer::timeout, this, [this] { longestGapMs = std::max(longestGapMs, clock.restart()); });
        clock.start();
        timer.start(0);
    }
    QTimer timer;
    QElapsedTimer clock;
    qint64 longestGapMs = 0;
};
