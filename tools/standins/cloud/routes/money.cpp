// A business's money routes: the month's usage and a usage report, the purchases, the wallet and its
// monthly limits, buying minute packs, plans and top-ups through card checkouts (settled on the stand-in's
// own payment page, money_pages.cpp), the checkout results and cancelling a package, website or number.
// Owners and admins read; only the owner writes, buys and cancels; every route is of the area "billing".
// Amounts are whole minor units throughout: a number that is not a whole number in range is refused.

#include "tools/standins/cloud/cloud_error.h"
#include "tools/standins/cloud/cloud_routes.h"
#include "tools/standins/cloud/cloud_state.h"
#include "tools/standins/cloud/control/standin_gate.h"
#include "tools/standins/cloud/request_body.h"
#include "tools/standins/cloud/routes/money_state.h"
#include "tools/standins/cloud/routes/routes.h"
#include "tools/standins/cloud/sessions.h"

#include "platform/http/request.h"
#include "platform/http/response.h"
#include "platform/http/router.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>

#include <array>
#include <memory>
#include <optional>
#include <utility>

namespace cloud_standin {

namespace {

using platform::http::Request;
using platform::http::Response;

// Larger limits or counts are no one's real figure: refused rather than carried into sums.
constexpr qint64 kMaxWhole = 1'000'000'000'000'000;
// Pence for one call minute when the business's plan names no usable price; see minutePence.
constexpr qint64 kDefaultMinutePence = 30;
// Units credited for each pound of AI credit, as topupCheckout multiplies it by whole pounds: £5
// makes 5,000,000.
constexpr qint64 kPenceMicros = 1'000'000;

// The common gate of the routes under a tenant's path. Membership comes first because the role is
// read from it, and the confirmation for "billing" is asked last, for reads as well as writes.
// Handlers take the business from the member returned, not from the request.
Member moneyMember(CloudState& state, const Request& request, std::initializer_list<const char*> roles) {
    const Member member = requireMember(state, request);
    requireRole(member, roles);
    requireStepUp(state, member.caller.account, QStringLiteral("billing"));
    return member;
}

// A whole number from 0 to kMaxWhole; nullopt for anything else (fractions, negatives, texts, huge ones).
std::optional<qint64> wholeNumber(const Json& value) {
    // Unsigned values are compared as unsigned: read as qint64, 18446744073709551615 would become
    // -1. This branch has to come first, since is_number_integer is true for unsigned numbers too.
    if (value.is_number_unsigned())
        return value.get<quint64>() <= quint64(kMaxWhole)
                   ? std::optional<qint64>(qint64(value.get<quint64>()))
                   : std::nullopt;
    // Reached by numbers held as signed: -1 is refused here, while a signed 5 passes.
    if (value.is_number_integer() && value.get<qint64>() >= 0 && value.get<qint64>() <= kMaxWhole)
        return value.get<qint64>();
    // A fraction ends here, and so does 5.0, because it is held as a floating-point number.
    return std::nullopt;
}

// Names the refused member in "field" beside the message, so a client can tell which input was
// meant.
CloudError invalidMember(const char* field, const QString& message) {
    return CloudError(400, QStringLiteral("invalid_request"), message, Json{{"field", field}});
}

// The locale is fixed to English, so 10000 reads "10,000" whatever the machine's own settings are.
std::string groupedNumber(qint64 value) {
    return QLocale(QLocale::English).toString(value).toStdString();
}

// A catalogue plan that is still sold; 400 "invalid_plan" otherwise.
Json soldPlan(const QString& code) {
    // Held in a local because the loops refer into it; the plan found is returned as a copy.
    const Json catalogue = plansAnswer();
    for (const char* list : {"plans", "websitePlans"}) {
        for (const Json& plan : catalogue.at(list)) {
            // A plan that doesn't mention "purchasable" counts as sold. One marked false is passed
            // over and ends in the same refusal as an unknown code.
            if (plan.at("code") == platform::toStdString(code) && plan.value("purchasable", true))
                return plan;
        }
    }
    throw CloudError(400, QStringLiteral("invalid_plan"), QStringLiteral("That plan isn't offered."),
                     Json{{"field", "plan"}});
}

// The price of a call minute: the plan's overage price, 30p without one.
qint64 minutePence(const BusinessRecord& business) {
    // Asks the billing answer, not the stored billing, so the price is the one the business is
    // shown.
    const Json billing = billingAnswer(business);
    const Json plan = billing.value("plan", Json());
    if (plan.is_object()) {
        // A price of 0 is a whole number and is used as it stands; only a missing or malformed one
        // falls through to the default.
        if (const std::optional<qint64> pence = wholeNumber(plan.value("overageCentsPerMinute", Json())))
            return *pence;
    }
    return kDefaultMinutePence;
}

// A top-up as the client offers it: which asset, how many units and at what price. Other quantities are
// refused, so no price is ever made up for a number the client never shows.
money::Checkout topupCheckout(const BusinessRecord& business, const QString& asset, qint64 quantity) {
    // The business is left unset here; purchaseBrowser fills it in once the checkout is accepted.
    money::Checkout checkout;
    checkout.kind = QStringLiteral("wallet_topup");
    checkout.currency = QStringLiteral("gbp");
    qint64 units = 0;
    if (asset == u"tokens") {
        if (quantity != 1 && quantity != 5 && quantity != 20)
            throw invalidMember("quantity", QStringLiteral("AI credit comes in £1, £5 or £20."));
        // The quantity is in pounds: 5 costs 500 pence and gives 5,000,000 units.
        checkout.amountCents = quantity * 100;
        units = quantity * kPenceMicros;
        checkout.item = QStringLiteral("£%1 AI credit").arg(quantity);
    } else if (asset == u"minute_seconds") {
        if (quantity != 50 && quantity != 100 && quantity != 500)
            throw invalidMember("quantity", QStringLiteral("Call minutes come in 50, 100 or 500."));
        // The quantity is in minutes but the units are seconds: 50 minutes at 30p cost 1,500 pence
        // and give 3,000 units.
        checkout.amountCents = quantity * minutePence(business);
        units = quantity * 60;
        checkout.item = QStringLiteral("%1 minutes").arg(quantity);
    } else if (asset == u"sms_texts") {
        // Each pair is a number of texts and its price in pence, so 1,000 texts cost 7,000 pence.
        // The prices are not proportional, which is why they are listed and not worked out.
        static constexpr std::array<std::pair<qint64, qint64>, 4> packs = {
            {{100, 900}, {1'000, 7'000}, {10'000, 60'000}, {100'000, 550'000}}};
        for (const auto& [texts, pence] : packs) {
            if (texts == quantity)
                checkout.amountCents = pence;
        }
        // No pack costs 0, so an amount still at 0 after the loop means that no size matched. A
        // free pack would break this test.
        if (checkout.amountCents == 0)
            throw invalidMember("quantity", QStringLiteral("Texts come in 100, 1,000, 10,000 or 100,000."));
        units = quantity;
        checkout.item = QString::fromStdString(groupedNumber(quantity)) + QStringLiteral(" texts");
    } else {
        throw invalidMember("asset", QStringLiteral("That can't be topped up."));
    }
    // The effect tells what the buyer gets, apart from amountCents, which is what they pay.
    checkout.effect = Json{{"asset", platform::toStdString(asset)}, {"units", units}};
    return checkout;
}

// The month's paid top-ups plus this one must stay within the purchase limit, when there is one.
void checkPurchaseLimit(CloudState& state, const QString& business, qint64 pence) {
    // Both figures come from the controls answer, the same one saveControls returns to the client.
    const Json controls = money::controlsAnswer(state, business);
    const std::optional<qint64> limit = wholeNumber(controls.value("purchaseLimitPence", Json()));
    const qint64 committed = wholeNumber(controls.value("purchaseCommittedPence", Json())).value_or(0);
    // Reaching the limit exactly is allowed: with a limit of 2,000 and 1,500 committed, 500 passes
    // and 501 is refused. Without a limit the sum isn't looked at.
    if (limit && committed + pence > *limit)
        throw CloudError(409, QStringLiteral("purchase_limit"),
                         QStringLiteral("This top-up would go over your monthly purchase limit."));
}

Response usage(CloudState& state, const Request& request) {
    const Member member = moneyMember(state, request, {"owner", "admin"});
    return Response::json(money::usageAnswer(state, member.business().id));
}

// A report day: "YYYY-MM-DD" of a real date.
QDate reportDay(const Request& request, const char* key) {
    static const QRegularExpression shape(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}$"));
    const QString text = request.queryValue(QLatin1String(key));
    const QDate day = QDate::fromString(text, Qt::ISODate);
    // Both tests are needed: the pattern insists on the written form, and the parse refuses days
    // the calendar lacks, such as 2025-02-30.
    if (!shape.match(text).hasMatch() || !day.isValid())
        throw invalidMember(
            key, QStringLiteral("\"%1\" must be a date written YYYY-MM-DD.").arg(QLatin1String(key)));
    return day;
}

Response usageReport(CloudState& state, const Request& request) {
    const Member member = moneyMember(state, request, {"owner", "admin"});
    const QDate from = reportDay(request, "from");
    const QDate to = reportDay(request, "to");
    // Equal days are allowed and ask for a report of that single day. Each day has already been
    // checked by itself, so the comparison is between real dates.
    if (from > to)
        throw invalidMember("from", QStringLiteral("\"from\" must not be after \"to\"."));
    return Response::json(money::reportAnswer(state, member.business().id, from.toString(Qt::ISODate),
                                              to.toString(Qt::ISODate)));
}

Response purchases(CloudState& state, const Request& request) {
    const Member member = moneyMember(state, request, {"owner", "admin"});
    return Response::json(money::purchasesAnswer(state, member.business().id));
}

Response wallet(CloudState& state, const Request& request) {
    const Member member = moneyMember(state, request, {"owner", "admin"});
    return Response::json(money::walletAnswer(state, member.business().id));
}

// All three limits at once, each a whole number or null (no limit).
Response saveControls(CloudState& state, const Request& request) {
    const Member member = moneyMember(state, request, {"owner"});
    const Json body = bodyObject(request);
    // The whole stored state is read, changed and kept again, so its other members survive the
    // save.
    Json data = money::stored(state, member.business().id);
    // A reference into data, so what is written through it is part of what keep stores. A missing
    // member is created here as null and made an object next.
    Json& controls = data["controls"];
    if (!controls.is_object())
        controls = Json::object();
    // All three are checked before one is set, so a refusal on the last leaves the stored limits
    // as they were.
    for (const char* key : {"purchaseLimitPence", "tokenLimit", "minuteSecondLimit"}) {
        const Json& value = body.value(key, Json());
        if (!value.is_null() && !wholeNumber(value))
            throw invalidMember(key, QStringLiteral("\"%1\" must be a whole number of at least 0, or null.")
                                         .arg(QLatin1String(key)));
    }
    // A member left out of the body is stored as null, which lifts that limit: a client has to
    // send the limits it wants to keep.
    for (const char* key : {"purchaseLimitPence", "tokenLimit", "minuteSecondLimit"})
        controls[key] = body.value(key, Json());
    money::keep(state, member.business().id, data);
    return Response::json(Json{{"controls", money::controlsAnswer(state, member.business().id)}});
}

// Looks the pack up in the catalogue and takes name, price and currency from there; the client
// sends nothing but the code.
Response buyMinutes(CloudState& state, const Request& request) {
    const Member member = moneyMember(state, request, {"owner"});
    const QString code = requiredText(bodyObject(request), "pack");
    const Json packs = minutePacksAnswer();
    for (const Json& pack : packs.at("packs")) {
        // An unknown pack and one no longer sold are both skipped, so they end in the same refusal
        // after the loop.
        if (pack.at("code") != platform::toStdString(code) || !pack.value("purchasable", true))
            continue;
        money::requirePaymentPages(); // before anything is made
        money::Checkout checkout;
        checkout.business = member.business().id;
        checkout.kind = QStringLiteral("minutes");
        checkout.item = platform::stringOf(pack.at("name"));
        checkout.amountCents = pack.at("priceCents").get<qint64>();
        checkout.currency = platform::stringOf(pack.at("currency"));
        checkout.effect = Json{{"minutes", pack.at("minutes")}};
        // The checkout has to exist before its page address can be made, since the address is
        // built from the new id.
        const QString id = money::makeCheckout(state, checkout);
        return Response::json(Json{{"url", platform::toStdString(money::checkoutPageUrl(id))}});
    }
    throw CloudError(400, QStringLiteral("invalid_pack"), QStringLiteral("That minute pack isn't offered."),
                     Json{{"field", "pack"}});
}

Response checkoutResult(CloudState& state, const Request& request) {
    const Member member = moneyMember(state, request, {"owner", "admin"});
    const std::optional<money::Checkout> found = money::checkout(state, request.param(QStringLiteral("id")));
    // A checkout of another business is answered like an unknown one. The empty case is tested
    // first because the second test reads through the optional.
    if (!found || found->business != member.business().id)
        throw CloudError(404, QStringLiteral("not_found"), QStringLiteral("That checkout isn't known."));
    return Response::json(money::resultAnswer(state, *found));
}

// Control routes answer their refusals in the cloud's error form too.
CloudError badControl(const char* key, const char* shape) {
    return CloudError(400, QStringLiteral("bad_request"),
                      QStringLiteral("\"%1\" must be %2.").arg(QLatin1String(key), QLatin1String(shape)));
}

// Members of `over` laid over `into`; a null member removes one.
void layOver(Json& into, const Json& over) {
    // Laying {"b": null, "c": 3} over {"a": 1, "b": 2} gives {"a": 1, "c": 3}. Only the top level
    // is merged: a nested object replaces the old one whole.
    if (!into.is_object())
        into = Json::object();
    for (const auto& [key, value] : over.items()) {
        if (value.is_null())
            into.erase(key);
        else
            into[key] = value;
    }
}

// POST "/_standin/money": the given members over the business's money state (and its billing answer).
Response layMoney(CloudState& state, const Request& request) {
    const Json body = bodyObject(request);
    const BusinessRecord business = controlBusiness(state, body);
    // The shapes of all members are checked before anything is stored, so a refused body leaves
    // the business unchanged.
    for (const char* key : {"billing", "usage", "report", "wallet", "controls"}) {
        if (body.contains(key) && !body[key].is_object())
            throw badControl(key, "an object");
    }
    for (const char* key : {"alerts", "activity", "purchases"}) {
        if (body.contains(key) && !body[key].is_array())
            throw badControl(key, "a list");
    }
    Json data = money::stored(state, business.id);
    // These are merged member by member, and one not yet stored starts as an empty object.
    for (const char* key : {"usage", "report", "wallet", "controls"}) {
        if (body.contains(key))
            layOver(data[key], body[key]);
    }
    // Committed amounts given now count for this month.
    if (body.contains("controls"))
        data["committedMonth"] = platform::toStdString(money::currentMonth(state));
    // Lists are replaced whole, so a caller who wants to add an entry has to send the earlier ones
    // too.
    for (const char* key : {"alerts", "activity", "purchases"}) {
        if (body.contains(key))
            data[key] = body[key];
    }
    money::keep(state, business.id, data);
    if (body.contains("billing")) {
        // Billing is kept in the business's own row, not in the money state. Unlike in layOver, a
        // null given here is stored as null and doesn't remove the member.
        Json billing = business.billing.is_object() ? business.billing : Json::object();
        for (const auto& [key, value] : body["billing"].items())
            billing[key] = value;
        state.file().run("UPDATE businesses SET billing = ? WHERE id = ?",
                         {platform::dumpJsonQ(billing), business.id});
    }
    // Read again, because the record found at the start still holds the old billing.
    const BusinessRecord now = *state.business(business.id);
    return Response::json(Json{{"business", platform::toStdString(business.id)},
                               {"billing", billingAnswer(now)},
                               {"usage", money::usageAnswer(state, business.id)},
                               {"wallet", money::walletAnswer(state, business.id)},
                               {"purchases", money::purchasesAnswer(state, business.id)["purchases"]}});
}

// The most answers a paid checkout can be told to stay pending or processing in controlCheckouts.
constexpr qint64 kMaxAnswerCount = 10'000;

// Chooses the outcome from "settle" and applies it to the checkout named by "id", whichever
// business it belongs to.
Response settleByControl(CloudState& state, const Json& body) {
    if (!body.value("id", Json()).is_string())
        throw badControl("id", "a checkout id");
    const QString id = platform::stringOf(body["id"]);
    const Json how = body.value("settle", Json());
    // The starting value stands only for the word "pay": any other text, or a value that isn't
    // text, is refused by the last branch.
    money::Settle settle = money::Settle::pay;
    if (how == "decline")
        settle = money::Settle::decline;
    else if (how == "cancel")
        settle = money::Settle::cancel;
    else if (how != "pay")
        throw badControl("settle", "\"pay\", \"decline\" or \"cancel\"");
    // Tested before settling, so an unknown id gets a 404, and the state read for the answer below
    // has a checkout to come from.
    if (!money::checkout(state, id))
        throw CloudError(404, QStringLiteral("not_found"), QStringLiteral("No checkout \"%1\".").arg(id));
    // The answer gives the state as read after the call, next to whether this call changed it, so
    // a caller can tell a checkout settled just now from one left as it was.
    const bool changed = money::settle(state, id, settle);
    return Response::json(Json{{"id", platform::toStdString(id)},
                               {"state", platform::toStdString(money::checkout(state, id)->state)},
                               {"changed", changed}});
}

// Makes a checkout from the texts and amount given, without looking at the catalogue or the
// purchase limit. It sets no effect, unlike buyMinutes and purchaseBrowser.
Response makeByControl(CloudState& state, const Json& body) {
    money::Checkout checkout;
    checkout.business = controlBusiness(state, body).id;
    for (const char* key : {"kind", "item", "currency"}) {
        if (!body.value(key, Json()).is_string())
            throw badControl(key, "a text");
    }
    // An amount of 0 is accepted; a missing one, a fraction or a negative is not.
    const std::optional<qint64> amount = wholeNumber(body.value("amountCents", Json()));
    if (!amount)
        throw badControl("amountCents", "a whole number of at least 0");
    if (body.contains("next") && !body["next"].is_string())
        throw badControl("next", "a text");
    checkout.kind = platform::stringOf(body["kind"]);
    checkout.item = platform::stringOf(body["item"]);
    checkout.currency = platform::stringOf(body["currency"]);
    checkout.amountCents = *amount;
    // The kind decides only the default: "number" gives "numbers", any other kind "billing". A
    // "next" in the body wins over both.
    const QString next = checkout.kind == u"number" ? QStringLiteral("numbers") : QStringLiteral("billing");
    checkout.next = body.contains("next") ? platform::stringOf(body["next"]) : next;
    const QString id = money::makeCheckout(state, checkout);
    // With no page port set the address is null and the checkout is still made, where buyMinutes
    // would call requirePaymentPages first. It can then be settled by its id through this same
    // control route.
    const Json url =
        money::pagePort() == 0 ? Json() : Json(platform::toStdString(money::checkoutPageUrl(id)));
    return Response::json(Json{{"id", platform::toStdString(id)}, {"url", url}});
}

// POST "/_standin/checkouts": settles one ({"id", "settle"}), makes one ({"business", ...}) or sets how
// many answers a paid checkout stays pending and processing.
Response controlCheckouts(CloudState& state, const Request& request) {
    const Json body = bodyObject(request);
    // "settle" is looked at first, so a body that has both "settle" and "business" settles and
    // makes nothing.
    if (body.contains("settle"))
        return settleByControl(state, body);
    if (body.contains("business"))
        return makeByControl(state, body);
    // The changes are made on a copy and written back after both members pass: a bad
    // "processingAnswers" leaves the pending count as it was too. The counts are not tied to one
    // business.
    money::AnswerCounts counts = money::answerCounts();
    for (const auto& [key, count] :
         {std::pair{"pendingAnswers", &counts.pending}, std::pair{"processingAnswers", &counts.processing}}) {
        // A count that isn't given keeps its value, so an empty object changes nothing and answers
        // with the current counts.
        if (!body.contains(key))
            continue;
        const std::optional<qint64> value = wholeNumber(body[key]);
        if (!value || *value > kMaxAnswerCount)
            throw badControl(key, "a whole number from 0 to 10000");
        *count = *value;
    }
    money::answerCounts() = counts;
    return Response::json(Json{{"pendingAnswers", counts.pending}, {"processingAnswers", counts.processing}});
}

QCoro::Task<Response> controlMoney(CloudState* state, Request request) {
    // The lambda captures by reference, which holds because the coroutine's frame owns the request
    // and the answer is complete before the coroutine returns.
    const Response answer = controlAnswer([&] { return layMoney(*state, request); });
    co_return answer;
}

QCoro::Task<Response> controlCheckoutsRoute(CloudState* state, Request request) {
    const Response answer = controlAnswer([&] { return controlCheckouts(*state, request); });
    co_return answer;
}

// The purchase link: a one-time page of the signed-in site leading to the checkout of what is bought.
Response purchaseBrowser(CloudState& state, money::PurchaseLinks& links, const Request& request) {
    // The business is named in the body and not in the path, so the checks that moneyMember makes
    // elsewhere are made here step by step, in the same order.
    const Caller caller = requireBearer(state, request);
    const Json body = bodyObject(request);
    const QString tenant = requiredText(body, "tenant");
    const QString kind = requiredText(body, "kind");
    const std::optional<QString> plan = optionalText(body, "plan");
    const std::optional<QString> asset = optionalText(body, "asset");
    std::optional<qint64> quantity;
    // A missing quantity and a null both leave it empty, which is fine for a plan. A malformed one
    // is refused whatever the kind.
    if (const Json& value = body.value("quantity", Json()); !value.is_null()) {
        quantity = wholeNumber(value);
        if (!quantity)
            throw invalidMember("quantity", QStringLiteral("\"quantity\" must be a whole number."));
    }
    const std::optional<BusinessRecord> business = state.business(tenant);
    if (!business)
        throw notFound();
    const std::optional<MembershipRecord> membership = state.membership(caller.account.id, business->id);
    // A caller without a membership gets the same 403 as a member who isn't the owner; only a
    // business that doesn't exist is answered as not found.
    if (!membership || membership->role != u"owner")
        throw CloudError(403, QStringLiteral("forbidden"),
                         QStringLiteral("Only the business's owner can buy for it."));
    // Comes after the owner check, so someone who can't buy at all isn't asked to confirm first.
    requireStepUp(state, caller.account, QStringLiteral("billing"));

    money::Checkout checkout;
    if (kind == u"plan") {
        if (!plan)
            throw CloudError(400, QStringLiteral("invalid_plan"), QStringLiteral("Choose a plan."),
                             Json{{"field", "plan"}});
        const Json chosen = soldPlan(*plan);
        checkout.kind = QStringLiteral("plan");
        checkout.item = platform::stringOf(chosen.at("name"));
        checkout.amountCents = chosen.at("priceCents").get<qint64>();
        checkout.currency = platform::stringOf(chosen.at("currency"));
        // The whole plan goes into the effect, not just its code, so the checkout carries the plan
        // as it was when chosen.
        checkout.effect = Json{{"plan", chosen}};
    } else if (kind == u"topup") {
        if (!asset)
            throw invalidMember("asset", QStringLiteral("\"asset\" is required for a top-up."));
        if (!quantity)
            throw invalidMember("quantity", QStringLiteral("\"quantity\" is required for a top-up."));
        // This replaces the whole checkout, so the business must be set after it; set earlier, it
        // would be lost.
        checkout = topupCheckout(*business, *asset, *quantity);
        // The limit covers top-ups only; a plan is bought without this check. It runs before the
        // checkout is made, so a refused top-up leaves none behind.
        checkPurchaseLimit(state, business->id, checkout.amountCents);
    } else {
        throw invalidMember("kind", QStringLiteral("\"kind\" must be \"plan\" or \"topup\"."));
    }
    money::requirePaymentPages(); // before anything is made
    checkout.business = business->id;
    const QString id = money::makeCheckout(state, checkout);
    // The address returned carries this token and not the checkout's id. The link's end is counted
    // from the state's clock, kPurchaseLinkMs after now.
    const QString token = links.add(id, state.nowMs() + money::kPurchaseLinkMs);
    return Response::json(Json{{"url", platform::toStdString(money::purchasePageUrl(token))}});
}

} // namespace

// Marks one item of the bill to end with its period and stores that in the business's row. It
// doesn't look at who is asking, so the caller has to settle the membership and role before
// passing the business in.
Response cancelBillingItem(CloudState& state, const BusinessRecord& business, const Json& body) {
    const QString what = requiredText(body, "what");
    const std::optional<QString> id = optionalText(body, "id");
    const Json billing = billingAnswer(business);
    // Two views are used: billing is the full answer, read to find the item, while overlay is only
    // what the business has stored. Just the changed part is copied across, so the rest of the
    // answer isn't written into the row.
    Json overlay = business.billing.is_object() ? business.billing : Json::object();
    Json endsAt;
    const auto notCancellable = [](const QString& message) {
        return CloudError(409, QStringLiteral("not_cancellable"), message);
    };
    if (what == u"package" || what == u"website") {
        // A package is called "subscription" in the billing answer, so the word from the request
        // can't be used as the key.
        const char* key = what == u"package" ? "subscription" : "website";
        Json part = billing.value(key, Json());
        // Nothing but a literal true allows cancelling: a missing "cancellable" reads as null and
        // is refused.
        if (!part.is_object() || part.value("cancellable", Json()) != true)
            throw notCancellable(what == u"package"
                                     ? QStringLiteral("This package can't be cancelled.")
                                     : QStringLiteral("This website plan can't be cancelled."));
        // The item stays on the bill and is only flagged. Cancelling again sets the same flag and
        // gives the same answer.
        part["cancelAtPeriodEnd"] = true;
        endsAt = part.value("currentPeriodEnd", Json());
        overlay[key] = part;
    } else if (what == u"number") {
        if (!id)
            throw invalidMember("id", QStringLiteral("Say which number (\"id\")."));
        // This is a copy, and found points into it, so the list must not grow or be reassigned
        // until the entry is marked.
        Json numbers = billing.value("numbers", Json::array());
        Json* found = nullptr;
        for (Json& number : numbers) {
            if (number.is_object() && number.value("id", Json()) == platform::toStdString(*id))
                found = &number;
        }
        if (!numbers.is_array() || !found)
            throw CloudError(404, QStringLiteral("not_found"),
                             QStringLiteral("That number isn't on this business's bill."));
        (*found)["cancelAtPeriodEnd"] = true;
        endsAt = found->value("currentPeriodEnd", Json());
        // The full list is stored, not just the marked number, because the overlay holds "numbers"
        // as one member.
        overlay["numbers"] = numbers;
    } else {
        throw invalidMember("what", QStringLiteral("\"what\" must be \"package\", \"website\", \"number\" or "
                                                   "\"backups\"."));
    }
    // Reached only when an item was marked; each refusal above leaves the row untouched.
    state.file().run("UPDATE businesses SET billing = ? WHERE id = ?",
                     {platform::dumpJsonQ(overlay), business.id});
    Json answer{{"ok", true}};
    // "endsAt" is left out of the answer when the item has no period end written as text.
    if (endsAt.is_string())
        answer["endsAt"] = endsAt;
    return Response::json(answer);
}

// Lets the code that starts the server pass the port on without knowing the money namespace. While
// it is 0, makeByControl answers with a null address.
void setCheckoutPagePort(quint16 port) {
    money::setPagePort(port);
}

void addMoneyRoutes(CloudRoutes& routes, CloudState& state) {
    CloudState* s = &state;
    // The purchase handler puts tokens into these links and the payment pages are given the same
    // ones, so a token made by the one is known to the other. The handler's share keeps them alive
    // as long as its route.
    const auto links = std::make_shared<money::PurchaseLinks>();
    addStateRoute(routes, state, "GET", "/api/t/{tenant}/billing/usage", usage);
    addStateRoute(routes, state, "GET", "/api/t/{tenant}/billing/usage/report", usageReport);
    addStateRoute(routes, state, "GET", "/api/t/{tenant}/billing/purchases", purchases);
    addStateRoute(routes, state, "POST", "/api/t/{tenant}/billing/minutes", buyMinutes);
    addStateRoute(routes, state, "GET", "/api/t/{tenant}/billing/checkout/{id}", checkoutResult);
    addStateRoute(routes, state, "GET", "/api/t/{tenant}/wallet", wallet);
    addStateRoute(routes, state, "PUT", "/api/t/{tenant}/wallet/controls", saveControls);
    // Added directly because the handler needs the links as well, which a StateAnswer has no room
    // for.
    routes.add("POST", QStringLiteral("/api/auth/purchase-browser"),
               [s, links](const Request& request) { return purchaseBrowser(*s, *links, request); });
    money::addPaymentPages(routes, state, links);
}

// These go on the router itself and check no bearer or role: the business or checkout is named in
// the body.
void addMoneyControlRoutes(platform::http::Router& router, CloudState& state) {
    CloudState* s = &state;
    router.post(QStringLiteral("/_standin/money"),
                [s](Request request) { return controlMoney(s, std::move(request)); });
    router.post(QStringLiteral("/_standin/checkouts"),
                [s](Request request) { return controlCheckoutsRoute(s, std::move(request)); });
}

} // namespace cloud_standin
