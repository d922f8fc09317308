#include "logging.h"

// Defines the log category, which by default passes messages from info level upwards.
Q_LOGGING_CATEGORY(ledgerlineLog, "ledgerline", QtInfoMsg)
