/*
 * Turns a factory's three signals into one list of short strings, so that a test can compare
 * events and their order at once, such as "-SN1 +SN2"; take() also empties the list, while reading
 * the list directly leaves it.
 */
#pragma once

#include "interfaces/idevice.h"
#include "vornkit/core/devices/vorndevicefactory.h"

#include <utility>

/// What a factory announces: "+", "-" or "~" for connected, disconnected or updated, then the device's identifier.
class FactoryEvents : public QObject
{
public:
    explicit FactoryEvents(VornDeviceFactory *factory)
    {
        const auto note = [this](char sign) {
            return [this, sign](IDevice *device) { list.append(sign + device->deviceId()); };
        };
        connect(factory, &VornDeviceFactory::deviceConnected, this, note('+'));
        connect(factory, &VornDeviceFactory::deviceDisconnected, this, note('-'));
        connect(factory, &VornDeviceFactory::deviceUpdated, this, note('~'));
    }

    QString take() { return std::exchange(list, {}).join(' '); }

    QStringList list;
};
