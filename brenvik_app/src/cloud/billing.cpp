/*
 * Reads the cloud's billing answers into plain records and decides from them whether a business is
 * blocked. Each record's fromJson picks a reader per key, and that choice settles whether a
 * missing value becomes a default, a zero or an empty optional. Billing::fromJson combines the
 * plan, terms, payment problem, numbers and notice records into one. Some values are read and
 * dropped, because just their form matters. Billing::isBlocked then works on the fields filled
 * here.
 */
#include "brenvik_app/src/cloud/billing.h"

#include "brenvik_app/src/cloud/answer_fields.h"
#include "brenvik_app/src/cloud/signed_in.h"
#include "brenvik_environment/api_exception.h"
#include "platform/json/json_fields.h"

namespace brenvik {

namespace {
// Named apart: the files of this library share translation units.
namespace billing_fields {

using namespace answer_fields;
using platform::fields::member;

// Read for its type only.
void checkNumber(const Json& object, const char* key) {
    integerOrNone(object, key);
}

// A missing plan stays an empty optional and does not become a Plan full of defaults; isBlocked
// tests both of its plans for presence.
std::optional<Plan> optionalPlan(const Json& object, const char* key) {
    const Json& value = objectOrNull(object, key);
    if (value.is_null())
        return std::nullopt;
    return Plan::fromJson(value);
}

// Records the answer may carry in other forms: anything but an object counts as absent.
template <typename Record>
std::optional<Record> whenObject(const Json& object, const char* key) {
    const Json& value = platform::fields::member(object, key);
    if (!value.is_object())
        return std::nullopt;
    // The leniency ends at the outer form: once the value is an object, the record reads its
    // fields by its own rules.
    return Record::fromJson(value);
}

} // namespace billing_fields
} // namespace

AiNotice AiNotice::fromJson(const Json& json) {
    using namespace billing_fields;
    AiNotice notice;
    // The record's own default serves as the fallback, so default values are kept in one place,
    // the declaration. Other records here do the same.
    notice.level = textOr(json, "level", notice.level);
    // Read as a real number, so a fraction of a penny is accepted, while the limit is read as an
    // integer.
    notice.chargedPence = realOrNone(json, "chargedPence").value_or(0);
    notice.limitPence = integerOrZero(json, "limitPence");
    notice.cardOnFile = trueOnlyWhenTrue(json, "cardOnFile");
    return notice;
}

MonthlyNumber MonthlyNumber::fromJson(const Json& json) {
    using namespace billing_fields;
    MonthlyNumber number;
    number.id = textOr(json, "id", {});
    number.number = textOr(json, "number", {});
    number.currency = textOr(json, "currency", number.currency);
    // Stays empty when no price is given, so an unknown price can be told from a price of 0.
    number.priceCents = integerOrNone(json, "priceCents");
    number.currentPeriodEnd = localDate(json, "currentPeriodEnd");
    number.cancelAtPeriodEnd = trueOnlyWhenTrue(json, "cancelAtPeriodEnd");
    return number;
}

PaymentProblem PaymentProblem::fromJson(const Json& json) {
    using namespace billing_fields;
    PaymentProblem problem;
    problem.since = localDate(json, "since");
    problem.pauseOn = localDate(json, "pauseOn");
    problem.archivedAt = localDate(json, "archivedAt");
    // Amount, currency and payment address are optional independently of each other, so code that
    // shows them has to test each one.
    problem.amountCents = integerOrNone(json, "amountCents");
    problem.currency = optionalString(json, "currency");
    problem.payUrl = optionalString(json, "payUrl");
    problem.paused = trueOnlyWhenTrue(json, "paused");
    problem.restoring = trueOnlyWhenTrue(json, "restoring");
    return problem;
}

Plan Plan::fromJson(const Json& json) {
    using namespace billing_fields;
    Plan plan;
    if (const Json& website = objectOrNull(json, "website"); !website.is_null())
        plan.website = website;
    // The exact text "year" is the one value that changes the interval; "yearly", a number or a
    // missing key leave the record's default.
    if (const Json& interval = member(json, "interval"); interval.is_string() && interval == "year")
        plan.interval = QStringLiteral("year");
    plan.code = textOr(json, "code", {});
    // The code is the fallback for the name and has to be read first: an answer with code "pro"
    // and no name gives the name "pro".
    plan.name = textOr(json, "name", plan.code);
    plan.currency = textOr(json, "currency", plan.currency);
    plan.description = optionalString(json, "description");
    // A missing price becomes 0, and isBlocked then treats the plan as free and asks for no
    // running subscription.
    plan.priceCents = integerOrZero(json, "priceCents");
    plan.includedMinutes = integerOrNone(json, "includedMinutes");
    plan.overageCentsPerMinute = integerOrNone(json, "overageCentsPerMinute");
    plan.catalogVersion = integerOrZero(json, "catalogVersion");
    plan.billingTokens = integerOrZero(json, "billingTokens");
    plan.trialTokens = integerOrZero(json, "trialTokens");
    plan.trialMinutes = integerOrZero(json, "trialMinutes");
    if (const Json& limits = objectOrNull(json, "limits"); !limits.is_null()) {
        // Every listed limit is inserted, with an empty value where there is no number, so a limit
        // without a figure differs from one that is not listed.
        for (auto entry = limits.begin(); entry != limits.end(); ++entry)
            plan.limits.insert(platform::toQString(entry.key()), integerOrNone(entry.value()));
    }
    // On by default, unlike the flags read with trueOnlyWhenTrue: a missing key leaves the plan
    // purchasable.
    plan.purchasable = falseOnlyWhenFalse(json, "purchasable");
    // This key is spelled with underscores, unlike the camel-case keys of the other plan fields.
    plan.managementIncluded = falseOnlyWhenFalse(json, "management_included");
    return plan;
}

// Returns the same empty record whatever the numbers are; they are read for their type alone.
CardRate CardRate::fromJson(const Json& json) {
    using namespace billing_fields;
    checkNumber(json, "percent");
    checkNumber(json, "fixedPence");
    return {};
}

// Keeps none of the values: the nested records are parsed and dropped. What a caller learns from
// Billing's terms is whether the answer held such an object.
Terms Terms::fromJson(const Json& json) {
    using namespace billing_fields;
    if (const Json& cardCost = objectOrNull(json, "cardCost"); !cardCost.is_null())
        CardRate::fromJson(cardCost);
    if (const Json& vat = objectOrNull(json, "vat"); !vat.is_null())
        Vat::fromJson(vat);
    return {};
}

Vat Vat::fromJson(const Json& json) {
    using namespace billing_fields;
    Vat vat;
    // Null is accepted and gives the default record.
    if (json.is_null())
        return vat;
    vat.charged = trueOnlyWhenTrue(json, "charged");
    vat.number = optionalString(json, "number");
    // The rate is checked but not kept, in contrast to the two fields above.
    checkNumber(json, "ratePercent");
    return vat;
}

// Anything but an object gives no statement, so callers can pass the member on without looking at
// it first.
std::optional<MinimumStatement> MinimumStatement::fromJson(const Json& json) {
    using namespace billing_fields;
    if (!json.is_object())
        return std::nullopt;
    MinimumStatement statement;
    statement.minimum = integerOrZero(json, "minimum");
    statement.fees = integerOrZero(json, "fees");
    statement.charge = integerOrZero(json, "charge");
    statement.currency = textOr(json, "currency", statement.currency);
    statement.renews = localDate(json, "renews");
    // A missing list arrives as null, and looping over a null value runs zero times.
    for (const Json& entry : listOrNull(json, "past")) {
        // One malformed entry is passed over without losing the rest of the history.
        if (!entry.is_object())
            continue;
        Past past;
        past.charged = integerOrZero(entry, "charged");
        past.credit = integerOrZero(entry, "credit");
        past.fees = integerOrZero(entry, "fees");
        past.from = localDate(entry, "from");
        past.minimum = integerOrZero(entry, "minimum");
        past.to = localDate(entry, "to");
        statement.past.push_back(std::move(past));
    }
    return statement;
}

Billing Billing::fromJson(const Json& json) {
    using namespace billing_fields;
    Billing billing;
    // Either section may be null when the answer lacks it. The reads below are made all the same,
    // so the readers used on them have to cope with a null object.
    const Json& subscription = objectOrNull(json, "subscription");
    const Json& website = objectOrNull(json, "website");
    billing.websitePlan = optionalPlan(website, "plan");
    // The status is dropped; the call is there for the reading itself. The website's minimum
    // statement and its orders are handled the same way below.
    optionalString(website, "status");
    billing.websitePeriodEnd = localDate(website, "currentPeriodEnd");
    MinimumStatement::fromJson(member(website, "minimum"));
    billing.terms = whenObject<Terms>(json, "terms");
    billing.status = textOr(json, "status", billing.status);
    billing.plan = optionalPlan(json, "plan");
    billing.unpaidPlan = optionalPlan(json, "unpaidPlan");
    billing.subscriptionStatus = optionalString(subscription, "status");
    billing.subscriptionPeriodEnd = date(subscription, "currentPeriodEnd");
    billing.subscriptionCancelAtPeriodEnd = trueOnlyWhenTrue(subscription, "cancelAtPeriodEnd");
    billing.onlinePayment = trueOnlyWhenTrue(json, "onlinePayment");
    billing.paymentMode = optionalString(json, "paymentMode");
    billing.topupsLive = trueOnlyWhenTrue(json, "topupsLive");
    checkNumber(json, "extraMinutes");
    billing.paymentProblem = whenObject<PaymentProblem>(json, "paymentProblem");
    billing.subscriptionCancellable = trueOnlyWhenTrue(subscription, "cancellable");
    billing.websiteCancellable = trueOnlyWhenTrue(website, "cancellable");
    billing.websiteCancelAtPeriodEnd = trueOnlyWhenTrue(website, "cancelAtPeriodEnd");
    for (const Json& number : objectListOrNull(json, "numbers"))
        billing.numbers.push_back(MonthlyNumber::fromJson(number));
    listOrNull(website, "orders");
    billing.aiNotice = whenObject<AiNotice>(json, "aiNotice");
    if (const Json& gift = member(json, "gift"); gift.is_object()) {
        // Set for any gift object, whatever its end date holds, so a gift without a date is still
        // a gift.
        billing.hasGift = true;
        billing.giftUntil = localDate(gift, "until");
    }
    return billing;
}

MinutePack MinutePack::fromJson(const Json& json) {
    using namespace billing_fields;
    MinutePack pack;
    pack.code = textOr(json, "code");
    // Falls back to the code read just above, as a plan's name does.
    pack.name = textOr(json, "name", pack.code);
    pack.currency = textOr(json, "currency", pack.currency);
    pack.minutes = integerOrZero(json, "minutes");
    pack.priceCents = integerOrZero(json, "priceCents");
    pack.purchasable = falseOnlyWhenFalse(json, "purchasable");
    return pack;
}

CheckoutResult CheckoutResult::fromJson(const Json& json) {
    using namespace billing_fields;
    CheckoutResult result;
    result.kind = textOr(json, "kind");
    result.state = textOr(json, "state", result.state);
    result.next = textOr(json, "next", result.next);
    result.item = optionalString(json, "item");
    result.reason = optionalString(json, "reason");
    result.currency = optionalString(json, "currency");
    result.refunded = trueOnlyWhenTrue(json, "refunded");
    // A whole number: an amount with a fraction is a broken answer, not one to round.
    if (const Json& cents = platform::fields::member(json, "refunded_cents"); !cents.is_null()) {
        // 1250 passes, while 1250.0 and "1250" throw. Null never gets here and leaves the amount
        // at its default.
        if (!cents.is_number_integer())
            throw SignedIn::invalidAnswer();
        result.refundedCents = platform::fields::truncatedInteger(cents);
    }
    return result;
}

// The checks run from strongest to weakest, and the first that applies decides. An archived
// business or an unpaid plan blocks whatever the status says.
bool Billing::isBlocked() const {
    if (isArchived() || unpaidPlan)
        return true;
    // This answer is final for "past_due": with a payment problem record the business is not
    // blocked, even if its subscription is no longer active and the check below would have blocked
    // it.
    if (status == QStringLiteral("past_due"))
        return !paymentProblem;
    // A priced plan needs a subscription that is active or on trial: a price of 2900 with status
    // "canceled", or with no status, is blocked.
    if (plan && plan->priceCents != 0) {
        const bool running = subscriptionStatus && (*subscriptionStatus == QStringLiteral("active") ||
                                                    *subscriptionStatus == QStringLiteral("trialing"));
        return !running;
    }
    // Reached with no plan or with one that costs 0.
    return false;
}

} // namespace brenvik
