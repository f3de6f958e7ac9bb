/*
 * Reads market requests from the service's JSON, works out where each stands in time, and sends
 * the business's answers back. The loaders pass an answer through requestsOf, which builds each
 * entry with MarketRequest::fromJson; isLive, isMissed and isToday then judge it against a `now`
 * the caller supplies, using deadline(). Two process-wide counters tell listeners that something
 * changed, and startPreparing bumps the first of them itself. Answering a cancellation takes two
 * posts to the same path, with the person's confirmation between them.
 */
#include "brenvik_app/src/cloud/market_requests.h"

#include "brenvik_app/src/cloud/answer_fields.h"
#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/workspace.h"
#include "platform/json/json_fields.h"

#include "harlune_model/apps/uk_time.h"

#include <algorithm>

namespace brenvik {
namespace {
// Named, so that its helpers meet no namesake of a file built beside this one.
namespace market_requests {

using platform::fields::member;

// Used both when the service sends no label and, in paymentText, when the label is empty.
const QString kUnpaid = QStringLiteral("NOT PAID / check payment");
// Orders and order changes without an expiry time wait this long for an answer.
constexpr qint64 kAnswerSeconds = 300;

// Returns a reference either to the caller's value or to a static empty object, so nothing dangles
// while `value` lives. With it a value that is not an object reads as one without fields.
const Json& objectOrEmpty(const Json& value) {
    static const Json empty = Json::object();
    return value.is_object() ? value : empty;
}

// The name comes in three shapes, tried in this order: a "customer" object with a "name", a
// "customer_name" field, and "customer" as plain text. An object wins even when its name is empty;
// the later shapes are not tried then.
QString customerNameOf(const Json& object) {
    const Json& customer = member(object, "customer");
    if (customer.is_object())
        return answer_fields::textOr(customer, "name");
    if (platform::fields::has(object, "customer_name"))
        return answer_fields::textOr(object, "customer_name");
    return answer_fields::textOr(object, "customer");
}

// Joins the parts that are not blank: "1 High Street" and "AB1 2CD" give "1 High Street, AB1 2CD",
// and a blank postcode leaves the address without a trailing comma. None when both are blank, so
// callers need not test for an empty address.
std::optional<QString> addressOf(const Json& object) {
    QStringList parts;
    for (const char* key : {"address", "postcode"}) {
        const Json& value = member(object, key);
        if (value.is_null())
            continue;
        const QString text = platform::fields::textForm(value);
        if (!text.trimmed().isEmpty())
            parts.append(text);
    }
    if (parts.isEmpty())
        return std::nullopt;
    return parts.join(QStringLiteral(", "));
}

std::vector<MarketItem> itemsOf(const Json& object) {
    std::vector<MarketItem> items;
    for (const Json& element : answer_fields::listOrNull(object, "items")) {
        if (!element.is_object())
            continue;
        MarketItem item;
        item.name = answer_fields::textOr(element, "name");
        // An item without a readable quantity counts as one; a quantity of 0 that was sent stays
        // 0.
        item.qty = answer_fields::integerOrNone(element, "qty").value_or(1);
        item.pricePence = answer_fields::integerOrZero(element, "price_pence");
        items.push_back(std::move(item));
    }
    return items;
}

std::vector<MarketOffer> offersOf(const Json& object) {
    std::vector<MarketOffer> offers;
    for (const Json& element : answer_fields::listOrNull(object, "offers")) {
        if (!element.is_object())
            continue;
        const qint64 pence = answer_fields::integerOrZero(element, "pence");
        // Offers without a positive amount are dropped, so the sum in pointsPence only ever grows
        // with the offers read here.
        if (pence > 0)
            offers.push_back(MarketOffer{pence, answer_fields::textOr(element, "title")});
    }
    return offers;
}

QString decisionPath(const QString& tenant, const QString& requestId) {
    return tenantPath(tenant, QStringLiteral("/market/requests/") + pathSegment(requestId) +
                                  QStringLiteral("/decision"));
}

QString cancellationPath(const QString& tenant, const QString& orderId, const QString& requestId) {
    return tenantPath(tenant, QStringLiteral("/market/orders/") + pathSegment(orderId) +
                                  QStringLiteral("/cancellation/") + pathSegment(requestId));
}

std::vector<MarketRequest> requestsOf(const Json& answer) {
    std::vector<MarketRequest> requests;
    for (const Json& element : answer_fields::listOrNull(answer, "requests")) {
        // Anything but an object is skipped. fromJson would turn it into a request with the id
        // "null" and an empty status, which isWaiting takes for a waiting one.
        if (element.is_object())
            requests.push_back(MarketRequest::fromJson(element));
    }
    return requests;
}

// Dialogs without a viewShown callback count as still shown.
bool shown(const CancellationDialogs& dialogs) {
    return !dialogs.viewShown || dialogs.viewShown();
}

} // namespace market_requests
} // namespace

MarketRequest MarketRequest::fromJson(const Json& value) {
    const Json& object = market_requests::objectOrEmpty(value);
    MarketRequest request;
    request.id = answer_fields::textOr(object, "id", QStringLiteral("null"));
    request.orderId = answer_fields::optionalString(object, "order_id");
    request.orderCancellationEnabled = answer_fields::trueOnlyWhenTrue(object, "order_cancellation_enabled");
    request.kind = answer_fields::textOr(object, "kind", QStringLiteral("order"));
    // Lower case, because isWaiting and isMissed compare with lower-case words.
    request.status = answer_fields::textOr(object, "status").toLower();
    request.placeName = platform::fields::has(object, "place_name")
                            ? answer_fields::textOr(object, "place_name")
                            : answer_fields::textOr(object, "place");
    request.type = answer_fields::textOr(object, "type");
    request.customerName = market_requests::customerNameOf(object);
    request.items = market_requests::itemsOf(object);
    request.totalPence = answer_fields::integerOrZero(object, "total_pence");
    // For cash the tips are added to the total: 1000 with tips of 150 and 50 becomes 1200. With
    // any other payment method the total stays as sent and the tips are not read.
    if (answer_fields::textOr(object, "payment_method") == QLatin1String("cash"))
        request.totalPence += answer_fields::integerOrZero(object, "tip_pence") +
                              answer_fields::integerOrZero(object, "staff_tip_pence");
    request.currency = answer_fields::textOr(object, "currency", QStringLiteral("GBP"));
    request.date = answer_fields::optionalString(object, "date");
    request.time = answer_fields::optionalString(object, "time");
    request.guests = answer_fields::integerOrNone(object, "guests");
    request.notes = answer_fields::optionalString(object, "notes");
    // "requests" is read only when "notes" gave none, just as "answer_by" below only stands in for
    // a missing "expires_at".
    if (!request.notes)
        request.notes = answer_fields::optionalString(object, "requests");
    request.address = market_requests::addressOf(object);
    request.createdAt = answer_fields::date(object, "created_at");
    request.expiresAt = answer_fields::date(object, "expires_at");
    if (!request.expiresAt)
        request.expiresAt = answer_fields::date(object, "answer_by");
    request.deliveryFeePence = answer_fields::integerOrZero(object, "delivery_fee_pence");
    request.discountPence = answer_fields::integerOrZero(object, "discount_pence");
    request.offers = market_requests::offersOf(object);
    request.pointsUsed = answer_fields::integerOrZero(object, "points_used");
    request.autoAccepted = answer_fields::trueOnlyWhenTrue(object, "auto_accepted");
    request.orderNo = answer_fields::integerOrNone(object, "order_no");
    request.paymentLabel = answer_fields::textOr(object, "payment_label", market_requests::kUnpaid);
    return request;
}

// An empty status counts as waiting, so an entry sent without one can still be answered.
bool MarketRequest::isWaiting() const {
    return status.isEmpty() || status == QLatin1String("waiting");
}

// A cancellation request has no deadline, even if an expiry time was sent. Otherwise the sent
// expiry wins; without one, a request other than a booking gets 300 seconds from its creation, so
// one created at 12:00:00 runs until 12:05:00. A booking without an expiry, or a request without
// either time, has none.
std::optional<QDateTime> MarketRequest::deadline() const {
    if (kind == QLatin1String("order_cancellation"))
        return std::nullopt;
    if (expiresAt)
        return expiresAt;
    if (kind != QLatin1String("booking") && createdAt)
        return createdAt->addSecs(market_requests::kAnswerSeconds);
    return std::nullopt;
}

bool MarketRequest::isLive(const QDateTime& now) const {
    if (!isWaiting())
        return false;
    const std::optional<QDateTime> until = deadline();
    // The deadline itself still counts: a request due at 12:05:00 is live at exactly that time and
    // no longer after it. Without a deadline a waiting request stays live.
    return !until || !(*until < now);
}

// Only orders can be missed. One that is still waiting past its deadline counts at once, before
// the service reports it as expired or lapsed; an accepted or declined order never does.
bool MarketRequest::isMissed(const QDateTime& now) const {
    if (kind != QLatin1String("order") || isLive(now))
        return false;
    return isWaiting() || status == QLatin1String("expired") || status == QLatin1String("lapsed");
}

// Goes by the creation time, else the deadline; with neither, the request counts as today's rather
// than dropping out of view. Both moments are turned into UK time before the dates are compared:
// 23:30 UTC in July already belongs to the next UK day.
bool MarketRequest::isToday(const QDateTime& now) const {
    const std::optional<QDateTime> reference = createdAt ? createdAt : deadline();
    if (!reference)
        return true;
    return harlune::UkTime::toUkTime(*reference).date() == harlune::UkTime::toUkTime(now).date();
}

// What the points took off is the discount left after the offers: a discount of 500 with offers of
// 300 gives 200, and offers of 600 give 0.
qint64 MarketRequest::pointsPence() const {
    if (pointsUsed < 1)
        return 0;
    qint64 offered = 0;
    for (const MarketOffer& offer : offers)
        offered += offer.pence;
    // The inner max keeps the upper bound from falling below 0 when the discount is negative;
    // std::clamp requires the bounds in order.
    return std::clamp(discountPence - offered, qint64(0), std::max(discountPence, qint64(0)));
}

QString MarketRequest::paymentText() const {
    return paymentLabel.isEmpty() ? market_requests::kUnpaid : paymentLabel;
}

void MarketRequestsChanged::bump() {
    // Raised before the listeners run, so they already read the new value.
    ++_value;
    _notifier->notifyListeners();
}

MarketRequestsChanged& marketRequestsChanged() {
    // Lives for the whole process: never destroyed, so no listener outlives it.
    static MarketRequestsChanged* const counter = new MarketRequestsChanged;
    return *counter;
}

// A counter of its own: bumping it does not wake the listeners of marketRequestsChanged. It also
// lives for the whole process.
MarketRequestsChanged& marketOrdersChanged() {
    static MarketRequestsChanged* const counter = new MarketRequestsChanged;
    return *counter;
}

bool canSeeWebsiteOrders(const Workspace* workspace) {
    // Tested before the admin right, so a section-only workspace is refused whatever its other
    // rights.
    if (!workspace || workspace->isSectionOnly())
        return false;
    return workspace->isAdmin() || workspace->can(QStringLiteral("website_orders"));
}

// Returns requests of every status, unlike fetchMarketRequests. Here and in the calls below `api`
// is held by reference across the await and must outlive the task; the strings are taken by value
// and live in the coroutine.
QCoro::Task<std::vector<MarketRequest>> loadMarketRequests(ControlApi& api, QString tenant) {
    const QString path = tenantPath(tenant, QStringLiteral("/market/requests"));
    auto request = api.send(QByteArrayLiteral("GET"), path);
    const Json answer = co_await std::move(request);
    co_return market_requests::requestsOf(answer);
}

QCoro::Task<WaitingMarketRequests> fetchMarketRequests(ControlApi& api, QString tenant) {
    const QString path = tenantPath(tenant, QStringLiteral("/market/requests"));
    auto request = api.send(QByteArrayLiteral("GET"), path);
    const Json answer = co_await std::move(request);
    WaitingMarketRequests waiting;
    for (MarketRequest& each : market_requests::requestsOf(answer)) {
        // Looks at the status only, so a waiting request past its deadline is still included.
        if (each.isWaiting())
            waiting.requests.push_back(std::move(each));
    }
    const Json& count = platform::fields::member(answer, "waiting");
    // The service's own count wins and may differ from the number of requests kept here; without a
    // number, that size is used.
    waiting.waiting =
        count.is_number() ? platform::fields::truncatedInteger(count) : qint64(waiting.requests.size());
    co_return waiting;
}

QCoro::Task<bool> fetchMarketNotify(ControlApi& api, QString tenant) {
    const QString path = tenantPath(tenant, QStringLiteral("/market/notify"));
    auto request = api.send(QByteArrayLiteral("GET"), path);
    const Json answer = co_await std::move(request);
    co_return answer_fields::trueOnlyWhenTrue(answer, "enabled");
}

QCoro::Task<Json> answerMarketRequest(ControlApi& api, QString tenant, QString requestId, bool accepted,
                                      std::optional<QString> reason) {
    Json body = Json{{"accepted", accepted}};
    // A missing or blank reason is left out of the body altogether.
    const QString trimmed = reason ? reason->trimmed() : QString();
    if (!trimmed.isEmpty())
        body["reason"] = platform::toStdString(trimmed);
    RequestOptions options;
    options.body = std::move(body);
    const QString path = market_requests::decisionPath(tenant, requestId);
    auto request = api.send(QByteArrayLiteral("POST"), path, std::move(options));
    const Json answer = co_await std::move(request);
    co_return answer;
}

QCoro::Task<Json> setMarketNotify(ControlApi& api, QString tenant, bool enabled) {
    RequestOptions options;
    options.body = Json{{"enabled", enabled}};
    const QString path = tenantPath(tenant, QStringLiteral("/market/notify"));
    auto request = api.send(QByteArrayLiteral("PUT"), path, std::move(options));
    const Json answer = co_await std::move(request);
    co_return answer;
}

QCoro::Task<Json> startPreparing(ControlApi& api, QString tenant, QString requestId) {
    RequestOptions options;
    options.body = Json::object();
    const QString path = tenantPath(tenant, QStringLiteral("/market/orders/") + pathSegment(requestId) +
                                                QStringLiteral("/preparing"));
    auto request = api.send(QByteArrayLiteral("POST"), path, std::move(options));
    const Json answer = co_await std::move(request);
    // Reached only when the service has answered; a failure thrown by the await skips it, so
    // listeners are not told of a change that was not confirmed.
    marketRequestsChanged().bump();
    co_return answer;
}

// The sign is written separately because integer division would lose it: -5 pence has 0 whole
// pounds but must read "-0.05". "gbp" with -1205 gives "GBP -12.05"; the pence are padded to two
// digits.
QString cancellationRefundText(const QString& currency, qint64 pence) {
    const qint64 whole = pence < 0 ? -pence : pence;
    const QString amount = QString::number(whole / 100) + QLatin1Char('.') +
                           QStringLiteral("%1").arg(whole % 100, 2, 10, QLatin1Char('0'));
    return currency.toUpper() + QLatin1Char(' ') + (pence < 0 ? QStringLiteral("-") : QString()) + amount;
}

// True only once the second post has been answered. False means the person backed out or the view
// went away before the confirmation; failures of the service reach the caller as exceptions.
// `dialogs` is taken by value, so its callbacks last through the awaits.
QCoro::Task<bool> answerCancellation(ControlApi& api, QString tenant, QString orderId, QString requestId,
                                     bool accepted, QString currency, CancellationDialogs dialogs) {
    auto choosing = dialogs.chooseRefund(accepted, currency);
    const std::optional<CancellationChoice> choice = co_await std::move(choosing);
    if (!choice || !market_requests::shown(dialogs))
        co_return false;
    // A refusal always sends 0, whatever amount the dialog returned.
    const qint64 refundPence = accepted ? choice->refundPence : 0;
    Json body = Json{{"accepted", accepted}, {"refund_pence", refundPence}};
    const QString reason = choice->reason.trimmed();
    if (!reason.isEmpty())
        body["reason"] = platform::toStdString(reason);
    const QString path = market_requests::cancellationPath(tenant, orderId, requestId);

    RequestOptions first;
    // A copy, because the second post sends the same body with the confirmation added.
    first.body = body;
    auto asking = api.send(QByteArrayLiteral("POST"), path, std::move(first));
    const Json reply = co_await std::move(asking);
    // The view may have closed during the request; stopping here leaves the second post unsent.
    if (!market_requests::shown(dialogs))
        co_return false;
    auto confirming = dialogs.confirm(accepted, refundPence);
    const bool confirmed = co_await std::move(confirming);
    if (!confirmed)
        co_return false;

    body["confirm"] = true;
    // The key from the first reply goes back unchanged as JSON, tying this post to the answer the
    // person has just confirmed.
    body["confirmation_key"] = platform::fields::member(reply, "confirmation_key");
    RequestOptions second;
    second.body = std::move(body);
    auto applying = api.send(QByteArrayLiteral("POST"), path, std::move(second));
    const Json applied = co_await std::move(applying);
    (void)applied;
    co_return true;
}

} // namespace brenvik
