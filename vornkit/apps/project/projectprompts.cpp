/*
 * Puts the questions and warnings about writing files into message boxes over the main window.
 * Each answer comes back as a plain result, so callers need not know about the dialogs.
 */
#include "projectprompts.h"

#include "interfaces/idocument.h"
#include "platform/plexium/applicationservices.h"
#include "savemodifiedfilesdialog.h"

#include <QCoreApplication>
#include <QDir>
#include <QMainWindow>
#include <QMessageBox>

namespace ProjectPrompts {
namespace {

// Gives these free functions a tr() that looks up texts in the VornCodeProject context.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(VornCodeProject)
};

} // namespace

bool mayReplace(const QString &path)
{
    const QFileInfo file(path);
    if (!file.exists())
        return true;
    const QString question =
        Text::tr("A file named \"%1\" already exists in this location, would you like to overwrite it?");
    // Anything but Yes, closing the box included, keeps the file; No is the default button.
    return QMessageBox::question(PX::getObject<QMainWindow>(), Text::tr("Overwrite existing?"),
                                 question.arg(file.fileName()),
                                 QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::No)
           == QMessageBox::Yes;
}

void warnNotWritten(const QString &path, const QString &reason)
{
    // Both values go into one arg() call, so a "%2" within the path is not taken for a marker.
    QMessageBox::warning(PX::getObject<QMainWindow>(), Text::tr("Save Failed"),
                         Text::tr("%1 could not be saved.\n\n%2").arg(QDir::toNativeSeparators(path), reason));
}

SaveOutcome offerToSave(const QList<IDocument *> &documents)
{
    if (documents.isEmpty())
        return SaveOutcome::GoOn;

    SaveModifiedFilesDialog dialog(PX::getObject<QMainWindow>());
    dialog.setDocuments(documents);
    if (dialog.exec() != QDialog::Accepted)
        return SaveOutcome::Cancelled;
    // The build then uses what is on disk.
    if (dialog.choice() == SaveModifiedFilesDialog::DoNotSave)
        return SaveOutcome::GoOn;

    // Stops at the first failure; documents saved before it stay saved.
    for (IDocument *document : documents) {
        if (!document->save({})) {
            warnNotWritten(document->fileName(), Text::tr("Nothing has been built."));
            return SaveOutcome::Failed;
        }
    }
    return SaveOutcome::GoOn;
}

} // namespace ProjectPrompts
