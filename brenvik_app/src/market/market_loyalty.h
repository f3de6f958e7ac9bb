#pragma once

#include "platform/json/json.h"

#include <QString>

#include <optional>

namespace brenvik::market {

// A place's loyalty scheme; only a scheme that is switched on is kept.
struct Loyalty {
    QString reward = QStringLiteral("points");
    QString earn{};
    QString rewardText{};
    std::optional<qint64> expiryMonths{};

    // Any value; none unless it is a non-empty object whose "on" is a yes.
    static std::optional<Loyalty> fromJson(const Json& value);
    // {"on": true, "reward", "earn", "reward_text"} and "expiry_months" when present
    Json toJson() const;

    bool operator==(const Loyalty&) const = default;
};

} // namespace brenvik::market
