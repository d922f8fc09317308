/*
 * Answers SETTINGS and SET from one list of settings. The constructor fills the list and registers
 * both commands; SETTINGS turns the list into reply lines, and SET changes a value only if it
 * passes the type and range checks. Tests may read or edit the public list and map directly, and
 * the next reply shows it.
 */
#include "benchsettings.h"

#include <QtNumeric>

#include <algorithm>

namespace {

// Each setting id here is a name in the constructor's list, and the two enum values of units are
// that setting's whole range, 1 to 2.
constexpr char speedSignMap[] = R"(<vornSettingsMap>
  <group name="Speeds" id="1" order="1"/>
  <group name="Display" id="2" order="2"/>
  <group name="Detection" id="3" order="3" isCollapsed="1"/>
  <setting id="units">
    <displayName>Units</displayName>
    <description>The unit of every speed shown and logged</description>
    <adaptor>ENUM</adaptor>
    <enum><value id="1">km/h</value><value id="2">mph</value></enum>
  </setting>
  <setting id="speedLimit" groupId="1">
    <displayName>Speed limit</displayName>
    <description>Faster vehicles make the display flash</description>
  </setting>
  <setting id="minimumSpeed" groupId="1">
    <displayName>Minimum speed</displayName>
    <description>Slower targets are neither shown nor logged</description>
  </setting>
  <setting id="holdTime" groupId="2">
    <displayName>Hold time</displayName>
    <description>How long a speed stays on the display</description>
    <adaptor>MS_AS_SECONDS</adaptor>
  </setting>
  <setting id="nightStart" groupId="2">
    <displayName>Night mode from</displayName>
    <description>When the display dims for the night</description>
    <adaptor>SECONDS_AS_TIME</adaptor>
  </setting>
  <setting id="sensitivity" groupId="3">
    <displayName>Sensitivity</displayName>
    <description>Higher values see vehicles from further away</description>
  </setting>
</vornSettingsMap>)";

} // namespace

// The fields are type, name, value, minimum and maximum; the default is copied from the starting
// value. nightStart counts seconds since midnight, so 79200 is 22:00 and 86399 is 23:59:59.
BenchSettings::BenchSettings(BenchRadar &radar)
    : settings{{Type::Int, "units", 1, 1, 2},
               {Type::Int, "speedLimit", 50, 5, 130},
               {Type::Int, "minimumSpeed", 10, 1, 100},
               {Type::Int, "holdTime", 1500, 100, 10000},
               {Type::Int, "nightStart", 79200, 0, 86399},
               {Type::Float, "sensitivity", 0.75, 0, 1}}
    , map(speedSignMap)
{
    // Both handlers keep this and the radar by reference, so this object must stay in place for as
    // long as commands can come.
    radar.on("SETTINGS", [this, &radar](const auto &) { radar.reply("200 SETTINGS OK", lines()); });
    radar.on("SET", [this, &radar](const BenchRadar::Command &command) {
        radar.reply(set(command.arguments) ? "200 SET OK" : "400 SET FAILED");
    });
}

double BenchSettings::value(const QString &name) const
{
    const auto setting = std::ranges::find(settings, name, &Setting::name);
    return setting == settings.end() ? qQNaN() : setting->value;
}

QStringList BenchSettings::lines() const
{
    QStringList lines;
    // Base64 puts the XML, which has many lines, on a single reply line.
    if (!map.isEmpty())
        lines.append("SETTINGSMAP " + map.toBase64());
    // The numbers go out as value, minimum, maximum, default, for example "INT speedLimit 50 5 130
    // 50" or "FLOAT sensitivity 0.75 0 1 0.75".
    for (const Setting &setting : settings) {
        const bool isInt = setting.type == Type::Int;
        QStringList words{isInt ? "INT" : "FLOAT", setting.name};
        for (double number : {setting.value, setting.minimum, setting.maximum, setting.defaultValue})
            words.append(isInt ? QString::number(qint64(number)) : QString::number(number));
        lines.append(words.join(' '));
    }
    return lines;
}

bool BenchSettings::set(const QStringList &arguments)
{
    // value(0) gives an empty string when there are no arguments, so the lookup may come before
    // the size check.
    const auto setting = std::ranges::find(settings, arguments.value(0), &Setting::name);
    if (arguments.size() != 2 || setting == settings.end())
        return false;
    bool isNumber = false;
    // toInt() refuses "50.5", which keeps Int settings whole. Both limits are themselves accepted,
    // and NaN fails the comparisons.
    const double value = setting->type == Type::Int ? arguments[1].toInt(&isNumber) : arguments[1].toDouble(&isNumber);
    const bool accepted = isNumber && value >= setting->minimum && value <= setting->maximum;
    if (accepted)
        setting->value = value;
    return accepted;
}
