#pragma once

#include "platform/json/json.h"

#include <QString>

#include <vector>

namespace brenvik::market {

// One opening rule of a place; the texts are kept as the service sends them.
struct OpeningHours {
    std::vector<qint64> days{}; // weekday numbers as the service numbers them
    QString opens{};
    QString closes{};

    static OpeningHours fromJson(const Json& object);
    // {"days", "opens", "closes"}
    Json toJson() const;

    bool operator==(const OpeningHours&) const = default;
};

} // namespace brenvik::market
