#pragma once

#include "pathwizardpage.h"

#include <QVariantMap>

/// Asks for the name and folder of a new file of one kind, and answers "filename" in the wizard's settings.
/// Lives on the GUI thread.
class AddFileWizardPage : public PathWizardPage
{
    Q_OBJECT

public:
    /// The extension comes without its point.
    AddFileWizardPage(QVariantMap *settings, const QString &kind, const QString &extension, const QString &folder,
                      QWidget *parent = nullptr);

    bool isComplete() const override;
    bool validatePage() override;

private:
    QVariantMap *m_settings;
    QString m_extension;
    QLineEdit *m_name;
};
