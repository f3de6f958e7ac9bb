/*
 * Defines the category that lets frame messages be filtered by name.
 */
#include "brenvik_app/src/frame/frame_log.h"

Q_LOGGING_CATEGORY(lcFrame, "brenvik.frame")
