#include "pathwizardpage.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

PathWizardPage::PathWizardPage(QWidget *parent)
    : QWizardPage(parent)
    , m_layout(new QGridLayout(this))
{}

bool PathWizardPage::isComplete() const
{
    return QFileInfo(m_path->text()).isDir();
}

QWidget *PathWizardPage::addRow(const QString &label, QWidget *field, int columns)
{
    auto *labelWidget = new QLabel(label);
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
    m_layout->addWidget(browse, m_rows, 2);
    addRow(tr("Path:"), m_path, 1);

    connect(browse, &QPushButton::clicked, this, &PathWizardPage::onClicked);
    connect(m_path, &QLineEdit::textChanged, this, &PathWizardPage::onPathChanged);
    m_path->setText(QDir::toNativeSeparators(folder));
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
