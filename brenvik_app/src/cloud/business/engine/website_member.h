#pragma once

#include "platform/json/json.h"

#include <QString>

#include <optional>
#include <vector>

namespace brenvik {

// A whole number from an engine value: a number truncated; any other non-null value's text read as a
// decimal integer (optional sign, nothing else); null, an empty text or one that does not read gives 0.
qint64 wholeNumberOf(const Json& value);

// A member of the business's website with orders and points (not a person of the business's team).
struct Member {
    qint64 id = 0;
    QString name{};
    QString email{};
    QString phone{};
    // ISO 8601 time the member joined; empty when not known.
    QString since{};
    qint64 orders = 0;
    qint64 bookings = 0;
    // None when the engine sent no points for the member.
    std::optional<qint64> points{};
    // Consent to offers and news; none when never asked.
    std::optional<bool> offers{};

    // Missing keys take their defaults; an "offers" that is neither a boolean nor null fails with
    // EngineAnswerUnreadable, and with it the whole answer.
    static Member fromJson(const Json& json);

    bool operator==(const Member&) const = default;
};

// A member's points: the balance and the latest movements, each kept as the object received ("at",
// "points", "kind", "note").
struct PointsInfo {
    qint64 balance = 0;
    std::vector<Json> history{};

    // A "history" that is not a list, or an entry that is not an object, fails with EngineAnswerUnreadable.
    static PointsInfo fromJson(const Json& json);

    bool operator==(const PointsInfo&) const = default;
};

} // namespace brenvik
