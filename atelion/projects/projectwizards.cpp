/*
 * Runs the wizards for new projects and new files, whose pages come from the components or from
 * the project. Each provider gets the wizard and the address of a values map, its pages are listed
 * as choices, and the map goes back to the provider once the user finishes.
 */
#include "projectwizards.h"

#include "choicewizard.h"
#include "interfaces/iproject.h"

#include <QMessageBox>

namespace {

// False when the user cancels and when there is nothing to choose, in which case a message
// replaces the empty wizard.
bool finishes(ChoiceWizard &wizard)
{
    if (wizard.choiceCount() > 0)
        return wizard.exec() == QDialog::Accepted;
    QMessageBox::information(wizard.parentWidget(), wizard.windowTitle(),
                             ChoiceWizard::tr("No plug-in offers anything to create here."));
    return false;
}

} // namespace

void runNewProjectWizard(const QList<ProjectWizard> &wizards, QWidget *parent)
{
    // Declared before the wizard, so that it outlives pages that may hold its address.
    QVariantMap values;
    ChoiceWizard wizard(ChoiceWizard::tr("New Project"), ChoiceWizard::tr("Choose the kind of project"), parent);
    QList<ProjectWizard> makers;
    for (const ProjectWizard &offer : wizards) {
        QList<QVariantMap> pages;
        QMetaObject::invokeMethod(offer.handler, offer.pagesMethod, Q_RETURN_ARG(QList<QVariantMap>, pages),
                                  Q_ARG(QVariantMap *, &values), Q_ARG(QWizard *, &wizard));
        for (const QVariantMap &page : qAsConst(pages)) {
            wizard.addChoice(page.value("typeName").toString(), page.value("pageId").toInt());
            // One entry for each page, to keep step with the choices. If A offers two pages and B
            // one, the list is A, A, B, and index 2 finds B.
            makers.append(offer);
        }
    }
    if (finishes(wizard)) {
        const ProjectWizard &maker = makers.at(wizard.chosenIndex());
        QMetaObject::invokeMethod(maker.handler, maker.newProjectMethod, Q_ARG(QVariantMap, values));
    }
}

QString runNewFileWizard(IProject *project, QWidget *parent)
{
    QVariantMap values;
    ChoiceWizard wizard(ChoiceWizard::tr("New File"), ChoiceWizard::tr("Choose the kind of file"), parent);
    for (const QVariantMap &page : project->addNewFileWizardPages(&values, &wizard))
        wizard.addChoice(page.value("fileType").toString(), page.value("pageId").toInt());
    // A project that made no file gives an empty list; value(0) then yields an empty map, and the
    // result is an empty string, as after a cancel.
    return finishes(wizard) ? project->createNewFile(values).value(0).value("filename").toString() : QString();
}
