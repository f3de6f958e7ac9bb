#pragma once

#include "platform/json/json.h"

#include <QString>

#include <optional>

namespace brenvik::market {

// A redeemed growth code: the restaurant code's answer as given, or empty for a friend's referral code.
// Nothing reads its values; what counts is that a result, not a problem, was published.
struct CodeResult {
    Json answer = Json::object();
};

// The outcome of the last redeemed code that was not silent: a problem sentence or a result.
struct CodeOutcome {
    std::optional<QString> problem{};
    std::optional<CodeResult> result{};
};

} // namespace brenvik::market
