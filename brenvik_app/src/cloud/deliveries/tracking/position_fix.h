#pragma once

#include <QDateTime>

#include <optional>

namespace brenvik {

// One location fix of the driver's phone.
struct PositionFix {
    double lat = 0;
    double lng = 0;
    QDateTime at{};
    // Metres.
    std::optional<double> accuracy{};
    // Degrees; absent when the platform reported a negative value.
    std::optional<double> heading{};
    // Metres per second; absent when the platform reported a negative value.
    std::optional<double> speed{};

    bool operator==(const PositionFix&) const = default;
};

} // namespace brenvik
