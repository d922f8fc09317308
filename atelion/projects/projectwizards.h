#pragma once

#include "atelion/filetypemanager.h"

class IProject;

/// Lets the user describe a project on the pages of one of the wizards, whose component then makes it.
void runNewProjectWizard(const QList<ProjectWizard> &wizards, QWidget *parent);

/// Lets the user describe a file on the project's pages. Gives the path of the file that the project made, if any.
QString runNewFileWizard(IProject *project, QWidget *parent);
