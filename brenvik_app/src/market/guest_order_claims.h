#pragma once

#include "brenvik_app/src/market/market_order.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace brenvik::market {

class GuestOrders;
class MarketApi;

// A guest order that a link asked to show, waiting until the customer session can fetch it.
struct PendingGuestOrder {
    QString orderId{};
    // The link said the payment was cancelled.
    bool cancelled = false;
    bool operator==(const PendingGuestOrder&) const = default;
};

// The customer session's guest-order work: the pending guest order of a link, fetched as soon as the session
// can, and the claim of this device's guest orders for the signed-in account. The session owns it, the
// market client and the guest orders, which must outlive it; what it brings back goes to the session through
// the hooks, and only while the session's generation is the one noted before the request.
class GuestOrderClaims : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        std::function<bool()> signedIn{};
        // True until the session's first refresh has finished.
        std::function<bool()> loading{};
        // Changes on every reset of the session's data (sign-out, another account).
        std::function<int()> generation{};
        // The fetched order: upsert it, put the held basket back when asked (the link said the payment was
        // cancelled and the order still awaits payment), then notify.
        std::function<void(MarketOrder order, bool putBackHeldBasket)> adoptOrder{};
        // Orders were claimed: reload the orders and bookings, not awaited.
        std::function<void()> reloadOrders{};
    };

    GuestOrderClaims(MarketApi& market, GuestOrders& guestOrders, Hooks hooks, QObject* parent = nullptr);

    const std::optional<PendingGuestOrder>& pendingGuestOrder() const { return _pending; }
    bool claimingGuestOrders() const { return _claiming; }

    // Keeps the order as the pending guest order (replacing an earlier one) and, unless the session is
    // still loading, fetches it at once.
    QCoro::Task<void> rememberGuestOrder(QString orderId, bool cancelled);
    // Fetches the pending guest order: with its guest token while signed out, as the account's order while
    // signed in. Signed out without a token it stays pending. The record is cleared before the request, so a
    // fetch that fails is not tried again; a failed request ends the run quietly.
    QCoro::Task<void> claimPendingGuestOrder();
    // Claims every stored guest order for the signed-in account in one request. The sent orders are
    // forgotten once claimed or refused for good; without an answer, on 429 or a server error they stay for
    // a later run. A second call while one runs returns at once.
    QCoro::Task<void> claimGuestOrders();
    // The session's data was reset: the pending guest order is dropped.
    void reset() { _pending.reset(); }

private:
    MarketApi& _market;
    GuestOrders& _guestOrders;
    Hooks _hooks;
    std::optional<PendingGuestOrder> _pending{};
    bool _claiming = false;
};

} // namespace brenvik::market
