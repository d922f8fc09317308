/*
 * Searches through Scintilla's target range, from the selection onwards first and then over the
 * whole text, and selects what it finds. A failed search leaves the selection alone.
 */
#include "texthaven.h"

#include "scintillaeditbase.h"

using Sci = ScintillaEditBase;

bool Texthaven::find(const QString &text, uint flags)
{
    const QByteArray wanted = m_edit->encode(text);
    if (wanted.isEmpty())
        return false;

    // A range that ends before it starts is searched backwards.
    const auto foundBetween = [&](long from, long to) {
        m_edit->send(Sci::SCI_SETTARGETRANGE, from, to);
        return m_edit->SendScintilla(Sci::SCI_SEARCHINTARGET, uintptr_t(wanted.size()), wanted.constData()) >= 0;
    };
    const long end = m_edit->send(Sci::SCI_GETLENGTH);
    m_edit->send(Sci::SCI_SETSEARCHFLAGS, flags & FindCaseSensitively ? Sci::SCFIND_MATCHCASE : 0);
    // With 3 to 6 selected in 10 bytes, a forward search tries 6 to 10, then 0 to 10; a backward
    // one tries 3 to 0, then 10 to 0.
    const bool found = flags & FindBackward
                           ? foundBetween(m_edit->send(Sci::SCI_GETSELECTIONSTART), 0) || foundBetween(end, 0)
                           : foundBetween(m_edit->send(Sci::SCI_GETSELECTIONEND), end) || foundBetween(0, end);
    if (found)
        m_edit->send(Sci::SCI_SETSEL, m_edit->send(Sci::SCI_GETTARGETSTART), m_edit->send(Sci::SCI_GETTARGETEND));
    return found;
}
