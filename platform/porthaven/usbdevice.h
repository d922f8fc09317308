#pragma once

#include <QString>

/// One interface of a USB device. The two identifiers are four upper-case hexadecimal digits each.
class USBDevice
{
public:
    USBDevice(const QString &path, const QString &vendorId, const QString &productId, const QString &serialString)
        : m_path(path)
        , m_vendorId(vendorId)
        , m_productId(productId)
        , m_serialString(serialString)
    {}

    /// What the interface is opened by.
    QString path() const { return m_path; }
    QString vendorId() const { return m_vendorId; }
    QString productId() const { return m_productId; }
    QString serialString() const { return m_serialString; }

private:
    QString m_path;
    QString m_vendorId;
    QString m_productId;
    QString m_serialString;
};
