#pragma once

#include <QObject>
#include <QStringList>

namespace PX {

/// The version of this framework. A library built against another one is not loaded.
inline constexpr char frameworkVersion[] = "1.0.0";

/// The one object of a plug-in library that the host creates. Lives on the GUI thread.
class Q_DECL_EXPORT Component : public QObject
{
    Q_OBJECT

public:
    Component();

    virtual QString name() const;
    virtual QString vendor() const = 0;
    virtual QString version() const = 0;
    virtual QString buildDate() const = 0;
    /// Creates and publishes the component's objects. The order among components is not fixed.
    virtual void initialize(const QStringList &arguments) = 0;
    virtual void finalize(const QStringList &arguments) = 0;

protected:
    /// Publishes the object in the pool, without taking ownership.
    void addContentObject(QObject *object);
};

} // namespace PX

/// Defines the two functions that a plug-in library exports.
#define PX_EXPORT_COMPONENT(Class)                                                                                     \
    extern "C" Q_DECL_EXPORT PX::Component *PXCreateInstance()                                                         \
    {                                                                                                                  \
        return new Class;                                                                                              \
    }                                                                                                                  \
    extern "C" Q_DECL_EXPORT const char *PXLibVersion()                                                                \
    {                                                                                                                  \
        return PX::frameworkVersion;                                                                                   \
    }
