#pragma once

#include <QDialog>

#include <memory>

class IDocument;

namespace Ui {
class SaveModifiedFilesDialog;
}

/// Asks what is to become of unsaved files before a build; the caller does the saving. Lives on the GUI thread.
class SaveModifiedFilesDialog : public QDialog
{
    Q_OBJECT

public:
    enum Choice { SaveAll = 0, DoNotSave = 1 };

    explicit SaveModifiedFilesDialog(QWidget *parent = nullptr);
    ~SaveModifiedFilesDialog() override;

    void setDocuments(const QList<IDocument *> &documents);
    /// The button that accepted the dialog.
    int choice() const { return m_choice; }

private slots:
    void on_pushButton_clicked();
    void on_pushButton_2_clicked();
    void on_pushButton_3_clicked();

private:
    std::unique_ptr<Ui::SaveModifiedFilesDialog> ui;
    Choice m_choice = SaveAll;
};
