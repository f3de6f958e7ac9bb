#pragma once

#include "platform/core/notifier.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QDateTime>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>
#include <vector>

namespace brenvik {

class ControlApi;
struct Workspace;

// One line of a market order.
struct MarketItem {
    QString name{};
    // The price of one unit.
    qint64 pricePence = 0;
    qint64 qty = 1;

    bool operator==(const MarketItem&) const = default;
};

// An offer that took money off a market order.
struct MarketOffer {
    qint64 pence = 0;
    QString title{};

    bool operator==(const MarketOffer&) const = default;
};

// A request of the consumer market waiting for (or given) the business's answer: a new order, a booking, a
// change to an order or the customer's wish to cancel one. A snapshot of one load; nothing updates it.
struct MarketRequest {
    QString id{};
    std::optional<QString> orderId{};
    bool orderCancellationEnabled = false;
    // "order", "booking", "order_change" or "order_cancellation".
    QString kind{};
    // Lower-cased; empty while nobody answered.
    QString status{};
    QString placeName{};
    // The order type (a delivery or a collection word).
    QString type{};
    QString customerName{};
    std::vector<MarketItem> items{};
    // A cash order's total includes its tips.
    qint64 totalPence = 0;
    QString currency{};
    std::optional<QString> date{};
    std::optional<QString> time{};
    std::optional<qint64> guests{};
    std::optional<QString> notes{};
    std::optional<QString> address{};
    std::optional<QDateTime> createdAt{};
    std::optional<QDateTime> expiresAt{};
    qint64 deliveryFeePence = 0;
    qint64 discountPence = 0;
    std::vector<MarketOffer> offers{};
    qint64 pointsUsed = 0;
    bool autoAccepted = false;
    std::optional<qint64> orderNo{};
    QString paymentLabel{};

    // Reads one element of the list answer; anything that is not an object reads as an empty one. Missing
    // keys and nulls take their defaults; a present value of the wrong JSON type where a text, number or
    // list is needed throws SignedIn::invalidAnswer().
    static MarketRequest fromJson(const Json& object);

    bool isWaiting() const;
    // When the request stops being answerable: none for a cancellation or a booking without an expiry.
    std::optional<QDateTime> deadline() const;
    // Waiting and not past its deadline; only live requests can be answered.
    bool isLive(const QDateTime& now) const;
    // An order that nobody answered in time.
    bool isMissed(const QDateTime& now) const;
    // Of the same UK calendar day as now, whatever the device's time zone; true without any time.
    bool isToday(const QDateTime& now) const;
    // The part of the discount the customer's loyalty points paid.
    qint64 pointsPence() const;
    QString paymentText() const;

    bool operator==(const MarketRequest&) const = default;
};

// A process-wide change counter: every bump notifies, and each notification means "reload".
class MarketRequestsChanged {
public:
    qint64 value() const { return _value; }
    void bump();
    platform::Notifier& notifier() { return *_notifier; }

private:
    qint64 _value = 0;
    // Never disposed nor deleted: it outlives every listener.
    platform::Notifier* _notifier = new platform::Notifier;
};

// The one counter of the process; views of market requests listen to it.
MarketRequestsChanged& marketRequestsChanged();
// The same for the market's orders: a push about them bumps it, and the order views reload.
MarketRequestsChanged& marketOrdersChanged();

// Whether the person may see the market's orders in a workspace: never without one nor where the person is
// limited to their own sections; always for owners and admins; else the page permission "website_orders".
// Every market view shows nothing where this is false.
bool canSeeWebsiteOrders(const Workspace* workspace);

// GET "/api/t/{tenant}/market/requests": every object of the answer's "requests", in the service's order.
QCoro::Task<std::vector<MarketRequest>> loadMarketRequests(ControlApi& api, QString tenant);

// POST "/api/t/{tenant}/market/requests/{id}/decision" {"accepted", "reason"?}: the reason is sent trimmed,
// and only when it is not blank. Orders, bookings and order changes.
QCoro::Task<Json> answerMarketRequest(ControlApi& api, QString tenant, QString requestId, bool accepted,
                                      std::optional<QString> reason = std::nullopt);

// The requests that still wait, and how many the service counts as waiting.
struct WaitingMarketRequests {
    std::vector<MarketRequest> requests{};
    // The answer's "waiting" when it is a number, else the number of `requests`.
    qint64 waiting = 0;
};

// The same list as loadMarketRequests, kept to the requests that still wait.
QCoro::Task<WaitingMarketRequests> fetchMarketRequests(ControlApi& api, QString tenant);

// GET "/api/t/{tenant}/market/notify": true only when the answer's "enabled" is exactly true.
QCoro::Task<bool> fetchMarketNotify(ControlApi& api, QString tenant);

// PUT "/api/t/{tenant}/market/notify" {"enabled"}: the signed-in person's market notifications.
QCoro::Task<Json> setMarketNotify(ControlApi& api, QString tenant, bool enabled);

// POST "/api/t/{tenant}/market/orders/{request id}/preparing" {}; bumps marketRequestsChanged on success.
QCoro::Task<Json> startPreparing(ControlApi& api, QString tenant, QString requestId);

// What the person chose in the refund dialog.
struct CancellationChoice {
    // Always 0 for a decline.
    qint64 refundPence = 0;
    QString reason{};
};

// The two dialogs of a cancellation answer; they are the views' own.
struct CancellationDialogs {
    // The amount dialog for the order's currency code; none when the person goes back.
    std::function<QCoro::Task<std::optional<CancellationChoice>>(bool accepted, QString currency)>
        chooseRefund;
    // The confirmation dialog with the decision and the refund chosen (0 for a decline); true when the
    // person confirms. The dialogs word the amount in their own view's language.
    std::function<QCoro::Task<bool>(bool accepted, qint64 refundPence)> confirm;
    // Whether the view that asked is still shown; unset means it is.
    std::function<bool()> viewShown;
};

// The refund text of an amount: the currency code in capitals, a space and the amount with two decimals.
QString cancellationRefundText(const QString& currency, qint64 pence);

// Answers the customer's cancellation of an order: the refund dialog, POST
// "/api/t/{tenant}/market/orders/{order}/cancellation/{request}" {"accepted", "refund_pence", "reason"?},
// the confirmation dialog, then the same POST with "confirm": true and the first reply's
// "confirmation_key". True when confirmed and sent; false, sending nothing more, when the person backs out
// or the view is gone between the steps. Failures of either POST reach the caller.
QCoro::Task<bool> answerCancellation(ControlApi& api, QString tenant, QString orderId, QString requestId,
                                     bool accepted, QString currency, CancellationDialogs dialogs);

} // namespace brenvik
