/*
 * Defines the log category that the base map's warnings go to.
 */
#include "brenvik_app/src/maps/maps_log.h"

Q_LOGGING_CATEGORY(lcMaps, "brenvik.app.maps")
