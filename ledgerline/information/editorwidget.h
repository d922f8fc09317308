#pragma once

#include "interfaces/imapview.h"

#include <QWidget>

#include <memory>

namespace ledgerline {

/// A device's record as a form, beside a map whose centre is the device's position. Every change is written at once;
/// one that cannot be is reported and undone, so that the form shows what is stored. Needs the devices database in
/// the object pool, and lives on the GUI thread.
class EditorWidget : public QWidget
{
    Q_OBJECT

public:
    explicit EditorWidget(IDevice *device, QWidget *parent = nullptr);
    ~EditorWidget() override;

    /// Moves the device, in its record and on the map.
    void setPosition(const QPointF &position);

private slots:
    void onMapViewLockStateChanged(bool locked);
    void onMapViewChanged(QRectF view, CartoType::TCoordType coordType);
    void onMapViewMousePressed(QMouseEvent *event);
    void onMapViewMouseReleased(QMouseEvent *event);

private:
    void embedMap();

    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace ledgerline
