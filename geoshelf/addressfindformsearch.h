#pragma once

#include "interfaces/imapview.h"

#include <QWidget>

#include <memory>

namespace Ui {
class AddressFindFormSearch;
}

/// The pane of the address finder in which the user types the address. Lives on the GUI thread.
class AddressFindFormSearch : public QWidget
{
    Q_OBJECT

public:
    explicit AddressFindFormSearch(QWidget *parent = nullptr);
    ~AddressFindFormSearch() override;

    void setNoResultsVisible(bool visible);

signals:
    void searchClicked(IMapViewTypes::Address address);

private slots:
    void onClearFieldsClicked();
    void onSearchClicked();

private:
    std::unique_ptr<Ui::AddressFindFormSearch> ui;
};
