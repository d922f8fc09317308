#pragma once

#include "interfaces/imapview.h"

#include <QWidget>

#include <memory>

namespace mapkit {
struct FrameworkParameters;
}

/// The map widget: pans on a drag, zooms on the wheel, and shows the devices of the database as pins. Lives on the GUI
/// thread.
class OfflineMapView : public QWidget, public IMapView
{
    Q_OBJECT
    Q_INTERFACES(IMapView)

public:
    explicit OfflineMapView(mapkit::FrameworkParameters parameters, QWidget *parent = nullptr);
    ~OfflineMapView() override;

    /// A view whose map or style sheet could not be opened is good only for deleting.
    bool isInitialised() const;

    QObject *object() override { return this; }
    bool convertCoords(QPointF &point, CartoType::TCoordType from, CartoType::TCoordType to) override;

    QList<IMapViewTypes::AddressSummary> findAddress(const IMapViewTypes::Address &address,
                                                     const QList<IMapViewTypes::AddressSummary> &exclude,
                                                     int maxResults) override;
    QString objectAddress(CartoType::uint64 id) override;
    QString pointAddress(const QPointF &point, CartoType::TCoordType type) override;

    QPointF pinPosition(CartoType::uint64 id, CartoType::TCoordType type) override;
    bool updatePin(CartoType::uint64 &id, const QPointF &point, CartoType::TCoordType type, const PinInfo &info,
                   bool repaint) override;
    CartoType::uint64 insertPin(const QPointF &point, CartoType::TCoordType type, const PinInfo &info,
                                bool repaint) override;
    bool selectPin(CartoType::uint64 &id) override;
    bool deselectPin(CartoType::uint64 &id, bool repaint) override;
    bool deselectPins(int pinType) override;
    bool selectAndCentrePin(CartoType::uint64 &id) override;
    bool deletePins(const QList<CartoType::uint64> &ids, bool inRuns) override;

    void setLockIconVisible(bool visible) override;
    void setInfoIconVisible(bool visible) override;
    void setLocked(bool locked) override;
    void setInteractive(bool interactive) override;
    void setCurrentDevice(IDevice *device) override;
    bool zoomBy(double factor) override;
    bool showObjects(const QList<CartoType::uint64> &ids) override;
    bool centreOnPin(CartoType::uint64 id) override;
    bool setViewCentre(const QPointF &point, CartoType::TCoordType type) override;
    bool setLockCentre(const QPointF &point, CartoType::TCoordType type) override;
    void setPinTypeFlags(int pinType, int flags) override;

    QRectF mapExtent(CartoType::TCoordType type) override;
    bool isInfoIconVisible() const override;
    bool isLockIconVisible() const override;
    QRectF viewExtent(CartoType::TCoordType type) override;
    QPointF viewCentre(CartoType::TCoordType type) override;
    bool isLocked() const override;
    bool isInteractive() const override;
    int pinTypeFlags(int pinType) const override;

signals:
    void objectSelected(CartoType::uint64 id) override;
    void viewLockStateChanged(bool locked) override;
    void viewChanged(QRectF extent, CartoType::TCoordType type) override;
    void mousePressed(QMouseEvent *event) override;
    void mouseReleased(QMouseEvent *event) override;
    /// A press has picked that device's pin, or none (empty).
    void deviceSelected(QString deviceId);
    void deviceInserted(QString deviceId);
    void deviceDeleted(QString deviceId);

public slots:
    void onOtherMapViewDeviceInserted(const QString &deviceId);
    void onOtherMapViewDeviceDeleted(const QString &deviceId);

private slots:
    void onDeviceManagerSelectionChanged(IDevice *previous, IDevice *current);
    void onDeviceRecordChanged(QString &deviceId);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    /// The two icons, which have no words, say what they are for.
    bool event(QEvent *event) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
