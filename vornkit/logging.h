#pragma once

#include <QLoggingCategory>

/// Debug lines are off unless asked for with QT_LOGGING_RULES="vornkit.debug=true".
Q_DECLARE_LOGGING_CATEGORY(vornkitLog)
