/*
 * Declares an editor page that borrows its widget from a configuration protocol and deletes itself
 * once closed.
 */
#pragma once

#include "interfaces/ieditor.h"

#include <memory>

class IDevice;
class IDeviceConfigurationProtocol;

/// The page that shows a configuration protocol's own widget. Lives on the GUI thread.
class DeviceConfigEditor : public QObject, public IEditor
{
    Q_OBJECT
    Q_INTERFACES(IEditor)

public:
    DeviceConfigEditor(IDevice *device, IDeviceConfigurationProtocol *protocol);
    ~DeviceConfigEditor() override;

    QObject *object() override { return this; }
    QWidget *widget() override;
    QString name() const override;
    // Neither a file nor a document stands behind the page.
    QString fileName() const override { return {}; }
    IDocument *document() override { return nullptr; }
    QString context() const override { return "DeviceConfigEditor"; }
    void activated() override;
    void deactivated() override;
    bool isModified() const override { return false; }
    void closed() override;

signals:
    void nameChanged() override;

private:
    // Incomplete here, so the destructor has to be defined in the source file, where unique_ptr
    // can delete it.
    struct Private;
    std::unique_ptr<Private> d;
};
