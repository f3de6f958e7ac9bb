// The customer session's follow-up work: guest orders, table receipts, growth codes and place touches.

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/market/customer_session.h"
#include "brenvik_app/src/market/growth_codes.h"
#include "brenvik_app/src/market/guest_order_claims.h"
#include "brenvik_app/src/market/guest_orders.h"
#include "brenvik_app/src/market/market_api.h"
#include "brenvik_app/src/market/place_touches.h"
#include "brenvik_app/src/market/table_claims.h"
#include "platform/async/start_guarded.h"

#include <QLoggingCategory>

namespace brenvik::market {

namespace {

Q_LOGGING_CATEGORY(sessionFollowUpLog, "brenvik.market.session.follow_ups")

void sessionFollowUp(QObject* owner, QCoro::Task<void> task) {
    // Nobody awaits these tasks, so a failure reported here has no other way out than a warning in
    // the log.
    platform::startGuarded(owner, std::move(task),
                           [](const QString& message) { qCWarning(sessionFollowUpLog) << message; });
}

} // namespace

GrowthCodes& CustomerSession::growth() {
    // Made on first use. The signed-in check goes in as a function, so it gives the state at the
    // time of each call rather than the answer of this moment.
    if (!_growth) {
        _growth = std::make_unique<GrowthCodes>(market(), _prefs, [this] { return isSignedIn(); });
        // The listener is added after _growth is set, so codeUsed() can read _growth without a
        // null check.
        _growthListener = _growth->addListener([this] { codeUsed(); });
    }
    return *_growth;
}

GuestOrders& CustomerSession::guestOrders() {
    if (!_guestOrders)
        _guestOrders = std::make_unique<GuestOrders>(_prefs, _vault);
    return *_guestOrders;
}

GuestOrderClaims& CustomerSession::guestOrderClaims() {
    if (!_guestOrderClaims) {
        // The claims reach the session through these hooks, so the sign-in, the loading flag and
        // the generation are read as they stand at each call, also after an account change.
        GuestOrderClaims::Hooks hooks;
        hooks.signedIn = [this] { return isSignedIn(); };
        hooks.loading = [this] { return _loading; };
        hooks.generation = [this] { return _generation; };
        hooks.adoptOrder = [this](MarketOrder order, bool putBack) {
            adoptGuestOrder(std::move(order), putBack);
        };
        hooks.reloadOrders = [this] { sessionFollowUp(this, loadOrdersAndBookings()); };
        _guestOrderClaims = std::make_unique<GuestOrderClaims>(market(), guestOrders(), std::move(hooks));
    }
    return *_guestOrderClaims;
}

TableClaims& CustomerSession::tableClaims() {
    if (!_tableClaims)
        _tableClaims = std::make_unique<TableClaims>(_api, _prefs, [this] { return isSignedIn(); });
    return *_tableClaims;
}

PlaceTouches& CustomerSession::touches() {
    if (!_touches)
        _touches = std::make_unique<PlaceTouches>(market(), mine(), _prefs, [this] { return isSignedIn(); });
    return *_touches;
}

std::optional<PendingGuestOrder> CustomerSession::pendingGuestOrder() {
    // Asking does not make the claims part: until something has called guestOrderClaims(), the
    // answer is nullopt.
    return _guestOrderClaims ? _guestOrderClaims->pendingGuestOrder() : std::nullopt;
}

std::optional<WelcomePlace> CustomerSession::welcomePlace() {
    return _touches ? _touches->welcomePlace() : std::nullopt;
}

int CustomerSession::claimedReceipts() {
    return _tableClaims ? _tableClaims->claimedReceipts() : 0;
}

void CustomerSession::adoptGuestOrder(MarketOrder order, bool putBackHeldBasket) {
    if (putBackHeldBasket) {
        const BasketPtr held = _heldBaskets.value(order.id);
        if (held) {
            // putBasket() keeps the position of a place it already has, so taking the place's
            // basket out first moves it to the end.
            removeBasket(held->placeId());
            putBasket(held);
        }
    }
    upsertOrder(std::move(order));
}

void CustomerSession::codeUsed() {
    const auto& outcome = _growth->result();
    // An outcome can lack a result; my data is loaded again only when there is one.
    if (outcome && outcome->result)
        sessionFollowUp(this, loadMine());
}

void CustomerSession::startFollowUps(bool newSignIn) {
    // Each run is started on its own and logs its own failure, so one that fails does not hold
    // back the next.
    sessionFollowUp(this, loadOrdersAndBookings());
    sessionFollowUp(this, claimReceipts());
    sessionFollowUp(this, claimGuestOrders());
    sessionFollowUp(this, applyTouches());
    sessionFollowUp(this, newSignIn ? growth().afterSignIn() : growth().applyPending());
}

QCoro::Task<void> CustomerSession::rememberGuestOrder(QString orderId, bool cancelled) {
    // orderId is this coroutine's own copy, which lives until the awaited work ends, whatever the
    // caller does with its string.
    auto remembering = guestOrderClaims().rememberGuestOrder(orderId, cancelled);
    co_await std::move(remembering);
}

QCoro::Task<void> CustomerSession::claimPendingGuestOrder() {
    auto claiming = guestOrderClaims().claimPendingGuestOrder();
    // No member is touched after the await, so unlike the loads this needs no check that the
    // session still exists.
    co_await std::move(claiming);
}

QCoro::Task<void> CustomerSession::claimGuestOrders() {
    auto claiming = guestOrderClaims().claimGuestOrders();
    co_await std::move(claiming);
}

QCoro::Task<void> CustomerSession::claimReceipts() {
    auto claiming = tableClaims().claimReceipts();
    co_await std::move(claiming);
}

QCoro::Task<void> CustomerSession::claimTable(QString token) {
    auto claiming = tableClaims().claimTable(token);
    co_await std::move(claiming);
}

QCoro::Task<void> CustomerSession::applyTouches() {
    auto applying = touches().apply();
    co_await std::move(applying);
}

} // namespace brenvik::market
