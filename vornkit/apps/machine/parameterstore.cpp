#include "parameterstore.h"

#include "simulatorsettings.h"
#include "vornkit/logging.h"

namespace {

/// Keeps a program that makes up names in a loop from filling memory and disk.
constexpr int mostDefaultsPerRun = 256;

} // namespace

ParameterStore::ParameterStore()
    : m_settings(simulatorSettingsPath(), QSettings::IniFormat)
{
    // Otherwise its thread's event loop would save it, perhaps while another thread has its turn.
    m_settings.moveToThread(nullptr);
}

QVariant ParameterStore::value(const QByteArray &name) const
{
    return m_settings.value(keyOf(name));
}

void ParameterStore::setValue(const QByteArray &name, const QVariant &value)
{
    m_settings.setValue(keyOf(name), value);
    m_settings.sync();
    if (m_settings.status() == QSettings::AccessError)
        qCWarning(vornkitLog) << "The simulator cannot save its parameters in" << m_settings.fileName();
}

QVariant ParameterStore::valueOrStore(const QByteArray &name, const QVariant &defaultValue)
{
    if (const QVariant stored = value(name); stored.isValid())
        return stored;
    if (m_defaultsStored < mostDefaultsPerRun) {
        ++m_defaultsStored;
        setValue(name, defaultValue);
    }
    return defaultValue;
}

QString ParameterStore::keyOf(const QByteArray &name) const
{
    return QString::fromLatin1(m_applicationId + '/' + name);
}
