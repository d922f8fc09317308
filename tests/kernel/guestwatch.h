#pragma once

// What the workbench's scenarios in the guest share, over USB and over Bluetooth alike: how they watch the GUI thread,
// and how they set a download against the link alone.

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "interfaces/icommschannel.h"
#include "interfaces/idevice.h"

#include <algorithm>
#include <cstdio>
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

/// The emulator's speed drifts with whatever else the computer does, by a tenth or more within a minute: each download
/// is set against the link alone timed right after it, pair after pair, and the middle share of the pairs stands. The
/// first download has been made; each further one begins with the radar's link open, as the first did, since a
/// download is timed from the user's choice. 0 when a step fails.
inline double middleShare(IDevice *radar, QList<double> &downloads, int pairs, const std::function<double()> &download,
                          const std::function<double()> &linkAlone, const char *linkName, int patience)
{
    QList<double> shares;
    for (int pair = 0; pair < pairs; ++pair) {
        if (pair > 0) {
            const QSignalSpy opened(radar->commsChannel()->object(), SIGNAL(opened()));
            radar->requestCommsChannel(nullptr, nullptr);
            if (!QTest::qWaitFor([&] { return !opened.isEmpty(); }, patience))
                return 0;
            downloads << download();
        }
        const double linkRate = linkAlone();
        if (downloads.isEmpty() || downloads.last() <= 0 || linkRate <= 0)
            return 0;
        shares << downloads.last() / linkRate;
        std::printf("pair %d: the download %.1f kB/s, %s %.1f kB/s, a share of %.3f\n", pair + 1, downloads.last(),
                    linkName, linkRate, shares.last());
    }
    std::sort(shares.begin(), shares.end());
    return shares[shares.size() / 2];
}
