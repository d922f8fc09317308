/*
 * Gives m_editor a function that builds the editor, or returns null when the device refuses its
 * channel.
 */
#include "signalviewertool.h"

#include "signalviewereditor.h"

void SignalViewerTool::open()
{
    m_editor.open([this]() -> IEditor * {
        auto *editor = new SignalViewerEditor(device(), this);
        if (editor->openDevice())
            return editor;
        editor->deleteLater();
        return nullptr;
    });
}
