/*
 * Holds one customer's baskets and account state and keeps them in step with sign-in and sign-out.
 * Guest baskets are stored on the device with a time stamp, while an account's baskets go through
 * the basket sync, and changed() picks between the two. The market client, personal data,
 * restaurants and sync are built on first use and share the session's clock or each other. Sign-in
 * changes arrive through a listener on the auth object, and account data is dropped before
 * listeners hear of the change. Disposal detaches these listeners and shuts the parts down before
 * the session's own notifier.
 */
#include "brenvik_app/src/market/customer_session.h"

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/auth.h"
#include "brenvik_app/src/market/basket_sync.h"
#include "brenvik_app/src/market/diet_filter.h"
#include "brenvik_app/src/market/growth_codes.h"
#include "brenvik_app/src/market/guest_order_claims.h"
#include "brenvik_app/src/market/guest_orders.h"
#include "brenvik_app/src/market/market_api.h"
#include "brenvik_app/src/market/my_data.h"
#include "brenvik_app/src/market/my_restaurants.h"
#include "brenvik_app/src/market/place_touches.h"
#include "brenvik_app/src/market/table_claims.h"
#include "platform/async/clock.h"
#include "platform/async/once_result.h"
#include "platform/async/start_guarded.h"
#include "platform/json/json.h"

#include <QDateTime>
#include <QLoggingCategory>
#include <QUrl>

#include <algorithm>
#include <exception>

namespace brenvik::market {

namespace {

Q_LOGGING_CATEGORY(sessionLog, "brenvik.market.session")

// Preference writes are best effort: nobody waits for them and their failures are only logged.
void sessionFireAndForget(QCoro::Task<void> task) {
    platform::startGuarded(nullptr, std::move(task),
                           [](const QString& message) { qCWarning(sessionLog) << message; });
}

} // namespace

// The account id is part of the key, so "a1" gives "brenvik.customer.pay.a1" and two accounts on
// one device never share a list.
QString CustomerSession::payOrdersKey(const QString& accountId) {
    return QStringLiteral("brenvik.customer.pay.") + accountId;
}

CustomerSession::CustomerSession(ControlApi& api, Prefs prefs, Auth& auth, std::shared_ptr<TokenVault> vault)
    : CustomerSession(api, std::move(prefs), auth, std::move(vault), Options{}) {}

CustomerSession::CustomerSession(ControlApi& api, Prefs prefs, Auth& auth, std::shared_ptr<TokenVault> vault,
                                 Options options)
    : _api(api)
    , _prefs(std::move(prefs))
    , _auth(auth)
    , _clock(options.clock ? options.clock : &platform::systemClock())
    , _timers(options.timers)
    , _vault(std::move(vault)) {
    // Read before the listener is added, so that a sign-in already present at start is recognised
    // when it later ends.
    _wasSignedIn = isSignedIn();
    _authListener = _auth.addListener([this] { authChanged(); });
    sessionFireAndForget(forgetLocalDetails(_prefs));
    // This builds the personal data and the market client right away, through their lazy getters.
    // Both use the clock, timers and preferences set above.
    _dietFilter = std::make_unique<DietFilter>(_prefs, mine(), market().gate());
    restoreGuestBasket();
}

CustomerSession::~CustomerSession() {
    if (!_disposed)
        dispose();
}

MarketApi& CustomerSession::market() {
    if (!_market) {
        MarketApi::Options options;
        options.clock = _clock;
        options.timers = _timers;
        _market = std::make_unique<MarketApi>(_api, _prefs, options);
    }
    return *_market;
}

// The listener is added at creation, so later changes to the personal data reach the market's dish
// gate. The getter calls market() first, so the client it works on exists.
MyData& CustomerSession::mine() {
    if (!_mine) {
        _mine = std::make_unique<MyData>(market(), [this] { return isSignedIn(); });
        _mineListener = _mine->addListener([this] { allergiesChanged(); });
    }
    return *_mine;
}

MyRestaurants& CustomerSession::myRestaurants() {
    if (!_myRestaurants)
        _myRestaurants = std::make_unique<MyRestaurants>(mine(), _prefs, [this] { return isSignedIn(); });
    return *_myRestaurants;
}

BasketSync& CustomerSession::basketSync() {
    if (!_basketSync) {
        BasketSync::Options options;
        options.clock = _clock;
        options.timers = _timers;
        _basketSync = std::make_unique<BasketSync>(
            _api, market(), _prefs,
            [this]() -> std::optional<QString> { return isSignedIn() ? _accountId : std::nullopt; },
            [this] { return nonEmptyBaskets(); },
            [this](QString placeId, BasketPtr remote) {
                // A null basket means the place's basket is gone. Listeners are notified directly,
                // because changed() would report the sync's own update back to it as a local
                // change.
                if (remote)
                    putBasket(std::move(remote));
                else
                    removeBasket(placeId);
                notifyUnlessDisposed();
            },
            options);
    }
    return *_basketSync;
}

bool CustomerSession::isSignedIn() const {
    return _auth.tokens().has_value();
}

std::vector<BasketPtr> CustomerSession::nonEmptyBaskets() const {
    std::vector<BasketPtr> found;
    std::copy_if(_baskets.begin(), _baskets.end(), std::back_inserter(found),
                 [](const BasketPtr& held) { return !held->isEmpty(); });
    return found;
}

BasketPtr CustomerSession::basket(const QString& placeId) const {
    for (const BasketPtr& held : _baskets) {
        if (held->placeId() == placeId)
            return held;
    }
    return nullptr;
}

// Keeps at most one basket per place. A replacement takes the old one's position, so the order of
// the list stays the same; a new place goes to the end.
void CustomerSession::putBasket(BasketPtr basket) {
    for (BasketPtr& held : _baskets) {
        if (held->placeId() == basket->placeId()) {
            held = std::move(basket);
            return;
        }
    }
    _baskets.push_back(std::move(basket));
}

void CustomerSession::removeBasket(const QString& placeId) {
    std::erase_if(_baskets, [&placeId](const BasketPtr& held) { return held->placeId() == placeId; });
}

// Reads what saveGuestBasket wrote. A missing, undated or expired document leaves the baskets as
// they are, and one whose "baskets" is not a list throws into the handler below.
void CustomerSession::restoreGuestBasket() {
    try {
        const QString text = _prefs.server().getString(QString::fromLatin1(guestBasketKey)).value_or("{}");
        const Json document = Json::parse(platform::toStdString(text));
        if (!document.is_object())
            return;
        const auto at = document.find("at");
        if (at == document.end() || !at->is_string())
            return;
        const QDateTime written =
            QDateTime::fromString(platform::toQString(at->get<std::string>()), Qt::ISODateWithMs);
        if (!written.isValid())
            return;
        const qint64 lifetimeMs = std::chrono::milliseconds(guestBasketLifetime).count();
        // The age counts from the last save, and a document exactly as old as the lifetime is
        // still accepted.
        if (_clock->nowMs() - written.toMSecsSinceEpoch() > lifetimeMs)
            return;
        const auto stored = document.find("baskets");
        if (stored == document.end() || stored->is_null())
            return;
        for (const Json& entry : stored->get_ref<const Json::array_t&>()) {
            // The stored form is the basket's own, so the lines keep their notes and flags.
            auto restored = std::make_shared<Basket>(Basket::fromJson(entry, *_clock));
            if (restored->isEmpty())
                continue;
            const QString placeId = restored->placeId();
            putBasket(std::move(restored));
            const auto arrival = entry.find("arrival");
            if (arrival != entry.end() && arrival->is_string()) {
                // Only arrivals from a website are restored, matching the condition under which
                // they are saved.
                const auto read =
                    PlaceArrival::fromLink(QUrl(platform::toQString(arrival->get<std::string>())));
                if (read && read->source == QStringLiteral("website"))
                    _arrivals.insert(placeId, *read);
            }
        }
    } catch (const std::exception& error) {
        // Best effort: the baskets read before the failure stay.
        qCInfo(sessionLog) << "The guest basket could not be read:" << error.what();
    }
}

// Rewrites the whole document with a fresh time stamp, so each saved change starts the lifetime
// again. When no basket has lines the key is removed, so an emptied basket does not return at the
// next start.
void CustomerSession::saveGuestBasket() {
    const std::vector<BasketPtr> kept = nonEmptyBaskets();
    const QString key = QString::fromLatin1(guestBasketKey);
    if (kept.empty()) {
        sessionFireAndForget(_prefs.server().remove(key));
        return;
    }
    Json stored = Json::array();
    for (const BasketPtr& held : kept) {
        Json entry = held->toJson();
        const auto arrival = _arrivals.constFind(held->placeId());
        if (arrival != _arrivals.cend() && arrival->source == QStringLiteral("website"))
            entry["arrival"] = platform::toStdString(arrival->link());
        stored.push_back(std::move(entry));
    }
    const QString at = QDateTime::fromMSecsSinceEpoch(_clock->nowMs(), Qt::UTC).toString(Qt::ISODateWithMs);
    const Json document{{"at", platform::toStdString(at)}, {"baskets", std::move(stored)}};
    sessionFireAndForget(_prefs.server().setString(key, platform::dumpJsonQ(document)));
}

// Stores the baskets only when sign-in and account id agree. Signed in with an id goes to the
// sync, and signed out without one goes to the guest document. While tokens are held but the id is
// not yet known, or the reverse, listeners are told but nothing is written, so one side's baskets
// do not land in the other's store.
void CustomerSession::changed() {
    const bool signedIn = isSignedIn();
    if (signedIn && _accountId)
        basketSync().changed();
    else if (!signedIn && !_accountId)
        saveGuestBasket();
    notifyUnlessDisposed();
}

void CustomerSession::notifyUnlessDisposed() {
    if (!_disposed)
        notifyListeners();
}

void CustomerSession::setAccountId(QString id) {
    if (_accountId == id)
        return;
    // Only a change from one account to another clears the data. Coming from guest use there is no
    // id yet, so the guest's baskets stay in memory and become the account's.
    if (_accountId)
        resetData();
    _accountId = id;
    sessionFireAndForget(_prefs.server().remove(QString::fromLatin1(guestBasketKey)));
    // Must follow the reset, which empties the pay orders.
    _payOrders = parseKeyValues(_prefs.server().getStringList(payOrdersKey(id)));
}

// Drops everything that belongs to one customer but leaves the account and its id to the caller.
// Parts not yet built are skipped, as they hold nothing to reset.
void CustomerSession::resetData() {
    ++_generation;
    _mineLoad.reset();
    _orders.clear();
    _bookings.clear();
    _payOrders.clear();
    _heldBaskets.clear();
    _baskets.clear();
    if (_basketSync)
        _basketSync->reset();
    if (_guestOrderClaims)
        _guestOrderClaims->reset();
    if (_growth)
        _growth->reset();
    if (_touches)
        _touches->reset();
    mine().reset();
}

void CustomerSession::clearAccount() {
    _account.reset();
    resetData();
    _accountId.reset();
}

void CustomerSession::forgetAccountData(const QString& accountId) {
    sessionFireAndForget(BasketSync::forgetAccount(_prefs, accountId));
}

QCoro::Task<void> CustomerSession::endSignIn() {
    // The service refused the kept sign-in: the account's stored baskets stay for when the person signs in
    // again, as changes not yet sent would be lost with them.
    clearAccount();
    auto clearing = _auth.clearTokens();
    co_await std::move(clearing);
}

QCoro::Task<void> CustomerSession::signOut() {
    QPointer<CustomerSession> self(this);
    // The id is copied first because clearAccount empties it, and the stored data can only be
    // found by it. Unlike endSignIn, this also forgets the account's stored baskets.
    const std::optional<QString> held = _accountId;
    clearAccount();
    if (held)
        forgetAccountData(*held);
    auto signingOut = _auth.signOut();
    co_await std::move(signingOut);
    // The session may be destroyed while the sign-out is awaited, so members are touched again
    // only if the guarded pointer still holds.
    if (self)
        changed();
}

void CustomerSession::authChanged() {
    if (isSignedIn()) {
        _wasSignedIn = true;
        return;
    }
    // A guest who was never signed in stops here, so an auth notification does not wipe the
    // guest's baskets. The flag covers a sign-in that ends before its account id was set: the id
    // is empty then, yet the data must still be cleared.
    if (!_accountId && !_wasSignedIn)
        return;
    _wasSignedIn = false;
    clearAccount();
    if (_auth.endedMessage())
        _problem = _auth.endedMessage();
    changed();
}

void CustomerSession::allergiesChanged() {
    const auto& diet = _mine->dietPrefs();
    // Without loaded diet settings the gate gets an empty allergy list, which replaces the
    // previous customer's after a reset.
    market().gate().setAllergies(diet ? diet->allergies : QStringList());
}

void CustomerSession::dispose() {
    // Set first, so that anything the parts trigger while shutting down no longer reaches this
    // session's listeners.
    _disposed = true;
    if (_basketSync)
        _basketSync->dispose();
    if (_dietFilter)
        _dietFilter->dispose();
    if (_myRestaurants)
        _myRestaurants->dispose();
    if (_mine) {
        // The listener goes before the part itself, as its callback uses this session and its
        // market client.
        _mine->removeListener(_mineListener);
        _mine->dispose();
    }
    if (_growth) {
        _growth->removeListener(_growthListener);
        _growth->dispose();
    }
    if (_guestOrders)
        _guestOrders->dispose();
    if (_tableClaims)
        _tableClaims->dispose();
    if (_touches)
        _touches->dispose();
    // The auth object is only referenced and can live on, so its callback, which captures this
    // session, has to be taken out.
    _auth.removeListener(_authListener);
    platform::Notifier::dispose();
}

} // namespace brenvik::market

#include "moc_customer_session.cpp"
