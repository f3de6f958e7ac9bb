/*
 * Turns single JSON values into the C++ values the market's records hold, and back. Text and
 * object reading is handed to the shared wire helpers, while yes marks, lists and day numbers are
 * decided here. A missing key reaches these readers as null and takes the default of the reader
 * chosen.
 */
#include "brenvik_app/src/market/market_json_reading.h"

#include "brenvik_wire/wire_fields.h"
#include "platform/json/json_fields.h"

namespace brenvik::market {

const Json& member(const Json& object, const char* key) {
    return platform::fields::member(object, key);
}

QString textOf(const Json& value) {
    return wire_fields::text(value);
}

QString idText(const Json& value) {
    return wire_fields::textNullWhenAbsent(value);
}

QString textOr(const Json& value, const QString& fallback) {
    return wire_fields::textOr(value, fallback);
}

std::optional<qint64> intOrNull(const Json& value) {
    if (value.is_number())
        return platform::fields::truncatedInteger(value);
    // Booleans end here too, so true never counts as 1.
    if (!value.is_string())
        return std::nullopt;
    return platform::fields::parseInteger(platform::toQString(value.get_ref<const std::string&>()));
}

bool isYes(const Json& value) {
    if (value.is_boolean())
        return value.get<bool>();
    if (value.is_number())
        return value.get<double>() == 1.0;
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        // The match is exact: "Yes" and "1" are a no, though the number 1 is a yes.
        return text == "yes" || text == "true";
    }
    return false;
}

bool strictFlag(const Json& value) {
    return wire_fields::trueOnlyWhenTrue(value);
}

const Json& objectOrEmpty(const Json& value) {
    return wire_fields::objectOrEmpty(value);
}

const Json& listOrEmpty(const Json& value) {
    // Static because a reference is returned and the empty list must outlive the call; a real list
    // is the caller's own and has to stay alive while in use.
    static const Json empty = Json::array();
    return value.is_array() ? value : empty;
}

std::vector<qint64> dayList(const Json& value) {
    std::vector<qint64> days;
    for (const Json& entry : listOrEmpty(value)) {
        // [3.9, "5", "x", true] gives 3 and 5. Order and duplicates are kept, and no weekday range
        // is checked.
        const std::optional<qint64> day =
            entry.is_number() ? std::optional<qint64>(platform::fields::truncatedInteger(entry))
                              : platform::fields::parseInteger(textOf(entry));
        if (day)
            days.push_back(*day);
    }
    return days;
}

Json jsonOrNull(const std::optional<QString>& value) {
    return value ? jsonText(*value) : Json(nullptr);
}

// Only absence gives null; a held 0 is written as 0.
Json jsonOrNull(const std::optional<qint64>& value) {
    return value ? Json(*value) : Json(nullptr);
}

Json jsonOrNull(const std::optional<double>& value) {
    return value ? Json(*value) : Json(nullptr);
}

Json jsonOrNull(const std::optional<bool>& value) {
    return value ? Json(*value) : Json(nullptr);
}

Json jsonText(const QString& value) {
    return platform::toStdString(value);
}

} // namespace brenvik::market
