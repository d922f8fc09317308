/*
 * Turns the two textual forms in which a radar describes its settings into plain structs.
 * loadSettingsMap walks an XML document and merges what it finds into a map that the caller keeps,
 * so several texts can add up. parseSettingLine stands apart from it and reads one line of words
 * separated by single spaces. Neither reports an error to the caller beyond an unchanged map or an
 * empty result.
 */
#include "settingsmap.h"

#include <QDomDocument>
#include <QtNumeric>

namespace {

SettingsMapEntry readEntry(const QDomElement &element)
{
    SettingsMapEntry entry{element.attribute("id")};
    // A missing groupId has to keep noGroup: toInt would turn the empty text into 0, which can be
    // the id of a group.
    if (const QString groupId = element.attribute("groupId"); !groupId.isEmpty())
        entry.groupId = groupId.toInt();
    if (const QDomElement displayName = element.firstChildElement("displayName"); !displayName.isNull())
        entry.displayName = displayName.text();
    entry.adaptor = element.firstChildElement("adaptor").text().toUpper();
    entry.description = element.firstChildElement("description").text();

    const QDomElement choices = element.firstChildElement("enum");
    for (QDomElement choice = choices.firstChildElement(); !choice.isNull(); choice = choice.nextSiblingElement())
        entry.enumValues.append({choice.attribute("id").toInt(), choice.text()});
    // A choice needs something to choose from. Without any, the adaptor is dropped and the setting
    // is edited as a plain number.
    if (entry.enumValues.isEmpty() && (!choices.isNull() || entry.adaptor == "ENUM"))
        entry.adaptor.clear();
    return entry;
}

SettingsMapGroup readGroup(const QDomElement &element)
{
    return {element.attribute("name"), element.attribute("id").toInt(), element.attribute("order").toInt(),
            element.attribute("isCollapsed").toInt() != 0};
}

} // namespace

void loadSettingsMap(SettingsMap &map, const QString &text)
{
    QDomDocument document;
    if (!document.setContent(text) || document.documentElement().tagName() != "vornSettingsMap")
        return;

    const QDomElement root = document.documentElement();
    for (QDomElement element = root.firstChildElement(); !element.isNull(); element = element.nextSiblingElement()) {
        if (element.tagName() == "setting") {
            const SettingsMapEntry entry = readEntry(element);
            map.entries.insert(entry.name, entry);
        } else if (element.tagName() == "group") {
            const SettingsMapGroup group = readGroup(element);
            map.groups.insert(group.id, group);
        }
    }
}

std::optional<SettingLine> parseSettingLine(const QString &line)
{
    enum Word { Tag, Name, Value, Minimum, Maximum };
    const QStringList words = line.split(' ');
    const bool isFloat = words[Tag] == "FLOAT";
    // A full line such as "INT Gain 5 0 10" has five words at the indexes 0 to 4, so four words or
    // fewer lack the maximum.
    if ((!isFloat && words[Tag] != "INT") || words.size() <= Maximum)
        return std::nullopt;

    const auto number = [&](Word word) -> double {
        if (!isFloat)
            return words[word].toInt();
        // Text that is no number gives 0, and so do infinity and NaN, which would be useless as a
        // value or a bound.
        const float value = words[word].toFloat();
        return qIsFinite(value) ? value : 0;
    };
    return SettingLine{isFloat, words[Name], number(Value), number(Minimum), number(Maximum)};
}
