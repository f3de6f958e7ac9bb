#pragma once

#include "harlune_model/apps/app_spec.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QString>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace harlune {
class AppData;
}

// Reading the loosely typed values pages send (ids as numbers or texts, positions, flags) and changing one
// site setting, shared by the route families that take them.
namespace harlune::route_inputs {

// A whole number from text: optional sign and digits only, within 64 bits.
inline std::optional<qint64> wholeFromText(const QString& text) {
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

// A JSON whole number (a float only when it has no fraction), else a text holding one.
inline std::optional<qint64> wholeOf(const Json& value) {
    if (value.is_number_integer()) {
        if (value.is_number_unsigned() && value.get<quint64>() > quint64(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return value.get<qint64>();
    }
    if (value.is_number_float()) {
        const double number = value.get<double>();
        // Beyond 2^53 a double holds no exact whole number any more.
        if (!std::isfinite(number) || std::fabs(number) > 9007199254740992.0 || std::trunc(number) != number)
            return std::nullopt;
        return static_cast<qint64>(number);
    }
    if (value.is_string())
        return wholeFromText(platform::toQString(value.get<std::string>()));
    return std::nullopt;
}

// A JSON number, or text read as a decimal number; only finite values.
inline std::optional<double> decimalOf(const Json& value) {
    double number = 0;
    if (value.is_number()) {
        number = value.get<double>();
    } else if (value.is_string()) {
        bool ok = false;
        number = platform::toQString(value.get<std::string>()).trimmed().toDouble(&ok);
        if (!ok)
            return std::nullopt;
    } else {
        return std::nullopt;
    }
    if (!std::isfinite(number))
        return std::nullopt;
    return number;
}

// A value as text: a text as it is, numbers and flags as JSON writes them, anything else empty.
inline QString textOf(const Json& value) {
    if (value.is_string())
        return platform::toQString(value.get<std::string>());
    if (value.is_number() || value.is_boolean())
        return platform::toQString(value.dump());
    return {};
}

// The member of an object, null when the body is no object or lacks it.
inline const Json& memberOf(const Json& body, const char* key) {
    static const Json none;
    if (!body.is_object())
        return none;
    const auto found = body.find(key);
    return found == body.end() ? none : *found;
}

// The site settings with `key` removed, then set to `value` when there is one.
inline SiteSettings withSetting(SiteSettings site, std::string_view key, std::optional<std::string> value) {
    std::erase_if(site, [key](const auto& entry) { return entry.first == key; });
    if (value)
        site.emplace_back(std::string(key), std::move(*value));
    return site;
}

// Makes `spec` the running layout and stores it with `save`. When storing fails the layout before comes
// back (unless another change has replaced it meanwhile) and the failure goes on; without a store
// nothing changes and the request fails.
QCoro::Task<void> storeLiveLayout(AppData& data, AppSpec spec,
                                  std::function<QCoro::Task<void>(AppSpec)> save);

} // namespace harlune::route_inputs
