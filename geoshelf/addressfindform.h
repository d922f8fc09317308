#pragma once

#include "interfaces/imapview.h"

#include <QWidget>

#include <memory>

class QListWidgetItem;

/// The window in which the user searches the map for an address and chooses one of the results. Lives on the GUI
/// thread.
class AddressFindForm : public QWidget
{
    Q_OBJECT

public:
    explicit AddressFindForm(QWidget *parent = nullptr);
    ~AddressFindForm() override;

    /// Without one, the window can do nothing.
    bool hasMapView() const;

signals:
    /// The result that was chosen, if any.
    void finished(QList<IMapViewTypes::AddressSummary> &chosen);

private slots:
    void onSearchClicked(const IMapViewTypes::Address &address);
    void onClearResultsClicked();
    void onResultClicked(QListWidgetItem *item);
    void onResultsCurrentItemChanged(QListWidgetItem *current, QListWidgetItem *previous);
    void onMapViewMousePressed(QMouseEvent *event);
    void onMapViewObjectSelected(CartoType::uint64 id);
    void onCancelClicked();
    void onSetAsStartingPointClicked();

private:
    void embedMapView();

    struct Private;
    std::unique_ptr<Private> d;
};
