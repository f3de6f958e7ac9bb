#pragma once

// How offer and loyalty maps read their values: owners type numbers as text and stored maps may have been
// damaged by hand, so every value is read with the same care.

#include "platform/json/json.h"

#include <QString>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace harlune::offer_reading {

// The value of `key`, or none when the map is not an object or has no such key.
inline const Json* fieldOf(const Json& map, const char* key) {
    if (!map.is_object())
        return nullptr;
    const auto found = map.find(key);
    return found == map.end() ? nullptr : &*found;
}

// A JSON number rounded to a whole number, halves away from zero; none when it is not finite or does not
// fit in 64 bits.
inline std::optional<qint64> roundedOf(const Json& number) {
    if (number.is_number_unsigned()) {
        const std::uint64_t value = number.get<std::uint64_t>();
        if (value > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return static_cast<qint64>(value);
    }
    if (number.is_number_integer())
        return number.get<std::int64_t>();
    if (!number.is_number_float())
        return std::nullopt;
    const double value = number.get<double>();
    if (!std::isfinite(value) || std::abs(value) >= 9.2e18)
        return std::nullopt;
    return static_cast<qint64>(std::llround(value));
}

// An integer JSON value as it is (a float is no integer here); none for anything else or what does not fit.
inline std::optional<qint64> integerOf(const Json& value) {
    if (value.is_number_unsigned()) {
        const std::uint64_t number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return static_cast<qint64>(number);
    }
    if (value.is_number_integer())
        return value.get<std::int64_t>();
    return std::nullopt;
}

// Sums and differences that stay in range however hand-edited numbers read.
inline qint64 clampedSum(qint64 a, qint64 b) {
    qint64 sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return sum;
}
inline qint64 clampedDifference(qint64 a, qint64 b) {
    qint64 difference = 0;
    if (__builtin_sub_overflow(a, b, &difference))
        return b < 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return difference;
}

} // namespace harlune::offer_reading
