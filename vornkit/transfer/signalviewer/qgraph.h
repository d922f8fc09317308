#pragma once

#include <QWidget>

#include <memory>

/// Paints the latest samples of the receiver's three levels, newest at the right, and the current target's speed.
/// Lives on the GUI thread.
class QGraph : public QWidget
{
    Q_OBJECT

public:
    explicit QGraph(QWidget *parent = nullptr);
    ~QGraph() override;

    /// Full scale is 100.
    void appendInPhase(int value);
    /// Full scale is 100.
    void appendQuadrature(int value);
    /// Full scale is 1.
    void appendSignal(double value);
    /// In mph, positive towards the radar. Shows with the next repaint.
    void setSpeed(double speed);
    /// Empty while there is no target.
    QString speedText() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
