#pragma once

#include <QLoggingCategory>

/// Tells why a map file or a style sheet could not be used.
Q_DECLARE_LOGGING_CATEGORY(mapkitLog)
