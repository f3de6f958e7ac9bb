/*
 * Fetches the guest order a link asked for and moves this device's guest orders to the signed-in
 * account. Both paths read tokens from the guest orders, send a request through the market client
 * and hand the outcome to the session through hooks. State is checked again after each wait, since
 * the session may have been reset or this object destroyed in the meantime.
 */
#include "brenvik_app/src/market/guest_order_claims.h"

#include "brenvik_app/src/market/guest_orders.h"
#include "brenvik_app/src/market/market_api.h"
#include "brenvik_environment/api_exception.h"

#include <QLoggingCategory>
#include <QPointer>

#include <exception>

namespace brenvik::market {

namespace {
Q_LOGGING_CATEGORY(guestClaimsLog, "brenvik.market.guest")
} // namespace

GuestOrderClaims::GuestOrderClaims(MarketApi& market, GuestOrders& guestOrders, Hooks hooks, QObject* parent)
    : QObject(parent)
    , _market(market)
    , _guestOrders(guestOrders)
    , _hooks(std::move(hooks)) {}

QCoro::Task<void> GuestOrderClaims::rememberGuestOrder(QString orderId, bool cancelled) {
    _pending = PendingGuestOrder{std::move(orderId), cancelled};
    // While the session loads, the record only waits for a later claimPendingGuestOrder().
    if (_hooks.loading())
        co_return;
    QCoro::Task<void> fetching = claimPendingGuestOrder();
    co_await std::move(fetching);
}

QCoro::Task<void> GuestOrderClaims::claimPendingGuestOrder() {
    if (!_pending)
        co_return;
    // A copy, since a reset or another link can change _pending during the token lookup; the
    // comparison below detects that.
    const PendingGuestOrder pending = *_pending;
    const QPointer<GuestOrderClaims> self(this);
    QCoro::Task<std::optional<QString>> looking = _guestOrders.tokenFor(pending.orderId);
    const std::optional<QString> token = co_await std::move(looking);
    // Replaced or dropped while the vault answered: that record's own run decides.
    if (!self || _pending != pending)
        co_return;
    const bool signedIn = _hooks.signedIn();
    // Returns before the record is cleared, so the order can still be fetched after a sign-in.
    if (!signedIn && !token)
        co_return;
    _pending.reset();
    const int generation = _hooks.generation();
    try {
        // A signed-in session asks for the account's order even when a token is stored.
        QCoro::Task<MarketOrder> fetching =
            token && !signedIn ? _market.guestOrder(pending.orderId, *token) : _market.order(pending.orderId);
        const MarketOrder order = co_await std::move(fetching);
        if (!self || _hooks.generation() != generation)
            co_return;
        // A link marked cancelled whose order has any other status, such as one paid after all,
        // passes false.
        _hooks.adoptOrder(order, pending.cancelled && order.statusKey() == QLatin1String("awaiting_payment"));
    } catch (const ApiException& error) {
        qCInfo(guestClaimsLog) << "a guest order could not be fetched:" << error.code();
    }
}

QCoro::Task<void> GuestOrderClaims::claimGuestOrders() {
    if (!_hooks.signedIn() || _claiming || _guestOrders.isEmpty())
        co_return;
    const QPointer<GuestOrderClaims> self(this);
    const int generation = _hooks.generation();
    // Set before the first suspension, so a second call made while the vault is read already sees
    // it.
    _claiming = true;
    std::exception_ptr failure;
    try {
        QCoro::Task<std::vector<GuestOrder>> reading = _guestOrders.all();
        const std::vector<GuestOrder> orders = co_await std::move(reading);
        if (!self)
            co_return;
        QStringList ids;
        QStringList tokens;
        for (const GuestOrder& order : orders) {
            ids.append(order.orderId);
            tokens.append(order.token);
        }
        if (!tokens.isEmpty()) {
            bool forget = false;
            QStringList claimed;
            try {
                QCoro::Task<QStringList> claiming = _market.claimGuestOrders(tokens);
                claimed = co_await std::move(claiming);
                // Forgets every order sent, including any that the answer does not list as
                // claimed.
                forget = true;
            } catch (const ApiException& error) {
                // Never the tokens: they would let anyone who reads the log see the orders.
                forget = claimRefusedForGood(error.status());
                qCInfo(guestClaimsLog) << "the guest order claim failed with status" << error.status()
                                       << (forget ? "; the orders are forgotten" : "; kept for a later try");
            }
            if (!self)
                co_return;
            // Not tied to the generation: the service has settled these tokens even if the session
            // was reset. Only the reload below depends on it.
            if (forget) {
                QCoro::Task<void> forgetting = _guestOrders.forget(ids);
                co_await std::move(forgetting);
                if (!self)
                    co_return;
            }
            if (!claimed.isEmpty() && _hooks.generation() == generation)
                _hooks.reloadOrders();
        }
    } catch (...) {
        // Kept until _claiming is cleared, or later claims would return at once. The early returns
        // above happen only when the object, and the flag with it, is gone.
        failure = std::current_exception();
    }
    if (self)
        _claiming = false;
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace brenvik::market

#include "moc_guest_order_claims.cpp"
