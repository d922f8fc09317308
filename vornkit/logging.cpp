/*
 * Defines the logging category vornkitLog, enabled from info level upwards.
 */
#include "logging.h"

Q_LOGGING_CATEGORY(vornkitLog, "vornkit", QtInfoMsg)
