#pragma once

#include "interfaces/componentframe.h"
#include "interfaces/icomponentmetadata.h"

#include <QVariantMap>

#include <memory>

class QWizard;
class VirtualDeviceWidget;

/// The component of the Vorn radar family: creates and publishes its services, and opens its files for the host.
/// Lives on the GUI thread.
class Vornkit : public ComponentFrame, public IComponentMetadata
{
    Q_OBJECT
    Q_INTERFACES(IComponentMetadata)

public:
    Vornkit();
    ~Vornkit() override;

    QString buildDate() const override { return "Tue Oct 13 15:46:51 2020"; }
    QString metadata() const override { return readMetadata(); }
    void initialize(const QStringList &arguments) override;
    void finalize(const QStringList &arguments) override;

    /// Null before the core is open, and when the host has no simulator. The simulator thread may ask too.
    VirtualDeviceWidget *virtualDeviceWidget() const;

public slots:
    QList<QVariantMap> addNewProjectWizardPages(QVariantMap *creationMap, QWizard *wizard);
    void newProject(const QVariantMap &creationMap);
    bool openProject(const QString &fileName, const QVariantMap &arguments);
    /// Always false: the provisioning reports for itself, and may outlast the call.
    bool openProvisioningBundle(const QString &fileName, const QVariantMap &arguments);
    bool openVornParameters(const QString &fileName, const QVariantMap &arguments);
    /// False when there is no radar to prepare the calendar for.
    bool openCalendarFile(const QString &fileName, const QVariantMap &arguments);
    bool openFirmwareUpdate(const QString &, const QVariantMap &) { return true; }

private slots:
    void onCoreOpened();
    void onVirtualVornControlsTriggered();
    void onVirtualControlsShown();

private:
    void addVirtualControls();

    struct Private;
    std::unique_ptr<Private> d;
};
