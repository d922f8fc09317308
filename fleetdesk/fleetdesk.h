#pragma once

#include "interfaces/componentframe.h"
#include "interfaces/icomponentmetadata.h"

/// The component of the devices tree. Lives on the GUI thread.
class Fleetdesk : public ComponentFrame, public IComponentMetadata
{
    Q_OBJECT
    Q_INTERFACES(IComponentMetadata)

public:
    QString buildDate() const override { return "Mon Feb 12 16:46:57 2018"; }
    QString metadata() const override { return readMetadata(); }
    void initialize(const QStringList &arguments) override;
};
