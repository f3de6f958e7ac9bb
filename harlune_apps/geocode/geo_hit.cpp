/*
 * Reads and writes map positions as JSON and decides which of them are usable. Both coordinates
 * pass through storedNumber and then isValidPoint, and a record that fails either step gives no
 * hit.
 */
#include "harlune_apps/geocode/geo_hit.h"

#include "platform/json/json_fields.h"

#include <cmath>

namespace harlune {

bool GeoHit::isValidPoint(double lat, double lng) {
    // Ordered comparisons with NaN are false, so the range checks below would let it through.
    if (!std::isfinite(lat) || !std::isfinite(lng))
        return false;
    if (std::abs(lat) > 90.0 || std::abs(lng) > 180.0)
        return false;
    return !(lat == 0.0 && lng == 0.0);
}

std::optional<double> storedNumber(const Json& value) {
    if (value.is_number())
        return value.get<double>();
    if (!value.is_string())
        return std::nullopt;
    const QString text = platform::fields::trimmed(platform::toQString(value.get<std::string>()));
    bool ok = false;
    const double number = text.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return number;
}

std::optional<GeoHit> GeoHit::fromJson(const Json& value) {
    if (!value.is_object())
        return std::nullopt;
    const std::optional<double> lat = storedNumber(platform::fields::member(value, "lat"));
    const std::optional<double> lng = storedNumber(platform::fields::member(value, "lng"));
    if (!lat || !lng || !isValidPoint(*lat, *lng))
        return std::nullopt;
    GeoHit hit{.lat = *lat, .lng = *lng, .src = QStringLiteral("address"), .q = QString()};
    const Json& src = platform::fields::member(value, "src");
    if (!src.is_null())
        hit.src = platform::fields::textForm(src);
    const Json& q = platform::fields::member(value, "q");
    if (!q.is_null())
        hit.q = platform::fields::textForm(q);
    return hit;
}

Json GeoHit::toJson() const {
    return Json{
        {"lat", lat}, {"lng", lng}, {"src", platform::toStdString(src)}, {"q", platform::toStdString(q)}};
}

} // namespace harlune
