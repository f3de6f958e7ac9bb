/*
 * Reads loosely typed Json fields and number text without throwing on an unexpected type: such
 * input yields null, an empty string, zero or nullopt. Lookups go through one accessor that
 * returns a reference, and numbers out of range are either refused, when read from text, or
 * clamped, when already JSON numbers.
 */
#include "platform/json/json_fields.h"

#include <cmath>
#include <limits>

namespace platform::fields {

QString textForm(const Json& value) {
    if (value.is_string())
        return platform::stringOf(value);
    if (value.is_null() || value.is_discarded())
        return QString();
    return platform::dumpJsonQ(value);
}

// The result refers into the object, or to one shared null, so it must not outlive the object
// passed in.
const Json& member(const Json& object, const char* key) {
    static const Json none;
    if (!object.is_object())
        return none;
    const auto found = object.find(key);
    return found == object.end() ? none : *found;
}

bool has(const Json& object, const char* key) {
    return !member(object, key).is_null();
}

namespace {
bool isBlank(QChar ch) {
    // isSpace does not count U+FEFF, the byte order mark, so it is tested separately.
    return ch.isSpace() || ch.unicode() == 0xFEFF;
}
} // namespace

QString trimmed(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text.at(begin)))
        ++begin;
    while (end > begin && isBlank(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

std::optional<qint64> parseInteger(const QString& text) {
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    if (i == text.size())
        return std::nullopt;
    // Accumulate as a negative number so the most negative value fits too.
    qint64 value = 0;
    constexpr qint64 lowest = std::numeric_limits<qint64>::min();
    for (; i < text.size(); ++i) {
        const char16_t ch = text.at(i).unicode();
        if (ch < u'0' || ch > u'9')
            return std::nullopt;
        const int digit = ch - u'0';
        // Tests before multiplying, as signed overflow is undefined. At -922337203685477580 a
        // further 8 just reaches the lowest value, while for 9 the bound is -922337203685477579
        // and the text is refused.
        if (value < (lowest + digit) / 10)
            return std::nullopt;
        value = value * 10 - digit;
    }
    if (!negative) {
        // The lowest value has no positive counterpart, so 9223372036854775808 without a minus
        // sign is out of range.
        if (value == lowest)
            return std::nullopt;
        return -value;
    }
    return value;
}

qint64 truncatedInteger(const Json& number) {
    // Unsigned first: nlohmann counts unsigned numbers as integers too.
    if (number.is_number_unsigned()) {
        const auto value = number.get<quint64>();
        return value > quint64(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max()
                                                                   : qint64(value);
    }
    if (number.is_number_integer())
        return number.get<qint64>();
    if (number.is_number_float()) {
        const double value = std::trunc(number.get<double>());
        // Only NaN differs from itself. It would slip past both range tests below into a
        // conversion that is undefined for it.
        if (!(value == value))
            return 0;
        // The bound lies slightly under 2^63, about 9.22e18, so the cast below stays in range;
        // doubles from 9.2e18 up take the maximum.
        if (value >= 9.2e18)
            return std::numeric_limits<qint64>::max();
        if (value <= -9.2e18)
            return std::numeric_limits<qint64>::min();
        return qint64(value);
    }
    return 0;
}

} // namespace platform::fields
