#pragma once

#include "interfaces/imapfactory.h"
#include "interfaces/imapview.h"

#include <memory>

/// Makes the offline map's views, all of the map that was chosen when it was constructed, and keeps their device pins
/// in step. Lives on the GUI thread.
class GeoshelfFactory : public QObject, public IMapFactory
{
    Q_OBJECT
    Q_INTERFACES(IMapFactory)

public:
    explicit GeoshelfFactory(QObject *parent = nullptr);
    ~GeoshelfFactory() override;

    QObject *object() override { return this; }
    QWidget *createMapView() override;
    QString id() const override;
    QString displayName() const override { return tr("Offline"); }

signals:
    void mapViewDeviceSelected(IMapView *view, QString deviceId) override;

private slots:
    void onMapViewDeviceSelected(const QString &deviceId);
    void onMapViewDeviceInserted(const QString &deviceId);
    void onMapViewDeviceDeleted(const QString &deviceId);
    void onMapViewDestroyed();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
