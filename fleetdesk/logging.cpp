/*
 * Defines the component's logging category, with debug messages off by default.
 */
#include "logging.h"

Q_LOGGING_CATEGORY(fleetdeskLog, "fleetdesk", QtInfoMsg)
