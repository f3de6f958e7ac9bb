/*
 * Small conversions between an order's JSON and plain values, shared by the delivery code. The
 * number readers answer with 0 or none instead of failing on values of another kind, and the
 * writers avoid the slower general routes because lists call them once or more per order. The
 * sorting helpers work on pointers to orders, so the orders must stay where they are while such a
 * list is in use.
 */
#include "harlune_apps/deliveries/delivery_values.h"

#include "harlune_apps/deliveries/deliveries.h"
#include "platform/json/json_fields.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <utility>

namespace harlune {

qint64 deliveryOrderId(const Json& order) {
    const Json& id = platform::fields::member(order, "id");
    // 0 stands for a missing id, a text or a fraction alike, so it cannot serve as a real order
    // id.
    return id.is_number_integer() ? id.get<qint64>() : 0;
}

std::optional<qint64> wholeNumberOf(const Json& value) {
    const std::optional<double> number = storedNumber(value);
    // Checked before the cast, as converting a NaN or an out-of-range double to qint64 is
    // undefined. Below 10^15 a double holds whole numbers exactly; -7.9 gives -7.
    if (!number || !std::isfinite(*number) || std::abs(*number) >= 1.0e15)
        return std::nullopt;
    return qint64(std::trunc(*number));
}

QString textOfId(const Json& value) {
    // The unsigned test must come first: is_number_integer is true for unsigned numbers as well,
    // and one above the qint64 range would then be written as negative.
    if (value.is_number_unsigned())
        return QString::number(value.get<quint64>());
    if (value.is_number_integer())
        return QString::number(value.get<qint64>());
    return platform::fields::textForm(value);
}

Json objectWithRoom(std::size_t keys) {
    Json object = Json::object();
    object.get_ref<Json::object_t&>().reserve(keys);
    return object;
}

void appendMember(Json& object, const char* key, Json value) {
    // Appends to the underlying vector without looking for the key, so a key given twice would be
    // stored twice.
    object.get_ref<Json::object_t&>().emplace_back(key, std::move(value));
}

bool isPlainFieldId(const std::string& id) {
    // An empty id needs its own test, since all_of is true for no characters.
    return !id.empty() && std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
}

QVariantList optionsMatching(const FieldSpec& field, const QRegularExpression& pattern) {
    QVariantList options;
    for (const std::string& option : field.options)
        if (pattern.match(platform::toQString(option)).hasMatch())
            options << platform::toQString(option);
    return options;
}

std::string utcMillisText(qint64 ms) {
    // From 1970 to the year 9999 by arithmetic on the days since 1970: a board writes one for every
    // delivery on it. Other moments as Qt writes them.
    constexpr qint64 dayMs = 24LL * 3600 * 1000;
    constexpr qint64 year10000 = 253402300800000;
    // Within these bounds the divisions below work on non-negative numbers and the year has four
    // digits.
    if (ms < 0 || ms >= year10000)
        return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODateWithMs).toStdString();
    const qint64 days = ms / dayMs;
    const qint64 inDay = ms % dayMs;
    // The civil date of a day count (days from 1 March of year 0, in 400-year eras).
    const qint64 shifted = days + 719468;
    const qint64 era = shifted / 146097;
    const qint64 dayOfEra = shifted - era * 146097;
    // Takes the leap days out before dividing by 365, giving a year from 0 to 399. For 29 February
    // 2000, day 11016, the era is 4, the day of era 146096, the year of era 399 and the day of
    // year 365.
    const qint64 yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const qint64 dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Years start in March, which puts the leap day last, and each five months from March span 153
    // days. Day 365 gives month 11 and day 29; month 11 becomes February, which belongs to the
    // next calendar year, 1600 + 399 + 1 = 2000.
    const qint64 monthFromMarch = (5 * dayOfYear + 2) / 153;
    const int day = int(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
    const int month = int(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
    const int year = int(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
    char text[24];
    auto put = [&text](int from, qint64 value, int digits) {
        // Fills from the right, which leaves leading zeros: 3 in two digits is "03".
        for (int i = digits - 1; i >= 0; --i, value /= 10)
            text[from + i] = char('0' + value % 10);
    };
    put(0, year, 4);
    text[4] = '-';
    put(5, month, 2);
    text[7] = '-';
    put(8, day, 2);
    text[10] = 'T';
    put(11, inDay / 3600000, 2);
    text[13] = ':';
    put(14, inDay / 60000 % 60, 2);
    text[16] = ':';
    put(17, inDay / 1000 % 60, 2);
    text[19] = '.';
    put(20, inDay % 1000, 3);
    text[23] = 'Z';
    // The array has no terminating zero, so its length is passed along.
    return std::string(text, sizeof text);
}

// The pointers hold only as long as the vector is neither resized nor destroyed.
std::vector<const Json*> orderRefsOf(const std::vector<Json>& orders) {
    std::vector<const Json*> refs;
    refs.reserve(orders.size());
    for (const Json& order : orders)
        refs.push_back(&order);
    return refs;
}

std::vector<const Json*> inStopOrderRefs(std::vector<const Json*> orders) {
    static constexpr qint64 unnumbered = qint64(1) << 30;
    std::vector<std::pair<qint64, const Json*>> keyed;
    keyed.reserve(orders.size());
    // Stop numbers are read once here rather than in every comparison. Orders without one get 2^30
    // and so follow the numbered stops below it.
    for (const Json* order : orders)
        keyed.emplace_back(stopNumberOf(*order).value_or(unnumbered), order);
    // Stable, so orders equal in both stop number and id keep the order they came in.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        if (a.first != b.first)
            return a.first < b.first;
        return deliveryOrderId(*a.second) < deliveryOrderId(*b.second);
    });
    for (std::size_t i = 0; i < keyed.size(); ++i)
        orders[i] = keyed[i].second;
    return orders;
}

} // namespace harlune
