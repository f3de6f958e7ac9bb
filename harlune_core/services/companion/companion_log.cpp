/*
 * Defines the logging category used for the companion link's messages.
 */
#include "harlune_core/services/companion/companion_log.h"

namespace harlune {

Q_LOGGING_CATEGORY(lcCompanion, "harlune.companion")

} // namespace harlune
