/*
 * Converts single JSON values into texts, numbers, lists and maps for the readers. The numeric
 * path is the long one: numberOrNull takes JSON numbers directly and hands other values as text to
 * parseDecimal, which strips the sign, checks the grammar with isDecimalLiteral, converts with
 * std::from_chars and asks magnitudeOf only when the result is out of range. The functions keep no
 * state between calls.
 */
#include "brenvik_wire/wire_values.h"

#include "brenvik_wire/wire_fields.h"
#include "brenvik_wire/wire_type_error.h"
#include "platform/json/json_fields.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace brenvik {

namespace {

bool isDigit(char ch) {
    return ch >= '0' && ch <= '9';
}

// Where the first significant digit of a literal sits relative to the decimal point, plus its
// exponent: above 0 the literal is too large for a double, otherwise too small. Held well inside the
// int range so that absurd exponents cannot overflow.
long long magnitudeOf(const std::string& literal) {
    std::size_t i = 0;
    long long before = 0;
    long long leadingZeros = 0;
    bool significant = false;
    for (; i < literal.size() && isDigit(literal[i]); ++i) {
        // Zeros in front do not count: "007" has one digit before the point, not three.
        significant = significant || literal[i] != '0';
        if (significant)
            ++before;
    }
    if (i < literal.size() && literal[i] == '.') {
        // Zeros straight after the point matter only while no significant digit has been seen:
        // "0.001" counts two, "12.001" none.
        for (++i; i < literal.size() && isDigit(literal[i]); ++i) {
            if (significant)
                break;
            if (literal[i] != '0')
                significant = true;
            else
                ++leadingZeros;
        }
        // The remaining fraction digits do not change the magnitude, but they must be passed to
        // reach the exponent.
        while (i < literal.size() && isDigit(literal[i]))
            ++i;
    }
    long long exponent = 0;
    if (i < literal.size() && (literal[i] == 'e' || literal[i] == 'E')) {
        ++i;
        const bool negative = i < literal.size() && literal[i] == '-';
        if (i < literal.size() && (literal[i] == '-' || literal[i] == '+'))
            ++i;
        // Capped at every step, so the multiplication by ten stays small however many digits
        // follow.
        for (; i < literal.size(); ++i)
            exponent = std::min(exponent * 10 + (literal[i] - '0'), 1'000'000'000LL);
        if (negative)
            exponent = -exponent;
    }
    // "1e400" gives 1 + 400 = 401, an overflow; "0.001e-400" gives -2 - 400 = -402, an underflow.
    return (before > 0 ? before : -leadingZeros) + exponent;
}

// digits ["." digits] [("e" | "E") [sign] digits], the sign already taken off.
bool isDecimalLiteral(const std::string& text) {
    std::size_t i = 0;
    // Moves i past a run of digits and reports whether there was at least one, which is why "5.",
    // ".5" and "1e" are refused.
    const auto digits = [&] {
        const std::size_t start = i;
        while (i < text.size() && isDigit(text[i]))
            ++i;
        return i > start;
    };
    if (!digits())
        return false;
    if (i < text.size() && text[i] == '.') {
        ++i;
        if (!digits())
            return false;
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        if (!digits())
            return false;
    }
    return i == text.size();
}

std::optional<double> parseDecimal(const QString& trimmed) {
    // Compared before the sign is taken off, so "-NaN" gives none although "-Infinity" is
    // accepted.
    if (trimmed == u"NaN")
        return std::numeric_limits<double>::quiet_NaN();
    QString unsignedText = trimmed;
    bool negative = false;
    // std::from_chars does not accept a leading plus, so the sign is handled here. Only one is
    // removed: "+-5" still starts with a sign and fails the grammar check.
    if (!unsignedText.isEmpty() && (unsignedText.front() == u'+' || unsignedText.front() == u'-')) {
        negative = unsignedText.front() == u'-';
        unsignedText.remove(0, 1);
    }
    const double sign = negative ? -1.0 : 1.0;
    if (unsignedText == u"Infinity")
        return sign * std::numeric_limits<double>::infinity();
    // Only ASCII can be a literal; anything else fails the check below.
    const std::string literal = unsignedText.toStdString();
    // Needed before std::from_chars, which by itself would also take spellings such as "inf" or
    // "5.".
    if (!isDecimalLiteral(literal))
        return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(literal.data(), literal.data() + literal.size(), value);
    // On this error from_chars leaves value untouched, so it cannot tell overflow from underflow.
    // The sign is kept either way: "-1e400" gives minus infinity.
    if (error == std::errc::result_out_of_range)
        return sign * (magnitudeOf(literal) > 0 ? std::numeric_limits<double>::infinity() : 0.0);
    if (error != std::errc() || end != literal.data() + literal.size())
        return std::nullopt;
    return sign * value;
}

} // namespace

std::optional<QString> textOrNull(const Json& value) {
    if (value.is_null())
        return std::nullopt;
    QString text = wire_fields::text(value);
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

std::optional<double> numberOrNull(const Json& value) {
    if (value.is_number())
        return value.get<double>();
    // Null becomes an empty text and true becomes "true"; neither is a literal, so both give none.
    return parseDecimal(platform::fields::trimmed(wire_fields::text(value)));
}

std::vector<Json> mapList(const Json& value) {
    std::vector<Json> maps;
    if (value.is_array())
        maps.reserve(value.size());
    // The elements are copied, so the result does not depend on the lifetime of value. [1, {"a":
    // 2}] gives an empty object and then {"a": 2}.
    wire_fields::eachMap(value, [&maps](const Json& map) { maps.push_back(map); });
    return maps;
}

const Json& asStringMap(const Json& value) {
    if (!value.is_object())
        throw WireTypeError(QString(), QStringLiteral("an object"));
    return value;
}

QMap<QString, QString> textValues(const Json& object) {
    QMap<QString, QString> texts;
    if (!object.is_object())
        return texts;
    for (const auto& [key, value] : object.items())
        texts.insert(platform::toQString(key), wire_fields::textNullWhenAbsent(value));
    return texts;
}

QCoro::Task<> _elsewhere() {
    // The co_return makes this a coroutine, so callers get a task they can await like that of any
    // other step.
    co_return;
}

} // namespace brenvik
