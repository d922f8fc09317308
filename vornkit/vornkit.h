#pragma once

#include "interfaces/componentframe.h"
#include "interfaces/icomponentmetadata.h"

/// The component of the Vorn radar family. Lives on the GUI thread.
class Vornkit : public ComponentFrame, public IComponentMetadata
{
    Q_OBJECT
    Q_INTERFACES(IComponentMetadata)

public:
    QString buildDate() const override { return "Tue Oct 13 15:46:51 2020"; }
    QString metadata() const override { return readMetadata(); }
    void initialize(const QStringList &arguments) override;
};
