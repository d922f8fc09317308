#pragma once

#include "interfaces/ifindsupport.h"
#include "platform/textedit/texthaven.h"

/// Lets the host's find bar search a parameters editor. Lives on the GUI thread.
class ScintillaFindSupport : public QObject, public IFindSupport
{
    Q_OBJECT
    Q_INTERFACES(IFindSupport)

public:
    explicit ScintillaFindSupport(ScintillaEditBase *edit)
        : m_texthaven(edit)
    {}

    QObject *object() override { return this; }
    bool find(const QString &text, uint flags) override { return m_texthaven.find(text, flags); }

private:
    Texthaven m_texthaven;
};
