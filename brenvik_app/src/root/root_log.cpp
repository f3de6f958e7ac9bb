/*
 * Defines the lcRoot logging category under the name brenvik.app.root.
 */
#include "brenvik_app/src/root/root_log.h"

Q_LOGGING_CATEGORY(lcRoot, "brenvik.app.root")
