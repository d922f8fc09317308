#pragma once

#include "interfaces/tooleditor.h"
#include "vornkit/transfer/radartool.h"

/// Opens a radar's one SignalViewerEditor.
class SignalViewerTool : public RadarTool
{
    Q_OBJECT

public:
    using RadarTool::RadarTool;

    QString name() const override { return tr("Signal Viewer"); }
    QIcon icon() const override
    {
        // Read once: every radar in the tree shows it.
        static const QIcon icon(":/Vornkit/icons/Signal_64px.png");
        return icon;
    }
    void open() override;
    void close() override { m_editor.close(); }

private:
    ToolEditor m_editor;
};
