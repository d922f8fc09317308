/*
 * Defines the logging category, with debug messages off by default.
 */
#include "logging.h"

Q_LOGGING_CATEGORY(geoshelfLog, "geoshelf", QtInfoMsg)
