/*
 * Keeps the radar's clock, zone, applications and ini values, and answers the commands that read
 * or change them. The constructor registers a handler for each command: those that change
 * something return whether it worked, which becomes a 200 or 400 reply, while the queries build
 * their own bodies. APPLIST, ACTIVATEAPP, FORMAT and ENTERBOOTLOADER also work on the files that
 * BenchFiles holds, so an upload has to come before the command that uses it.
 */
#include "benchproperties.h"

#include "benchfiles.h"

#include <QDir>
#include <QRegularExpression>
#include <QTimeZone>

#include <zlib.h>

namespace {

constexpr char clockFormat[] = "dd/MM/yyyy hh:mm:ss";
constexpr int daysRunning = 23;

} // namespace

// Asking for BenchFiles fits it if nothing has done so yet. That may happen inside another
// module() call, whose reference into the map stays valid because std::map does not move its
// entries.
BenchProperties::BenchProperties(BenchRadar &radar)
    : info{{"AppVersion", "1.9"},
           {"BuildRevision", "r2041"},
           {"BootVersion", "1.2"},
           {"DeviceId", "5A17C0DE"},
           {"Platform", "tiro"}}
    , started(QDateTime::currentDateTimeUtc().addDays(-daysRunning))
    , builtInApplications{"speedsign.amx", "counter.amx"}
    , runningApplication(builtInApplications.first())
    , buses{{"0B 1.4", "0C 1.1", "49 0"}, {"13 2.0", "15 3.2"}}
    , iniValues{{"system.ini\tsystem\tdevicename", "Bench Radar"}}
    , m_radar(radar)
    , m_files(radar.module<BenchFiles>())
{
    using Command = BenchRadar::Command;
    // The change is carried out before the reply. A false from SETTIMEZONE, for example, is
    // answered with "400 SETTIMEZONE FAILED".
    const auto onChange = [&radar](const QString &word, std::function<bool(const Command &)> change) {
        radar.on(word, [&radar, change](const Command &command) {
            radar.reply(QString(change(command) ? "200 %1 OK" : "400 %1 FAILED").arg(command.word));
        });
    };
    onChange("SETTIMEZONE", [this](const Command &command) { return setTimeZone(command.arguments); });
    // Joined again, so that a name with blanks in it can match.
    onChange("ACTIVATEAPP", [this](const Command &command) { return activate(command.arguments.join(' ')); });
    onChange("INIPUTS", [this](const Command &command) { return putIniValue(command.line); });
    onChange("FORMAT", [this](const Command &) { return format(); });
    onChange("ENTERBOOTLOADER", [this](const Command &command) { return enterBootloader(command.arguments.value(0)); });

    radar.on("INFO", [this](const Command &) { answerInfo(); });
    radar.on("TIME", [this](const Command &command) { answerTime(command.arguments); });
    radar.on("VMSTATE", [this](const Command &) {
        m_radar.reply("200 VMSTATE OK",
                      {runningApplication.isEmpty() ? "status=2" : "status=0", "app=" + runningApplication});
    });
    radar.on("APPLIST", [this](const Command &) { m_radar.reply("200 APPLIST OK", applications()); });
    radar.on("SCANBUS", [this](const Command &command) {
        // A missing or unreadable bus number counts as 0, and a number beyond the list gives an
        // empty body.
        m_radar.reply("200 SCANBUS OK", buses.value(command.arguments.value(0).toInt()));
    });
    radar.on("INIGETS", [this](const Command &command) {
        // The three words, joined with tabs, form the same key that putIniValue() writes. An
        // unknown key is still answered with 200 and an empty value.
        const QString address = command.arguments.join('\t');
        m_radar.reply("200 INIGETS OK", {address, iniValues.value(address)});
    });
}

void BenchProperties::answerInfo()
{
    // Just after construction this is 23 days, or 1987200 seconds.
    QStringList lines{QString("Uptime=%1").arg(started.secsTo(QDateTime::currentDateTimeUtc()))};
    for (auto value = info.cbegin(); value != info.cend(); ++value)
        lines += value.key() + '=' + value.value();
    m_radar.reply("200 INFO OK", lines);
}

void BenchProperties::answerTime(const QStringList &arguments)
{
    if (arguments.isEmpty()) {
        // The status line carries UTC, and the body the same moment in the radar's own zone.
        const QDateTime local = clock().toTimeZone(QTimeZone(zoneId.toLatin1()));
        m_radar.reply("200 TIME OK " + clock().toString(clockFormat),
                      {local.toString(clockFormat) + ' ' + local.timeZoneAbbreviation(), zoneText + '\t' + zoneId});
        return;
    }

    // The order is day, month, year, hour, minute, second. A missing field becomes -1, which fails
    // the checks below.
    const auto field = [&arguments](int index) { return arguments.value(index, "-1").toInt(); };
    const QDate date(field(2), field(1), field(0));
    const QTime time(field(3), field(4), field(5));
    if (!date.isValid() || !time.isValid())
        return m_radar.reply("400 TIME FAILED");
    // Only the difference is kept, so the clock runs on by itself. Setting 12:01:30 when the
    // computer has 12:00:00 gives 90.
    clockOffset = QDateTime::currentDateTimeUtc().secsTo({date, time, Qt::UTC});
    m_radar.reply("200 TIME OK");
}

bool BenchProperties::setTimeZone(const QStringList &arguments)
{
    if (arguments.size() != 2 || !QTimeZone(arguments[1].toLatin1()).isValid())
        return false;
    // The command line is split at blanks, so underscores stand for them in the text. The id keeps
    // its own, as in America/New_York.
    zoneText = QString(arguments[0]).replace('_', ' ');
    zoneId = arguments[1];
    return true;
}

QStringList BenchProperties::applications() const
{
    // An upload with the name of a built-in application is listed once.
    QStringList names = builtInApplications + QDir(m_files.receivedFolder()).entryList({"*.amx"});
    names.removeDuplicates();
    return names;
}

bool BenchProperties::activate(const QString &application)
{
    if (!applications().contains(application))
        return false;
    runningApplication = application;
    return true;
}

bool BenchProperties::putIniValue(const QString &line)
{
    // Matched against the whole line, so that blanks within the quotes are kept. A value with a
    // quote in it, or a line with a field missing, does not match and changes nothing.
    const QStringList fields =
        QRegularExpression(R"re(^INIPUTS (\S+) (\S+) (\S+) "([^"]*)"$)re").match(line).capturedTexts();
    if (fields.isEmpty())
        return false;
    iniValues[fields.mid(1, 3).join('\t')] = fields.last();
    return true;
}

// Leaves the clock, the zone and the accepted firmware as they are. With no application running,
// VMSTATE then gives status=2.
bool BenchProperties::format()
{
    builtInApplications.clear();
    runningApplication.clear();
    iniValues.clear();
    for (const QString &folder : {m_files.receivedFolder(), m_files.logFolder()}) {
        for (const QFileInfo &file : QDir(folder).entryInfoList(QDir::Files))
            QFile::remove(file.filePath());
    }
    return true;
}

bool BenchProperties::enterBootloader(const QString &crc)
{
    // Worked out here, so that a fault in the workbench's checksum does not cancel itself out.
    for (const QByteArray &image : m_files.receivedFiles()) {
        // zlib inverts the CRC at its end, and this undoes it: for the bytes "123456789", zlib's
        // cbf43926 becomes 340bc6d9. The command must give all eight digits in lower case.
        const auto own = ~quint32(crc32_z(0, reinterpret_cast<const Bytef *>(image.constData()), image.size()));
        if (crc == QString::asprintf("%08x", own)) {
            firmware = image;
            return true;
        }
    }
    return false;
}
