/*
 * Offers the map files and the starting point for choosing, and writes the choices to the settings
 * when save() is called. Whether the finder got a map view decides if the starting point can be
 * changed or if the label says why the map does not open. A chosen address waits in the private
 * data until save().
 */
#include "configurationwidget.h"

#include "addressfindform.h"
#include "logging.h"
#include "mapdamage.h"
#include "mapsettings.h"
#include "ui_configurationwidget.h"

namespace geoshelf {

struct ConfigurationWidget::Private {
    Ui::ConfigurationWidget ui;
    AddressFindForm *finder = nullptr;
    // Its position stays null until a result is chosen, which tells save() to leave the stored
    // point alone.
    IMapViewTypes::AddressSummary chosenStartingPoint;
};

ConfigurationWidget::ConfigurationWidget(QWidget *parent)
    : QWidget(parent)
    , d(std::make_unique<Private>())
{
    d->ui.setupUi(this);
    d->finder = new AddressFindForm(this);
    if (d->finder->hasMapView()) {
        showStartingPoint(startingPoint());
        connect(d->ui.changeStartingPointButton, &QPushButton::clicked, this,
                &ConfigurationWidget::onChangeStartingPointClicked);
        connect(d->finder, &AddressFindForm::finished, this, &ConfigurationWidget::onChangeStartingPointFinished);
    } else {
        QFont font = d->ui.label_3->font();
        font.setItalic(true);
        d->ui.label_3->setFont(font);
        d->ui.label_3->setText(whyMapDoesNotOpen());
    }
    listMaps();
}

ConfigurationWidget::~ConfigurationWidget() = default;

void ConfigurationWidget::save()
{
    // value(0) gives null when nothing is selected, as in an empty list, and the stored map then
    // stays.
    if (const QListWidgetItem *item = d->ui.fileListWidget->selectedItems().value(0))
        setCurrentMap(item->data(Qt::UserRole).toString());
    if (!d->chosenStartingPoint.position.isNull())
        setStartingPoint(d->chosenStartingPoint);
}

void ConfigurationWidget::onChangeStartingPointClicked()
{
    d->finder->show();
}

void ConfigurationWidget::onChangeStartingPointFinished(QList<IMapViewTypes::AddressSummary> &chosen)
{
    if (chosen.isEmpty())
        return;
    d->chosenStartingPoint = chosen.first();
    showStartingPoint(d->chosenStartingPoint);
}

void ConfigurationWidget::listMaps()
{
    QStringList fileNames;
    for (const QFileInfo &file : mapFiles()) {
        // The item adds itself to the list, which owns it. The rows run parallel to fileNames, so
        // an index in one is a row of the other.
        auto *item = new QListWidgetItem(file.completeBaseName(), d->ui.fileListWidget);
        item->setData(Qt::UserRole, file.absoluteFilePath());
        fileNames.append(file.fileName());
    }
    const QString current = QFileInfo(currentMap()).fileName();
    qCDebug(geoshelfLog) << "Filename:" << current << fileNames.contains(current);
    // A map that is not in the list gives -1, which max turns into row 0: the first map is then
    // selected, and save() would store it.
    d->ui.fileListWidget->setCurrentRow(std::max(fileNames.indexOf(current), 0));
}

void ConfigurationWidget::showStartingPoint(const IMapViewTypes::AddressSummary &summary)
{
    QLabel *label = d->ui.label_3;
    QFont font = label->font();
    font.setItalic(summary.address.isEmpty());
    label->setFont(font);
    label->setText(summary.address.isEmpty() ? tr("Not Set") : summary.address);
}

} // namespace geoshelf
