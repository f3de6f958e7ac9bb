/*
 * Turns a loosely typed JSON map into an Offer whose fields obey one another's rules, and turns an
 * Offer back into JSON. Small readers fetch one key each and clean, drop or refuse what they find;
 * parse() calls them in an order that lets later rules rest on earlier fields. The first broken
 * rule throws OfferError, so a half-read offer never leaves parse(). Dates, times and codes come
 * out in one fixed text form, which lets the code that uses offers compare them as plain text.
 */
#include "harlune_apps/offers/offer.h"

#include "harlune_apps/offers/offer_error.h"
#include "harlune_apps/offers/offer_reading.h"
#include "harlune_model/apps/value_readers.h"
#include "platform/json/json_fields.h"
#include "platform/text/ecma_text.h"

#include <QDate>
#include <QRegularExpression>

#include <set>

namespace harlune {
namespace {

using offer_reading::fieldOf;

// Control characters and angle brackets become spaces, white-space runs one space, trimmed, cut.
QString offerStr(const Json& map, const char* key, qsizetype max) {
    // A missing key reads as empty text, so callers test for emptiness, not absence.
    const Json* value = fieldOf(map, key);
    const QString text = value ? valueText(*value) : QString();
    QString cleaned;
    cleaned.reserve(text.size());
    bool lastWasSpace = false;
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        if (unit < 0x20 || unit == u'<' || unit == u'>' || platform::ecma::isSpace(c)) {
            // Only the first of a run writes a space: "<b>Hi</b>" becomes " b Hi /b " here and "b
            // Hi /b" once trimmed.
            if (!lastWasSpace)
                cleaned += u' ';
            lastWasSpace = true;
        } else {
            cleaned += c;
            lastWasSpace = false;
        }
    }
    // The cut comes last, so `max` counts cleaned text and leading blanks use none of it.
    return platform::ecma::leftUnits(platform::ecma::trim(cleaned), max);
}

// noreturn tells the compiler that offerN() cannot go on to read an empty optional.
[[noreturn]] void offerRangeRefused(const QString& label, qint64 min, qint64 max) {
    throw OfferError(QStringLiteral("%1: a whole number from %2 to %3.").arg(label).arg(min).arg(max));
}

// A number rounded, anything else read as a whole number from its trimmed text; empty reads as 0.
qint64 offerN(const Json& map, const char* key, qint64 min, qint64 max, const QString& label) {
    // Numbers out of range are refused, not clamped. Because a missing key counts as 0, a range
    // that starts at 1 makes the key compulsory, while one that starts at 0 leaves it optional.
    const Json* value = fieldOf(map, key);
    std::optional<qint64> number;
    if (value && value->is_number()) {
        number = offer_reading::roundedOf(*value);
    } else {
        const QString text = platform::ecma::trim(value ? valueText(*value) : QString());
        number = text.isEmpty() ? std::optional<qint64>(0) : platform::fields::parseInteger(text);
    }
    if (!number || *number < min || *number > max)
        offerRangeRefused(label, min, max);
    return *number;
}

// Anything but an array gives an empty list. Duplicates stay in, and an entry over 80 units is
// cut, not refused.
QStringList offerStrs(const Json& map, const char* key, qsizetype max) {
    QStringList list;
    const Json* value = fieldOf(map, key);
    if (!value || !value->is_array())
        return list;
    qsizetype read = 0;
    for (const Json& entry : *value) {
        // The count covers entries looked at, not entries kept: with a max of 3, a blank first
        // entry leaves room for two texts.
        if (read++ >= max)
            break;
        const QString text = platform::ecma::trim(valueText(entry));
        if (!text.isEmpty())
            list.append(platform::ecma::leftUnits(text, 80));
    }
    return list;
}

std::optional<QString> offerDate(const Json& map, const char* key) {
    static const QRegularExpression shape(
        QRegularExpression::anchoredPattern(QStringLiteral("\\d{4}-\\d{2}-\\d{2}")));
    const QString text = offerStr(map, key, 10);
    if (text.isEmpty())
        return std::nullopt;
    // Both tests are needed: the pattern demands the zero padding that text comparison relies on,
    // and QDate turns down days that do not exist, such as 30 February.
    if (!shape.match(text).hasMatch() || !QDate::fromString(text, QStringLiteral("yyyy-MM-dd")).isValid())
        throw OfferError(QStringLiteral("Give dates as YYYY-MM-DD."));
    return text;
}

std::optional<QString> offerTime(const Json& map, const char* key) {
    static const QRegularExpression shape(
        QRegularExpression::anchoredPattern(QStringLiteral("(\\d{1,2}):(\\d{2})")));
    const QString text = offerStr(map, key, 5);
    if (text.isEmpty())
        return std::nullopt;
    const QRegularExpressionMatch match = shape.match(text);
    // A text that misses the pattern becomes 99:99, so one range test refuses both bad shapes and
    // times such as 24:00.
    const int hour = match.hasMatch() ? match.captured(1).toInt() : 99;
    const int minute = match.hasMatch() ? match.captured(2).toInt() : 99;
    if (hour > 23 || minute > 59)
        throw OfferError(QStringLiteral("Give times as HH:MM, e.g. 16:00."));
    // Padding turns "9:05" into "09:05". Unpadded, it would sort after "16:00" as text, and isOn()
    // would take a daytime window for an overnight one.
    return QStringLiteral("%1:%2").arg(hour, 2, 10, QLatin1Char('0')).arg(match.captured(2));
}

// Weekday numbers 1 to 7 given as JSON numbers; texts and fractions are ignored.
std::vector<int> offerDays(const Json& map) {
    // The set sorts and removes duplicates: [5, 1.0, 5, 2.5] gives 1 and 5.
    std::set<int> days;
    const Json* value = fieldOf(map, "days");
    if (value && value->is_array()) {
        for (const Json& entry : *value) {
            if (!entry.is_number())
                continue;
            if (entry.is_number_float()) {
                const double number = entry.get<double>();
                // The range is tested before the cast, since converting a double too large for an
                // int is undefined.
                if (number >= 1 && number <= 7 && number == std::trunc(number))
                    days.insert(static_cast<int>(number));
            } else if (const std::optional<qint64> number = offer_reading::roundedOf(entry);
                       number && *number >= 1 && *number <= 7) {
                days.insert(static_cast<int>(*number));
            }
        }
    }
    return std::vector<int>(days.begin(), days.end());
}

// Only a JSON true counts: 1, "true" and a missing key are all false.
bool offerFlag(const Json& map, const char* key) {
    const Json* value = fieldOf(map, key);
    return value && value->is_boolean() && value->get<bool>();
}

Json offerTextList(const QStringList& list) {
    Json out = Json::array();
    for (const QString& text : list)
        out.push_back(platform::toStdString(text));
    return out;
}

// An absent value is written as null, so the key is present either way.
Json offerOptionalText(const std::optional<QString>& text) {
    return text ? Json(platform::toStdString(*text)) : Json(nullptr);
}

} // namespace

// The id and creation time come from the caller and not from the map, so editing a map cannot
// change them.
Offer Offer::parse(const Json& map, std::optional<qint64> created, const QString& id, qint64 nowMs) {
    Offer offer;
    offer.id = id;

    // The kind is settled first because the value, the scope, the order types and the minimum
    // spend are all checked against it.
    offer.kind = offerStr(map, "kind", 20);
    const bool percent = offer.kind == QLatin1String("percent");
    const bool amount = offer.kind == QLatin1String("amount");
    const bool freeDelivery = offer.kind == QLatin1String("free_delivery");
    if (!percent && !amount && !freeDelivery)
        throw OfferError(QStringLiteral("Choose percent off, money off or free delivery."));

    if (percent)
        offer.value = offerN(map, "value", 1, 100, QStringLiteral("Percent off"));
    else if (amount)
        offer.value = offerN(map, "value", 1, 100000, QStringLiteral("Pence off"));

    // Free delivery is forced to the whole order, and any text but "items" means the whole order
    // too.
    offer.on = !freeDelivery && offerStr(map, "on", 10) == QLatin1String("items") ? QStringLiteral("items")
                                                                                  : QStringLiteral("order");
    // The lists are read only here, so an order-wide offer drops any dishes sent with it.
    if (offer.onItems()) {
        offer.items = offerStrs(map, "items", 200);
        offer.categories = offerStrs(map, "categories", 50);
        if (offer.items.isEmpty() && offer.categories.isEmpty())
            throw OfferError(QStringLiteral("Choose the dishes or categories it is for."));
    }

    offer.minSpendPence = offerN(map, "min_spend_pence", 0, 1000000, QStringLiteral("Minimum spend"));

    offer.firstOrder = offerFlag(map, "first_order");
    offer.lapsedDays = offerN(map, "lapsed_days", 0, 365, QStringLiteral("Days since the last order"));
    // Together these could never apply: whyNot() wants no earlier order for the one and at least
    // one for the other.
    if (offer.firstOrder && offer.lapsedDays > 0)
        throw OfferError(
            QStringLiteral("An offer is for first orders or for customers coming back, not both."));

    // An unknown or missing channel widens to "both" and is not an error.
    const QString channel = offerStr(map, "channel", 10);
    offer.channel = channel == QLatin1String("app") || channel == QLatin1String("website")
                        ? channel
                        : QStringLiteral("both");

    // Unknown and repeated types are dropped without an error; lower-casing accepts "Delivery".
    for (const QString& entry : offerStrs(map, "types", 3)) {
        const QString type = entry.toLower();
        if ((type == QLatin1String("collection") || type == QLatin1String("delivery") ||
             type == QLatin1String("table")) &&
            !offer.types.contains(type))
            offer.types.append(type);
    }
    if (freeDelivery && !offer.types.isEmpty() && !offer.types.contains(QLatin1String("delivery")))
        throw OfferError(QStringLiteral("Free delivery is for delivery orders."));

    offer.starts = offerDate(map, "starts");
    offer.ends = offerDate(map, "ends");
    // Padded dates sort as text in day order. Equal days pass and make a one-day offer.
    if (offer.starts && offer.ends && *offer.ends < *offer.starts)
        throw OfferError(QStringLiteral("The last day is before the first."));

    offer.days = offerDays(map);

    offer.from = offerTime(map, "from");
    offer.until = offerTime(map, "until");
    if (offer.from.has_value() != offer.until.has_value())
        throw OfferError(QStringLiteral("Give both times (from and until), or neither."));
    // isOn() treats `until` as outside the window, so equal times would leave no minute in which
    // the offer runs.
    if (offer.from && *offer.from == *offer.until)
        throw OfferError(QStringLiteral("The times are the same: leave both empty for all day."));

    // Upper-casing first lets "welcome10" through; letters of other scripts stay outside the pattern.
    static const QRegularExpression codeShape(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Z0-9][A-Z0-9-]{2,19}")));
    offer.code = offerStr(map, "code", 20).toUpper();
    // One leading letter or digit plus 2 to 19 more characters makes the 3 to 20 of the message,
    // so a code cannot begin with a hyphen.
    if (!offer.code.isEmpty() && !codeShape.match(offer.code).hasMatch())
        throw OfferError(QStringLiteral("A code is 3 to 20 letters and numbers (and -), e.g. WELCOME10."));

    // £5 off (500) needs a minimum spend of 550, which leaves at least 50 pence of food to pay
    // after this offer. Offers on items are not held to this.
    if (amount && !offer.onItems() && offer.minSpendPence < offer.value + 50)
        throw OfferError(
            QStringLiteral("Set a minimum spend of at least %1 for %2 off, so an order is never less "
                           "than 50p.")
                .arg(penceText(offer.value + 50), penceText(offer.value)));

    offer.maxUses = offerN(map, "max_uses", 0, 1000000, QStringLiteral("Uses in all"));
    // A first-order offer is fixed at one use, and a "per_customer" sent with it is not even read.
    offer.perCustomer =
        offer.firstOrder ? 1 : offerN(map, "per_customer", 0, 1000, QStringLiteral("Uses per customer"));

    offer.title = offerStr(map, "title", 80);
    offer.combine = offerFlag(map, "combine");
    // Unlike offerFlag(), a missing or odd value means on; only a JSON false switches the offer
    // off.
    const Json* active = fieldOf(map, "active");
    offer.active = !(active && active->is_boolean() && !active->get<bool>());
    offer.created = created.value_or(nowMs);
    return offer;
}

// The id and creation time are written here but parse() does not read them from the map, so
// whoever reads an offer back must pass both in.
Json Offer::toJson() const {
    Json json = Json::object();
    json["id"] = platform::toStdString(id);
    json["title"] = platform::toStdString(title);
    json["label"] = platform::toStdString(label());
    json["kind"] = platform::toStdString(kind);
    json["value"] = value;
    json["on"] = platform::toStdString(on);
    json["items"] = offerTextList(items);
    json["categories"] = offerTextList(categories);
    json["min_spend_pence"] = minSpendPence;
    json["first_order"] = firstOrder;
    json["lapsed_days"] = lapsedDays;
    json["channel"] = platform::toStdString(channel);
    json["types"] = offerTextList(types);
    json["starts"] = offerOptionalText(starts);
    json["ends"] = offerOptionalText(ends);
    json["days"] = days;
    json["from"] = offerOptionalText(from);
    json["until"] = offerOptionalText(until);
    json["max_uses"] = maxUses;
    json["per_customer"] = perCustomer;
    json["code"] = platform::toStdString(code);
    json["combine"] = combine;
    json["active"] = active;
    json["created"] = created;
    return json;
}

} // namespace harlune
