/*
 * Gives each value its fixed text through a switch without a default. The last value of each enum
 * leaves by break, so the final return also covers a number outside the enum: LocationReason(7)
 * would read "LocationReason.delivery".
 */
#include "brenvik_app/src/place/location_reason.h"

namespace brenvik {

QString enumText(LocationReason reason) {
    switch (reason) {
    case LocationReason::food:
        return QStringLiteral("LocationReason.food");
    case LocationReason::business:
        return QStringLiteral("LocationReason.business");
    case LocationReason::delivery:
        break;
    }
    return QStringLiteral("LocationReason.delivery");
}

QString enumText(LocationAskResult result) {
    switch (result) {
    case LocationAskResult::alreadyAllowed:
        return QStringLiteral("LocationAskResult.alreadyAllowed");
    case LocationAskResult::allowedNow:
        return QStringLiteral("LocationAskResult.allowedNow");
    case LocationAskResult::notAllowed:
        break;
    }
    return QStringLiteral("LocationAskResult.notAllowed");
}

} // namespace brenvik
