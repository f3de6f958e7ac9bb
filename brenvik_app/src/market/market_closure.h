#pragma once

#include "platform/json/json.h"

#include <QString>

#include <optional>

namespace brenvik::market {

// A period when a place is closed; a single closed day may come with only "from".
struct Closure {
    QString from{};
    QString until{}; // "from" when the answer gives no end
    std::optional<QString> reason{};

    static Closure fromJson(const Json& object);
    // {"from", "until", "reason"}
    Json toJson() const;

    bool operator==(const Closure&) const = default;
};

} // namespace brenvik::market
