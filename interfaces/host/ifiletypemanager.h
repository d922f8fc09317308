#pragma once

#include "interfaces/iinterface.h"

/// Knows who opens which files and who makes new projects. Members are given as SLOT() text.
class IFileTypeManager : public IInterface
{
public:
    /// Who tells the user that a file could not be opened. The answer of a handler that does so itself is ignored.
    enum class Reporter { Host, Handler };

    /// The extension includes its dot. The member is bool (QString fileName, QVariantMap arguments).
    virtual void registerFileType(const QString &extension, const QString &description, QObject *handler,
                                  const char *member, Reporter reporter = Reporter::Host) = 0;
    /// Tells the user when the type is unknown or the file could not be opened.
    virtual bool openFile(const QString &fileName) = 0;
    /// The pages member is QList<QVariantMap> (QVariantMap *values, QWizard *wizard) and answers "pageId" and
    /// "typeName" for each kind of project; the other is void (QVariantMap values).
    virtual void registerProjectWizard(QObject *handler, const char *pagesMember, const char *newProjectMember) = 0;
};

Q_DECLARE_INTERFACE(IFileTypeManager, "com.revuvedavazudivavod.IFileTypeManager/1.0.0")
