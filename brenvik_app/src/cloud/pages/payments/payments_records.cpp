/*
 * Turns the cloud's JSON answers into the page's records, filling gaps with defaults so that an
 * incomplete answer still gives a usable record. The small readers at the top settle how one
 * member becomes a text, a whole number or a local date, and the `fromJson` methods combine them.
 * Flags, texts and amounts each have their own rule for a value of the wrong kind, and these rules
 * differ between records. The percentage texts come from `payments_texts`, so a figure worked out
 * here is worded as on the rest of the page.
 */
#include "brenvik_app/src/cloud/pages/payments/payments_records.h"

#include "brenvik_app/src/cloud/pages/payments/payments_texts.h"
#include "platform/json/json_fields.h"

#include <cmath>
#include <limits>

namespace brenvik {

namespace {
// Named apart: the files of this library share translation units.
namespace payments_reading {

using platform::fields::member;

// The member as text: a text as it is, anything else present as its JSON form; none when absent or null.
std::optional<QString> textOf(const Json& value) {
    if (value.is_null())
        return std::nullopt;
    if (value.is_string())
        return platform::stringOf(value);
    // A number or a flag is kept as its JSON form: 4242 becomes "4242" and true becomes "true".
    return QString::fromStdString(value.dump());
}

// The fallback stands in for an absent or null member only. An empty text is kept, so a "currency"
// of "" stays empty and does not become "gbp".
QString textOr(const Json& object, const char* key, const QString& fallback = {}) {
    return textOf(member(object, key)).value_or(fallback);
}

// A JSON number truncated to an integer (held at the ends of the range); 0 otherwise.
qint64 wholeOf(const Json& value) {
    if (value.is_number_integer())
        return value.get<qint64>();
    if (value.is_number_unsigned())
        return value.get<quint64>() > quint64(std::numeric_limits<qint64>::max())
                   ? std::numeric_limits<qint64>::max()
                   : qint64(value.get<quint64>());
    if (value.is_number_float()) {
        // Truncation goes towards zero: 12.9 gives 12 and -12.9 gives -12.
        const double number = std::trunc(value.get<double>());
        if (!std::isfinite(number))
            return 0;
        // 9.2e18 lies just inside the qint64 range (about 9.223e18), so a number that gets past
        // both checks can be cast without overflow.
        if (number >= 9.2e18)
            return std::numeric_limits<qint64>::max();
        if (number <= -9.2e18)
            return std::numeric_limits<qint64>::min();
        return qint64(number);
    }
    return 0;
}

// A date must be an ISO text; other kinds and unreadable texts give none. A text with an offset is
// converted to the machine's zone, so "12:00:00Z" becomes 13:00 where local time is one hour
// ahead. One without an offset is taken as local already.
std::optional<QDateTime> localDateOf(const Json& object, const char* key) {
    const Json& value = member(object, key);
    if (!value.is_string())
        return std::nullopt;
    const QDateTime parsed = QDateTime::fromString(platform::stringOf(value), Qt::ISODateWithMs);
    if (!parsed.isValid())
        return std::nullopt;
    return parsed.toLocalTime();
}

} // namespace payments_reading
} // namespace

using namespace payments_reading;

WebsitePayments WebsitePayments::fromJson(const Json& answer) {
    WebsitePayments account;
    // A permission needs a real JSON true; the text "true" or the number 1 leaves it off.
    account.available = member(answer, "available") == true;
    // Tested the other way round: only an explicit false takes the business out of the supported
    // countries, so a silent answer keeps the default of true.
    account.inCountry = member(answer, "inCountry") != false;
    account.state = textOr(answer, "state", QStringLiteral("none"));
    account.canManage = member(answer, "canManage") == true;
    account.requiresLiveConnection = member(answer, "requiresLiveConnection") == true;
    const Json& payout = member(answer, "payoutTo");
    if (payout.is_object()) {
        account.payoutKind = textOf(member(payout, "kind"));
        account.payoutLast4 = textOf(member(payout, "last4"));
    }
    account.payoutSchedule = textOf(member(answer, "payoutSchedule"));
    return account;
}

// The key is ignored: {"a": "x"} gives "x". The empty text matters to callers, as `statusRow`
// reads it as card payments being off.
QString websitePaymentMode(const Json& modes) {
    if (!modes.is_object() || modes.empty())
        return {};
    return textOf(modes.begin().value()).value_or(QString());
}

// A payment without a status keeps the empty text, which makes it not refundable and shows it as
// still being checked.
SitePayment SitePayment::fromJson(const Json& payment) {
    SitePayment read;
    read.id = textOr(payment, "id");
    read.order = wholeOf(member(payment, "order"));
    read.amount = wholeOf(member(payment, "amount"));
    read.refunded = wholeOf(member(payment, "refunded"));
    read.currency = textOr(payment, "currency", QStringLiteral("gbp"));
    read.status = textOr(payment, "status");
    read.paidAt = localDateOf(payment, "paidAt");
    return read;
}

double numberOrNumericText(const Json& value) {
    if (value.is_number())
        return value.get<double>();
    const std::optional<QString> text = textOf(value);
    if (!text)
        return 0;
    bool ok = false;
    const double number = text->trimmed().toDouble(&ok);
    return ok && std::isfinite(number) ? number : 0;
}

// The first match wins. A label sent as null is stored as an empty text, so it still counts as
// present, unlike a key that was not sent.
std::optional<QString> MarketFees::label(const QString& key) const {
    for (const auto& [name, text] : labels) {
        if (name == key)
            return text;
    }
    return std::nullopt;
}

MarketFees MarketFees::fromJson(const Json& answer) {
    // Static because `fees` below is a reference that may bind to it; it stands in when "fees" is
    // not an object.
    static const Json emptyObject = Json::object();
    const Json& given = member(answer, "fees");
    const Json& fees = given.is_object() ? given : emptyObject;
    MarketFees read;
    read.demo = member(fees, "demo") == true;
    const Json& ownPercent = member(fees, "ownCollectionPercent");
    // The ready-made text wins over the percentage. Without it, a percentage of 1.5 gives "1.5%",
    // a missing one gives "1%" and an unreadable text gives "0%".
    read.ownCollectionText = textOf(member(fees, "ownCollectionText"))
                                 .value_or(payments_texts::percentText(
                                     ownPercent.is_null() ? 1 : numberOrNumericText(ownPercent)));
    // Stays unset when no change is announced, which keeps that case apart from a change to 0.
    if (const Json& next = member(fees, "nextPercent"); !next.is_null())
        read.nextPercent = numberOrNumericText(next);
    read.nextChangeAt = localDateOf(fees, "nextChangeAt");
    const Json& labels = member(fees, "labels");
    if (labels.is_object()) {
        for (const auto& [key, text] : labels.items())
            read.labels.emplace_back(QString::fromStdString(key), textOf(text).value_or(QString()));
    }
    const Json& install = member(member(answer, "installOffer"), "percent");
    read.installPercent = install.is_null() ? 0 : numberOrNumericText(install);
    read.stepsText = textOr(fees, "stepsText");
    return read;
}

MarketLinks MarketLinks::fromJson(const Json& answer) {
    MarketLinks read;
    const Json& links = member(answer, "links");
    if (links.is_array()) {
        for (const Json& link : links) {
            if (!link.is_object())
                continue;
            MarketLink kept;
            // Only a real text names a place; for `site` and `url` other kinds are turned into
            // text.
            const Json& place = member(link, "place_name");
            if (place.is_string())
                kept.place = platform::stringOf(place);
            kept.site = textOr(link, "site");
            kept.url = textOr(link, "url");
            read.links.push_back(std::move(kept));
        }
    }
    const Json& customers = member(answer, "customers");
    read.ownCustomers = wholeOf(member(customers, "own"));
    read.marketCustomers = wholeOf(member(customers, "market"));
    read.ownCustomersFee = member(answer, "own_customers_fee") != false;
    const Json& fees = member(answer, "fees");
    const Json& market = member(fees, "market_percent");
    // Takes JSON numbers only, so the text "5" gives 0 here, although `MarketFees` would read it
    // as 5.
    read.marketPercent = market.is_number() ? market.get<double>() : 0;
    const Json& ownPercent = member(fees, "collection_own_percent");
    const Json& ownText = member(fees, "collection_own_text");
    read.collectionOwnText =
        ownText.is_string()
            ? platform::stringOf(ownText)
            : payments_texts::percentText(ownPercent.is_number() ? ownPercent.get<double>() : 1);
    read.pitch = textOr(answer, "pitch");
    const Json& fresh = member(answer, "new_customers");
    // Without this object `newCustomers` stays unset, which differs from a count of 0.
    if (fresh.is_object()) {
        NewCustomers counted;
        counted.counting = wholeOf(member(fresh, "counting"));
        const Json& ended = member(fresh, "ended");
        if (ended.is_array()) {
            for (const Json& entry : ended) {
                if (!entry.is_object())
                    continue;
                const Json& reason = member(entry, "reason");
                // Entries keep the answer's order, which `newCustomersCount` relies on when it
                // takes the first as the latest.
                counted.ended.push_back(EndedCustomer{
                    textOr(entry, "day"),
                    reason.is_string() ? std::optional<QString>(platform::stringOf(reason)) : std::nullopt});
            }
        }
        read.newCustomers = std::move(counted);
    }
    return read;
}

} // namespace brenvik
