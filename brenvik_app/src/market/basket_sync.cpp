/*
 * Keeps a JSON state entry per place and reconciles it with the service in passes, of which one
 * runs at a time. Session changes reach changed(), which compares shapes with _lastSeen, records
 * the differing baskets as local entries and starts the push timer. A pass first pulls the
 * service's baskets and then sends the dirty entries, going through apply, which lets the later
 * "updated_at" win, or through merge for baskets from before sign-in. Coroutines can outlive the
 * object or the account, so they check both after an await before touching members.
 */
#include "brenvik_app/src/market/basket_sync.h"

#include "brenvik_app/src/market/basket_sync_cloud.h"
#include "brenvik_app/src/market/basket_sync_entries.h"
#include "brenvik_app/src/market/market_json_reading.h"
#include "brenvik_environment/api_exception.h"
#include "platform/async/clock.h"
#include "platform/async/start_guarded.h"
#include "platform/async/wakeup.h"
#include "platform/json/record_error.h"

#include <QLoggingCategory>
#include <QSet>

#include <exception>

Q_LOGGING_CATEGORY(basketSyncLog, "brenvik.market.baskets")

namespace brenvik::market {

namespace {

// Sets the flag for as long as it lives, also when the call inside throws.
class BasketApplyingFlag {
public:
    // The destructor writes false, not the earlier value, so two of these must not be nested on
    // one flag.
    explicit BasketApplyingFlag(bool& flag)
        : _flag(flag) {
        _flag = true;
    }
    ~BasketApplyingFlag() { _flag = false; }
    BasketApplyingFlag(const BasketApplyingFlag&) = delete;
    BasketApplyingFlag& operator=(const BasketApplyingFlag&) = delete;

private:
    bool& _flag;
};

// Logged outside the coroutines, whose frames must not hold the logging macros' local types.
void logBasketPassEnded(int status) {
    qCDebug(basketSyncLog) << "A basket pass ended on a failed request:" << status;
}

void logBasketSkipped(const QString& placeId, const QString& why) {
    qCWarning(basketSyncLog).noquote()
        << "Skipped the unreadable service basket of place" << placeId << "-" << why;
}

} // namespace

// One pass, shared by every caller of syncNow until it ends.
class BasketSync::PassRun {
public:
    bool done = false;
    std::exception_ptr failure{};
    std::vector<std::shared_ptr<platform::Wakeup>> waiters{};

    // done is set before the waking, so a caller holding this run does not start to wait on it
    // afterwards. The list is emptied first, so the loop runs over its own copy even if a woken
    // caller comes back here.
    void finish(std::exception_ptr error) {
        done = true;
        failure = std::move(error);
        for (const auto& waiter : std::exchange(waiters, {}))
            waiter->wake();
    }
};

QString BasketSync::prefsKey(const QString& accountId) {
    return QStringLiteral("brenvik.customer.baskets.") + accountId;
}

// The parameters are taken by value because the coroutine's frame must own them across the await.
// It leaves a live object's _state alone.
QCoro::Task<void> BasketSync::forgetAccount(Prefs prefs, QString accountId) {
    auto task = prefs.server().remove(prefsKey(accountId));
    co_await std::move(task);
}

BasketSync::BasketSync(ControlApi& api, MarketApi& market, Prefs prefs, AccountSource currentAccount,
                       BasketsSource baskets, RemoteSink onRemote, Options options)
    : BasketSync(std::make_unique<CloudBasketService>(api, market), std::move(prefs),
                 std::move(currentAccount), std::move(baskets), std::move(onRemote), options) {}

BasketSync::BasketSync(std::unique_ptr<BasketService> service, Prefs prefs, AccountSource currentAccount,
                       BasketsSource baskets, RemoteSink onRemote, Options options)
    : _service(std::move(service))
    , _prefs(std::move(prefs))
    , _currentAccount(std::move(currentAccount))
    , _baskets(std::move(baskets))
    , _onRemote(std::move(onRemote))
    , _clock(options.clock ? options.clock : &platform::systemClock())
    , _timers(options.timers) {
    // The sync's own timers run on _clock, so the clock must be chosen first. Timers passed in are
    // not owned and must outlive this object.
    if (!_timers) {
        _ownTimers = std::make_unique<platform::ClockTimers>(*_clock);
        _timers = _ownTimers.get();
    }
}

// The timer callbacks capture this, and timers passed in may live on, so pending ones must be
// cancelled here.
BasketSync::~BasketSync() {
    cancelTimers();
}

std::optional<qint64> BasketSync::localTime(const std::string& placeKey) const {
    return _state.contains(placeKey) ? basket_entries::isoMs(member(_state[placeKey], "updated_at"))
                                     : std::nullopt;
}

// Both are compared because the signed-in account can change before reset() or attach() is called
// here. Passes ask this after awaits and drop the answer when it is false.
bool BasketSync::current(const QString& account) const {
    return _accountId == account && _currentAccount() == account;
}

BasketPtr BasketSync::sessionBasket(const QString& placeId) const {
    for (const BasketPtr& basket : _baskets()) {
        if (basket && basket->placeId() == placeId)
            return basket;
    }
    return nullptr;
}

void BasketSync::remote(const QString& placeId, BasketPtr basket) {
    // The sink changes the session and may call changed(), which returns while the flag is set.
    // Without it, a basket coming from the service or the preferences could be recorded as the
    // customer's own change.
    BasketApplyingFlag applying(_applying);
    _onRemote(placeId, std::move(basket));
}

void BasketSync::attach(QString accountId) {
    if (_accountId == accountId)
        return;
    // Taken before the stored baskets are restored, since afterwards the two kinds could not be
    // told apart. Only these places are marked for merging.
    QSet<QString> guestPlaces;
    for (const BasketPtr& basket : _baskets())
        guestPlaces.insert(basket->placeId());
    _state = Json::object();
    _lastSeen.clear();
    _accountId = accountId;

    try {
        const Json stored = Json::parse(
            _prefs.server().getString(prefsKey(accountId)).value_or(QStringLiteral("{}")).toStdString());
        if (!stored.is_object())
            throw platform::RecordError(QStringLiteral("The stored baskets are not readable."));
        for (const auto& [key, entry] : stored.items()) {
            // The entry is kept even when no basket can be built from it, as with one whose items
            // are empty, so a dirty entry of that kind still goes out with the next pass.
            _state[key] = entry;
            const Json& items = member(entry, "items");
            if (!member(entry, "place").is_object() || !items.is_array() || items.empty())
                continue;
            auto place = std::make_shared<const Place>(Place::fromJson(entry["place"], *_clock));
            auto basket =
                std::make_shared<Basket>(basket_entries::basketFrom(entry, place, _service->gate()));
            // A basket already in the session wins over the stored one for the same place.
            if (!sessionBasket(place->id))
                remote(place->id, std::move(basket));
        }
    } catch (const std::exception& error) {
        // What was read before the failure stays; the service's baskets fill in the rest.
        qCDebug(basketSyncLog) << "Stopped reading the stored baskets:" << error.what();
    }

    // The list is fetched again because restoring may have added baskets. Their shapes go into
    // _lastSeen so that the next changed() does not take them for new changes.
    const std::vector<BasketPtr> baskets = _baskets();
    for (const BasketPtr& basket : baskets)
        _lastSeen.insert(basket->placeId(), basket->shapeText());
    for (const BasketPtr& basket : baskets) {
        if (guestPlaces.contains(basket->placeId()))
            record(basket->placeId(), basket.get(), true);
        else if (!_state.contains(basket->placeId().toStdString()))
            record(basket->placeId(), basket.get());
    }
    // A pass still running may belong to the previous account and drop its answers, and the
    // syncNow below would only join it. _again makes another pass follow.
    if (_syncing)
        _again = true;
    startPoll();
    runFromTimer();
}

void BasketSync::changed() {
    if (_applying || !_accountId || _currentAccount() != _accountId)
        return;
    QMap<QString, BasketPtr> byPlace;
    for (const BasketPtr& basket : _baskets())
        byPlace.insert(basket->placeId(), basket);
    // Places seen earlier are included so that a removed basket is noticed. Its shape is the empty
    // text, which differs from the last one once and is then remembered, so the removal is
    // recorded a single time.
    QStringList places = _lastSeen.keys();
    for (const QString& place : byPlace.keys()) {
        if (!_lastSeen.contains(place))
            places.append(place);
    }
    bool recorded = false;
    for (const QString& place : places) {
        const BasketPtr basket = byPlace.value(place);
        const QString shape = basket ? basket->shapeText() : QString();
        const auto seen = _lastSeen.constFind(place);
        if (seen != _lastSeen.constEnd() && *seen == shape)
            continue;
        _lastSeen.insert(place, shape);
        record(place, basket.get());
        recorded = true;
    }
    if (!recorded)
        return;
    // The running pass may already be past this place, and a push timer firing meanwhile would
    // only join that pass. _again brings a further one.
    if (_syncing)
        _again = true;
    restartPush();
}

// A null basket records that the place has none any more. The previous entry is copied first,
// because the assignment replaces it.
void BasketSync::record(const QString& placeId, const Basket* basket, bool merge) {
    const std::string key = placeId.toStdString();
    static const Json noEntry = Json::object();
    const Json previous = _state.contains(key) ? _state[key] : noEntry;
    _state[key] = basket_entries::localEntry(placeId, basket, merge, previous, _clock->nowMs());
    save();
}

// Writes the whole state without waiting for the result. With no account there is no key to write
// under, so the state emptied by reset() does not replace what is stored.
void BasketSync::save() {
    if (!_accountId)
        return;
    platform::startGuarded(
        nullptr, _prefs.server().setString(prefsKey(*_accountId), QString::fromStdString(_state.dump())));
}

QCoro::Task<void> BasketSync::syncNow() {
    std::shared_ptr<PassRun> run = _running;
    if (!run)
        run = startPass();
    // The new run may have ended already, for example when no account is attached, and then
    // nothing would wake a waiter. After the wait only run is used, not this, because the object
    // may be gone. Callers sharing a run get the same failure.
    if (!run->done) {
        auto waiter = std::make_shared<platform::Wakeup>();
        run->waiters.push_back(waiter);
        co_await waiter->wait();
    }
    if (run->failure)
        std::rethrow_exception(run->failure);
}

std::shared_ptr<BasketSync::PassRun> BasketSync::startPass() {
    auto run = std::make_shared<PassRun>();
    // Set before the coroutine starts, because drivePass may end at once and clears _running
    // itself. Set afterwards, it would leave a finished run that later callers join without any
    // work being done.
    _running = run;
    platform::startGuarded(nullptr, drivePass(QPointer<BasketSync>(this), run));
    return run;
}

// Static, with a guarded pointer, so that the waiters are woken even if the sync is destroyed
// during the pass.
QCoro::Task<void> BasketSync::drivePass(QPointer<BasketSync> self, std::shared_ptr<PassRun> run) {
    std::exception_ptr failure;
    try {
        auto task = self->syncPass();
        co_await std::move(task);
    } catch (...) {
        failure = std::current_exception();
    }
    // Cleared before finish, so a woken caller that calls syncNow again gets a new pass and not
    // the one that just ended.
    if (self && self->_running == run)
        self->_running.reset();
    run->finish(failure);
}

QCoro::Task<void> BasketSync::syncPass() {
    // Returning here counts as a pass that ended well, so callers of syncNow see no error when
    // nobody is signed in.
    if (_syncing || !_accountId || _currentAccount() != _accountId)
        co_return;
    QPointer<BasketSync> self(this);
    const QString account = *_accountId;
    _syncing = true;
    std::exception_ptr failure;
    try {
        auto task = passBody(account);
        co_await std::move(task);
    } catch (const ApiException& error) {
        // Dirty entries stay dirty and go out with the next pass.
        logBasketPassEnded(error.status());
    } catch (...) {
        failure = std::current_exception();
    }
    // Once the object is gone no member may be touched, not even to clear _syncing.
    if (!self)
        co_return;
    _syncing = false;
    // Changes made during the pass go out through the push timer, 350 ms later. After dispose() no
    // timer is started, and _again stays set while no matching account is signed in.
    if (_again && !_disposed && _accountId && _currentAccount() == _accountId) {
        _again = false;
        restartPush();
    }
    if (failure)
        std::rethrow_exception(failure);
}

// Pulling comes before pushing, so a newer service basket replaces the local entry and clears its
// dirty flag before that entry could be sent.
QCoro::Task<void> BasketSync::passBody(QString account) {
    QPointer<BasketSync> self(this);
    auto tokenTask = _service->accessToken();
    const std::optional<QString> token = co_await std::move(tokenTask);
    if (!self || !current(account))
        co_return;

    auto pullTask = _service->send(token, "GET", QStringLiteral("/api/market/baskets"), std::nullopt);
    const Json pulled = co_await std::move(pullTask);
    if (!self || !current(account))
        co_return;
    for (const Json& basket : listOrEmpty(member(pulled, "baskets"))) {
        if (!basket.is_object())
            continue;
        auto task = applyOrSkip(basket, account, false);
        co_await std::move(task);
        if (!self || !current(account))
            co_return;
    }

    // The keys are copied because the loop awaits, and _state can be changed or replaced in
    // between, which would break an iterator over it. For the same reason each key is looked up
    // again.
    std::vector<std::string> places;
    for (const auto& [key, entry] : _state.items())
        places.push_back(key);
    for (const std::string& place : places) {
        if (!_state.contains(place))
            continue;
        // A copy, so that the "updated_at" that was sent can be compared with the entry's time
        // once the answer is there.
        Json entry = _state[place];
        if (!strictFlag(member(entry, "dirty")))
            continue;
        if (strictFlag(member(entry, "merge"))) {
            auto task = merge(token, entry, account);
            co_await std::move(task);
            if (!self || !current(account))
                co_return;
            continue;
        }
        // The dirty flag, the place and the source are left out of the request; the entry in
        // _state keeps them.
        Json body = entry;
        body.erase("dirty");
        body.erase("place");
        body.erase("source");
        auto pushTask = _service->send(token, "PUT", QStringLiteral("/api/market/baskets"), std::move(body));
        const Json answer = co_await std::move(pushTask);
        if (!self || !current(account))
            co_return;
        // Not forced, so the answer replaces the local entry only if its time is later than the
        // local one.
        if (member(answer, "basket").is_object()) {
            auto task = applyOrSkip(answer["basket"], account, false);
            co_await std::move(task);
            if (!self || !current(account))
                co_return;
        }
        // A change made meanwhile has another time and keeps its entry dirty.
        if (_state.contains(place) && member(_state[place], "updated_at") == member(entry, "updated_at"))
            _state[place]["dirty"] = false;
    }
    // One write covers what the whole pass changed. A pass that ends early does not get here, and
    // its changes are written with the next save.
    save();
}

QCoro::Task<void> BasketSync::applyOrSkip(Json basket, QString account, bool force) {
    // Read now because the basket is moved into apply below, and the log line still needs the
    // place.
    const QString placeId = textOf(member(basket, "place_id"));
    try {
        auto task = apply(std::move(basket), account, force);
        co_await std::move(task);
    } catch (const platform::RecordError& error) {
        // One unreadable basket must not keep the others and the pushes from going through.
        logBasketSkipped(placeId, error.message());
    }
}

// Replaces the place's entry and session basket with the service's. A basket without a readable
// time or a list of lines is ignored. With force, as after a merge, the times are not compared.
QCoro::Task<void> BasketSync::apply(Json basket, QString account, bool force) {
    QPointer<BasketSync> self(this);
    const QString placeId = textOf(member(basket, "place_id"));
    const std::string key = placeId.toStdString();
    const std::optional<qint64> serviceTime = basket_entries::isoMs(member(basket, "updated_at"));
    if (!serviceTime || !member(basket, "lines").is_array())
        co_return;
    if (!force) {
        const std::optional<qint64> local = localTime(key);
        // On equal times the local version stays: against a local 2000, a service time of 2000 is
        // dropped and 2001 is applied.
        if (local && *serviceTime <= *local)
            co_return;
    }
    // Entries hold their lines under "items", the name that attach reads and the push sends, so
    // the service's "lines" is renamed.
    basket["items"] = std::move(basket["lines"]);
    basket.erase("lines");

    PlacePtr place;
    BasketPtr built;
    // An empty basket needs no place. built then stays null, and the sink removes the place's
    // basket.
    if (!basket["items"].empty()) {
        auto placeTask = _service->place(placeId);
        place = co_await std::move(placeTask);
        if (!self)
            co_return;
        if (!place)
            throw platform::RecordError(QStringLiteral("The basket's place could not be loaded."));
        built = std::make_shared<Basket>(basket_entries::basketFrom(basket, place, _service->gate()));
    }
    if (!current(account))
        co_return;
    if (!force) {
        // A local change may have come while the place was loading.
        const std::optional<qint64> local = localTime(key);
        if (local && *serviceTime <= *local)
            co_return;
    }
    // The service already has this version, so there is nothing to push. The place is stored with
    // it because attach can rebuild the basket only from an entry that holds its place.
    basket["dirty"] = false;
    if (place)
        basket["place"] = place->toJson();
    _state[key] = std::move(basket);
    // Must come before remote, which moves built away. The empty text for a removed basket is the
    // same one changed() works out for a missing place, so neither case is recorded as a local
    // change.
    _lastSeen.insert(placeId, built ? built->shapeText() : QString());
    remote(placeId, std::move(built));
}

QCoro::Task<void> BasketSync::merge(std::optional<QString> token, Json entry, QString account) {
    QPointer<BasketSync> self(this);
    const QString placeId = textOf(member(entry, "place_id"));
    // Only place, type and items are sent; the address and options from before signing in are put
    // back onto the merged basket below.
    const Json body{{"place_id", placeId.toStdString()},
                    {"type", member(entry, "type")},
                    {"items", member(entry, "items")}};
    auto mergeTask =
        _service->send(std::move(token), "POST", QStringLiteral("/api/market/baskets/merge"), body);
    const Json answer = co_await std::move(mergeTask);
    // Without a basket in the answer the entry keeps its dirty and merge flags, so the next pass
    // posts it again.
    if (!self || !current(account) || !member(answer, "basket").is_object())
        co_return;
    auto applyTask = applyOrSkip(answer["basket"], account, true);
    co_await std::move(applyTask);
    if (!self || !current(account))
        co_return;
    const Json address = basket_entries::topLevelAddress(entry);
    const BasketPtr basket = sessionBasket(placeId);
    if (!basket)
        co_return;
    const Json& options = member(entry, "options");
    if (address.empty() && (!options.is_object() || options.empty()))
        co_return;
    basket->address = address;
    basket->options = options.is_object() ? options : Json::object();
    // The shape is noted first so that changed() does not record the same basket again; record
    // then stores it as an ordinary local entry, without the merge mark.
    _lastSeen.insert(placeId, basket->shapeText());
    record(placeId, basket.get());
    // The session learns of the address and options it had before signing in.
    remote(placeId, basket);
    // The pass has already dealt with this place, so the entry just recorded needs another one.
    _again = true;
}

// With _accountId cleared, current() fails for coroutines still waiting, and they drop their
// answers. _syncing is left alone, since the running pass clears it when it ends.
void BasketSync::reset() {
    _accountId.reset();
    _again = false;
    _state = Json::object();
    _lastSeen.clear();
    cancelTimers();
}

void BasketSync::dispose() {
    _disposed = true;
    cancelTimers();
}

// The ids are cleared as they are taken, so a second call, such as the destructor after dispose(),
// cancels nothing twice.
void BasketSync::cancelTimers() {
    if (_pollTimer)
        _timers->cancel(*std::exchange(_pollTimer, std::nullopt));
    if (_pushTimer)
        _timers->cancel(*std::exchange(_pushTimer, std::nullopt));
}

void BasketSync::startPoll() {
    if (_pollTimer)
        _timers->cancel(*_pollTimer);
    // Each timer starts the next one before its pass, so polls keep 20 seconds from start to start
    // however long a pass takes. The id is cleared first, so startPoll does not cancel the timer
    // that has just fired.
    _pollTimer = _timers->start(interval, [this] {
        _pollTimer.reset();
        startPoll();
        runFromTimer();
    });
}

// Each call starts the delay afresh: changes at 0 and 200 ms lead to one pass at 550 ms.
void BasketSync::restartPush() {
    if (_pushTimer)
        _timers->cancel(*_pushTimer);
    _pushTimer = _timers->start(pushDelay, [this] {
        _pushTimer.reset();
        runFromTimer();
    });
}

void BasketSync::runFromTimer() {
    // The timers never see a failure; it is logged.
    platform::startGuarded(this, syncNow(), [](const QString& message) {
        qCWarning(basketSyncLog).noquote() << "A basket pass failed:" << message;
    });
}

} // namespace brenvik::market

#include "moc_basket_sync.cpp"
