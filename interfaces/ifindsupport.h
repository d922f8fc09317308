#pragma once

#include "interfaces/iinterface.h"

/// Searches an editor's text. The host's find bar reaches it through the aggregate of the editor's widget.
class IFindSupport : public IInterface
{
public:
    /// Selects the next match. The flags are those of Texthaven::FindFlag.
    virtual bool find(const QString &text, uint flags) = 0;
};

Q_DECLARE_INTERFACE(IFindSupport, "com.revuvedavazudivavod.IFindSupport/1.0.0")
