#pragma once

#include "interfaces/imapview.h"

#include <QFileInfoList>

/// The component's files and its stored choices.
namespace geoshelf {

/// Holds the fonts and the style sheet. Empty without the host's core.
QString resourceFolder();
/// The map files of the maps folder, by name regardless of case.
QFileInfoList mapFiles();

/// The full path; empty when none has been chosen.
QString currentMap();
void setCurrentMap(const QString &path);

/// Its position is null when none has been chosen.
IMapViewTypes::AddressSummary startingPoint();
void setStartingPoint(const IMapViewTypes::AddressSummary &summary);

} // namespace geoshelf
