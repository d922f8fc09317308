/*
 * Lists the modified files and records which button closed the dialog. The choice starts as
 * SaveAll and a rejection leaves it so, which is why callers must check the result of exec()
 * first.
 */
#include "savemodifiedfilesdialog.h"
#include "ui_savemodifiedfilesdialog.h"

#include "interfaces/idocument.h"

#include <QDir>

SaveModifiedFilesDialog::SaveModifiedFilesDialog(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::SaveModifiedFilesDialog>())
{
    ui->setupUi(this);
}

// Defined here because unique_ptr needs the complete Ui class to delete it.
SaveModifiedFilesDialog::~SaveModifiedFilesDialog() = default;

void SaveModifiedFilesDialog::setDocuments(const QList<IDocument *> &documents)
{
    for (const IDocument *document : documents)
        ui->treeWidget->addTopLevelItem(new QTreeWidgetItem({QDir::toNativeSeparators(document->fileName())}));
}

// setupUi connects these slots by name, so they must be renamed together with their buttons.
void SaveModifiedFilesDialog::on_pushButton_clicked()
{
    m_choice = SaveAll;
    accept();
}

void SaveModifiedFilesDialog::on_pushButton_2_clicked()
{
    m_choice = DoNotSave;
    accept();
}

void SaveModifiedFilesDialog::on_pushButton_3_clicked()
{
    reject();
}
