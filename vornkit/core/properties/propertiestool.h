#pragma once

#include "interfaces/idevicetool.h"

#include <memory>

/// The "Properties" entry under a radar, with at most one editor. Lives on the GUI thread.
class PropertiesTool : public QObject, public IDeviceTool
{
    Q_OBJECT
    Q_INTERFACES(IDeviceTool)

public:
    explicit PropertiesTool(IDevice *device);
    ~PropertiesTool() override;

    QObject *object() override { return this; }
    QString id() const override;
    QString name() const override { return tr("Properties"); }
    int kind() const override { return OwnIcon; }
    QIcon icon() const override;
    bool isEnabled() const override { return true; }
    void open() override;
    void close() override;
    bool canOpen(IDevice *) const override { return true; }
    bool canClose(IDevice *) const override { return true; }

private:
    struct Private;
    std::unique_ptr<Private> d;
};
