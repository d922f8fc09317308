#pragma once

#include <QString>

class IDocument;

/// What a project asks and tells the user about writing files. Used on the GUI thread.
namespace ProjectPrompts {

enum class SaveOutcome { GoOn, Cancelled, Failed };

/// True when there is no such file, or the user gives it up.
bool mayReplace(const QString &path);
void warnNotWritten(const QString &path, const QString &reason);
/// Asks whether to save the documents, if there are any, and does so. The user has been told of a failure.
SaveOutcome offerToSave(const QList<IDocument *> &documents);

} // namespace ProjectPrompts
