/*
 * Defines the logging category `lcConnectors`, filtered by the name brenvik.cloud.connectors.
 */
#include "brenvik_app/src/cloud/connectors/connectors_log.h"

namespace brenvik {

Q_LOGGING_CATEGORY(lcConnectors, "brenvik.cloud.connectors")

} // namespace brenvik
