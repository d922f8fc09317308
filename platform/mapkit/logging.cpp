/*
 * Debug messages stay off unless logging rules turn them on.
 */
#include "logging.h"

Q_LOGGING_CATEGORY(mapkitLog, "mapkit", QtInfoMsg)
