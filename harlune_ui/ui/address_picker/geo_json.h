#pragma once

#include "platform/json/json.h"

#include <QString>

#include <cmath>
#include <optional>

// Reading the services' answers: every value is checked before use, anything odd reads as missing.
namespace harlune::ui::geo_json {

inline constexpr double degree = 3.14159265358979323846 / 180.0;

/** @brief A key's value when it is text with something besides white space, trimmed. */
inline std::optional<QString> valueOf(const Json& map, const char* key) {
    if (!map.is_object())
        return std::nullopt;
    const auto found = map.find(key);
    if (found == map.end() || !found->is_string())
        return std::nullopt;
    QString text = platform::toQString(found->get<std::string>()).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

/** @brief A key's text as it stands; empty when it is missing or not text. */
inline QString textAt(const Json& map, const char* key) {
    if (!map.is_object())
        return {};
    const auto found = map.find(key);
    return found != map.end() && found->is_string() ? platform::toQString(found->get<std::string>())
                                                    : QString();
}

inline const Json* mapAt(const Json& map, const char* key) {
    if (!map.is_object())
        return nullptr;
    const auto found = map.find(key);
    return found != map.end() && found->is_object() ? &*found : nullptr;
}

inline std::optional<double> numberAt(const Json& map, const char* key) {
    if (!map.is_object())
        return std::nullopt;
    const auto found = map.find(key);
    if (found == map.end() || !found->is_number())
        return std::nullopt;
    return found->get<double>();
}

/** @brief A point on the earth: finite, latitude within ±90 and longitude within ±180. */
inline bool usablePoint(double lat, double lng) {
    return std::isfinite(lat) && std::isfinite(lng) && std::abs(lat) <= 90 && std::abs(lng) <= 180;
}

/** @brief Postcodes compare without spaces and case. */
inline QString squeezedUpper(QString text) {
    text.remove(u' ');
    return text.toUpper();
}

} // namespace harlune::ui::geo_json
