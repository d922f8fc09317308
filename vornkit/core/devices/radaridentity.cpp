#include "radaridentity.h"

#include "platform/airhaven/bluetoothdevice.h"
#include "platform/porthaven/usbdevice.h"

#include <QDomDocument>
#include <QMap>

#include <algorithm>

namespace {

constexpr quint16 radarVendor = 0x1F1E;
constexpr quint16 radarProduct = 0x8000;

enum Attribute : uint {
    ServiceClassList = 0x0001,
    SpecificationId = 0x0200,
    VendorId = 0x0201,
    ProductId = 0x0202,
    PrimaryRecord = 0x0204,
    VendorIdSource = 0x0205,
};
constexpr uint pnpInformationClass = 0x1200;
constexpr quint16 oldestSpecificationId = 0x0103;
constexpr quint16 usbVendorIdSource = 2;

uint hexAttribute(const QDomElement &element, const QString &name)
{
    return element.attribute(name).toUInt(nullptr, 16);
}

bool listsPnpInformation(const QDomElement &sequence)
{
    if (sequence.tagName() != "sequence")
        return false;
    for (auto uuid = sequence.firstChildElement("uuid16"); !uuid.isNull(); uuid = uuid.nextSiblingElement("uuid16")) {
        if (hexAttribute(uuid, "value") == pnpInformationClass)
            return true;
    }
    return false;
}

/// The plain values by attribute, or nothing when the text is not a Device ID record.
QMap<uint, quint16> deviceIdValues(const QString &serviceRecord)
{
    QDomDocument document;
    if (!document.setContent(serviceRecord) || document.documentElement().tagName() != "record")
        return {};

    QMap<uint, quint16> values;
    bool isDeviceIdRecord = false;
    const QDomNodeList attributes = document.documentElement().elementsByTagName("attribute");
    for (int i = 0; i < attributes.size(); ++i) {
        const QDomElement attribute = attributes.at(i).toElement();
        const uint id = hexAttribute(attribute, "id");
        const QDomElement value = attribute.firstChild().toElement();
        const bool isPlain =
            value.nextSibling().isNull() && (value.tagName() == "uint16" || value.tagName() == "boolean");
        if (id == ServiceClassList && listsPnpInformation(value)) {
            isDeviceIdRecord = true;
        } else if (isDeviceIdRecord && isPlain) {
            const uint number = hexAttribute(value, "value");
            values[id] = value.tagName() == "boolean" ? number != 0 : number;
        }
    }
    return values;
}

bool describesRadar(const QString &serviceRecord)
{
    const QMap<uint, quint16> values = deviceIdValues(serviceRecord);
    return values.contains(PrimaryRecord) && values[SpecificationId] >= oldestSpecificationId
           && values[VendorIdSource] == usbVendorIdSource && values[VendorId] == radarVendor
           && values[ProductId] == radarProduct;
}

QString usbText(quint16 id)
{
    return QString::number(id, 16).toUpper();
}

} // namespace

bool isRadar(const USBDevice &device)
{
    return device.vendorId() == usbText(radarVendor) && device.productId() == usbText(radarProduct);
}

bool isRadar(const BluetoothDevice &device)
{
    return std::ranges::any_of(device.services(), describesRadar);
}
