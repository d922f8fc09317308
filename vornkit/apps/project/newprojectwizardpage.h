#pragma once

#include "pathwizardpage.h"

#include <QVariantMap>

class QComboBox;

/// Asks for the particulars of a new project, and answers "filename", "type", "projectName" and "executableName" in
/// the wizard's settings. Lives on the GUI thread.
class NewProjectWizardPage : public PathWizardPage
{
    Q_OBJECT

public:
    explicit NewProjectWizardPage(QVariantMap *settings, QWidget *parent = nullptr);

    bool isComplete() const override;
    bool validatePage() override;
    QString missing() const override;

private slots:
    void onProjectNameChanged(const QString &text);
    void onFilenameChanged(const QString &text);
    void onExecutableChanged(const QString &text);
    void onProjectTypeChanged(const QString &text);

private:
    QVariantMap *m_settings;
    QComboBox *m_type;
    QLineEdit *m_projectName;
    QLineEdit *m_executable;
    QLineEdit *m_fileName;
    QWidget *m_executableLabel = nullptr;
    /// Until the user types an executable name, it follows the project's.
    bool m_executableTyped = false;
};
