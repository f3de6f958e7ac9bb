/*
 * Turns loosely typed menu rows into DishChoice values and carries those through the variant maps
 * that QML uses. Row values become text through dishValueText, then fromRow picks out price, name
 * and tags by column. toVariant and fromVariant mirror each other, so a key changed in one must
 * change in the other.
 */
#include "brenvik_app/src/dishes/dish_choice.h"

#include "platform/json/json_fields.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace brenvik {

QString dishValueText(const Json& value) {
    if (value.is_string())
        return platform::stringOf(value);
    if (value.is_null() || value.is_discarded())
        return QStringLiteral("null");
    if (value.is_boolean())
        return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    // True for unsigned values as well, so floats are the only numbers that go past this line.
    if (value.is_number_integer())
        return platform::dumpJsonQ(value);
    if (value.is_number_float()) {
        const double number = value.get<double>();
        // Whole floats lose their decimal part: 12.0 gives "12", while 12.5 goes on to the
        // shortest form. Below 1e15 the value is exact in a double and fits qint64, so the cast is
        // sound.
        if (std::isfinite(number) && number == std::trunc(number) && std::fabs(number) < 1e15)
            return QString::number(static_cast<qint64>(number));
        return QString::number(number, 'g', QLocale::FloatingPointShortest);
    }
    if (value.is_array()) {
        QStringList parts;
        // Calls itself for nested lists; texts inside a list appear without quotes.
        for (const Json& item : value)
            parts << dishValueText(item);
        return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    return platform::dumpJsonQ(value);
}

namespace {

// The text form of a column, empty when the row lacks it.
QString columnText(const Json& row, const QString& column) {
    // A null value gives empty text here, where dishValueText would give the word "null".
    const Json& value = platform::fields::member(row, platform::toStdString(column).c_str());
    return value.is_null() ? QString() : dishValueText(value);
}

} // namespace

DishChoice DishChoice::fromRow(const Json& row, const QString& nameField, const QString& categoryField,
                               const QString& photoField, const QString& priceField, bool priceInPounds) {
    DishChoice dish;
    const QString priceText = columnText(row, priceField).trimmed();
    // Only a plain decimal reads as a price; the number reader would also take "£" and separators.
    static const QRegularExpression plainNumber(
        QStringLiteral("^[-+]?(\\d+\\.?\\d*|\\.\\d+)([eE][-+]?\\d+)?$"));
    if (plainNumber.match(priceText).hasMatch()) {
        const double number = priceText.toDouble();
        // An exponent such as 1e999 fits the pattern but overflows to infinity.
        if (std::isfinite(number)) {
            // Rounding repairs binary fractions: 4.35 pounds times 100 is 434.99999999999994,
            // which becomes 435. Without `priceInPounds`, 12.5 becomes 13.
            const double pence = std::round(priceInPounds ? number * 100.0 : number);
            // Under 9e15 whole numbers are exact in a double and the cast cannot overflow; beyond
            // it the dish has no price.
            if (std::fabs(pence) < 9e15)
                dish.pricePence = static_cast<qint64>(pence);
        }
    }
    dish.id = columnText(row, QStringLiteral("id"));
    const Json& name = platform::fields::member(row, platform::toStdString(nameField).c_str());
    dish.name = name.is_null() ? QStringLiteral("Removed dish") : dishValueText(name);
    dish.category = columnText(row, categoryField);
    dish.photo = columnText(row, photoField);
    // Each column adds one tag, so a list ["hot", "new"] becomes the single tag "[hot, new]".
    for (const char* column : {"tags", "diets", "allergens"}) {
        const Json& value = platform::fields::member(row, column);
        if (!value.is_null())
            dish.tags << dishValueText(value);
    }
    // Columns holding true add their own name, so "vegan": true gives the tag "vegan". Key
    // iteration needs an object, hence the check.
    if (row.is_object()) {
        for (auto it = row.begin(); it != row.end(); ++it) {
            if (it.value().is_boolean() && it.value().get<bool>())
                dish.tags << platform::toQString(it.key());
        }
    }
    return dish;
}

QVariantMap DishChoice::toVariant() const {
    QVariantMap map{{QStringLiteral("id"), id},
                    {QStringLiteral("name"), name},
                    {QStringLiteral("category"), category},
                    {QStringLiteral("photo"), photo},
                    {QStringLiteral("tags"), tags}};
    // The key is left out when there is no price, which keeps "no price" apart from a price of 0.
    if (pricePence)
        map.insert(QStringLiteral("price"), *pricePence);
    return map;
}

DishChoice DishChoice::fromVariant(const QVariantMap& map) {
    DishChoice dish;
    dish.id = map.value(QStringLiteral("id")).toString();
    dish.name = map.value(QStringLiteral("name")).toString();
    dish.category = map.value(QStringLiteral("category")).toString();
    dish.photo = map.value(QStringLiteral("photo")).toString();
    const QVariant price = map.value(QStringLiteral("price"));
    // An absent key gives an invalid variant and a null one counts as missing too; toLongLong
    // would turn either into 0.
    if (price.isValid() && !price.isNull())
        dish.pricePence = price.toLongLong();
    dish.tags = map.value(QStringLiteral("tags")).toStringList();
    return dish;
}

} // namespace brenvik
