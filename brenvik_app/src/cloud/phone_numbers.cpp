/*
 * Turns JSON answers about a tenant's phone numbers into PhoneNumber and KeptNumber records, and a
 * RingTo back into JSON. load() and fetchKeptNumbers() each await a GET and convert the "numbers"
 * entries in order; list() runs load() and keeps just its numbers. They treat a bad entry
 * differently: in load() its exception ends the whole load, while fetchKeptNumbers() catches
 * ApiException per entry and carries on.
 */
#include "brenvik_app/src/cloud/phone_numbers.h"

#include "brenvik_app/src/cloud/answer_fields.h"
#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/signed_in.h"
#include "brenvik_environment/api_exception.h"
#include "platform/json/json_fields.h"

#include <QLoggingCategory>

namespace brenvik {

namespace {

Q_LOGGING_CATEGORY(lcPhoneNumbers, "brenvik.cloud")

// Each entry's text form; a missing list is empty.
QStringList textsOf(const Json& object, const char* key) {
    QStringList texts;
    for (const Json& item : answer_fields::listOrNull(object, key))
        texts << platform::fields::textForm(item);
    return texts;
}

// A price is a JSON number; anything else makes the record unreadable.
std::optional<qint64> numberPrice(const Json& json) {
    // Presence decides, not size: with a renewal of 900 and a price of 1200 the result is 900, and
    // a renewal of 0 still wins over the price.
    std::optional<qint64> renewal = answer_fields::integerOrNone(json, "renewal_payment_cents");
    if (renewal)
        return renewal;
    return answer_fields::integerOrNone(json, "price_cents");
}

// {"12": 9900} becomes 12 -> 9900. A key such as "12m" or an entry without an amount rejects the
// whole map, so no partial price list gets out.
QMap<int, qint64> numberTermPrices(const Json& json) {
    QMap<int, qint64> prices;
    const Json& terms = answer_fields::objectOrNull(json, "renewal_term_prices");
    if (terms.is_null())
        return prices;
    for (auto entry = terms.begin(); entry != terms.end(); ++entry) {
        bool whole = false;
        const int months = QString::fromStdString(entry.key()).toInt(&whole, 10);
        const std::optional<qint64> amount = answer_fields::integerOrNone(entry.value());
        if (!whole || !amount)
            throw SignedIn::invalidAnswer();
        prices.insert(months, *amount);
    }
    return prices;
}

} // namespace

Json RingTo::toJson() const {
    // Starts as an explicit array because a default Json is null; an empty list must come out as
    // [].
    Json rolesJson = Json::array();
    for (const QString& role : roles)
        rolesJson.push_back(role.toStdString());
    Json usersJson = Json::array();
    for (const QString& user : users)
        usersJson.push_back(user.toStdString());
    return Json{{"roles", std::move(rolesJson)}, {"users", std::move(usersJson)}};
}

PhoneNumber PhoneNumber::fromJson(const Json& json) {
    if (!json.is_object())
        throw SignedIn::invalidAnswer();
    PhoneNumber number;
    number.id = answer_fields::textOr(json, "id");
    number.number = answer_fields::textOr(json, "number");
    // Passing the field's current value as the fallback keeps the defaults in the struct
    // declaration alone.
    number.mode = answer_fields::textOr(json, "mode", number.mode);
    number.status = answer_fields::textOr(json, "status", number.status);
    number.error = answer_fields::optionalString(json, "error");
    number.priceCents = numberPrice(json);
    number.renewalTermPrices = numberTermPrices(json);
    number.currency = answer_fields::optionalString(json, "currency");
    number.paidUntil = answer_fields::localDate(json, "paid_until");
    number.periodEnd = answer_fields::localDate(json, "period_end");
    number.renewsMonthly = answer_fields::trueOnlyWhenTrue(json, "renews_monthly");
    number.runtime_line_id = answer_fields::optionalString(json, "runtime_line_id");
    number.answer_mode = answer_fields::textOr(json, "answer_mode", number.answer_mode);
    // An empty "ring_to" object still gives a RingTo, with two empty lists, which differs from
    // none.
    if (const auto ringTo = json.find("ring_to"); ringTo != json.end() && ringTo->is_object())
        number.ring_to = RingTo{textsOf(*ringTo, "roles"), textsOf(*ringTo, "users")};
    return number;
}

KeptNumber KeptNumber::fromJson(const Json& json) {
    if (!json.is_object())
        throw SignedIn::invalidAnswer();
    const Json& until = platform::fields::member(json, "keep_until");
    // A missing or non-string value becomes an invalid QDateTime, so the one check below also
    // covers text that does not parse.
    const QDateTime keepUntil =
        until.is_string() ? QDateTime::fromString(platform::stringOf(until), Qt::ISODateWithMs) : QDateTime();
    if (!keepUntil.isValid())
        throw SignedIn::invalidAnswer();
    return KeptNumber{answer_fields::textOr(json, "id"), answer_fields::textOr(json, "number"),
                      keepUntil.toLocalTime()};
}

// api is held by reference across the wait and must outlive the task.
QCoro::Task<PhoneNumbers::Loaded> PhoneNumbers::load(ControlApi& api, QString tenant) {
    auto request =
        api._request(QByteArrayLiteral("GET"), tenantPath(tenant, QStringLiteral("/phone/numbers")));
    const Json answer = co_await std::move(request);
    Loaded loaded;
    for (const Json& entry : answer_fields::listOrNull(answer, "numbers"))
        loaded.numbers.push_back(PhoneNumber::fromJson(entry));
    // Set only by a JSON true or false, so callers can tell "no" from an answer that does not say.
    if (const Json& available = platform::fields::member(answer, "numbers_available"); available.is_boolean())
        loaded.numbersAvailable = available.get<bool>();
    co_return loaded;
}

QCoro::Task<std::vector<PhoneNumber>> PhoneNumbers::list(ControlApi& api, QString tenant) {
    auto loading = load(api, std::move(tenant));
    Loaded loaded = co_await std::move(loading);
    // A member of a local is not moved implicitly on return; without std::move the vector would be
    // copied.
    co_return std::move(loaded.numbers);
}

QCoro::Task<std::vector<KeptNumber>> fetchKeptNumbers(ControlApi& api, QString tenant) {
    auto request = api._request(QByteArrayLiteral("GET"), tenantPath(tenant, QStringLiteral("/phone/kept")));
    const Json answer = co_await std::move(request);
    std::vector<KeptNumber> kept;
    int position = 0;
    for (const Json& entry : answer_fields::listOrNull(answer, "numbers")) {
        try {
            kept.push_back(KeptNumber::fromJson(entry));
        } catch (const ApiException&) {
            // Only the place in the list: the number itself stays out of the log.
            qCWarning(lcPhoneNumbers) << "Kept number" << position << "skipped: unreadable record";
        }
        // Counts skipped entries too, so the logged position matches the answer: if the second of
        // three fails, 1 is logged and two are kept.
        ++position;
    }
    co_return kept;
}

} // namespace brenvik
