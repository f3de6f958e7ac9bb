/*
 * Reads loosely typed tool arguments as whole numbers or text, and builds the JSON schema pieces
 * that describe such arguments. The functions keep no state, and whatever cannot be read as a
 * whole number gives no value instead of an error.
 */
#include "harlune_apps/owner_tools/owner_tool_values.h"

#include "platform/json/json_fields.h"

#include <cmath>
#include <limits>

namespace harlune {

std::optional<qint64> ownerWholeNumber(const Json& value) {
    if (value.is_number_integer()) {
        // Above the signed maximum the conversion would wrap to a negative number.
        if (value.is_number_unsigned() && value.get<quint64>() > quint64(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return value.get<qint64>();
    }
    if (value.is_number()) {
        const double number = value.get<double>();
        // 2^63 and beyond do not fit.
        if (!std::isfinite(number) || std::abs(number) >= 9.2e18)
            return std::nullopt;
        // Cuts towards zero: 2.9 gives 2 and -2.9 gives -2.
        return static_cast<qint64>(std::trunc(number));
    }
    if (!value.is_string())
        return std::nullopt;
    QString text = platform::toQString(value.get<std::string>());
    // Lets "#42", as ownerOrderLabel writes it, be read back as 42.
    text.remove(QLatin1Char('#'));
    return platform::fields::parseInteger(platform::fields::trimmed(text));
}

const Json& ownerArg(const Json& args, const char* key) {
    return platform::fields::member(args, key);
}

QString ownerText(const Json& value) {
    return platform::fields::textForm(value);
}

QString ownerOrderLabel(qint64 number) {
    return QStringLiteral("#") + QString::number(number);
}

Json ownerProperty(const char* type, const char* description) {
    Json property = Json::object();
    property["type"] = type;
    // A null description leaves the key out.
    if (description)
        property["description"] = description;
    return property;
}

Json ownerEnumProperty(const QStringList& values, const char* description) {
    Json property = Json::object();
    property["type"] = "string";
    Json choices = Json::array();
    for (const QString& value : values)
        choices.push_back(platform::toStdString(value));
    property["enum"] = std::move(choices);
    if (description)
        property["description"] = description;
    return property;
}

} // namespace harlune
