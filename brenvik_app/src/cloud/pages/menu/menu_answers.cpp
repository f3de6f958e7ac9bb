/*
 * Turns single JSON values into Qt types; its own refusals go through answers::unreadable(), so
 * one bad value ends the reading of the answer.
 */
#include "brenvik_app/src/cloud/pages/menu/menu_answers.h"

#include "brenvik_remote_ui/rpc/answer_reading.h"
#include "platform/json/json_fields.h"

#include <cmath>

namespace brenvik::menu_answers {

const Json& member(const Json& object, const char* key) {
    return platform::fields::member(object, key);
}

QString text(const Json& value) {
    if (value.is_object() || value.is_array())
        answers::unreadable();
    return platform::fields::textForm(value);
}

qint64 wholeNumber(const Json& value) {
    // An unsigned value above INT64_MAX does not fit qint64, so it falls through to the refusal at
    // the end.
    if (value.is_number_integer() &&
        !(value.is_number_unsigned() && value.get<quint64>() > quint64(INT64_MAX)))
        return value.get<qint64>();
    if (value.is_number_float()) {
        const double number = value.get<double>();
        // 12.0 gives 12 while 12.5 is refused; beyond 2^53 a double no longer holds every whole
        // number exactly.
        if (std::isfinite(number) && std::trunc(number) == number && std::fabs(number) <= 9007199254740992.0)
            return static_cast<qint64>(number);
    }
    if (value.is_string()) {
        if (const std::optional<qint64> read = platform::fields::parseInteger(platform::stringOf(value)))
            return *read;
    }
    answers::unreadable();
}

std::optional<qint64> optionalWholeNumber(const Json& value) {
    if (value.is_null())
        return std::nullopt;
    return wholeNumber(value);
}

bool isTrue(const Json& value) {
    // The JSON type counts too: 1 and the text "true" both give false.
    return value == Json(true);
}

QList<Json> objects(const Json& value) {
    if (value.is_null())
        return {};
    return answers::objects(value);
}

QStringList texts(const Json& value) {
    QStringList out;
    if (value.is_null())
        return out;
    // A null entry stays in the list as an empty text.
    for (const Json& entry : answers::array(value))
        out.append(text(entry));
    return out;
}

const Json& optionalObject(const Json& value) {
    if (!value.is_null() && !value.is_object())
        answers::unreadable();
    return value;
}

} // namespace brenvik::menu_answers
