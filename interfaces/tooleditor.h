#pragma once

#include "interfaces/host/ieditormanager.h"
#include "interfaces/ieditor.h"
#include "platform/plexium/applicationservices.h"

#include <QPointer>

#include <functional>

/// The one editor that a device tool has open at a time, forgotten once it is destroyed. Lives on the GUI thread.
/// Does nothing without the host's editor manager.
class ToolEditor
{
public:
    /// Brings the open editor forward, or shows the one that `create` answers, which may be none.
    void open(const std::function<IEditor *()> &create)
    {
        auto *manager = PX::getObject<IEditorManager>();
        if (!manager)
            return;
        if (!m_object) {
            m_editor = create();
            if (!m_editor)
                return;
            m_object = m_editor->object();
            manager->addEditor(m_editor);
        }
        if (m_object)
            manager->activateEditor(m_editor);
    }

    bool isOpen() const { return m_object; }

    void close()
    {
        const QPointer<QObject> object = std::exchange(m_object, nullptr);
        if (!object)
            return;
        if (auto *manager = PX::getObject<IEditorManager>())
            manager->closeEditor(m_editor, false);
        if (object)
            object->deleteLater();
    }

private:
    IEditor *m_editor = nullptr;
    QPointer<QObject> m_object;
};
