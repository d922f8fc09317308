#pragma once

#include "vornkit/transfer/radartool.h"

/// Runs a CalendarEditorDialog on a radar.
class CalendarEditorTool : public RadarTool
{
    Q_OBJECT

public:
    using RadarTool::RadarTool;

    QString name() const override { return tr("Calendar Editor"); }
    QIcon icon() const override
    {
        // Read once: every radar in the tree shows it.
        static const QIcon icon(":/Vornkit/icons/Calendar_64px.png");
        return icon;
    }
    void open() override;
    /// The dialog follows the device itself.
    void close() override {}
};
