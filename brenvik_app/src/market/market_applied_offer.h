#pragma once

#include "platform/json/json.h"

#include <QString>

namespace brenvik::market {

// An offer applied to an order; only its id is kept.
struct AppliedOffer {
    QString id = QStringLiteral("null");

    static AppliedOffer fromJson(const Json& object);

    bool operator==(const AppliedOffer&) const = default;
};

} // namespace brenvik::market
