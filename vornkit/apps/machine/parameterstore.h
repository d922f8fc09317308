#pragma once

#include <QSettings>

/// The parameter values that outlast a run: one group of the simulator's settings file for each application.
/// May be used on any thread, by one at a time.
class ParameterStore
{
public:
    ParameterStore();

    void setApplicationId(const QByteArray &id) { m_applicationId = id; }

    /// Invalid when there is none.
    QVariant value(const QByteArray &name) const;
    void setValue(const QByteArray &name, const QVariant &value);
    /// The stored value, which is the default from now on if there was none.
    QVariant valueOrStore(const QByteArray &name, const QVariant &defaultValue);

private:
    QString keyOf(const QByteArray &name) const;

    QSettings m_settings;
    QByteArray m_applicationId = "com.default";
    int m_defaultsStored = 0;
};
