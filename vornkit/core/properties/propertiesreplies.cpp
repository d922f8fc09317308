#include "propertiesreplies.h"

#include "qtimespan.h"

#include <array>

namespace PropertiesReplies {
namespace {

constexpr std::array virtualMachineStatusTexts{
    "Application Running",           "Virtual machine is initialising",
    "No application running",        "Application is invalid or corrupt",
    "Application too big.",          "Failed to initialise virtual machine",
    "Invalid Application Signature", "No Signature Catalogue",
    "Invalid Signature Catalogue",   "Application Incompatible With Firmware",
};

/// A kind of peripheral takes every second identifier of its range, one for each address.
struct PeripheralKind {
    uint first;
    uint last;
    const char *name;
};

constexpr uint unlistedId = 0x08;
constexpr uint lightSensorId = 0x48;
/// Set in an identifier while the peripheral runs its firmware, clear in its boot loader.
constexpr uint runningBit = 1;

constexpr PeripheralKind peripheralKinds[] = {
    {0x0A, 0x10, "LED Driver (Address %1)"},
    {0x12, 0x12, "Bluetooth"},
    {0x14, 0x14, "GPS"},
    {0x16, 0x16, "Modem"},
    {0x18, 0x18, "Zigbee"},
    {0x1C, 0x22, "High Current IO (Address %1)"},
    {0x24, 0x2A, "IO (Address %1)"},
    {0x2C, 0x2C, "Matrix IO (Address 0)"},
    {0x30, 0x36, "Vorn Isolated Uart (Address %1)"},
    {0x38, 0x3E, "Vorn Non-isolated Uart (Address %1)"},
    {0x40, 0x46, "Vorn Stacked IO (Address %1)"},
    {lightSensorId, lightSensorId, "Ambrel Sensor"},
};

QString peripheralName(uint id)
{
    for (const auto &[first, last, name] : peripheralKinds) {
        if (id >= first && id <= last)
            return first == last ? QString(name) : QString(name).arg((id - first) / 2);
    }
    return QString("Unknown (0x%1)").arg(id, 2, 16, QChar('0'));
}

void appendCount(QString &text, const char *separator, int count, const char *unit)
{
    if (count == 0)
        return;
    if (!text.isEmpty())
        text += separator;
    text += QString("%1 %2%3").arg(count).arg(unit, count > 1 ? "s" : "");
}

/// From "day/month/year" and "hour:minute:second". UTC also serves for the radar's local time: no hour is missing
/// from it, whatever the rules of the computer's own zone.
QDateTime dateTime(const QString &dateWord, const QString &timeWord)
{
    const QStringList date = dateWord.split('/');
    const QStringList time = timeWord.split(':');
    if (date.size() != 3 || time.size() != 3)
        return {};
    return {QDate(date[2].toInt(), date[1].toInt(), date[0].toInt()),
            QTime(time[0].toInt(), time[1].toInt(), time[2].toInt()), Qt::UTC};
}

} // namespace

Values keyValues(const QStringList &body)
{
    Values values;
    for (const QString &line : body) {
        const int equals = line.indexOf('=');
        values.insert(line.left(equals), line.mid(equals + 1));
    }
    return values;
}

QString uptimeText(const Values &info, const QDateTime &now)
{
    if (!info.contains("Uptime"))
        return "Not Available";

    QTimeSpan span;
    span.anchorReferenceDate(now.addSecs(-qint64(info.value("Uptime").toUInt())));
    span.setTargetDate(now);
    int seconds = 0, minutes = 0, hours = 0, days = 0, weeks = 0, months = 0, years = 0;
    span.parts(nullptr, &seconds, &minutes, &hours, &days, &weeks, &months, &years);

    QString text;
    for (const auto &[count, unit] : {std::pair{years, "year"},
                                      {months, "month"},
                                      {weeks, "week"},
                                      {days, "day"},
                                      {hours, "hour"},
                                      {minutes, "minute"}})
        appendCount(text, ", ", count, unit);
    appendCount(text, " and ", seconds, "second");
    return text;
}

QString virtualMachineStatusText(const Values &vmState)
{
    if (!vmState.contains("status"))
        return "No Virtual Machine Status";
    bool isNumber = false;
    const uint status = vmState.value("status").toUInt(&isNumber);
    return isNumber && status < virtualMachineStatusTexts.size() ? virtualMachineStatusTexts[status] : "Unknown Error";
}

std::optional<ClockReading> clockReading(const QStringList &statusWords, const QStringList &body)
{
    // As in "200 TIME OK 05/03/2020 09:07:02".
    if (statusWords.size() != 5)
        return {};

    ClockReading reading;
    reading.utc = dateTime(statusWords[3], statusWords[4]);
    if (const QStringList local = body.value(0).split(' '); local.size() == 3) {
        reading.local = dateTime(local[0], local[1]);
        reading.localZone = local[2];
    }
    reading.zoneSetting = body.value(1);
    return reading;
}

QList<QVariantMap> peripherals(const QStringList &body)
{
    QList<QVariantMap> found;
    for (const QString &line : body) {
        const uint identifier = line.section(' ', 0, 0).toUInt(nullptr, 16);
        const uint id = identifier & ~runningBit;
        if (id == unlistedId)
            continue;
        const bool hasFirmware = id != lightSensorId;
        found.append({{"name", peripheralName(id)},
                      {"ver", hasFirmware ? line.section(' ', 1, 1) : "N/A"},
                      {"boot", hasFirmware && !(identifier & runningBit)}});
    }
    return found;
}

std::optional<QString> iniValue(const QStringList &body, const IniAddress &address)
{
    if (body.size() != 2 || body[0] != address.joined('\t'))
        return {};
    return body[1];
}

} // namespace PropertiesReplies
