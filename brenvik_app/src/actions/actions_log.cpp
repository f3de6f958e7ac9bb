/*
 * Defines the logging category that the actions code writes to.
 */
#include "brenvik_app/src/actions/actions_log.h"

namespace brenvik {

Q_LOGGING_CATEGORY(lcActions, "brenvik.actions")

} // namespace brenvik
