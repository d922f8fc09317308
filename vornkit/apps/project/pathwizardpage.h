#pragma once

#include <QWizardPage>

class QGridLayout;
class QLabel;
class QLineEdit;

/// The last page of a wizard that names a new file: rows of labelled fields, and below them the folder.
/// Lives on the GUI thread.
class PathWizardPage : public QWizardPage
{
    Q_OBJECT

public:
    /// True when the path names an existing folder.
    bool isComplete() const override;
    int nextId() const override { return -1; }
    /// What the user still has to fill in, in words, which the page shows below its rows; empty when nothing is.
    virtual QString missing() const;

protected:
    explicit PathWizardPage(QWidget *parent);

    /// Gives the row's label.
    QWidget *addRow(const QString &label, QWidget *field, int columns = 2);
    /// Every page ends with this row.
    void addPathRow(const QString &folder);
    /// The file of that name in the chosen folder.
    QString pathOf(const QString &name) const;

protected slots:
    void onPathChanged(const QString &text);
    void onClicked();

private:
    QGridLayout *m_layout;
    QLineEdit *m_path = nullptr;
    QLabel *m_missing = nullptr;
    int m_rows = 0;
};
