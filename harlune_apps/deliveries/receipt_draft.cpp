/*
 * Turns a loosely typed JSON reading of a receipt into a draft with bounded fields, a list of
 * problems for people to read, and links from its lines to the menu. Reading goes member by member
 * through lenient readers that give none or a default instead of failing, and ends with the check.
 * The check is more than a test: it starts the problem list afresh and may rewrite the postcode,
 * address and phone in their normalised form. Menu matching is a separate step on a finished
 * draft. Money is in whole pence, and sums and products stop at the limits of the integer type
 * instead of overflowing.
 */
#include "harlune_apps/deliveries/receipt_draft.h"

#include "harlune_apps/app_data/link_values.h"
#include "harlune_apps/orders/order_source.h"
#include "harlune_model/text/fold_text.h"
#include "platform/json/json_fields.h"
#include "platform/text/ecma_text.h"

#include <QHash>
#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace harlune {
namespace {

using platform::fields::member;

// Searched anywhere in the text, so "Collection" and "For pickup" both fit.
const QRegularExpression& draftCollectionWords() {
    static const QRegularExpression pattern(QStringLiteral("collect|pick ?up|take ?away"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// A JSON number as whole pence (or a whole id): rounded, halves away from zero, or truncated; none for
// anything else and for amounts no receipt holds.
std::optional<qint64> draftWholeNumber(const Json& value, bool truncate) {
    if (value.is_number_integer()) {
        const qint64 n = value.get<qint64>();
        if (n > kReceiptMaxPence || n < -kReceiptMaxPence)
            return std::nullopt;
        return n;
    }
    if (value.is_number_unsigned()) {
        const quint64 n = value.get<quint64>();
        if (n > quint64(kReceiptMaxPence))
            return std::nullopt;
        return qint64(n);
    }
    if (!value.is_number_float())
        return std::nullopt;
    const double x = value.get<double>();
    // Has to precede the cast, which is undefined for a NaN or a double too large for qint64.
    if (!std::isfinite(x) || std::fabs(x) > double(kReceiptMaxPence))
        return std::nullopt;
    // Pence are rounded, 12.5 to 13 and -12.5 to -13; ids are truncated, 12.9 to 12.
    return qint64(truncate ? std::trunc(x) : std::round(x));
}

// The text cut to its first `limit` UTF-16 units.
QString draftCut(QString text, qsizetype limit) {
    if (text.size() > limit)
        text.truncate(limit);
    return text;
}

QString draftText(const Json& map, const char* key, qsizetype limit) {
    // A member without usable text becomes an empty string, so the checks need only ask isEmpty.
    return draftCut(receiptText(member(map, key)).value_or(QString()), limit);
}

void draftAddOnce(QStringList& problems, const QString& text) {
    if (!problems.contains(text))
        problems.append(text);
}

// The fee part of the sum message: empty when no fee or discount is present and non-zero.
QString draftFeePart(const ReceiptDraft& draft, qint64 expected) {
    // For a delivery fee of 250, a discount of 100 and lines of 1000 the result is " (with
    // delivery £2.50, discount -£1.00: £11.50)".
    QStringList parts;
    if (draft.deliveryFeePence.value_or(0) != 0)
        parts.append(QStringLiteral("delivery ") + poundsText(*draft.deliveryFeePence));
    if (draft.serviceFeePence.value_or(0) != 0)
        parts.append(QStringLiteral("service fee ") + poundsText(*draft.serviceFeePence));
    if (draft.discountPence.value_or(0) != 0)
        parts.append(QStringLiteral("discount -") + poundsText(*draft.discountPence));
    if (parts.isEmpty())
        return QString();
    return QStringLiteral(" (with ") + parts.join(QStringLiteral(", ")) + QStringLiteral(": ") +
           poundsText(expected) + u')';
}

void draftCheckTotal(ReceiptDraft& draft) {
    // Without a total there is nothing to compare with, so this is the one problem reported here.
    if (!draft.totalPence) {
        draftAddOnce(draft.problems, QStringLiteral("The total couldn’t be read."));
        return;
    }
    // An empty receipt has its own message from check; comparing a sum of nothing would add a
    // misleading second one.
    if (draft.items.empty())
        return;
    qint64 sum = 0;
    for (const ReceiptLine& line : draft.items) {
        // One line without a price makes the sum meaningless, so the comparison is dropped without
        // a problem.
        if (!line.pricePence)
            return;
        sum = receiptSum(sum, receiptProduct(*line.pricePence, line.qty));
    }
    // Fees are added and the discount, held as a positive amount, is taken off. Two lines of 2 ×
    // 450 and 1 × 300 make 1200; with delivery 250 and discount 100 the expected total is 1350,
    // and printed totals from 1348 to 1352 pass.
    const qint64 expected = receiptSum(
        receiptSum(receiptSum(sum, draft.deliveryFeePence.value_or(0)), draft.serviceFeePence.value_or(0)),
        -draft.discountPence.value_or(0));
    const qint64 difference = receiptSum(expected, -*draft.totalPence);
    // One penny of rounding per line is allowed.
    if (std::abs(difference) <= qint64(draft.items.size()))
        return;
    draftAddOnce(draft.problems, QStringLiteral("The lines add up to ") + poundsText(sum) +
                                     draftFeePart(draft, expected) + QStringLiteral(" but the total says ") +
                                     poundsText(*draft.totalPence) + u'.');
}

void draftCheckPostcode(ReceiptDraft& draft) {
    // The postcode field is tried first; the address is searched only when that field does not
    // read as a postcode.
    std::optional<QString> found = receiptPostcode(draft.postcode);
    if (!found && !draft.address.isEmpty()) {
        static const QRegularExpression inAddress(
            QStringLiteral("\\b([A-Z]{1,2}[0-9][A-Z0-9]?)\\s*([0-9][A-Z]{2})\\b"),
            QRegularExpression::CaseInsensitiveOption);
        // The last match is kept, as a UK address usually ends with its postcode.
        QRegularExpressionMatch last;
        QRegularExpressionMatchIterator matches = inAddress.globalMatch(draft.address);
        while (matches.hasNext())
            last = matches.next();
        if (last.hasMatch()) {
            if (const std::optional<QString> read = receiptPostcode(last.captured(1) + last.captured(2))) {
                // The postcode is cut out of the address only when its own field was empty: "Flat
                // 2, Mill Lane, zz9 9zz" leaves "Flat 2, Mill Lane" and "ZZ9 9ZZ". If the field
                // held something unreadable, the address stays whole and the field is replaced.
                if (draft.postcode.isEmpty()) {
                    static const QRegularExpression trailing(QStringLiteral("[,\\s]+$"));
                    QString address = draft.address;
                    address.remove(last.capturedStart(0), last.capturedLength(0));
                    address.remove(trailing);
                    draft.address = platform::ecma::trim(address);
                }
                found = read;
            }
        }
    }
    // An unreadable postcode is kept as written and reported, so a person can correct it. An empty
    // one is no problem here.
    if (found)
        draft.postcode = *found;
    else if (!draft.postcode.isEmpty())
        draftAddOnce(draft.problems,
                     u'“' + draft.postcode + QStringLiteral("” doesn’t look like a UK postcode."));
}

void draftCheckPhone(ReceiptDraft& draft) {
    if (draft.phone.isEmpty())
        return;
    const ReceiptPhone read = receiptPhone(draft.phone);
    // The number is stored in its normalised form even when it then turns out too short or too
    // long; text without digits is left as it was.
    if (read.number)
        draft.phone = *read.number;
    const bool international = draft.phone.startsWith(u'+');
    // Digits only, without the plus. International numbers need 8 to 15 of them, others 10 or 11,
    // so "020 7946" with its 7 digits is reported.
    const qsizetype length = draft.phone.size() - draft.phone.count(u'+');
    const bool complete =
        read.number && (international ? length >= 8 && length <= 15 : length >= 10 && length <= 11);
    if (!complete)
        draftAddOnce(draft.problems, QStringLiteral("The phone number ") + draft.phone +
                                         QStringLiteral(" doesn’t look complete."));
}

// The name a line is looked up by: without bracketed options and a leading quantity.
QString draftMenuSearchName(const QString& name) {
    // The lazy match ends at the nearest closing bracket, so two bracketed parts do not swallow
    // the words between them.
    static const QRegularExpression brackets(QStringLiteral("\\s*[(\\[].*?[)\\]]"));
    // The number goes only when an x or × follows: "2 x Chips (large)" becomes "Chips", while "7
    // Up" keeps its 7.
    static const QRegularExpression quantity(QStringLiteral("^\\d+\\s*[x×]\\s*"),
                                             QRegularExpression::CaseInsensitiveOption);
    QString search = name;
    search.remove(brackets);
    const QRegularExpressionMatch leading = quantity.match(search);
    if (leading.hasMatch())
        search.remove(leading.capturedStart(0), leading.capturedLength(0));
    return platform::ecma::trim(search);
}

} // namespace

qint64 receiptSum(qint64 a, qint64 b) {
    qint64 sum = 0;
    // Two numbers can overflow only when they have the same sign, so the sign of b tells the
    // direction. The lower stop is one above the minimum, so that a stopped result can still be
    // negated.
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min() + 1;
    return sum;
}

qint64 receiptProduct(qint64 a, qint64 b) {
    qint64 product = 0;
    // Factors of different signs stop at the lower end, others at the upper.
    if (__builtin_mul_overflow(a, b, &product))
        return (a < 0) != (b < 0) ? std::numeric_limits<qint64>::min() + 1
                                  : std::numeric_limits<qint64>::max();
    return product;
}

qint64 receiptDivide(qint64 a, qint64 b) {
    // A divisor of zero or less leaves the amount unchanged instead of failing.
    if (b <= 0)
        return a;
    const bool negative = a < 0;
    // Taken as unsigned because the lowest qint64 has no positive counterpart in its own type.
    const quint64 magnitude = negative ? quint64(0) - quint64(a) : quint64(a);
    // Rounds halves away from zero: 7 / 2 is 3 with remainder 1, and 1 × 2 reaches 2, so 4; -7 / 2
    // gives -4. The doubled remainder fits, being below twice a qint64.
    const quint64 rounded = magnitude / quint64(b) + (magnitude % quint64(b) * 2 >= quint64(b) ? 1 : 0);
    return negative ? -qint64(rounded) : qint64(rounded);
}

Json ReceiptLine::toJson() const {
    Json json = Json::object();
    json["name"] = platform::toStdString(name);
    json["qty"] = qty;
    // An absent price or menu id is written as null, so each line has the same keys.
    json["price_pence"] = pricePence ? Json(*pricePence) : Json();
    json["menu_id"] = menuId ? Json(*menuId) : Json();
    return json;
}

// Writes the keys that fromJson reads. The problems are the exception: they are written for the
// reader, but fromJson works them out again.
Json ReceiptDraft::toJson() const {
    auto text = [](const QString& value) { return Json(platform::toStdString(value)); };
    auto pence = [](const std::optional<qint64>& value) { return value ? Json(*value) : Json(); };
    Json json = Json::object();
    json["platform"] = text(platform);
    json["ref"] = text(ref);
    json["name"] = text(name);
    json["phone"] = text(phone);
    json["type"] = text(type);
    json["address"] = text(address);
    json["postcode"] = text(postcode);
    json["notes"] = text(notes);
    json["due"] = due ? text(*due) : Json();
    Json lines = Json::array();
    for (const ReceiptLine& line : items)
        lines.push_back(line.toJson());
    json["items"] = std::move(lines);
    json["delivery_fee_pence"] = pence(deliveryFeePence);
    json["service_fee_pence"] = pence(serviceFeePence);
    json["discount_pence"] = pence(discountPence);
    json["total_pence"] = pence(totalPence);
    Json texts = Json::array();
    for (const QString& problem : problems)
        texts.push_back(text(problem));
    json["problems"] = std::move(texts);
    return json;
}

ReceiptDraft ReceiptDraft::fromJson(const Json& map) {
    ReceiptDraft draft;
    draft.platform = platform::toQString(platformName(platform::toStdString(draftText(map, "platform", 40))));
    draft.ref = draftText(map, "ref", 40);
    draft.name = draftText(map, "name", 80);
    draft.phone = draftText(map, "phone", 40);
    // Whatever does not name a collection, a missing type included, becomes a delivery, which
    // makes check ask for an address.
    draft.type = draftCollectionWords().match(draftText(map, "type", 20)).hasMatch()
                     ? QStringLiteral("Collection")
                     : QStringLiteral("Delivery");
    draft.address = draftText(map, "address", 300);
    draft.postcode = draftText(map, "postcode", 12);
    draft.notes = draftText(map, "notes", 1000);
    draft.due = receiptTime(member(map, "due"));

    const Json& items = member(map, "items");
    if (items.is_array()) {
        // The limit counts array elements, so entries skipped below use it up too.
        const std::size_t count = std::min<std::size_t>(items.size(), 100);
        for (std::size_t i = 0; i < count; ++i) {
            const Json& element = items[i];
            if (!element.is_object())
                continue;
            // A line without a name is dropped, while one without a price is kept and later stops
            // the total from being compared.
            const std::optional<QString> name = receiptText(member(element, "name"));
            if (!name)
                continue;
            ReceiptLine line;
            line.name = draftCut(*name, 120);
            line.qty = receiptQty(member(element, "qty"));
            line.pricePence = draftWholeNumber(member(element, "price_pence"), false);
            line.menuId = draftWholeNumber(member(element, "menu_id"), true);
            draft.items.push_back(std::move(line));
        }
    }
    draft.deliveryFeePence = draftWholeNumber(member(map, "delivery_fee_pence"), false);
    draft.serviceFeePence = draftWholeNumber(member(map, "service_fee_pence"), false);
    draft.totalPence = draftWholeNumber(member(map, "total_pence"), false);
    // Receipts may show a discount as -150 or 150; both are held as 150, because the total check
    // subtracts it.
    if (const std::optional<qint64> discount = draftWholeNumber(member(map, "discount_pence"), false))
        draft.discountPence = std::abs(*discount);
    // Comes last, since the checks compare fields with each other and need them all read.
    draft.check();
    return draft;
}

void ReceiptDraft::check(const QStringList& also) {
    // Starts over from the caller's problems, so a draft can be checked again after a correction
    // without old messages staying behind.
    problems = also;
    if (items.empty())
        draftAddOnce(problems, QStringLiteral("No items were found on the receipt."));
    draftCheckTotal(*this);
    if (name.isEmpty())
        draftAddOnce(problems, QStringLiteral("No customer name was found."));
    draftCheckPostcode(*this);
    // Both must be empty: an address that was nothing but a postcode has just been moved into the
    // postcode field.
    if (type == QStringLiteral("Delivery") && address.isEmpty() && postcode.isEmpty())
        draftAddOnce(problems, QStringLiteral("It’s a delivery but no address was found."));
    draftCheckPhone(*this);
}

void matchMenu(ReceiptDraft& draft, const ReceiptMenu& menu) {
    if (menu.empty())
        return;
    // Folding the menu names once here saves doing it again for each line.
    std::vector<std::pair<qint64, QString>> folded;
    folded.reserve(menu.size());
    for (const auto& [id, name] : menu)
        folded.emplace_back(id, foldText(name));
    // Receipts repeat lines; the loose match is the costly step, so each search name is matched once.
    QHash<QString, std::optional<qint64>> matched;
    for (ReceiptLine& line : draft.items) {
        // An id that is on the menu is trusted as given. One that is not gets replaced by the
        // match below, or by none.
        if (line.menuId && menu.count(*line.menuId))
            continue;
        const QString search = draftMenuSearchName(line.name);
        const auto known = matched.constFind(search);
        // The table also remembers names that matched nothing, so a repeated failure does not
        // search again.
        if (known != matched.constEnd()) {
            line.menuId = *known;
            continue;
        }
        const QString key = foldText(search);
        std::optional<qint64> id;
        // An equal folded name beats the loose match; among equal names the first in menu order
        // wins.
        for (const auto& [candidate, name] : folded) {
            if (name == key) {
                id = candidate;
                break;
            }
        }
        // A name that was all brackets, such as "(large)", leaves nothing to search for and skips
        // the loose match.
        if (!id && !key.isEmpty())
            id = LinkValues::bestLabelMatch(search, menu);
        matched.insert(search, id);
        line.menuId = id;
    }
}

std::optional<QString> receiptText(const Json& value) {
    // An object has no sensible text form for a receipt field, so it counts as absent.
    if (value.is_null() || value.is_discarded() || value.is_object())
        return std::nullopt;
    QString text;
    if (value.is_array()) {
        // A list is joined into one text: ["no onions", "extra salt"] gives "no onions, extra
        // salt".
        QStringList parts;
        for (const Json& element : value)
            parts.append(platform::fields::textForm(element));
        text = parts.join(QStringLiteral(", "));
    } else {
        text = platform::fields::textForm(value);
    }
    for (QChar& c : text) {
        const char16_t u = c.unicode();
        // Tabs, carriage returns and other control characters become spaces; line feeds stay, so
        // multi-line notes keep their lines.
        if (u <= 0x1F && u != 0x0A)
            c = u' ';
    }
    text = platform::ecma::trim(text);
    // The word "null" written as text, in any letter case, also means there is no value.
    if (text.isEmpty() || text.compare(QStringLiteral("null"), Qt::CaseInsensitive) == 0)
        return std::nullopt;
    return text;
}

int receiptQty(const Json& value) {
    std::optional<double> read;
    if (value.is_number()) {
        read = value.get<double>();
    } else {
        // In anything but a number the first run of digits counts: "x3" gives 3, and a text
        // without digits gives the default of 1.
        static const QRegularExpression digits(QStringLiteral("\\d+"));
        const QString text = platform::fields::textForm(value);
        const QRegularExpressionMatch run = digits.match(text);
        if (run.hasMatch()) {
            bool ok = false;
            const qint64 whole = run.captured(0).toLongLong(&ok);
            // A run too long for qint64 is read as a double instead, and ends at the upper limit
            // of 99.
            if (ok)
                read = double(whole);
            else if (const double decimal = run.captured(0).toDouble(&ok); ok)
                read = decimal;
            else
                read = std::numeric_limits<double>::infinity();
        }
    }
    // No reading, zero, negatives and fractions below 1 all become 1. Both limits are applied
    // before the cast, so the int conversion stays in range; 2.5 gives 3.
    if (!read || std::isnan(*read) || *read < 1)
        return 1;
    if (*read > 99)
        return 99;
    return int(std::round(*read));
}

std::optional<QString> receiptTime(const Json& value) {
    if (value.is_null() || value.is_discarded())
        return std::nullopt;
    static const QRegularExpression withMinutes(
        QStringLiteral("(\\d{1,2})\\s*[:.h]?\\s*(\\d{2})\\s*(am|pm)?"));
    // The empty second group keeps am/pm in group 3, so both patterns are read by the same code
    // and the minutes default to 0.
    static const QRegularExpression hourOnly(QStringLiteral("(\\d{1,2})()\\s*(am|pm)"));
    const QString text = platform::fields::textForm(value).toLower();
    // The form with minutes goes first. In "730pm" the hour gives back a digit so that two remain
    // for the minutes, which makes 19:30; "7pm" fails here and is read by the hour-only pattern as
    // 19:00.
    QRegularExpressionMatch match = withMinutes.match(text);
    if (!match.hasMatch())
        match = hourOnly.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    int hour = match.captured(1).toInt();
    const int minute = match.captured(2).isEmpty() ? 0 : match.captured(2).toInt();
    const QString half = match.captured(3);
    // 12pm stays 12 and 12am becomes 0. An hour already above 12 is left alone, so "19:30 pm" is
    // still 19:30.
    if (half == QStringLiteral("pm") && hour < 12)
        hour += 12;
    else if (half == QStringLiteral("am") && hour == 12)
        hour = 0;
    if (hour > 23 || minute >= 60)
        return std::nullopt;
    return QStringLiteral("%1:%2").arg(hour, 2, 10, QLatin1Char('0')).arg(minute, 2, 10, QLatin1Char('0'));
}

std::optional<QString> receiptPostcode(const QString& text) {
    QString code;
    // Blanks and punctuation go, so the length and positions below count only letters and digits.
    for (const QChar c : text.toUpper()) {
        const char16_t u = c.unicode();
        if ((u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9'))
            code.append(c);
    }
    if (code.size() < 5 || code.size() > 7)
        return std::nullopt;
    const qsizetype inward = code.size() - 3;
    // Replaces a character commonly misread for another, at one position. It returns after the
    // first hit, so a replaced character is not looked at again.
    auto swap = [&code](qsizetype at, std::initializer_list<std::pair<char16_t, char16_t>> fixes) {
        for (const auto& [from, to] : fixes) {
            if (code[at] == QChar(from)) {
                code[at] = QChar(to);
                return;
            }
        }
    };
    // The last three characters are a digit and two letters, and the very first is a letter, so
    // the confusions are undone by position: "5Z9 O8Z" becomes "SZ9 0BZ". The second character is
    // left alone, since a letter or a digit can be right there.
    swap(inward, {{u'O', u'0'}, {u'I', u'1'}, {u'L', u'1'}, {u'S', u'5'}});
    swap(inward + 1, {{u'0', u'O'}, {u'1', u'I'}, {u'5', u'S'}, {u'8', u'B'}});
    swap(inward + 2, {{u'0', u'O'}, {u'1', u'I'}, {u'5', u'S'}, {u'8', u'B'}});
    swap(0, {{u'0', u'O'}, {u'1', u'I'}, {u'5', u'S'}, {u'8', u'B'}});
    static const QRegularExpression shape(QStringLiteral("^([A-Z]{1,2}[0-9][A-Z0-9]?)([0-9][A-Z]{2})$"));
    const QRegularExpressionMatch match = shape.match(code);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1) + u' ' + match.captured(2);
}

ReceiptPhone receiptPhone(const std::optional<QString>& given) {
    ReceiptPhone result;
    if (!given)
        return result;
    QString text = platform::ecma::trim(*given);
    if (text.isEmpty())
        return result;
    static const QRegularExpression access(
        QStringLiteral("(?:code|pin|ext\\.?|extension)\\s*:?\\s*([\\d\\s]+)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch found = access.match(text);
    if (found.hasMatch()) {
        QString code;
        for (const QChar c : found.captured(1))
            if (platform::ecma::isDigit(c))
                code.append(c);
        if (!code.isEmpty())
            result.code = code;
        // Cut before the digits are gathered, or the access code would run on into the number:
        // "0123 456 code 789" gives the number 0123456 and the code 789.
        text.truncate(found.capturedStart(0));
    }
    // Noted now, because gathering the digits drops the plus.
    const bool international = text.trimmed().startsWith(u'+');
    QString digits;
    for (const QChar c : text)
        if (platform::ecma::isDigit(c))
            digits.append(c);
    if (digits.isEmpty())
        return result;
    // Puts the national 0 in front unless it is already there, as in "+44 (0)20", which would
    // otherwise get two.
    auto national = [](const QString& rest) { return rest.startsWith(u'0') ? rest : u'0' + rest; };
    // UK prefixes come before the general international case, which would keep the 44. A bare 44
    // counts as the country code only with 12 digits in all; any other such number is kept as
    // dialled.
    if (international && digits.startsWith(QStringLiteral("44")))
        result.number = national(digits.mid(2));
    else if (digits.startsWith(QStringLiteral("0044")))
        result.number = national(digits.mid(4));
    else if (international)
        result.number = u'+' + digits;
    else if (digits.startsWith(QStringLiteral("44")) && digits.size() == 12)
        result.number = u'0' + digits.mid(2);
    else
        result.number = digits;
    return result;
}

QString poundsText(qint64 pence) {
    // Unsigned for the same reason as in receiptDivide. With the sign written apart, -5 gives
    // "-£0.05" and 1234 gives "£12.34".
    const quint64 magnitude = pence < 0 ? quint64(0) - quint64(pence) : quint64(pence);
    return (pence < 0 ? QStringLiteral("-£") : QStringLiteral("£")) + QString::number(magnitude / 100) +
           u'.' + QStringLiteral("%1").arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}

} // namespace harlune
