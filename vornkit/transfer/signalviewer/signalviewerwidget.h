#pragma once

#include "liveline.h"

#include <QWidget>

#include <memory>

class QGraph;

/// The signal viewer's page: the graph, the two level bars and the table of vehicles. It knows no device; its
/// editor feeds it. Lives on the GUI thread.
class SignalViewerWidget : public QWidget
{
    Q_OBJECT

public:
    explicit SignalViewerWidget(QWidget *parent = nullptr);
    ~SignalViewerWidget() override;

    QGraph *graph() const;
    /// Moves the bars and extends the graph.
    void showLevels(const LiveLine::ReceiverLevels &levels);
    /// Adds a row: at the end, or where it belongs once the user has sorted the table.
    void addVehicle(const LiveLine::Vehicle &vehicle);
    /// Says why nothing arrives, so that an empty graph does not pass for an empty road. An empty text ends that.
    void showProblem(const QString &text);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
