/*
 * Gathers the texts typed into the form into one address and hands it on by a signal. A press of
 * the search button trims the fields and emits searchClicked; the search itself is left to whoever
 * is connected. The other button empties the fields, and the pane's owner shows or hides the label
 * for an empty result.
 */
#include "addressfindformsearch.h"

#include "ui_addressfindformsearch.h"

AddressFindFormSearch::AddressFindFormSearch(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::AddressFindFormSearch>())
{
    ui->setupUi(this);
    // The tree row that holds this pane would not grow when the label appears.
    QSizePolicy policy = ui->noResultsFoundLabel->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    ui->noResultsFoundLabel->setSizePolicy(policy);

    connect(ui->searchButton, &QPushButton::clicked, this, &AddressFindFormSearch::onSearchClicked);
    connect(ui->clearFieldsButton, &QPushButton::clicked, this, &AddressFindFormSearch::onClearFieldsClicked);
}

AddressFindFormSearch::~AddressFindFormSearch() = default;

void AddressFindFormSearch::setNoResultsVisible(bool visible)
{
    ui->noResultsFoundLabel->setVisible(visible);
}

void AddressFindFormSearch::onClearFieldsClicked()
{
    // The fields are found as children, so a line edit added to the form is cleared without a
    // change here.
    for (QLineEdit *field : findChildren<QLineEdit *>())
        field->clear();
}

void AddressFindFormSearch::onSearchClicked()
{
    // Trimmed, so that "  Main St " becomes "Main St" and a field of blanks counts as empty.
    const auto text = [](const QLineEdit *field) { return field->text().trimmed(); };
    emit searchClicked({.building = text(ui->building),
                        .pointOfInterest = text(ui->pointOfInterest),
                        .street = text(ui->street),
                        .suburb = text(ui->suburb),
                        .city = text(ui->city),
                        .extra = {},
                        .county = text(ui->county),
                        .state = text(ui->state),
                        .country = text(ui->country),
                        .postcode = text(ui->postcode)});
}
