#pragma once

#include <QString>

/// The INI file in which the simulated radar keeps its applications' parameters and the positions of its controls.
/// Makes the file's folder. Empty without the host's core.
QString simulatorSettingsPath();
