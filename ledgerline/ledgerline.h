#pragma once

#include "interfaces/componentframe.h"
#include "interfaces/icomponentmetadata.h"

/// The component of the devices database. Lives on the GUI thread.
class Ledgerline : public ComponentFrame, public IComponentMetadata
{
    Q_OBJECT
    Q_INTERFACES(IComponentMetadata)

public:
    QString buildDate() const override { return "Tue Mar 12 13:50:45 2019"; }
    QString metadata() const override { return readMetadata(); }
    void initialize(const QStringList &arguments) override;
};
