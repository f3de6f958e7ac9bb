#pragma once

#include "platform/json/json.h"

#include <QString>

namespace brenvik::market {

// What a friend's referral code gave the customer, as the referral claim answers it.
struct ReferredBy {
    QString status{};
    // "reward_pence", else "friend_reward_pence"; 0 when both are missing.
    qint64 rewardPence = 0;
    QString conditions{};

    // Texts are empty when missing; a reward that is neither a number nor null fails the read with
    // SignedIn::invalidAnswer().
    static ReferredBy read(const Json& referral);
};

// A JSON number cut toward zero, 0 for null (and a missing key); another kind of value throws
// SignedIn::invalidAnswer().
qint64 wholeNumberOrZero(const Json& value);

} // namespace brenvik::market
