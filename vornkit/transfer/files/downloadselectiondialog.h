#pragma once

#include <QDialog>

#include <memory>

/// Asks which days' logs to download, and into which folder. Lives on the GUI thread.
class DownloadSelectionDialog : public QDialog
{
    Q_OBJECT

public:
    explicit DownloadSelectionDialog(QWidget *parent = nullptr);
    ~DownloadSelectionDialog() override;

    /// The ends of a LogRange.
    void range(quint32 *from, quint32 *to) const;
    /// Cleaned, and ending in exactly one separator.
    QString folder() const;

private slots:
    void onRadioClicked();
    void on_browseToolButton_clicked();
    void updateOkButton();
    void on_folderLineEdit_textChanged(const QString &text);
    void on_fromDateEdit_dateChanged(const QDate &date);
    void on_toDateEdit_dateChanged(const QDate &date);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
