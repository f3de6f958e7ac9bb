/*
 * Serves the site's offers and loyalty points. Anyone may list the offers and ask for a quote on
 * an order; what remains under "_offers" is for the manager, who edits offers, loyalty rules and a
 * customer's points. The path decides first, then the caller, and the manager's handlers report
 * mistakes by throwing OfferError, which offerRoutes turns into a 400. Offers objects are made per
 * request over the data the call brings.
 */
#include "harlune_apps/app_server/offer_routes.h"

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/app_data/customer_store.h"
#include "harlune_apps/app_data/field_values.h"
#include "harlune_apps/app_server/customer_loyalty.h"
#include "harlune_apps/app_server/customer_routes.h"
#include "harlune_apps/app_server/request_guards.h"
#include "harlune_apps/app_server/site_responses.h"
#include "harlune_apps/offers/offer_error.h"
#include "harlune_apps/offers/offers.h"
#include "harlune_apps/orders/staff_access.h"
#include "platform/json/json_fields.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace harlune {
namespace {

using platform::fields::member;
using platform::fields::textForm;

void sendOfferError(const SiteReply& reply, int status, const char* sentence) {
    sendJson(reply, status, Json{{"error", sentence}});
}

// A JSON number rounded to a whole number, else a text holding one; 0 for anything else.
qint64 offerPointsOf(const Json& value) {
    // Whole numbers are taken apart from other numbers so that they do not pass through a double,
    // which cannot hold large ones exactly.
    if (value.is_number_integer())
        return platform::fields::truncatedInteger(value);
    if (value.is_number()) {
        const double points = value.get<double>();
        if (!std::isfinite(points))
            return 0;
        // Far past what a change may be, so it is still refused, without overflowing.
        return std::llround(std::clamp(points, -1e12, 1e12));
    }
    if (value.is_string())
        return platform::fields::parseInteger(platform::stringOf(value).trimmed()).value_or(0);
    return 0;
}

} // namespace

OfferRoutes::OfferRoutes(RequestGuards& guards, CustomerStore& customers, SecretSource secret)
    : _guards(guards)
    , _customers(customers)
    , _secret(std::move(secret)) {}

QCoro::Task<bool> OfferRoutes::routes(ApiRequest call) {
    // The slash is part of the prefix, so "_offersx" is left to other routes.
    if (call.path != QLatin1String("_offers") && !call.path.startsWith(QLatin1String("_offers/")))
        co_return false;
    co_await offerRoutes(std::move(call));
    co_return true;
}

// "loyalty" is present in the answer even without a summary, as null, so a page can test the value
// rather than the key.
Json OfferRoutes::publicOffers(const Offers& offers) {
    const std::optional<Json> loyalty = offers.loadLoyalty().summary(offers.currency());
    return Json{{"offers", offers.publicOffers()}, {"loyalty", loyalty ? *loyalty : Json()}};
}

QCoro::Task<void> OfferRoutes::offerRoutes(ApiRequest call) {
    const QByteArray method = call.request.method();
    if (call.path == QLatin1String("_offers") && method == "GET") {
        Offers offers(*call.data);
        Json answer = publicOffers(offers);
        // The secret is asked for at each use rather than kept, so a changed one takes effect with
        // the next request.
        QString secret = _secret();
        const std::optional<Customer> customer =
            co_await customerOf(call.request, _customers, call.data->spec(), std::move(secret));
        // "mine" appears only when the request belongs to a known customer; for others the key is
        // absent and the public part is the same.
        if (customer)
            answer["mine"] = co_await customerLoyalty(offers, customer->id);
        sendJson(call.reply, 200, answer);
        co_return;
    }
    // Has to come before the manager check, since guests ask for quotes while ordering.
    if (call.path == QLatin1String("_offers/quote") && method == "POST") {
        co_await quote(std::move(call));
        co_return;
    }
    // Covers the rest of the paths, unknown ones too, so a guest gets 403 where a manager would
    // get 404.
    if (!call.caller.manager) {
        sendOfferError(call.reply, 403, "Only the manager can do that.");
        co_return;
    }
    // Copied before the call is moved into managerRoutes, after which call.reply can no longer be
    // used.
    const SiteReply reply = call.reply;
    std::optional<QString> refusal;
    try {
        co_await managerRoutes(std::move(call));
    } catch (const OfferError& error) {
        refusal = error.message();
    }
    // The reply copies share one answer, so the refusal can still be written here.
    if (refusal)
        sendJson(reply, 400, Json{{"error", platform::toStdString(*refusal)}});
}

// Prices an order without saving it: the order is checked by the layout's rules first, then the
// offers, the code and the points are worked out on the checked values.
QCoro::Task<void> OfferRoutes::quote(ApiRequest call) {
    const TableSpec* orders = StaffAccess(call.data->spec()).ordersTable();
    if (!orders) {
        sendOfferError(call.reply, 404, "Not found");
        co_return;
    }
    const QString table = platform::toQString(orders->id);
    const Json body = co_await RequestGuards::readJson(call.request);
    const QString code = platform::fields::trimmed(textForm(member(body, "code")));
    const QString client = RequestGuards::clientOf(call.request);
    // The && keeps quotes without a code away from the limit on codes, so a guest who only changes
    // the basket does not meet it. A request with a code has to pass both limits.
    if (!code.isEmpty() && _guards.limited(RequestGuards::offerCodes, client)) {
        sendOfferError(call.reply, 429, "Too many codes tried. Please wait a few minutes.");
        co_return;
    }
    if (_guards.limited(RequestGuards::offerQuotes, client)) {
        sendOfferError(call.reply, 429, "Please wait a moment.");
        co_return;
    }
    QString secret = _secret();
    const std::optional<Customer> customer =
        co_await customerOf(call.request, _customers, call.data->spec(), std::move(secret));
    const Json& asked = member(body, "order");
    // Anything but an object becomes an empty order, so checkRequired judges it like an order with
    // nothing filled in.
    Json order = asked.is_object() ? asked : Json::object();
    FieldValues values(*call.data);
    FieldCheckOptions options;
    options.ids = true;
    Json checked = co_await values.checkRequired(table, std::move(order), false, true, options);
    // A site that takes only online payment counts as card whatever the body says: with "only",
    // {"pay": "cash"} still gives true.
    const bool card = call.data->spec().payOnline() == "only" || textForm(member(body, "pay")) == "card";
    // The customer's id goes into this copy alone, which serves to work out the customer's keys.
    // The checked order is quoted without the extra field.
    Json keyed = checked;
    std::optional<qint64> customerId;
    if (customer) {
        customerId = customer->id;
        keyed["_customer"] = customer->id;
    }
    CustomerKeys keys = Offers::customerKeys(*orders, keyed);
    const Json& points = member(body, "points");
    // Only a JSON true spends points; 1 or "true" counts as no.
    const bool usePoints = points.is_boolean() && points.get<bool>();
    // Left empty for a blank code, so the quote can tell "no code given" from a code that does not
    // apply.
    std::optional<QString> askedCode;
    if (!code.isEmpty())
        askedCode = code;
    Offers offers(*call.data);
    const OfferQuote quoted = co_await offers.quote(*orders, std::move(checked), card, customerId,
                                                    std::move(keys), std::move(askedCode), usePoints);
    sendJson(call.reply, 200, quoted.toJson(offers.currency()));
}

QCoro::Task<void> OfferRoutes::managerRoutes(ApiRequest call) {
    // At most 12 digits are let through, so the largest id is 999999999999 and the conversion to a
    // 64-bit number below cannot overflow. A longer number does not match and ends in the 404.
    static const QRegularExpression pointsPath(
        QRegularExpression::anchoredPattern(QStringLiteral("_offers/points/(\\d{1,12})")));
    static const QString managePrefix = QStringLiteral("_offers/manage/");
    const QByteArray method = call.request.method();
    // A reference into the call, so the call may be moved only after the last use of path.
    const QString& path = call.path;
    Offers offers(*call.data);
    if (path == QLatin1String("_offers/manage") && method == "GET") {
        sendJson(call.reply, 200, offers.managerView());
        co_return;
    }
    if (path == QLatin1String("_offers/manage") && method == "POST") {
        Json body = co_await RequestGuards::readJson(call.request);
        const Offer saved = co_await offers.save(std::move(body));
        sendJson(call.reply, 200, Json{{"offer", saved.toJson()}});
        co_return;
    }
    if (path.startsWith(managePrefix) && method == "DELETE") {
        // "_offers/manage/7" gives "7". The id stays text and is not checked here; one that
        // matches no offer answers 404.
        QString id = path.mid(managePrefix.size());
        const bool removed = co_await offers.remove(std::move(id));
        if (!removed) {
            sendOfferError(call.reply, 404, "That offer isn’t there any more.");
            co_return;
        }
        sendJson(call.reply, 200, Json{{"ok", true}});
        co_return;
    }
    if (path == QLatin1String("_offers/loyalty") && method == "PUT") {
        const Json body = co_await RequestGuards::readJson(call.request);
        const LoyaltyRules rules = offers.saveLoyalty(body);
        sendJson(call.reply, 200, Json{{"loyalty", rules.toJson()}});
        co_return;
    }
    if (const QRegularExpressionMatch match = pointsPath.match(path); match.hasMatch()) {
        // The path is known here, so a wrong method gets 405. On the other manager paths it falls
        // through to the final 404.
        if (method != "GET" && method != "POST") {
            sendOfferError(call.reply, 405, "Not allowed");
            co_return;
        }
        // The match keeps its own hold on the text it was run on, so the captured id can be read
        // even though the call, and path with it, is being moved.
        co_await points(std::move(call), match.captured(1).toLongLong());
        co_return;
    }
    sendOfferError(call.reply, 404, "Not found");
}

QCoro::Task<void> OfferRoutes::points(ApiRequest call, qint64 customerId) {
    // Looked up before the body is read, so points are not booked for a customer who does not
    // exist.
    const std::optional<Customer> customer = co_await _customers.get(customerId);
    if (!customer) {
        sendOfferError(call.reply, 404, "No such customer.");
        co_return;
    }
    Offers offers(*call.data);
    if (call.request.method() == "POST") {
        const Json body = co_await RequestGuards::readJson(call.request);
        // Unreadable points arrive as 0 and are still passed on, leaving the judgement to
        // adjustPoints; an OfferError from there becomes the 400 in offerRoutes.
        const qint64 change = offerPointsOf(member(body, "points"));
        QString note = textForm(member(body, "note"));
        co_await offers.adjustPoints(customer->id, change, std::move(note));
    }
    Json answer = Json::object();
    answer["customer"] = customer->toJson();
    // Read after any change, so a POST answers with the new state in the same form as a GET.
    const Json loyalty = co_await customerLoyalty(offers, customer->id);
    // The loyalty fields are laid beside "customer" at the top level, not nested, so a field of
    // that name among them would replace it.
    for (const auto& [key, value] : loyalty.items())
        answer[key] = value;
    sendJson(call.reply, 200, answer);
}

} // namespace harlune
