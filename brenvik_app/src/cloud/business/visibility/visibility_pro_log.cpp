/*
 * Writes failed and refused Pro requests to one logging category at info level, so they can be
 * filtered together.
 */
#include "brenvik_app/src/cloud/business/visibility/visibility_pro_log.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(visibilityProLog, "brenvik.business.visibility.pro")

namespace brenvik {

void noteProFailure(const char* what, int status) {
    qCInfo(visibilityProLog) << what << "failed with status" << status;
}

void noteProRefusal(const char* what) {
    qCInfo(visibilityProLog) << what;
}

} // namespace brenvik
