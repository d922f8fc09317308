#include "addfilewizardpage.h"

#include <QFileInfo>
#include <QLineEdit>

AddFileWizardPage::AddFileWizardPage(QVariantMap *settings, const QString &kind, const QString &extension,
                                     const QString &folder, QWidget *parent)
    : PathWizardPage(parent)
    , m_settings(settings)
    , m_extension(extension)
    , m_name(new QLineEdit)
{
    setSubTitle(tr("Add new %1").arg(kind));
    m_name->setObjectName("name");
    addRow(tr("Name:"), m_name);
    addPathRow(folder);
    connect(m_name, &QLineEdit::textChanged, this, &AddFileWizardPage::onPathChanged);
}

bool AddFileWizardPage::isComplete() const
{
    return !m_name->text().trimmed().isEmpty() && PathWizardPage::isComplete();
}

bool AddFileWizardPage::validatePage()
{
    QString path = pathOf(m_name->text());
    if (QFileInfo(path).suffix().compare(m_extension, Qt::CaseInsensitive) != 0)
        path += '.' + m_extension;
    *m_settings = {{"filename", path}};
    return true;
}
