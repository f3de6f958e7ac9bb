#pragma once

#include "platform/json/json.h"

#include <QList>
#include <QString>

#include <optional>

namespace brenvik {

// One opening rule for the whole week. Equal opening and closing times mean open all day.
struct OpeningHours {
    // Open weekdays, 1 = Monday to 7 = Sunday, in the order given.
    QList<int> days{};
    // "HH:MM", 24-hour clock.
    std::optional<QString> opens{};
    std::optional<QString> closes{};

    bool isComplete() const { return !days.isEmpty() && opens.has_value() && closes.has_value(); }

    // "days" must be a list and "opens"/"closes" texts when present (else WireTypeError); items of "days"
    // that are not numbers are skipped, fractions cut off.
    static OpeningHours fromJson(const Json& answer);
    // The hours suggested for a kind of food business, by exact identifier; every day 11:00-22:00 else.
    static OpeningHours forKind(const QString& kind);
    // Every day from 11:00 to 22:00.
    static OpeningHours everyDay();

    bool operator==(const OpeningHours&) const = default;
};

} // namespace brenvik
