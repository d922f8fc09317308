#include "vornparametersdocument.h"

#include "platform/textedit/scintillaeditbase.h"

#include <QFileDialog>

namespace {

QString absolutePath(const QString &fileName)
{
    return fileName.isEmpty() ? QString() : QFileInfo(fileName).absoluteFilePath();
}

} // namespace

struct VornParametersDocument::Private {
    QString fileName;
    QList<ScintillaEditBase *> views;
};

VornParametersDocument::VornParametersDocument(const QString &fileName, ScintillaEditBase *view, QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>())
{
    d->fileName = absolutePath(fileName);
    addView(view);
}

VornParametersDocument::~VornParametersDocument() = default;

void VornParametersDocument::addView(ScintillaEditBase *view)
{
    d->views.append(view);
}

void VornParametersDocument::removeView(ScintillaEditBase *view)
{
    d->views.removeAll(view);
}

bool VornParametersDocument::isModified() const
{
    return !d->views.isEmpty() && d->views.first()->send(ScintillaEditBase::SCI_GETMODIFY);
}

bool VornParametersDocument::save(const QString &fileName)
{
    if (!fileName.isEmpty() && absolutePath(fileName) != absolutePath(d->fileName))
        d->fileName = fileName;
    return !d->views.isEmpty() && d->views.first()->saveFile(d->fileName);
}

QString VornParametersDocument::askForFileName()
{
    const QString filter = tr("Vorn Parameters (%1)", "File type").arg("*.VornParameters");
    return QFileDialog::getSaveFileName(nullptr, tr("Save File"), {}, filter);
}

QString VornParametersDocument::fileName() const
{
    return d->fileName;
}
