/*
 * Reads each field of a model's receipt answer with a tolerant parser and cross-checks the results
 * against each other. parseReceiptAnswer extracts the object and normaliseReceipt drives the rest,
 * passing one problems list through the steps, so their order is also the order in which a person
 * sees the doubts. Items and fees must be read before checkTotal compares them with the printed
 * total, and the place before readType, which infers delivery from it. An unreadable value travels
 * as an empty optional and ends as null in the result.
 */
#include "brenvik_app/src/local_ai/receipt_parse.h"

#include "platform/json/json_fields.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace brenvik {

namespace fields = platform::fields;

namespace {

// Prices beyond this many pence (a hundred billion pounds) are misreadings, and keeping them below it keeps
// every sum and product of a receipt inside 64 bits.
constexpr qint64 maxPence = 10'000'000'000'000;

// Rounding to the nearest penny absorbs binary fractions: 0.29 * 100 comes out slightly below 29
// as a double, and truncation would give 28.
std::optional<qint64> penceOf(double pounds) {
    const double pence = pounds * 100;
    if (!std::isfinite(pence) || std::fabs(pence) > double(maxPence))
        return std::nullopt;
    return std::llround(pence);
}

QString quoted(const QString& text) {
    return QLatin1Char('"') + text + QLatin1Char('"');
}

std::string utf8(const QString& text) {
    return platform::toStdString(text);
}

Json textOrNullJson(const std::optional<QString>& text) {
    return text ? Json(utf8(*text)) : Json();
}

Json penceJson(const std::optional<qint64>& pence) {
    return pence ? Json(*pence) : Json();
}

// The value under key, or under fallback when key is missing or null.
const Json& eitherOf(const Json& object, const char* key, const char* fallback) {
    // The reference returned points into the object when the key is found there, so the object
    // must outlive it.
    const Json& first = fields::member(object, key);
    return first.is_null() ? fields::member(object, fallback) : first;
}

// Rounds numerator / denominator (denominator > 0) to the nearest integer, halves away from zero.
qint64 divideRounded(qint64 numerator, qint64 denominator) {
    qint64 quotient = numerator / denominator;
    const qint64 remainder = numerator % denominator;
    // Compares the remainder with what is left of the denominator instead of doubling it, which
    // could overflow. For 500 / 3 the quotient is 166 and the remainder 2; 2 >= 3 - 2, so the
    // result is 167. For 1000 / 3 the remainder is 1, less than 2, and 333 stays.
    if (std::abs(remainder) >= denominator - std::abs(remainder))
        quotient += numerator < 0 ? -1 : 1;
    return quotient;
}

qint64 addClamped(qint64 a, qint64 b) {
    qint64 sum = 0;
    // A sum can overflow only when both operands have the same sign, so the sign of a alone tells
    // which limit to return.
    if (__builtin_add_overflow(a, b, &sum))
        return a < 0 ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    return sum;
}

QString digitsOf(const QString& text) {
    QString digits;
    for (const QChar ch : text) {
        if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9'))
            digits.append(ch);
    }
    return digits;
}

// Maps a digit to the letter it resembles, for places in a postcode where only a letter can stand.
// asDigit does the reverse for the place that must hold a digit; other characters pass through
// unchanged.
QChar asLetter(QChar ch) {
    switch (ch.unicode()) {
    case u'0':
        return QLatin1Char('O');
    case u'1':
        return QLatin1Char('I');
    case u'5':
        return QLatin1Char('S');
    case u'8':
        return QLatin1Char('B');
    default:
        return ch;
    }
}

QChar asDigit(QChar ch) {
    switch (ch.unicode()) {
    case u'O':
        return QLatin1Char('0');
    case u'I':
    case u'L':
        return QLatin1Char('1');
    case u'S':
        return QLatin1Char('5');
    default:
        return ch;
    }
}

// Finds a postcode inside a longer text. It is stricter than normalisePostcode, since no
// look-alike characters are corrected here; the word boundaries keep it from matching in the
// middle of a longer word or number.
const QRegularExpression& postcodeInText() {
    static const QRegularExpression pattern(
        QStringLiteral("\\b([A-Z]{1,2}[0-9][A-Z0-9]?)\\s*([0-9][A-Z]{2})\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// What checkTotal needs to know about the items. linesSum adds the line prices as printed, not the
// rounded unit prices, and allPriced turns false as soon as one kept item has no readable price,
// because the sum is then incomplete.
struct ItemsRead {
    Json items = Json::array();
    qint64 linesSum = 0;
    bool allPriced = true;
};

ItemsRead readItems(const Json& list, QStringList& problems) {
    static const QRegularExpression countedName(QStringLiteral("^(\\d+)\\s*[x×]\\s+(.+)$"),
                                                QRegularExpression::CaseInsensitiveOption);
    ItemsRead read;
    if (!list.is_array())
        return read;
    for (const Json& element : list) {
        if (!element.is_object())
            continue;
        // An entry without a usable name is dropped entirely, so its price does not enter the sum
        // either.
        std::optional<QString> name = cleanText(fields::member(element, "name"));
        if (!name)
            continue;
        qint64 qty = parseQty(eitherOf(element, "qty", "quantity"));
        // Models often leave the count in the name: "2 x Chips" with no quantity becomes "Chips"
        // with a quantity of 2. The prefix is always removed, but its count is used only when the
        // quantity came out as 1, so a larger explicit quantity wins. A count too long for 64 bits
        // converts to 0 and is ignored.
        if (const auto counted = countedName.match(*name); counted.hasMatch()) {
            name = counted.captured(2).trimmed();
            const qint64 count = counted.captured(1).toLongLong();
            if (qty == 1 && count >= 1)
                qty = count;
        }
        const auto linePrice = parsePence(eitherOf(element, "price", "line_price"));
        std::optional<qint64> unitPrice;
        if (!linePrice) {
            problems.append(QStringLiteral("Couldn't read the price of ") + quoted(*name) + QLatin1Char('.'));
            read.allPriced = false;
        } else {
            // The price read is that of the whole line, while the result holds the price of one
            // unit. parseQty and the count check above keep qty at 1 or more, so the division is
            // defined.
            unitPrice = divideRounded(*linePrice, qty);
            qint64 product = 0;
            // Multiplying back shows whether rounding lost anything: £10.00 over 3 gives 333 pence
            // each, and 3 * 333 is 999, not 1000, so a problem is added. The rounded unit price is
            // kept all the same.
            if (__builtin_mul_overflow(qty, *unitPrice, &product) || product != *linePrice)
                problems.append(quoted(*name) + QStringLiteral(": ") + formatPounds(*linePrice) +
                                QStringLiteral(" doesn't split evenly over ") + QString::number(qty) +
                                QStringLiteral("; check the price."));
            read.linesSum = addClamped(read.linesSum, *linePrice);
        }
        Json item = Json::object();
        item["name"] = utf8(*name);
        item["qty"] = qty;
        item["price_pence"] = penceJson(unitPrice);
        item["menu_id"] = nullptr;
        read.items.push_back(std::move(item));
    }
    return read;
}

struct Fees {
    std::optional<qint64> delivery;
    std::optional<qint64> service;
    std::optional<qint64> discount;
    std::optional<qint64> total;
};

// Compares lines + delivery + service - discount with the printed total and adds at most one
// problem. A missing fee counts as 0, whereas a missing total is itself a problem.
void checkTotal(const ItemsRead& read, const Fees& fees, QStringList& problems) {
    if (!fees.total) {
        problems.append(QStringLiteral("The total couldn't be read."));
        return;
    }
    // With a price missing or no items at all, the sum is bound to be incomplete; those cases have
    // already added their own problem.
    if (!read.allPriced || read.items.empty())
        return;
    const qint64 delivery = fees.delivery.value_or(0);
    const qint64 service = fees.service.value_or(0);
    const qint64 discount = fees.discount.value_or(0);
    // Wide arithmetic: a receipt of thousands of huge prices must not wrap around.
    const __int128 wide = __int128(read.linesSum) + delivery + service - discount;
    const __int128 gap = wide - *fees.total;
    // One penny either way is accepted as rounding. Lines of £20.00 with £2.50 delivery and £3.00
    // discount make 1950 pence, so totals from £19.49 to £19.51 pass.
    if (gap >= -1 && gap <= 1)
        return;
    // Clamped before narrowing, because converting a wider value to 64 bits would change the
    // amount shown.
    const qint64 expected = qint64(std::clamp<__int128>(wide, std::numeric_limits<qint64>::min() + 1,
                                                        std::numeric_limits<qint64>::max()));
    QStringList parts;
    if (delivery != 0)
        parts.append(QStringLiteral("delivery ") + formatPounds(delivery));
    if (service != 0)
        parts.append(QStringLiteral("fees ") + formatPounds(service));
    if (discount != 0)
        parts.append(QStringLiteral("discount -") + formatPounds(discount));
    const QString details = parts.isEmpty()
                                ? QString()
                                : QStringLiteral(" (") + parts.join(QStringLiteral(", ")) +
                                      QStringLiteral(": ") + formatPounds(expected) + QLatin1Char(')');
    problems.append(QStringLiteral("The lines add up to ") + formatPounds(read.linesSum) + details +
                    QStringLiteral(" but the total says ") + formatPounds(*fees.total) + QLatin1Char('.'));
}

// Expects the form parsePhone produces: a leading plus for a number from abroad, which may hold 8
// to 15 digits, otherwise national digits, of which there must be 10 or 11.
bool phoneLooksComplete(const QString& phone) {
    const qsizetype digits = digitsOf(phone).size();
    if (phone.startsWith(QLatin1Char('+')))
        return digits >= 8 && digits <= 15;
    return digits == 10 || digits == 11;
}

struct Place {
    std::optional<QString> address;
    std::optional<QString> postcode;
};

// Prefers the separate postcode field and falls back to one found inside the address. A problem is
// added only when a postcode was printed and neither source gave a usable one.
Place readPlace(const Json& answer, QStringList& problems) {
    static const QRegularExpression trailingSeparators(QStringLiteral("[,\\s]+$"));
    Place place{cleanText(fields::member(answer, "address")), std::nullopt};
    const std::optional<QString> printed = cleanText(fields::member(answer, "postcode"));
    place.postcode = normalisePostcode(printed);
    if (!place.postcode && place.address) {
        QRegularExpressionMatch last;
        // The last match is taken, since a postcode normally closes a UK address.
        for (auto matches = postcodeInText().globalMatch(*place.address); matches.hasNext();)
            last = matches.next();
        if (last.hasMatch()) {
            place.postcode = normalisePostcode(last.captured(1) + last.captured(2));
            // The postcode is cut out of the address only when it had no field of its own: "1 High
            // Street, SW1A 1AA" leaves "1 High Street" once the trailing comma is stripped. If a
            // printed postcode was unreadable, the address stays whole for comparison. An address
            // that held nothing else becomes empty.
            if (place.postcode && !printed) {
                QString address = *place.address;
                address.remove(last.capturedStart(), last.capturedLength());
                address.remove(trailingSeparators);
                address = fields::trimmed(address);
                place.address = address.isEmpty() ? std::nullopt : std::optional<QString>(address);
            }
        }
    }
    if (!place.postcode && printed)
        problems.append(quoted(*printed) + QStringLiteral(" doesn't look like a UK postcode."));
    return place;
}

QString readType(const Json& answer, const Place& place, QStringList& problems) {
    static const QRegularExpression collection(QStringLiteral("collect|pick ?up|takeaway|take away|pickup"));
    const QString said = cleanText(fields::member(answer, "type")).value_or(QString()).toLower();
    QString type;
    // Collection words win even when an address is present. Otherwise the word "deliver" or a
    // known place means delivery, and with neither the order is taken as a collection.
    if (collection.match(said).hasMatch())
        type = QStringLiteral("Collection");
    else if (said.contains(QLatin1String("deliver")) || place.address || place.postcode)
        type = QStringLiteral("Delivery");
    else
        type = QStringLiteral("Collection");
    // This can only happen when the answer itself said "deliver", as the other way to Delivery
    // needs an address or a postcode.
    if (type == QLatin1String("Delivery") && !place.address && !place.postcode)
        problems.append(QStringLiteral("It's a delivery but no address was found."));
    return type;
}

} // namespace

std::optional<QString> cleanText(const Json& value) {
    if (value.is_null() || value.is_object())
        return std::nullopt;
    QString text;
    if (value.is_array()) {
        QStringList parts;
        for (const Json& element : value)
            parts.append(fields::textForm(element));
        text = parts.join(QStringLiteral(", "));
    } else {
        text = fields::textForm(value);
    }
    text = fields::trimmed(text);
    // Models write the word null as a text too, so it counts as no value, in upper or lower case.
    if (text.isEmpty() || text.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0)
        return std::nullopt;
    return text;
}

std::optional<qint64> parsePence(const Json& value) {
    // Whole pence such as "50p". "0.50p" does not match because of the point and is read as pounds
    // further down, which also gives 50.
    static const QRegularExpression pence(QStringLiteral("^[^\\d]*(\\d+)\\s*p$"));
    static const QRegularExpression commaDecimals(QStringLiteral(",\\d{1,2}$"));
    if (value.is_null() || value.is_object())
        return std::nullopt;
    if (value.is_number_integer()) {
        const qint64 pounds = fields::truncatedInteger(value);
        // The limit is tested in pounds, before multiplying, so that the product cannot overflow.
        if (std::abs(pounds) > maxPence / 100)
            return std::nullopt;
        return pounds * 100;
    }
    if (value.is_number())
        return penceOf(value.get<double>());
    QString text = fields::trimmed(fields::textForm(value)).toLower();
    if (text.isEmpty() || text == QLatin1String("null"))
        return std::nullopt;
    // A known price of 0, not a missing one: a free item still counts as priced in readItems.
    if (text == QLatin1String("free") || text == QLatin1String("n/a"))
        return 0;
    bool negative = false;
    // Brackets are the bookkeeping form of a negative amount, so "(£2.00)" gives -200.
    if (text.startsWith(QLatin1Char('(')) && text.endsWith(QLatin1Char(')')) && text.size() >= 2) {
        negative = true;
        text = text.mid(1, text.size() - 2);
    }
    // U+2212 is the typographic minus sign, which printed receipts may use in place of the hyphen.
    if (text.contains(QLatin1Char('-')) || text.contains(QChar(0x2212)))
        negative = true;
    if (const auto match = pence.match(text); match.hasMatch()) {
        bool ok = false;
        const qint64 amount = match.captured(1).toLongLong(&ok);
        if (!ok || amount > maxPence)
            return std::nullopt;
        return negative ? -amount : amount;
    }
    QString number;
    for (const QChar ch : text) {
        if ((ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) || ch == QLatin1Char('.') ||
            ch == QLatin1Char(','))
            number.append(ch);
    }
    if (number.isEmpty())
        return std::nullopt;
    const bool hasComma = number.contains(QLatin1Char(','));
    if (hasComma && number.contains(QLatin1Char('.'))) {
        // With both marks present, the later one is the decimal mark and the other separates
        // thousands: "1,234.56" and "1.234,56" both become 1234.56.
        if (number.lastIndexOf(QLatin1Char(',')) < number.lastIndexOf(QLatin1Char('.'))) {
            number.remove(QLatin1Char(','));
        } else {
            number.remove(QLatin1Char('.'));
            number.replace(QLatin1Char(','), QLatin1Char('.'));
        }
    } else if (hasComma) {
        // A lone comma is a decimal mark when one or two digits follow it at the end, otherwise a
        // thousands separator: "12,50" is 12.50 but "1,234" is 1234.
        if (commaDecimals.match(number).hasMatch())
            number.replace(QLatin1Char(','), QLatin1Char('.'));
        else
            number.remove(QLatin1Char(','));
    }
    // More than one point leaves no clear reading. "1.234.567" stops here, and so does "1,234,56",
    // whose commas have both become points.
    if (number.count(QLatin1Char('.')) >= 2)
        return std::nullopt;
    bool ok = false;
    const double pounds = number.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    const auto amount = penceOf(pounds);
    if (!amount)
        return std::nullopt;
    return negative ? -*amount : *amount;
}

// The result is never below 1, which readItems relies on when it divides by it. Zero, negative,
// unreadable and overflowing quantities all become 1.
qint64 parseQty(const Json& value) {
    if (value.is_number_integer()) {
        const qint64 qty = fields::truncatedInteger(value);
        return qty > 0 ? qty : 1;
    }
    if (value.is_number()) {
        const double qty = value.get<double>();
        // Written as a negation so that NaN, which fails every comparison, is caught too. A
        // fraction of at least 1 is rounded, so 2.5 gives 3.
        if (!(qty >= 1) || qty >= 9.2e18)
            return 1;
        return std::llround(qty);
    }
    static const QRegularExpression digits(QStringLiteral("\\d+"));
    // Takes the first run of digits wherever it stands, so "x2" and "2 pcs" both give 2.
    const auto match = digits.match(fields::textForm(value));
    if (!match.hasMatch())
        return 1;
    bool ok = false;
    const qint64 qty = match.captured().toLongLong(&ok);
    return ok && qty > 0 ? qty : 1;
}

QString formatPounds(qint64 pence) {
    // Negating in unsigned arithmetic also works for the smallest 64-bit value, whose positive
    // counterpart does not fit in qint64. For -5 the amount is 5, giving 0 pounds and a padded 05.
    const quint64 amount = pence < 0 ? quint64(0) - quint64(pence) : quint64(pence);
    return (pence < 0 ? QStringLiteral("-£") : QStringLiteral("£")) + QString::number(amount / 100) +
           QLatin1Char('.') + QStringLiteral("%1").arg(amount % 100, 2, 10, QLatin1Char('0'));
}

// Splits off an access code and then brings UK numbers to the national form with a leading 0;
// foreign numbers keep their plus sign. Either part may be absent without affecting the other.
ParsedPhone parsePhone(const std::optional<QString>& text) {
    static const QRegularExpression codePattern(
        QStringLiteral("(?:code|pin|ext\\.?|extension)\\s*:?\\s*([\\d\\s]+)"),
        QRegularExpression::CaseInsensitiveOption);
    if (!text)
        return {};
    QString rest = fields::trimmed(*text);
    if (rest.isEmpty())
        return {};
    ParsedPhone parsed;
    if (const auto match = codePattern.match(rest); match.hasMatch()) {
        const QString code = digitsOf(match.captured(1));
        if (!code.isEmpty())
            parsed.code = code;
        // The text from the label onwards is dropped before the digits are collected, otherwise
        // the digits of the code would be joined to the number.
        rest = rest.left(match.capturedStart());
    }
    const bool international = fields::trimmed(rest).startsWith(QLatin1Char('+'));
    const QString digits = digitsOf(rest);
    if (digits.isEmpty())
        return parsed;
    // Adds the leading 0 unless it is already there, as in "+44 (0)20...", where removing 44
    // leaves the bracketed 0 in front.
    const auto national = [](const QString& tail) {
        return tail.startsWith(QLatin1Char('0')) ? tail : QLatin1Char('0') + tail;
    };
    // The forms are told apart by prefix, most explicit first. A bare 44 is taken as the country
    // code only when there are 12 digits in all, since without a plus or 00 it could simply begin
    // some other number.
    if (international && digits.startsWith(QLatin1String("44")))
        parsed.phone = national(digits.mid(2));
    else if (digits.startsWith(QLatin1String("0044")))
        parsed.phone = national(digits.mid(4));
    else if (international)
        parsed.phone = QLatin1Char('+') + digits;
    else if (digits.startsWith(QLatin1String("44")) && digits.size() == 12)
        parsed.phone = QLatin1Char('0') + digits.mid(2);
    else
        parsed.phone = digits;
    return parsed;
}

std::optional<QString> normalisePostcode(const std::optional<QString>& text) {
    static const QRegularExpression postcode(QStringLiteral("^([A-Z]{1,2}[0-9][A-Z0-9]?)([0-9][A-Z]{2})$"));
    if (!text)
        return std::nullopt;
    QString compact;
    for (const QChar ch : text->toUpper()) {
        if ((ch >= QLatin1Char('A') && ch <= QLatin1Char('Z')) ||
            (ch >= QLatin1Char('0') && ch <= QLatin1Char('9')))
            compact.append(ch);
    }
    // A full postcode has 5 to 7 characters without spaces. The lower bound also leaves at least
    // two for the outward part, so the indexing below stays in range.
    if (compact.size() < 5 || compact.size() > 7)
        return std::nullopt;
    QString outward = compact.left(compact.size() - 3);
    QString inward = compact.right(3);
    // The last three characters are always a digit and two letters, and the first of the whole
    // code is a letter, so look-alikes can be corrected there: "5W1A 1AA" becomes "SW1A 1AA". The
    // rest of the outward part is left alone, because its positions vary between letter and digit.
    inward[0] = asDigit(inward[0]);
    inward[1] = asLetter(inward[1]);
    inward[2] = asLetter(inward[2]);
    outward[0] = asLetter(outward[0]);
    const auto match = postcode.match(outward + inward);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1) + QLatin1Char(' ') + match.captured(2);
}

std::optional<QString> parseDueTime(const std::optional<QString>& text) {
    static const QRegularExpression clock(QStringLiteral("(\\d{1,2})\\s*[:.h]?\\s*(\\d{2})\\s*(am|pm)?"));
    // The empty second group keeps am or pm in group 3, as in the clock pattern, so the code below
    // can read either match the same way.
    static const QRegularExpression hourOnly(QStringLiteral("(\\d{1,2})()\\s*(am|pm)"));
    if (!text)
        return std::nullopt;
    const QString lower = text->toLower();
    QRegularExpressionMatch match = clock.match(lower);
    // The clock pattern needs at least three digits, so "7pm" and "10pm" fail there and come here,
    // with minutes taken as 0.
    if (!match.hasMatch())
        match = hourOnly.match(lower);
    if (!match.hasMatch())
        return std::nullopt;
    int hours = match.captured(1).toInt();
    const int minutes = match.captured(2).isEmpty() ? 0 : match.captured(2).toInt();
    const QString half = match.captured(3);
    // Noon and midnight are the exceptions: 12 pm stays 12 and 12 am becomes 0, so "12:15 am"
    // gives 00:15. A time already in 24-hour form is not shifted, even when pm follows it.
    if (half == QLatin1String("pm") && hours < 12)
        hours += 12;
    else if (half == QLatin1String("am") && hours == 12)
        hours = 0;
    if (hours > 23 || minutes > 59)
        return std::nullopt;
    return QStringLiteral("%1:%2").arg(hours, 2, 10, QLatin1Char('0')).arg(minutes, 2, 10, QLatin1Char('0'));
}

Json normaliseReceipt(const Json& answer) {
    static const QRegularExpression soon(QStringLiteral("asap|now|soon"),
                                         QRegularExpression::CaseInsensitiveOption);
    QStringList problems;
    const ItemsRead read = readItems(fields::member(answer, "items"), problems);
    if (read.items.empty())
        problems.append(QStringLiteral("No items were found on the receipt."));

    Fees fees;
    fees.delivery = parsePence(fields::member(answer, "delivery_fee"));
    fees.service = parsePence(fields::member(answer, "service_fee"));
    // A discount may be printed as "-£3.00", "(£3.00)" or "£3.00". Taking the magnitude gives 300
    // for each, which checkTotal then subtracts.
    if (const auto discount = parsePence(fields::member(answer, "discount")))
        fees.discount = std::abs(*discount);
    fees.total = parsePence(fields::member(answer, "total"));
    checkTotal(read, fees, problems);

    const ParsedPhone phone = parsePhone(cleanText(fields::member(answer, "phone")));
    if (phone.phone && !phoneLooksComplete(*phone.phone))
        problems.append(QStringLiteral("The phone number ") + *phone.phone +
                        QStringLiteral(" doesn't look complete."));

    const Place place = readPlace(answer, problems);
    const QString type = readType(answer, place, problems);

    std::optional<QString> notes = cleanText(fields::member(answer, "notes"));
    // The access code has no key of its own in the result, so it goes on a line of its own at the
    // end of the notes, where the driver's other instructions are kept.
    if (phone.code) {
        const QString line = QStringLiteral("Phone code: ") + *phone.code;
        notes = notes ? *notes + QLatin1Char('\n') + line : line;
    }

    const std::optional<QString> printedDue = cleanText(fields::member(answer, "due"));
    const std::optional<QString> due = parseDueTime(printedDue);
    // A wish such as "ASAP" has no clock time and is no misreading: due stays null and no problem
    // is added.
    if (printedDue && !due && !soon.match(*printedDue).hasMatch())
        problems.append(QStringLiteral("The due time ") + quoted(*printedDue) +
                        QStringLiteral(" couldn't be read."));

    Json result = Json::object();
    result["platform"] = textOrNullJson(cleanText(fields::member(answer, "platform")));
    result["ref"] = textOrNullJson(cleanText(eitherOf(answer, "ref", "order_number")));
    result["name"] = textOrNullJson(cleanText(fields::member(answer, "name")));
    result["phone"] = textOrNullJson(phone.phone);
    result["type"] = utf8(type);
    result["address"] = textOrNullJson(place.address);
    result["postcode"] = textOrNullJson(place.postcode);
    result["notes"] = textOrNullJson(notes);
    result["due"] = textOrNullJson(due);
    result["items"] = read.items;
    result["delivery_fee_pence"] = penceJson(fees.delivery);
    result["service_fee_pence"] = penceJson(fees.service);
    result["total_pence"] = penceJson(fees.total);
    Json problemList = Json::array();
    for (const QString& problem : problems)
        problemList.push_back(utf8(problem));
    result["problems"] = std::move(problemList);
    return result;
}

Json parseReceiptAnswer(const QString& answer) {
    return normaliseReceipt(jsonObjectIn(answer));
}

} // namespace brenvik
