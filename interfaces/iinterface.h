#pragma once

#include <QObject>

/// The root of the interfaces through which the host and the plug-ins meet. Unless an interface says otherwise, it
/// is used on the GUI thread.
///
/// An implementation derives from QObject first and is deleted as a QObject. It declares the operations marked as
/// signals as Qt signals, and listeners connect to those by signature text on object().
class IInterface
{
public:
    virtual QObject *object() = 0;

protected:
    ~IInterface() = default;
};
