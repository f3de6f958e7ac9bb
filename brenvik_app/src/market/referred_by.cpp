/*
 * Reads a referral answer into a ReferredBy, taking the reward from the first of two keys that is
 * not null and turning it into whole pence with wholeNumberOrZero().
 */
#include "brenvik_app/src/market/referred_by.h"

#include "brenvik_app/src/cloud/signed_in.h"
#include "brenvik_app/src/market/market_json_reading.h"
#include "brenvik_environment/api_exception.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace brenvik::market {

qint64 wholeNumberOrZero(const Json& value) {
    if (value.is_null())
        return 0;
    // An unsigned value above the qint64 maximum is cut to that maximum, since a plain cast would
    // turn it negative.
    if (value.is_number_integer())
        return value.is_number_unsigned() ? static_cast<qint64>(std::min<quint64>(
                                                value.get<quint64>(), std::numeric_limits<qint64>::max()))
                                          : value.get<qint64>();
    if (value.is_number_float()) {
        const double number = std::trunc(value.get<double>());
        if (std::isnan(number))
            return 0;
        // Casting a double outside the qint64 range is undefined, so values near the limits and
        // infinities end here; 12.9 goes on and becomes 12.
        if (number >= 9.2e18)
            return std::numeric_limits<qint64>::max();
        if (number <= -9.2e18)
            return std::numeric_limits<qint64>::min();
        return static_cast<qint64>(number);
    }
    throw SignedIn::invalidAnswer();
}

ReferredBy ReferredBy::read(const Json& referral) {
    const Json& object = objectOrEmpty(referral);
    ReferredBy read;
    read.status = textOf(member(object, "status"));
    const Json& reward = member(object, "reward_pence");
    // Only null moves on to the second key: a "reward_pence" of 0 stays 0.
    read.rewardPence = wholeNumberOrZero(reward.is_null() ? member(object, "friend_reward_pence") : reward);
    read.conditions = textOf(member(object, "conditions"));
    return read;
}

} // namespace brenvik::market
