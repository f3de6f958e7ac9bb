/*
 * Defines the logging category that the location code's warnings go through.
 */
#include "brenvik_app/src/place/place_log.h"

Q_LOGGING_CATEGORY(placeLog, "brenvik.app.place")
