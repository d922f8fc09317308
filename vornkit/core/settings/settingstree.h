#pragma once

#include <QStackedWidget>
#include <QVariant>

#include <memory>

struct QtProperty;

/// A change that the user made to one setting.
struct SettingEdit {
    QString name;
    /// The value as SET spells it.
    QString text;
    /// The value as the tree shows it.
    QVariant shown;
};

/// Shows the body of a SETTINGS reply as a tree of editable properties. Lives on the GUI thread.
class SettingsTree : public QStackedWidget
{
    Q_OBJECT

public:
    SettingsTree();
    ~SettingsTree() override;

    /// Empties the tree. What earlier settings maps said about each setting is kept.
    void clear();
    void showSettings(const QStringList &lines);

    /// The radar has taken the value.
    void confirm(const SettingEdit &edit);
    /// Goes back to the last value that the radar is known to have, without announcing an edit.
    void revert(const QString &name);
    /// The display name of a setting, or its name when the tree does not show it.
    QString displayName(const QString &name) const;
    /// A sentence below the tree, such as why an edit did not reach the radar. Empty hides it.
    void showProblem(const QString &text);

signals:
    void edited(const SettingEdit &edit);

private:
    void onPropertyChanged(QtProperty *property);

    struct Private;
    std::unique_ptr<Private> d;
};
