#pragma once

#include <QLoggingCategory>

/// Debug lines are off unless asked for with QT_LOGGING_RULES="ledgerline.debug=true".
Q_DECLARE_LOGGING_CATEGORY(ledgerlineLog)
