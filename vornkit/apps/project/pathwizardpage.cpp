/*
 * Lays out labelled rows in a three-column grid and ends them with a folder field, a Browse button
 * and a message line. Each change of the folder emits completeChanged, which also refreshes the
 * message through the virtual missing().
 */
#include "pathwizardpage.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

PathWizardPage::PathWizardPage(QWidget *parent)
    : QWizardPage(parent)
    , m_layout(new QGridLayout(this))
{
    connect(this, &QWizardPage::completeChanged, this, [this] {
        // The first setText in addPathRow gets here before the label has been made.
        if (m_missing)
            m_missing->setText(missing());
    });
}

QString PathWizardPage::missing() const
{
    // The qualified call judges the folder alone; the virtual one would blame the folder for a
    // derived page's empty fields.
    return PathWizardPage::isComplete()
               ? QString()
               : tr("The folder %1 does not exist. Choose one with Browse...").arg(m_path->text());
}

bool PathWizardPage::isComplete() const
{
    return QFileInfo(m_path->text()).isDir();
}

QWidget *PathWizardPage::addRow(const QString &label, QWidget *field, int columns)
{
    auto *labelWidget = new QLabel(label);
    labelWidget->setBuddy(field);
    // The layout belongs to the page, so adding a widget also gives it the page as parent and
    // owner.
    m_layout->addWidget(labelWidget, m_rows, 0);
    m_layout->addWidget(field, m_rows, 1, 1, columns);
    ++m_rows;
    return labelWidget;
}

void PathWizardPage::addPathRow(const QString &folder)
{
    m_path = new QLineEdit(this);
    m_path->setObjectName("path");
    auto *browse = new QPushButton(tr("Browse..."));
    // Goes in before addRow, which moves m_rows on to the next row.
    m_layout->addWidget(browse, m_rows, 2);
    addRow(tr("Path:"), m_path, 1);

    connect(browse, &QPushButton::clicked, this, &PathWizardPage::onClicked);
    connect(m_path, &QLineEdit::textChanged, this, &PathWizardPage::onPathChanged);
    // Set after connecting, so that a starting folder that does not exist turns red at once.
    m_path->setText(QDir::toNativeSeparators(folder));

    m_missing = new QLabel(this);
    m_missing->setObjectName("missing");
    m_missing->setWordWrap(true);
    m_layout->addWidget(m_missing, m_rows++, 0, 1, 3);
    m_missing->setText(missing());
}

QString PathWizardPage::pathOf(const QString &name) const
{
    return QDir::fromNativeSeparators(m_path->text()) + '/' + name;
}

void PathWizardPage::onPathChanged(const QString &)
{
    m_path->setStyleSheet(PathWizardPage::isComplete() ? "" : "color:red");
    emit completeChanged();
}

void PathWizardPage::onClicked()
{
    const QString folder = QFileDialog::getExistingDirectory(this, {}, m_path->text());
    if (!folder.isEmpty())
        m_path->setText(folder);
}
