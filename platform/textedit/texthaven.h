#pragma once

#include <QString>

class ScintillaEditBase;

/// Searches the text of an editing widget. Lives on the GUI thread.
class Texthaven
{
public:
    enum FindFlag : uint { FindBackward = 0x1, FindCaseSensitively = 0x2 };

    explicit Texthaven(ScintillaEditBase *edit)
        : m_edit(edit)
    {}

    /// Selects the first match beyond the selection, going round the end of the text if need be.
    /// Scintilla folds the case of ASCII letters only.
    bool find(const QString &text, uint flags);

private:
    ScintillaEditBase *m_edit;
};
