// The customer session's loads: start-up, sign-in, the account, my data, orders and bookings.

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/auth.h"
#include "brenvik_app/src/cloud/email_link.h"
#include "brenvik_app/src/cloud/me.h"
#include "brenvik_app/src/cloud/sign_in_records.h"
#include "brenvik_app/src/cloud/sign_in_texts.h"
#include "brenvik_app/src/market/basket_sync.h"
#include "brenvik_app/src/market/customer_session.h"
#include "brenvik_app/src/market/growth_codes.h"
#include "brenvik_app/src/market/market_api.h"
#include "brenvik_app/src/market/my_data.h"
#include "brenvik_app/src/market/my_restaurants.h"
#include "platform/async/once_result.h"
#include "platform/async/start_guarded.h"

#include <QLoggingCategory>
#include <QPointer>

#include <exception>
#include <utility>

namespace brenvik::market {

namespace {

Q_LOGGING_CATEGORY(sessionLoadLog, "brenvik.market.session.loads")

// Logged outside the coroutines, whose frames must not hold this file's own types.
void sessionLoadNote(const char* what, const QString& why) {
    qCInfo(sessionLoadLog) << what << why;
}

bool sessionRefusedSignIn(const ApiException& error) {
    // Only a refusal of the credentials ends the sign-in; a server fault (5xx) or a lost connection leaves
    // it in place for the next start.
    return error.status() == 401 || error.status() == 403;
}

void sessionStartLogged(QObject* owner, QCoro::Task<void> task) {
    platform::startGuarded(owner, std::move(task),
                           [](const QString& message) { qCWarning(sessionLoadLog) << message; });
}

QCoro::Task<void> sessionIgnoreFailures(QCoro::Task<void> task) {
    try {
        co_await std::move(task);
    } catch (const std::exception& error) {
        sessionLoadNote("A customer load failed:", QString::fromUtf8(error.what()));
    }
}

bool sessionAwaitingPayment(const MarketOrder& order) {
    return order.statusKey() == QStringLiteral("awaiting_payment");
}

bool sessionPaymentEndedBadly(const MarketOrder& order) {
    // Both spellings of cancelled count. A status outside this list, other than awaiting_payment,
    // is taken by trackPayment() as a payment that did not fail, so a new failing status has to be
    // added here.
    static const QStringList ended{QStringLiteral("payment_failed"), QStringLiteral("cancelled"),
                                   QStringLiteral("canceled"), QStringLiteral("declined"),
                                   QStringLiteral("expired")};
    return ended.contains(order.statusKey());
}

} // namespace

QCoro::Task<void> CustomerSession::refresh() {
    // The session can be destroyed while a coroutine waits, which leaves its this pointer
    // dangling. The QPointer turns null then, so it is checked after an await before a member is
    // touched.
    QPointer<CustomerSession> self(this);
    _problemCode.reset();
    sessionStartLogged(this, growth().firstOpen());
    // Taking the link empties the pending slot, so a later refresh() does not use the same link
    // twice.
    const std::optional<EmailLink> link = std::exchange(pendingSignInLink(), std::nullopt);
    if (link && !link->token.isEmpty() && !link->error) {
        bool done = false;
        std::optional<QString> failed;
        try {
            auto signingIn = signInWithLink(link->token);
            co_await std::move(signingIn);
            done = true;
        } catch (const ApiException& error) {
            // A second factor is asked on the sign-in screen; the saved sign-in may still hold meanwhile.
            if (error.code() != QStringLiteral("totp_required"))
                failed = error.message();
        }
        if (!self)
            co_return;
        if (done) {
            // finishSignIn() has already stored the tokens and loaded the data, so the saved
            // sign-in is not restored over it.
            finishLoading();
            co_return;
        }
        if (failed)
            _problem = failed;
    } else if (link && link->error) {
        _problemCode = link->error;
        _problem = signInErrorText(*link->error);
    }
    auto restoring = _auth.restore();
    co_await std::move(restoring);
    if (!self)
        co_return;
    if (isSignedIn()) {
        // C++ does not allow co_await inside a catch handler, so the refusal is carried out in
        // this flag and endSignIn() is awaited below.
        bool refused = false;
        try {
            auto loading = refreshSignedIn();
            co_await std::move(loading);
        } catch (const ApiException& error) {
            refused = sessionRefusedSignIn(error);
            if (!refused)
                sessionLoadNote("The customer's data could not be loaded:", error.message());
        }
        if (!self)
            co_return;
        if (refused) {
            auto ending = endSignIn();
            co_await std::move(ending);
        }
    }
    if (self)
        finishLoading();
}

QCoro::Task<void> CustomerSession::refreshSignedIn() {
    QPointer<CustomerSession> self(this);
    // The consent is a side matter whose failure is only logged. loadMe() stands outside the try,
    // so its 401 or 403 reaches refresh(), which then ends the sign-in.
    try {
        auto consent = market().analyticsConsent();
        co_await std::move(consent);
    } catch (const std::exception& error) {
        sessionLoadNote("The analytics consent could not be read:", QString::fromUtf8(error.what()));
    }
    if (!self)
        co_return;
    auto me = loadMe();
    co_await std::move(me);
    if (!self)
        co_return;
    auto mineRun = loadMine();
    co_await std::move(mineRun);
    if (!self)
        co_return;
    startFollowUps(false);
}

QCoro::Task<void> CustomerSession::signInWithLink(QString token) {
    QPointer<CustomerSession> self(this);
    auto completing = _api.completeSignIn(token, DeviceTrust{}, QStringLiteral("customer"));
    SignedIn signedIn = co_await std::move(completing);
    if (!self)
        co_return;
    auto finishing = finishSignIn(std::move(signedIn));
    co_await std::move(finishing);
}

QCoro::Task<void> CustomerSession::finishSignIn(SignedIn signedIn, bool finish) {
    QPointer<CustomerSession> self(this);
    auto saving = saveLastEmail(_prefs, signedIn.account.email);
    co_await std::move(saving);
    if (!self)
        co_return;
    auto storing = _auth.setTokens(signedIn.tokens);
    co_await std::move(storing);
    if (!self)
        co_return;
    setAccountId(signedIn.account.id);
    // The sign-in answer already holds the account, so listeners are told of it now, and a refused
    // or failed loadMe() below is only noted.
    _account = signedIn.account;
    _problem.reset();
    _problemCode.reset();
    _auth.accountSignedIn(signedIn.account);
    changed();
    try {
        auto me = loadMe();
        co_await std::move(me);
    } catch (const ApiException& error) {
        sessionLoadNote("The account could not be read after sign-in:", error.message());
    }
    if (!self)
        co_return;
    try {
        auto consent = market().analyticsConsent();
        co_await std::move(consent);
    } catch (const std::exception& error) {
        sessionLoadNote("The analytics consent could not be read:", QString::fromUtf8(error.what()));
    }
    // With finish false, my data and the follow-ups are left out, and the caller has to run
    // finishLoad() when it wants them.
    if (self && finish) {
        auto loading = finishLoad();
        co_await std::move(loading);
    }
}

QCoro::Task<void> CustomerSession::finishLoad() {
    QPointer<CustomerSession> self(this);
    auto mineRun = loadMine();
    co_await std::move(mineRun);
    if (!self)
        co_return;
    startFollowUps(true);
    auto claiming = claimPendingGuestOrder();
    co_await std::move(claiming);
}

void CustomerSession::finishLoading() {
    // Cleared before the claim starts, because the guest order claims read this flag through their
    // loading hook. This also runs for a guest, as refresh() ends here signed in or not.
    _loading = false;
    changed();
    sessionStartLogged(this, claimPendingGuestOrder());
}

QCoro::Task<void> CustomerSession::loadMe() {
    QPointer<CustomerSession> self(this);
    const int generation = _generation;
    auto reading = _api.me();
    const Me me = co_await std::move(reading);
    // Say the request leaves at generation 4 and the account changes before the answer arrives, at
    // 5 or later. The answer is dropped, or the first customer's account would show up for the
    // second.
    if (!self || generation != _generation || !isSignedIn())
        co_return;
    setAccountId(me.account.id);
    _account = me.account;
    _auth.accountSignedIn(me.account);
    basketSync().attach(me.account.id);
    changed();
}

QCoro::Task<void> CustomerSession::loadMine() {
    if (!_mineLoad) {
        auto run = std::make_shared<platform::OnceResult>();
        run->markStarted();
        // Set before the run starts: QCoro tasks begin running at the call, and whoever asks for
        // my data meanwhile must find this run and join it instead of starting a second.
        _mineLoad = run;
        sessionStartLogged(this, runMineLoad(run, _generation));
    }
    const std::shared_ptr<platform::OnceResult> shared = _mineLoad;
    auto waiting = shared->wait();
    co_await std::move(waiting);
}

QCoro::Task<void> CustomerSession::runMineLoad(std::shared_ptr<platform::OnceResult> run, int generation) {
    QPointer<CustomerSession> self(this);
    std::exception_ptr failure;
    try {
        auto refreshing = mine().refresh();
        co_await std::move(refreshing);
        // Checked again before the next step, so that restaurants saved while signed out are not
        // adopted for an account the customer has since left.
        if (self && !_disposed && generation == _generation) {
            auto adopting = myRestaurants().adoptLocal();
            co_await std::move(adopting);
            if (self && !_disposed && generation == _generation)
                changed();
        }
    } catch (...) {
        // Everything is caught, not only std::exception, because run->finish() below has to be
        // reached: callers of loadMine() are waiting on it.
        failure = std::current_exception();
    }
    // After an account change _mineLoad may hold a newer run, which must stay for its own callers.
    if (self && generation == _generation && _mineLoad == run)
        _mineLoad.reset();
    run->finish(failure);
}

QCoro::Task<void> CustomerSession::loadOrders() {
    if (!isSignedIn())
        co_return;
    QPointer<CustomerSession> self(this);
    const int generation = _generation;
    auto reading = market().orders();
    std::vector<MarketOrder> answer = co_await std::move(reading);
    if (!self || generation != _generation || !isSignedIn())
        co_return;
    _orders = std::move(answer);
    // The loop goes over a copy, so nothing trackPayment() sets off can change the list under it.
    // changed() comes last, so listeners see the new orders together with the baskets they moved.
    const std::vector<MarketOrder> tracked = _orders;
    for (const MarketOrder& order : tracked)
        trackPayment(order);
    changed();
}

QCoro::Task<void> CustomerSession::loadBookings() {
    if (!isSignedIn())
        co_return;
    QPointer<CustomerSession> self(this);
    const int generation = _generation;
    auto reading = market().bookings();
    std::vector<MarketOrder> answer = co_await std::move(reading);
    if (!self || generation != _generation || !isSignedIn())
        co_return;
    _bookings = std::move(answer);
    changed();
}

QCoro::Task<void> CustomerSession::loadOrdersAndBookings() {
    // Both requests are under way before the first await, as QCoro tasks start when called; the
    // two awaits together last as long as the slower one.
    auto orders = sessionIgnoreFailures(loadOrders());
    auto bookings = sessionIgnoreFailures(loadBookings());
    co_await std::move(orders);
    co_await std::move(bookings);
}

void CustomerSession::upsertOrder(MarketOrder order) {
    if (order.kind == QStringLiteral("booking")) {
        // A booking moves to the front even when known: with b1, b2, b3, an updated b3 gives b3,
        // b1, b2. Another order keeps its position when known and goes to the front when new.
        std::vector<MarketOrder> next{order};
        for (const MarketOrder& earlier : _bookings) {
            if (earlier.id != order.id)
                next.push_back(earlier);
        }
        _bookings = std::move(next);
    } else {
        const auto known = std::find_if(_orders.begin(), _orders.end(), [&order](const MarketOrder& earlier) {
            return earlier.id == order.id;
        });
        if (known != _orders.end())
            *known = order;
        else
            _orders.insert(_orders.begin(), order);
        trackPayment(order);
    }
    changed();
}

void CustomerSession::trackPayment(const MarketOrder& order) {
    if (sessionAwaitingPayment(order))
        return;
    // Only orders noted in _payOrders or holding a basket are settled here, so an old order from
    // the history leaves the baskets alone.
    if (!_payOrders.contains(order.id) && !_heldBaskets.contains(order.id))
        return;
    _payOrders.remove(order.id);
    const BasketPtr held = _heldBaskets.take(order.id);
    savePayOrders();
    if (!held)
        return;
    const BasketPtr current = basket(held->placeId());
    // Another basket with dishes in it wins over the held one: if the payment expired and the
    // customer has meanwhile filled a new basket for the place, the new one stays and the held one
    // is let go.
    if (sessionPaymentEndedBadly(order) && (!current || current->isEmpty())) {
        // Back at the end of the order, as a basket put in anew.
        removeBasket(held->placeId());
        putBasket(held);
    } else if (current == held) {
        removeBasket(held->placeId());
    }
}

void CustomerSession::savePayOrders() {
    if (!_accountId)
        return;
    const QString key = payOrdersKey(*_accountId);
    if (_payOrders.isEmpty()) {
        sessionStartLogged(nullptr, _prefs.server().remove(key));
        return;
    }
    QStringList entries;
    // Each entry becomes key=value, so order o1 with value x gives o1=x. QMap iterates by key,
    // which keeps the saved sequence the same from one save to the next.
    for (auto entry = _payOrders.cbegin(); entry != _payOrders.cend(); ++entry)
        entries.append(entry.key() + QLatin1Char('=') + entry.value());
    sessionStartLogged(nullptr, _prefs.server().setStringList(key, entries));
}

} // namespace brenvik::market
