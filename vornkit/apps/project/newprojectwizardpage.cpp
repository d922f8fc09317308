/*
 * Gathers the answers for a new project and hands them back through the settings map. Edits go
 * through the change slots, which fill in dependent fields and emit completeChanged; the wizard
 * then asks isComplete again and the base class refreshes the text of missing(). validatePage
 * writes the map when the user moves on.
 */
#include "newprojectwizardpage.h"

#include "projectfile.h"
#include "vornkit/logging.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QStandardPaths>

namespace {

QString withSuffix(const QString &name, const QString &suffix)
{
    // Only the last suffix counts: "demo.amx" stays as it is for "amx", while "demo.v1" becomes
    // "demo.v1.amx".
    return QFileInfo(name).suffix() == suffix ? name : name + '.' + suffix;
}

bool isFilled(const QLineEdit *field)
{
    return !field->text().trimmed().isEmpty();
}

} // namespace

NewProjectWizardPage::NewProjectWizardPage(QVariantMap *settings, QWidget *parent)
    : PathWizardPage(parent)
    , m_settings(settings)
    , m_type(new QComboBox)
    , m_projectName(new QLineEdit)
    , m_executable(new QLineEdit)
    , m_fileName(new QLineEdit)
{
    setSubTitle(tr("Create new Vorn Project"));
    // The first item already changes the current text, so the slots are connected further down,
    // when m_executableLabel is set.
    m_type->addItem(ProjectType::pawn);
    m_projectName->setObjectName("projectName");
    m_executable->setObjectName("executableName");
    m_fileName->setObjectName("fileName");

    addRow(tr("Project Type:"), m_type);
    addRow(tr("Project Name:"), m_projectName);
    m_executableLabel = addRow(tr("Executable Name:"), m_executable);
    addRow(tr("File Name:"), m_fileName);
    // This calls missing(), which reads the fields above, so they must exist by now.
    addPathRow(QStandardPaths::standardLocations(QStandardPaths::DocumentsLocation).value(0));

    connect(m_type, &QComboBox::currentTextChanged, this, &NewProjectWizardPage::onProjectTypeChanged);
    connect(m_projectName, &QLineEdit::textChanged, this, &NewProjectWizardPage::onProjectNameChanged);
    connect(m_executable, &QLineEdit::textChanged, this, &NewProjectWizardPage::onExecutableChanged);
    // textEdited comes from typing but not from setText, so the copying in onProjectNameChanged
    // leaves the flag alone.
    connect(m_executable, &QLineEdit::textEdited, this, [this] { m_executableTyped = true; });
    connect(m_fileName, &QLineEdit::textChanged, this, &NewProjectWizardPage::onFilenameChanged);
}

bool NewProjectWizardPage::isComplete() const
{
    const bool needsExecutable = m_type->currentText() == ProjectType::pawn;
    return isFilled(m_projectName) && isFilled(m_fileName) && (!needsExecutable || isFilled(m_executable))
           && PathWizardPage::isComplete();
}

// Replaces the whole map. The name "demo" in the folder /home/me gives "/home/me/demo.vornproject"
// as file and "demo.amx" as executable.
bool NewProjectWizardPage::validatePage()
{
    *m_settings = {{"filename", withSuffix(pathOf(m_fileName->text()), "vornproject")},
                   {"projectName", m_projectName->text()},
                   {"type", m_type->currentText()}};
    if (m_type->currentText() == ProjectType::pawn)
        m_settings->insert("executableName", withSuffix(m_executable->text(), "amx"));
    qCDebug(vornkitLog) << "validate page called:" << *m_settings;
    return true;
}

// Tests the conditions of isComplete in the order of the rows. Change both together, or the
// message will not match the state of the button.
QString NewProjectWizardPage::missing() const
{
    if (!isFilled(m_projectName))
        return tr("Enter a project name.");
    if (m_type->currentText() == ProjectType::pawn && !isFilled(m_executable))
        return tr("Enter an executable name.");
    if (!isFilled(m_fileName))
        return tr("Enter a file name.");
    return PathWizardPage::missing();
}

void NewProjectWizardPage::onProjectNameChanged(const QString &text)
{
    m_fileName->setText(text);
    if (!m_executableTyped)
        m_executable->setText(text.trimmed());
    emit completeChanged();
}

void NewProjectWizardPage::onFilenameChanged(const QString &)
{
    emit completeChanged();
}

void NewProjectWizardPage::onExecutableChanged(const QString &)
{
    emit completeChanged();
}

void NewProjectWizardPage::onProjectTypeChanged(const QString &text)
{
    if (text == ProjectType::pawn) {
        m_executableLabel->show();
        m_executable->show();
    }
}
