#pragma once

// How a radar describes its settings: the XML settings map and the setting lines of the SETTINGS reply.

#include <QMap>
#include <QString>

#include <optional>

struct SettingsMapEnumValue {
    int value = 0;
    QString name;
};

struct SettingsMapEntry {
    static constexpr int noGroup = -1;

    QString name;
    int groupId = noGroup;
    QString displayName = name;
    /// The display form, in upper case.
    QString adaptor = {};
    QString description = {};
    QList<SettingsMapEnumValue> enumValues = {};
};

struct SettingsMapGroup {
    QString name;
    int id = 0;
    int order = 0;
    bool isCollapsed = false;
};

struct SettingsMap {
    QMap<QString, SettingsMapEntry> entries;
    QMap<int, SettingsMapGroup> groups;
};

/// Adds the text's entries and groups, which replace those of the same name or id. Any other text changes nothing.
void loadSettingsMap(SettingsMap &map, const QString &text);

/// An INT or FLOAT line.
struct SettingLine {
    bool isFloat = false;
    QString name;
    double value = 0;
    double minimum = 0;
    double maximum = 0;
};

/// Empty for another kind of line, and for one that lacks its range.
std::optional<SettingLine> parseSettingLine(const QString &line);
