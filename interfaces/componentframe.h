#pragma once

#include "platform/plexium/component.h"

#include <QFile>

/// What the four component classes have in common. Lives on the GUI thread.
class ComponentFrame : public PX::Component
{
public:
    QString vendor() const override { return "Morvane Radar Sensors"; }
    QString version() const override { return "1.00.0144 (2020.134.40821-8-g9ce6e88f)"; }
    void finalize(const QStringList &) override {}

protected:
    /// Empty when the library carries no metadata resource under the component's class name.
    QString readMetadata() const
    {
        QFile file(QString(":/%1Metadata.xml").arg(metaObject()->className()));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
};
