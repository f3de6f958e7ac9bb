/*
 * Writes the pickers' failures at debug level, under one logging category of their own.
 */
#include "places_log.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(businessPlacesLog, "brenvik.business.places")

namespace brenvik {

void notePlacesFailure(const char* what, const std::exception& error) {
    qCDebug(businessPlacesLog) << what << error.what();
}

} // namespace brenvik
