#pragma once

#include "interfaces/componentid.h"
#include "interfaces/idevice.h"

#include <memory>
#include <vector>

/// What all of Vornkit's devices have in common. Interface is IDevice or derived from it; a subclass names it in
/// Q_INTERFACES and declares its signals. Lives on the GUI thread.
template <typename Interface>
class DeviceFrame : public QObject, public Interface
{
public:
    QObject *object() override { return this; }
    QString id() const override { return componentObjectId(ComponentId::vornkit, this); }
    void addTool(IDeviceTool *tool) override { m_tools.append(tool); }
    IDeviceFactory *factory() const override { return m_factory; }
    QList<IInterface *> protocols() const override { return m_protocols; }
    bool load(const QDomElement &) override { return true; }
    bool save(QDomElement &) override { return true; }

protected:
    explicit DeviceFrame(IDeviceFactory *factory)
        : m_factory(factory)
    {}

    /// Takes the objects over. They are destroyed before the device's children, such as its channel, and must not
    /// call the device then.
    void addProtocols(const QList<IInterface *> &protocols)
    {
        m_protocols += protocols;
        for (IInterface *protocol : protocols)
            m_protocolObjects.emplace_back(protocol->object());
    }

private:
    IDeviceFactory *const m_factory;
    QList<IDeviceTool *> m_tools;
    QList<IInterface *> m_protocols;
    std::vector<std::unique_ptr<QObject>> m_protocolObjects;
};
