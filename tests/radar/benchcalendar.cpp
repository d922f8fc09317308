/*
 * Answers GETCAL and SETCAL from the same public members, so an accepted upload is what the next
 * GETCAL returns.
 */
#include "benchcalendar.h"

BenchCalendar::BenchCalendar(BenchRadar &radar)
    : names{{1, "School Zone"}, {2, "Night"}, {3, "Holiday"}}
    , file("#CALV1\t1/9/*\t20/7/*\t07:30\t09:00\tMTWTF--\t1\r\n"
           "#CALV1\t1/9/*\t20/7/*\t14:45\t16:15\tMTWTF--\t1\r\n"
           "#CALV1\t*/*/*\t*/*/*\t22:00\t23:59\tMTWTFSS\t2\r\n"
           "#CALV1\t24/12/*\t26/12/*\t*\t*\tMTWTFSS\t3\r\n")
{
    // Both handlers hold this object's address, so it must stay in place while the radar can still
    // call them.
    radar.on("GETCAL", [this, &radar](const BenchRadar::Command &) { radar.reply("200 GETCAL OK", lines()); });
    radar.on("SETCAL", [this, &radar](const BenchRadar::Command &) {
        radar.readUntil('\r', [this, &radar](const QByteArray &base64) {
            // An accepted upload replaces the whole text, while the names stay as they were.
            if (!refusesUploads)
                file = QByteArray::fromBase64(base64);
            radar.reply(refusesUploads ? "400 SETCAL FAILED" : "200 SETCAL OK");
        });
    });
}

QStringList BenchCalendar::lines() const
{
    QStringList lines;
    // In order of identifier: 1 gives "#CALNAMEV1", "1" and "School Zone", parted by tabs.
    for (auto name = names.begin(); name != names.end(); ++name)
        lines.append(QString("#CALNAMEV1\t%1\t%2").arg(name.key()).arg(*name));
    // Base64 hides the text's own tabs and line ends, so the whole calendar fits in one line.
    return lines << "#CALFILE\t" + file.toBase64();
}
