#pragma once

#include <QObject>

/// Gives the XML text that describes a component.
class IComponentMetadata
{
public:
    virtual QString metadata() const = 0;

protected:
    ~IComponentMetadata() = default;
};

Q_DECLARE_INTERFACE(IComponentMetadata, "com.revuvedavazudivavod.IComponentMetadata/1.0.0")
