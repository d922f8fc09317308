#pragma once

#include "interfaces/iinterface.h"
#include "platform/mapkit/maptypes.h"

#include <QList>
#include <QMetaType>
#include <QRectF>

class IDevice;
class QMouseEvent;

namespace IMapViewTypes {

/// What to search for. An empty text matches anything.
struct Address {
    QString building;
    QString pointOfInterest;
    QString street;
    QString suburb;
    QString city;
    QString extra;
    QString county;
    QString state;
    QString country;
    QString postcode;
};

/// A search result, or the point at which views start.
struct AddressSummary {
    /// The result's pin.
    CartoType::uint64 objectId = 0;
    QString address;
    /// In degrees.
    QPointF position;
};

/// The last two types are left to whoever embeds the view.
enum PinType { AddressPin = 0, DevicePin = 1, FirstCustomPin = 2, SecondCustomPin = 3 };

/// How the pins of one type behave.
enum PinFlag {
    /// Shown, without reacting.
    PinsInert = 2,
    /// The current device's pin is selected when it is made anew.
    PinsSelectCurrentDevice = 4,
    /// A left press picks them. Device pins also follow the devices tree, and act as with PinsSelectCurrentDevice.
    PinsPickable = 8,
};

} // namespace IMapViewTypes

struct PinInfo {
    int type = IMapViewTypes::AddressPin;
    bool selected = false;
    QString label;
};

/// A map widget with pins, made by an IMapFactory. An operation that fails gives false, 0 or an empty value.
class IMapView : public IInterface
{
public:
    virtual bool convertCoords(QPointF &point, CartoType::TCoordType from, CartoType::TCoordType to) = 0;

    /// Gives each match an address pin, and fits the view around the matches.
    virtual QList<IMapViewTypes::AddressSummary> findAddress(const IMapViewTypes::Address &address,
                                                             const QList<IMapViewTypes::AddressSummary> &exclude,
                                                             int maxResults) = 0;
    virtual QString objectAddress(CartoType::uint64 id) = 0;
    virtual QString pointAddress(const QPointF &point, CartoType::TCoordType type) = 0;

    // An operation that takes a pin's identifier by reference may change it.
    virtual QPointF pinPosition(CartoType::uint64 id, CartoType::TCoordType type) = 0;
    virtual bool updatePin(CartoType::uint64 &id, const QPointF &point, CartoType::TCoordType type, const PinInfo &info,
                           bool repaint) = 0;
    virtual CartoType::uint64 insertPin(const QPointF &point, CartoType::TCoordType type, const PinInfo &info,
                                        bool repaint) = 0;
    virtual bool selectPin(CartoType::uint64 &id) = 0;
    virtual bool deselectPin(CartoType::uint64 &id, bool repaint) = 0;
    virtual bool deselectPins(int pinType) = 0;
    virtual bool selectAndCentrePin(CartoType::uint64 &id) = 0;
    /// Unless in runs, every pin between the smallest and the largest identifier goes too.
    virtual bool deletePins(const QList<CartoType::uint64> &ids, bool inRuns) = 0;

    virtual void setLockIconVisible(bool visible) = 0;
    virtual void setInfoIconVisible(bool visible) = 0;
    /// A locked view returns to its lock centre after every drag and zoom.
    virtual void setLocked(bool locked) = 0;
    /// An interactive view marks the current device, toggles its lock on Shift and explains that behind its icon.
    virtual void setInteractive(bool interactive) = 0;
    virtual void setCurrentDevice(IDevice *device) = 0;
    virtual bool zoomBy(double factor) = 0;
    virtual bool showObjects(const QList<CartoType::uint64> &ids) = 0;
    virtual bool centreOnPin(CartoType::uint64 id) = 0;
    virtual bool setViewCentre(const QPointF &point, CartoType::TCoordType type) = 0;
    /// Also centres the view there and emits viewChanged().
    virtual bool setLockCentre(const QPointF &point, CartoType::TCoordType type) = 0;
    /// Takes PinFlag bits. Until the first call, a press neither picks nor drags.
    virtual void setPinTypeFlags(int pinType, int flags) = 0;

    /// Like every extent it begins at the north-west corner, so that in degrees its height is negative.
    virtual QRectF mapExtent(CartoType::TCoordType type) = 0;
    virtual bool isInfoIconVisible() const = 0;
    virtual bool isLockIconVisible() const = 0;
    /// Its centre is the very point that the view is centred on.
    virtual QRectF viewExtent(CartoType::TCoordType type) = 0;
    virtual QPointF viewCentre(CartoType::TCoordType type) = 0;
    virtual bool isLocked() const = 0;
    virtual bool isInteractive() const = 0;
    virtual int pinTypeFlags(int pinType) const = 0;

    // Signals
    /// A press has picked that address pin, or none (0).
    virtual void objectSelected(CartoType::uint64 id) = 0;
    virtual void viewLockStateChanged(bool locked) = 0;
    virtual void viewChanged(QRectF extent, CartoType::TCoordType type) = 0;
    virtual void mousePressed(QMouseEvent *event) = 0;
    virtual void mouseReleased(QMouseEvent *event) = 0;
};

Q_DECLARE_INTERFACE(IMapView, "com.revuvedavazudivavod.IMapView/1.0.0")
Q_DECLARE_METATYPE(IMapViewTypes::AddressSummary)
