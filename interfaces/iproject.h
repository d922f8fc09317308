#pragma once

#include "interfaces/iinterface.h"

#include <QVariantMap>

class QWizard;

/// A set of source files that the host lists and builds.
///
/// A file map holds "filename" (absolute), "name" (for display) and "relativeFilename" (from the project's folder).
/// An operation that fails has told the user why.
class IProject : public IInterface
{
public:
    virtual QString type() const = 0;
    virtual QString name() const = 0;
    /// One file map for each file.
    virtual QList<QVariantMap> files() const = 0;
    /// Lets the user choose files, and gives the file maps of those that were added.
    virtual QList<QVariantMap> addExistingFiles() = 0;
    /// The file itself stays on disk.
    virtual bool removeFile(const QString &relativeFilename) = 0;
    virtual bool activate() = 0;
    virtual bool deactivate() = 0;
    /// Gives "pageId" and "fileType" for each page added. The page that the user completes fills the settings.
    virtual QList<QVariantMap> addNewFileWizardPages(QVariantMap *settings, QWizard *wizard) = 0;
    /// The file map of the new file, or nothing.
    virtual QList<QVariantMap> createNewFile(const QVariantMap &settings) = 0;
    virtual QString fileName() const = 0;

    /// The host's own values for this project.
    virtual QVariantMap property(const QString &key) const { return m_properties.value(key).toMap(); }
    virtual void setProperty(const QString &key, const QVariantMap &value) { m_properties.insert(key, value); }

private:
    QVariantMap m_properties;
};

Q_DECLARE_INTERFACE(IProject, "com.revuvedavazudivavod.IProject/1.0.0")
