/*
 * Builds an editable property tree from the lines of a SETTINGS reply and reports the user's edits
 * in the radar's own spelling. showSettings sends each setting through formOf and createProperty,
 * which pick the editor and convert the radar's number to what is shown; valueText converts it
 * back. Each Setting links its property to the last value known to be on the radar. The owner
 * answers an edited signal with confirm, which moves that value on, or with revert, which puts it
 * back into the tree.
 */
#include "settingstree.h"

#include "platform/propertybrowser/qttreepropertybrowser.h"
#include "settingsmap.h"
#include "suffixeddouble.h"

#include <QCoreApplication>
#include <QLabel>
#include <QScopedValueRollback>
#include <QTime>
#include <QVBoxLayout>

namespace {

enum class Form { Integer, Choice, Seconds, TimeOfDay, Float };

constexpr double millisecondsPerSecond = 1000;
constexpr int secondsPerMinute = 60;
constexpr int minutesPerHour = 60;
constexpr int lastMinuteOfDay = 24 * minutesPerHour - 1;

/// A setting that the tree shows.
struct Setting {
    SettingsMapEntry entry;
    Form form;
    QtProperty *property;
    // In the form that the property holds, not in the radar's: the index of a choice, or seconds
    // instead of milliseconds.
    QVariant radarValue;
};

Form formOf(const SettingLine &line, const SettingsMapEntry &entry)
{
    static const QHash<QString, Form> adaptors = {
        {"ENUM", Form::Choice}, {"MS_AS_SECONDS", Form::Seconds}, {"SECONDS_AS_TIME", Form::TimeOfDay}};
    // A FLOAT line ignores the adaptor. An INT line with an empty or unknown adaptor is edited as
    // a plain integer.
    return line.isFloat ? Form::Float : adaptors.value(entry.adaptor, Form::Integer);
}

/// Two, or as many more as it takes not to show a small value as another one.
int decimalsFor(const SettingLine &line)
{
    constexpr int most = 6;
    const auto fits = [](double number, int decimals) {
        // Compared as floats, because the numbers were read as floats. For 0.001, two decimals
        // give 0.00, which differs, and three give 0.001, which matches, so the loop stops at
        // three.
        return QString::number(number, 'f', decimals).toFloat() == float(number);
    };
    int decimals = 2;
    while (decimals < most
           && !(fits(line.value, decimals) && fits(line.minimum, decimals) && fits(line.maximum, decimals)))
        ++decimals;
    return decimals;
}

// The reverse of createProperty. The two must change together, or the radar gets a number in
// another unit than it sent.
QString valueText(const Setting &setting)
{
    const QVariant &value = setting.property->value;
    switch (setting.form) {
    case Form::Integer:
        return value.toString();
    case Form::Choice:
        // The property holds a position in the list: with the choices 0, 2 and 4, index 2 is sent
        // as 4.
        return QString::number(setting.entry.enumValues.value(value.toInt()).value);
    case Form::Seconds:
        // Rounded, because 1.005 times 1000 comes out just below 1005. The integer also keeps
        // number() from writing a large value with an exponent.
        return QString::number(qRound64(value.toDouble() * millisecondsPerSecond));
    case Form::TimeOfDay:
        // 01:01 gives 61 minutes and is sent as 3660.
        return QString::number((value.toTime().hour() * minutesPerHour + value.toTime().minute()) * secondsPerMinute);
    case Form::Float:
        return QString::number(value.toFloat(), 'g', 6);
    }
    return {};
}

} // namespace

struct SettingsTree::Private {
    QtProperty *createProperty(const SettingLine &line, const SettingsMapEntry &entry, Form form);
    void addSetting(const SettingLine &line);
    void showGroups();

    /// First, so that it goes last, after the widgets that it holds.
    QWidget page;
    // Declared before the manager and the factory below, which are initialised from it.
    const QString secondsSuffix = QCoreApplication::translate("DeviceConfiguration", " second(s)");
    QtVariantPropertyManager variantManager;
    QtVariantEditorFactory variantFactory;
    SuffixedDoublePropertyManager secondsManager{nullptr, {}, secondsSuffix};
    SuffixedDoubleSpinBoxFactory secondsFactory{nullptr, {}, secondsSuffix};
    QtTimePropertyManager timeManager;
    QtTimeEditFactory timeFactory;
    QtGroupPropertyManager groupManager;
    /// After the managers, whose properties it refers to.
    QtTreePropertyBrowser browser;
    QLabel problem;

    SettingsMap map;
    QList<Setting> settings;
    /// The groups that have received a setting, by order and then by id.
    QMap<std::pair<int, int>, QtProperty *> shownGroups;
    // Set while revert changes a property, so that onPropertyChanged keeps quiet.
    bool reverting = false;
};

QtProperty *SettingsTree::Private::createProperty(const SettingLine &line, const SettingsMapEntry &entry, Form form)
{
    const QString &label = entry.displayName;
    switch (form) {
    case Form::Integer:
        return variantManager.addProperty(label, int(line.value),
                                          {{"minimum", int(line.minimum)}, {"maximum", int(line.maximum)}});
    case Form::Choice: {
        QStringList names;
        int index = 0;
        for (const SettingsMapEnumValue &choice : entry.enumValues) {
            if (choice.value == line.value)
                index = names.size();
            names.append(choice.name);
        }
        return variantManager.addProperty(label, index, {{"enumNames", names}});
    }
    case Form::Seconds:
        return secondsManager.addProperty(
            label, line.value / millisecondsPerSecond,
            {{"minimum", line.minimum / millisecondsPerSecond}, {"maximum", line.maximum / millisecondsPerSecond}});
    case Form::TimeOfDay: {
        // Seconds beyond the full minute are dropped: 3700 becomes 61 minutes, shown as 01:01. The
        // bounds keep QTime valid, since 86400 would otherwise ask for the hour 24.
        const int minutes = qBound(0, int(line.value) / secondsPerMinute, lastMinuteOfDay);
        return timeManager.addProperty(label, QTime(minutes / minutesPerHour, minutes % minutesPerHour));
    }
    case Form::Float:
        return variantManager.addProperty(
            label, line.value, {{"minimum", line.minimum}, {"maximum", line.maximum}, {"decimals", decimalsFor(line)}});
    }
    return nullptr;
}

void SettingsTree::Private::addSetting(const SettingLine &line)
{
    // A setting that no map describes is shown under its own name, outside the groups.
    const SettingsMapEntry entry = map.entries.value(line.name, SettingsMapEntry{line.name});
    const Form form = formOf(line, entry);
    QtProperty *property = createProperty(line, entry, form);
    property->toolTip = entry.description;
    // Appended after the property is complete: a change signalled while it was being built finds
    // no setting and is not announced as an edit.
    settings.append({entry, form, property, property->value});

    const auto group = map.groups.constFind(entry.groupId);
    if (group == map.groups.cend()) {
        browser.addProperty(property);
        return;
    }
    // The key sorts by order first, and the id keeps two groups of the same order apart. A group
    // gets its heading with its first setting, so an empty one is not shown.
    QtProperty *&groupProperty = shownGroups[{group->order, group->id}];
    if (!groupProperty)
        groupProperty = groupManager.addProperty(group->name);
    groupProperty->subProperties.append(property);
}

void SettingsTree::Private::showGroups()
{
    // Runs after the last setting, so that each group reaches the browser with its contents, below
    // the settings without a group.
    for (auto group = shownGroups.cbegin(); group != shownGroups.cend(); ++group)
        browser.addProperty(group.value())->setExpanded(!map.groups.value(group.key().second).isCollapsed);
}

SettingsTree::SettingsTree()
    : d(std::make_unique<Private>())
{
    d->browser.setStyleSheet("QTreeWidget{border:none}");
    auto *layout = new QVBoxLayout(&d->page);
    layout->setContentsMargins({});
    layout->addWidget(&d->browser);
    d->problem.setObjectName("problem");
    d->problem.setWordWrap(true);
    // Keeps text that contains markup characters from being shown as rich text.
    d->problem.setTextFormat(Qt::PlainText);
    d->problem.setMargin(6);
    d->problem.hide();
    layout->addWidget(&d->problem);
    addWidget(&d->page);

    const std::pair<QtAbstractPropertyManager *, QtAbstractEditorFactory *> editable[] = {
        {&d->variantManager, &d->variantFactory},
        {&d->secondsManager, &d->secondsFactory},
        {&d->timeManager, &d->timeFactory}};
    // The group manager is left out, so headings get no editor and send no edits.
    for (const auto &[manager, factory] : editable) {
        d->browser.setFactoryForManager(manager, factory);
        connect(manager, &QtAbstractPropertyManager::propertyChanged, this, &SettingsTree::onPropertyChanged);
    }
}

// Runs before the base class deletes its child widgets. The page, a member and not a heap object,
// has left the stack by then.
SettingsTree::~SettingsTree() = default;

void SettingsTree::clear()
{
    // The browser and the lists of raw pointers let go of the properties before the managers drop
    // them. Of the map only the groups are cleared, so a remembered entry whose group is not sent
    // again appears at the top level.
    d->browser.clear();
    d->settings.clear();
    d->shownGroups.clear();
    d->map.groups.clear();
    d->variantManager.clear();
    d->secondsManager.clear();
    d->timeManager.clear();
    d->groupManager.clear();
}

void SettingsTree::showSettings(const QStringList &lines)
{
    clear();
    for (const QString &line : lines) {
        // The second word is the map as base64 of UTF-8 text. Lines are taken in order, so a map
        // affects just the settings after it.
        if (line.startsWith("SETTINGSMAP "))
            loadSettingsMap(d->map, QString::fromUtf8(QByteArray::fromBase64(line.section(' ', 1, 1).toLatin1())));
        else if (const auto setting = parseSettingLine(line))
            d->addSetting(*setting);
    }
    d->showGroups();
}

void SettingsTree::confirm(const SettingEdit &edit)
{
    for (Setting &setting : d->settings) {
        // The property itself is left alone, since the user may have changed it again since this
        // edit.
        if (setting.entry.name == edit.name)
            setting.radarValue = edit.shown;
    }
}

void SettingsTree::revert(const QString &name)
{
    // setValue signals the change before it returns, so the flag has to be up around the whole
    // loop. It is restored on leaving.
    const QScopedValueRollback reverting(d->reverting, true);
    for (const Setting &setting : qAsConst(d->settings)) {
        if (setting.entry.name == name)
            setting.property->manager->setValue(setting.property, setting.radarValue);
    }
}

QString SettingsTree::displayName(const QString &name) const
{
    const auto setting =
        std::ranges::find(d->settings, name, [](const Setting &setting) { return setting.entry.name; });
    // A map can give an empty display name, which would leave a message without a subject.
    return setting == d->settings.cend() || setting->entry.displayName.isEmpty() ? name : setting->entry.displayName;
}

void SettingsTree::showProblem(const QString &text)
{
    d->problem.setText(text);
    d->problem.setVisible(!text.isEmpty());
}

void SettingsTree::onPropertyChanged(QtProperty *property)
{
    const auto setting = std::ranges::find(qAsConst(d->settings), property, &Setting::property);
    if (!d->reverting && setting != d->settings.cend())
        emit edited({setting->entry.name, valueText(*setting), property->value});
}
