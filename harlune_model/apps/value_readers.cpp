/*
 * Turns JSON values into text, numbers and spice levels. spiceLevel sends whatever is not null,
 * boolean or a number through readNumber, which answers JSON null when the text is no number, and
 * that null becomes nullopt.
 */
#include "harlune_model/apps/value_readers.h"

#include "harlune_model/apps/spec_text.h"
#include "platform/json/json_fields.h"
#include "platform/text/ecma_text.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace harlune {

QString valueText(const Json& value) {
    switch (value.type()) {
    case Json::value_t::null:
    case Json::value_t::discarded:
        return QString();
    case Json::value_t::string:
        return platform::stringOf(value);
    case Json::value_t::boolean:
        return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    case Json::value_t::number_float: {
        const double number = value.get<double>();
        // Beyond 2^53 a double no longer holds every whole number; JSON's own text says what it holds.
        if (std::isfinite(number) && number == std::trunc(number) && std::abs(number) <= 9007199254740992.0)
            return QString::number(static_cast<qint64>(number));
        return platform::dumpJsonQ(value);
    }
    default:
        return platform::dumpJsonQ(value);
    }
}

Json readNumber(const QString& text) {
    const QString trimmed = platform::ecma::trim(text);
    if (const auto whole = platform::fields::parseInteger(trimmed))
        return *whole;
    static const QRegularExpression decimal(
        QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?\\z"));
    if (!decimal.match(trimmed).hasMatch())
        return nullptr;
    const double number = trimmed.toDouble();
    // A text such as 1e999 fits the pattern but overflows a double.
    if (!std::isfinite(number))
        return nullptr;
    return number;
}

std::optional<int> spiceLevel(const Json& value) {
    if (value.is_null())
        return std::nullopt;
    if (value.is_boolean())
        return value.get<bool>() ? 1 : 0;
    const Json number = value.is_number() ? value : readNumber(platform::toQString(renderedText(value)));
    if (!number.is_number())
        return std::nullopt;
    const double level = number.get<double>();
    if (!std::isfinite(level))
        return std::nullopt;
    // Clamping comes before the cast because converting a double outside int's range is undefined:
    // 2.5 rounds to 3, and 1e300 is held at 3.
    return int(std::clamp(std::round(level), 0.0, 3.0));
}

} // namespace harlune
