/*
 * Defines the logging category under which the calls' background failures are written.
 */
#include "brenvik_app/src/calls/calls_log.h"

Q_LOGGING_CATEGORY(lcBrenvikCalls, "brenvik.calls")
