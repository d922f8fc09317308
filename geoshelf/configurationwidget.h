#pragma once

#include "interfaces/imapview.h"

#include <QWidget>

#include <memory>

namespace geoshelf {

/// Lets the user choose the map file and the point at which views start. Lives on the GUI thread.
class ConfigurationWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ConfigurationWidget(QWidget *parent = nullptr);
    ~ConfigurationWidget() override;

    void save();

private slots:
    void onChangeStartingPointClicked();
    void onChangeStartingPointFinished(QList<IMapViewTypes::AddressSummary> &chosen);

private:
    void listMaps();
    void showStartingPoint(const IMapViewTypes::AddressSummary &summary);

    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace geoshelf
