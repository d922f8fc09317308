#pragma once

// Finding plug-in libraries and getting their components.

#include "platform/plexium/component.h"

#include <memory>

struct LoadedPlugin {
    /// Null when the library cannot be used.
    std::unique_ptr<PX::Component> component;
    QString error;
};

/// The libraries in a folder, by name.
QStringList pluginFiles(const QString &folder);

/// The library stays loaded until the process ends.
LoadedPlugin loadPlugin(const QString &fileName);
