/*
 * Keeps a person's sign-in alive: it holds the tokens in memory, stores them, renews them ahead of
 * their expiry and ends the session when the cloud refuses them. Tokens change in setTokens and
 * forgetHeldTokens, which both raise `_generation`; a coroutine that waited compares the number it
 * noted before and drops its result if the tokens changed meanwhile. Callers of renew() share one
 * AuthRun, as do callers of restore(), and both kinds of run pass through the RenewalLane before
 * they touch the stored refresh token. Since the keeper can be destroyed during a wait, coroutines
 * check a QPointer to it before using members again.
 */
#include "brenvik_app/src/cloud/auth.h"

#include "brenvik_app/src/account_store.h"
#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/device_sign_in.h"
#include "brenvik_app/src/cloud/native_device_authenticator.h"
#include "brenvik_app/src/cloud/renewal_lane.h"
#include "brenvik_app/src/cloud/stored_sign_in.h"
#include "brenvik_app/src/cloud/token_save_chain.h"
#include "brenvik_app/src/secure_vault.h"

#include "platform/async/clock.h"
#include "platform/async/start_guarded.h"

#include <QCryptographicHash>
#include <QLoggingCategory>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <coroutine>
#include <exception>
#include <utility>
#include <vector>

Q_LOGGING_CATEGORY(lcCloudAuth, "brenvik.cloud")

namespace brenvik {

// QCoro has no shared task: the callers of one renewal (or restore) wait here and all get its answer.
// They resume on a later turn of the event loop, never inside the code that finishes the run.
class AuthRun {
public:
    bool done() const { return _done; }

    // The first answer counts; later ones are dropped.
    void finish(bool value, std::exception_ptr failure = nullptr) {
        // In runPushUnregister the time limit may finish the run with false; the unregistering
        // that ends later calls finish(true), which must not change the answer.
        if (_done)
            return;
        _done = true;
        _value = value;
        _failure = std::move(failure);
        // The value and failure are set before the waiters are scheduled, and the list is emptied,
        // so a handle is resumed once only.
        for (std::coroutine_handle<> waiter : std::exchange(_waiters, {}))
            QTimer::singleShot(0, [waiter] { waiter.resume(); });
    }

    struct Awaiter {
        // Shared ownership keeps the answer alive until the waiter has read it, even after Auth
        // has let go of the run.
        std::shared_ptr<AuthRun> run;
        // A run that has already finished answers at once, without a turn of the event loop.
        bool await_ready() const noexcept { return run->_done; }
        void await_suspend(std::coroutine_handle<> waiter) { run->_waiters.push_back(waiter); }
        bool await_resume() const {
            // The stored exception is thrown again in each waiter, so a failed run fails for all
            // who joined it.
            if (run->_failure)
                std::rethrow_exception(run->_failure);
            return run->_value;
        }
    };

private:
    bool _done = false;
    bool _value = false;
    std::exception_ptr _failure;
    std::vector<std::coroutine_handle<>> _waiters;
};

namespace {

QCoro::Task<bool> awaitAuthRun(std::shared_ptr<AuthRun> run) {
    AuthRun::Awaiter wait{std::move(run)};
    const bool value = co_await wait;
    co_return value;
}

// Runs `task` to its end and reports it to `run` (which a time-out may have finished already).
QCoro::Task<void> reportToRun(QCoro::Task<void> task, std::shared_ptr<AuthRun> run) {
    // co_await is not allowed inside a catch handler, so the exception is carried out of it; the
    // same pattern returns in the methods below.
    std::exception_ptr failure;
    try {
        co_await std::move(task);
    } catch (...) {
        failure = std::current_exception();
    }
    run->finish(true, std::move(failure));
}

// Only these two statuses cost the person the session. Status 0 from transportFailure or a 500
// leaves the tokens in place.
bool refusedForGood(int status) {
    return status == 401 || status == 403;
}

// The status of an ApiException; nothing for any other failure.
std::optional<int> apiStatusOf(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const ApiException& error) {
        return error.status();
    } catch (...) {
    }
    return std::nullopt;
}

QCoro::Task<std::optional<QString>> accessTokenVia(QPointer<Auth> auth) {
    if (!auth)
        co_return std::nullopt;
    auto token = auth->freshAccessToken();
    co_return co_await std::move(token);
}

QCoro::Task<bool> renewalVia(QPointer<Auth> auth) {
    if (!auth)
        co_return false;
    auto renewal = auth->renew();
    co_return co_await std::move(renewal);
}

} // namespace

void attachAuth(Auth& auth, ControlApi& api) {
    // The client may outlive the keeper: then it simply has no token and no renewal.
    const QPointer<Auth> keeper(&auth);
    api.tokenSource = [keeper] { return accessTokenVia(keeper); };
    api.renewal = [keeper] { return renewalVia(keeper); };
}

QString Auth::sessionEndedMessage() {
    return QStringLiteral("Your session has ended. Please sign in again.");
}

Auth::Auth(ControlApi& api, Prefs prefs, std::shared_ptr<platform::SecureStore> secrets,
           const platform::Clock& clock, platform::ClockTimers& timers, DeviceFacilities devices,
           QObject* parent)
    : platform::Notifier(parent)
    , _api(api)
    , _prefs(std::move(prefs))
    , _clock(clock)
    , _timers(timers) {
    // The `prefs` parameter has been moved from by now, so the members below are built from
    // `_prefs`. `secrets` is copied until its last use, where it is moved.
    _deviceSignIn = std::make_shared<DeviceSignIn>(_api, _prefs, secrets, std::move(devices));
    _accounts = std::make_shared<AccountStore>(_prefs, std::make_shared<SecureVault>(_prefs, secrets));
    _stored = std::make_shared<StoredSignIn>(_prefs, std::move(secrets));
    _saving = std::make_unique<TokenSaveChain>(_stored);
    attachAuth(*this, _api);
}

Auth::~Auth() {
    // The timer's callback holds a bare `this`, and the timers belong to someone else, so a
    // pending one must not outlive the keeper.
    cancelRenewal();
}

const DeviceFacilities& Auth::devices() const {
    return _deviceSignIn->authenticator().facilities();
}

QDateTime Auth::now() const {
    return QDateTime::fromMSecsSinceEpoch(_clock.nowMs(), Qt::LocalTime);
}

bool Auth::renewalScheduled() const {
    return _renewTimer && _timers.isActive(*_renewTimer);
}

void Auth::scheduleRenewal(std::chrono::milliseconds after) {
    // At most one renewal timer is pending; a new time replaces the old one.
    cancelRenewal();
    if (_disposed)
        return;
    // A token with less than `renewBefore` left gives a negative delay, which becomes 0: the
    // renewal then starts as soon as the timers run.
    _renewTimer = _timers.start(std::max(after, std::chrono::milliseconds(0)), [this] {
        // This timer has fired, so its id is forgotten before renew() can reach scheduleRenewal,
        // which would otherwise cancel a spent id.
        _renewTimer.reset();
        platform::startGuarded(this, renew());
    });
}

void Auth::cancelRenewal() {
    if (_renewTimer)
        _timers.cancel(*_renewTimer);
    _renewTimer.reset();
}

void Auth::setSignInNotKept(bool notKept) {
    if (_signInNotKept == notKept)
        return;
    _signInNotKept = notKept;
    emit signInNotKeptChanged();
}

QCoro::Task<void> Auth::setTokens(Tokens tokens) {
    const bool hadTokens = _tokens.has_value();
    // The replaced refresh token is noted as spent so that isNewerStored does not take it for
    // another instance's token if the store still holds it. New tokens with the same refresh token
    // leave the list alone.
    if (_tokens && _tokens->refreshToken != tokens.refreshToken)
        rememberSpent(_tokens->refreshToken);
    // From here on, renewals and restores that are waiting see that their answer is out of date.
    ++_generation;
    _tokens = tokens;
    _endedMessage.reset();
    // Started before anything else can run, so that saves keep the order of the calls.
    auto save = saveTokens(tokens, _generation);
    // If `renewBefore` were 2 minutes, a token with 10 minutes left would be renewed after 8.
    scheduleRenewal(std::chrono::milliseconds(now().msecsTo(tokens.expiresAt)) - renewBefore);
    // Listeners hear of a sign-in, not of each renewal that swaps one set of tokens for the next.
    if (!hadTokens && !_disposed)
        notifyListeners();
    co_await std::move(save);
}

QCoro::Task<void> Auth::saveTokens(std::optional<Tokens> tokens, int generation) {
    const QPointer<Auth> self(this);
    // Read before the tokens are moved away. An empty optional asks the chain to remove the stored
    // sign-in instead of saving one.
    const bool keeping = tokens.has_value();
    std::exception_ptr failure;
    try {
        auto save = _saving->saveTokens(std::move(tokens));
        co_await std::move(save);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // Key names only: the values are the person's secrets.
        if (keeping)
            qCWarning(lcCloudAuth).noquote()
                << "The sign-in could not be stored under" << StoredSignIn::refreshKey << "and"
                << StoredSignIn::accessKey << "(" + platform::failureMessage(failure) + ");"
                << "it holds for this run only";
        else
            qCWarning(lcCloudAuth).noquote()
                << "The stored sign-in under" << StoredSignIn::refreshKey << "and" << StoredSignIn::accessKey
                << "could not be removed (" + platform::failureMessage(failure) + ")";
    }
    // The outcome of an older save says nothing about the tokens held now, so it must not change
    // the flag. A failed removal is only logged.
    if (self && keeping && generation == _generation)
        setSignInNotKept(failure != nullptr);
}

QCoro::Task<std::optional<QString>> Auth::storedRefreshToken() {
    // The local copy keeps the store alive if the keeper goes away during the read.
    const std::shared_ptr<StoredSignIn> stored = _stored;
    std::optional<QString> token;
    bool unreadable = false;
    try {
        token = co_await stored->refreshToken();
    } catch (const platform::SecureStoreError&) {
        unreadable = true;
    }
    // Renewing with the token held in memory still works; only another instance's newer token is missed.
    if (unreadable)
        qCWarning(lcCloudAuth).noquote()
            << "The stored sign-in under" << StoredSignIn::refreshKey << "could not be read";
    co_return token;
}

QCoro::Task<bool> Auth::renew() {
    std::shared_ptr<AuthRun> run = _renewing;
    if (!run) {
        run = std::make_shared<AuthRun>();
        // Set before renewNow is called, because a QCoro task runs at once up to its first
        // suspension. If it ended within that call, assigning afterwards would leave a finished
        // run in `_renewing`, and later callers would join it.
        _renewing = run;
        // Reports through `run`; the task itself is not needed.
        auto started = renewNow(run);
    }
    const bool renewed = co_await awaitAuthRun(std::move(run));
    co_return renewed;
}

QCoro::Task<void> Auth::renewNow(std::shared_ptr<AuthRun> run) {
    const QPointer<Auth> self(this);
    bool renewed = false;
    std::exception_ptr failure;
    try {
        renewed = co_await renewSteps();
    } catch (...) {
        failure = std::current_exception();
    }
    // Cleared before the answer goes out, so that a later renew() starts a new run. The run is
    // finished even when the keeper is gone; otherwise its waiters would hang.
    if (self && _renewing == run)
        _renewing.reset();
    run->finish(renewed, std::move(failure));
}

// Answers true when usable tokens are held at the end. There are two ways there: adopting what
// another instance has stored, or exchanging a refresh token with the cloud.
QCoro::Task<bool> Auth::renewSteps() {
    const QPointer<Auth> self(this);
    if (!_tokens)
        co_return false;
    // An answer sent with the saved sign-in may be spending the stored refresh token right now.
    auto entering = RenewalLane::enter(_stored->laneKey(), RenewalLane::Kind::keeper);
    const RenewalLane::Turn turn = co_await std::move(entering);
    if (!self)
        co_return false;
    // Checked again because a sign-out may have finished while this renewal waited for its turn.
    if (!_tokens)
        co_return false;
    const int generation = _generation;
    // Another instance may have renewed since: its tokens are in the stores, not in this memory.
    _prefs.reload();
    const std::optional<QString> stored = co_await storedRefreshToken();
    if (!self)
        co_return false;
    // Someone else changed the tokens during the read. After a new sign-in the answer is true,
    // after a sign-out false, and no request is sent.
    if (generation != _generation || !_tokens)
        co_return _tokens.has_value();

    QString chosen = _tokens->refreshToken;
    // Another instance's refresh token replaces the held one. If its access token and expiry are
    // stored too, they are adopted without a request; if either is missing or unreadable, the
    // newer refresh token is exchanged below.
    if (isNewerStored(stored, chosen)) {
        const std::shared_ptr<StoredSignIn> storedSignIn = _stored;
        const QDateTime at = now();
        std::optional<QString> access;
        std::optional<QDateTime> until;
        try {
            access = co_await storedSignIn->storedAccessToken(at);
            if (access)
                until = co_await storedSignIn->storedAccessUntil();
        } catch (const platform::SecureStoreError&) {
            access.reset();
        }
        if (!self)
            co_return false;
        if (generation != _generation)
            co_return _tokens.has_value();
        if (access && until) {
            // setTokens puts the tokens in memory before its first wait, so true is correct at
            // once while the save carries on by itself.
            platform::startGuarded(this, setTokens(Tokens{*access, *stored, *until}));
            co_return true;
        }
        chosen = *stored;
    }

    Tokens fresh;
    std::exception_ptr failure;
    try {
        fresh = co_await refreshOnceMore(chosen, generation);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return false;
    if (!failure) {
        // The fresh tokens belong to a sign-in that has been replaced or ended, so they are
        // dropped; adopting them would undo the newer change.
        if (generation != _generation)
            co_return _tokens.has_value();
        platform::startGuarded(this, setTokens(std::move(fresh)));
        co_return true;
    }

    const std::optional<int> status = apiStatusOf(failure);
    // A failure that is not an ApiException has no status to judge by. It goes to every caller of
    // this run, and no retry is scheduled.
    if (!status)
        std::rethrow_exception(failure);
    if (generation != _generation)
        co_return _tokens.has_value();
    if (refusedForGood(*status)) {
        auto end = endSession(sessionEndedMessage());
        co_await std::move(end);
        co_return false;
    }
    // No connection, a time-out or a server error: the tokens stay and the renewal is tried again.
    scheduleRenewal(retryAfter);
    // False does not mean signed out here: the old tokens are still held, and freshAccessToken
    // will hand out the access token.
    co_return false;
}

// Exchanges the token and tries at most once more, with a newer stored one. Example: R1 is held
// and another instance has stored R2; R1 is refused with 401, R2 differs and is not spent, so R2
// is sent. If the store still has R1, the first refusal is thrown.
QCoro::Task<Tokens> Auth::refreshOnceMore(QString refreshToken, int generation) {
    const QPointer<Auth> self(this);
    ControlApi& api = _api;
    std::exception_ptr refused;
    try {
        Tokens tokens = co_await api.refresh(refreshToken);
        co_return tokens;
    } catch (const ApiException& error) {
        // Only a refusal suggests that the token was already exchanged. After a dropped connection
        // or a server error the stored token would fare no better, so the error goes straight to
        // the caller.
        if (!refusedForGood(error.status()))
            throw;
        refused = std::current_exception();
    }
    if (!self)
        std::rethrow_exception(refused);
    // Refused: another instance may have exchanged this token meanwhile and stored its successor.
    _prefs.reload();
    if (generation != _generation)
        std::rethrow_exception(refused);
    const std::optional<QString> stored = co_await storedRefreshToken();
    if (!self || generation != _generation || !isNewerStored(stored, refreshToken))
        std::rethrow_exception(refused);
    const QString newer = *stored;
    // A refusal of this second token is thrown to the caller, who then ends the session.
    Tokens tokens = co_await api.refresh(newer);
    co_return tokens;
}

// A stored token differing from the held one was put there by another instance, unless this keeper held it
// itself before: a save that failed leaves the keeper's own spent token in the store, and presenting that
// one again would make the cloud end the sign-in as stolen.
bool Auth::isNewerStored(const std::optional<QString>& stored, const QString& held) const {
    return stored && *stored != held && !_spentRefreshTokens.contains(spentTokenDigest(*stored));
}

// Kept as digests: a spent token needs recognising, not keeping.
QByteArray Auth::spentTokenDigest(const QString& refreshToken) {
    return QCryptographicHash::hash(refreshToken.toUtf8(), QCryptographicHash::Sha256);
}

void Auth::rememberSpent(const QString& refreshToken) {
    const QByteArray digest = spentTokenDigest(refreshToken);
    // A token seen again moves to the end of the list, so the entries dropped from the front are
    // those noted longest ago.
    _spentRefreshTokens.removeAll(digest);
    _spentRefreshTokens.append(digest);
    while (_spentRefreshTokens.size() > spentTokensKept)
        _spentRefreshTokens.removeFirst();
}

QCoro::Task<void> Auth::endSession(std::optional<QString> ended) {
    const std::shared_ptr<AccountStore> accounts = _accounts;
    // Read before the first wait, so the account whose session is forgotten is the one that was
    // active when the session ended.
    const std::optional<QString> active = accounts->active();
    auto clear = clearTokens(std::move(ended));
    co_await std::move(clear);
    if (active) {
        const QString id = *active;
        co_await accounts->forgetSession(id);
    }
}

QCoro::Task<std::optional<QString>> Auth::freshAccessToken() {
    if (!_tokens)
        co_return std::nullopt;
    // An expired token gives a negative number and is renewed as well; one with exactly
    // `renewOnUseWithin` left goes out as it is. The caller waits for the renewal, and a failure
    // that renew() throws reaches the caller.
    if (now().msecsTo(_tokens->expiresAt) < std::chrono::milliseconds(renewOnUseWithin).count()) {
        const QPointer<Auth> self(this);
        // Its answer does not matter: whatever token is held afterwards goes out, and a 401 renews again.
        co_await renew();
        if (!self)
            co_return std::nullopt;
    }
    // A copy of the task's own type: QCoro moves from whatever lvalue of another type is returned.
    std::optional<QString> token;
    // The renewal may have ended the session, in which case the request gets no token.
    if (_tokens)
        token = _tokens->accessToken;
    co_return token;
}

QCoro::Task<void> Auth::restore() {
    if (_tokens)
        co_return;
    // Callers that arrive during a restore join it, so the stored refresh token is not presented
    // twice.
    std::shared_ptr<AuthRun> run = _restoring;
    if (!run) {
        run = std::make_shared<AuthRun>();
        _restoring = run;
        auto started = restoreNow(run);
    }
    co_await awaitAuthRun(std::move(run));
}

QCoro::Task<void> Auth::restoreNow(std::shared_ptr<AuthRun> run) {
    const QPointer<Auth> self(this);
    std::exception_ptr failure;
    try {
        co_await restoreSteps();
    } catch (...) {
        failure = std::current_exception();
    }
    if (self && _restoring == run)
        _restoring.reset();
    // The value is not used by restore(); only a failure matters to its callers.
    run->finish(true, std::move(failure));
}

QCoro::Task<void> Auth::restoreSteps() {
    const QPointer<Auth> self(this);
    const std::shared_ptr<StoredSignIn> stored = _stored;

    auto entering = RenewalLane::enter(stored->laneKey(), RenewalLane::Kind::keeper);
    const RenewalLane::Turn turn = co_await std::move(entering);
    const std::optional<QString> customer = co_await stored->customerRefresh();
    const std::optional<QString> existing = co_await stored->refreshToken();
    // A token under the customer key moves to the refresh key, unless one is there already, which
    // then wins. The old entry is cleared only after the save: if the save throws, the token is
    // still where it was.
    if (customer && !existing)
        co_await stored->saveRefreshToken(customer);
    if (customer)
        co_await stored->clearCustomerRefresh();

    // Read again because the step above may just have stored it. With nothing stored there is
    // nobody to restore, and that is not an error.
    const std::optional<QString> refresh = co_await stored->refreshToken();
    if (!refresh || !self)
        co_return;
    const int generation = _generation;
    const QDateTime at = now();

    std::optional<Tokens> tokens;
    const std::optional<QString> access = co_await stored->storedAccessToken(at);
    // Stored tokens are taken over without a request only when the access token and its expiry are
    // both there; otherwise `tokens` stays empty and the refresh token is exchanged.
    if (access) {
        const std::optional<QDateTime> until = co_await stored->storedAccessUntil();
        if (until)
            tokens = Tokens{*access, *refresh, *until};
    }
    if (!self)
        co_return;
    std::exception_ptr failure;
    if (!tokens) {
        const QString refreshToken = *refresh;
        try {
            tokens = co_await refreshOnceMore(refreshToken, generation);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self)
            co_return;
    }
    if (!failure) {
        if (generation != _generation)
            co_return;
        auto adopt = setTokens(std::move(*tokens));
        // Unlike a renewal, a restore waits for the save, so its callers continue only after the
        // attempt to store the tokens has ended.
        co_await std::move(adopt);
        co_return;
    }

    const std::optional<int> status = apiStatusOf(failure);
    if (!status)
        std::rethrow_exception(failure);
    // The tokens changed meanwhile (a sign-in finished first): this late refusal is no longer news.
    if (generation != _generation)
        co_return;
    // A refusal clears the sign-in without a session-ended message, and the caller still gets the
    // error. After status 0 or a 500 the stored tokens stay, so a later restore() can try again.
    if (refusedForGood(*status)) {
        auto end = endSession(std::nullopt);
        co_await std::move(end);
    }
    std::rethrow_exception(failure);
}

QCoro::Task<void> Auth::forgetHeldTokens(std::optional<QString> ended) {
    // Memory is cleared before the first wait, so no request made meanwhile can pick up the old
    // token, and a renewal under way finds its generation out of date.
    ++_generation;
    cancelRenewal();
    _tokens.reset();
    _endedMessage = std::move(ended);
    setSignInNotKept(false);
    // The removal takes the same chain as the saves, so a save begun earlier does not put the old
    // tokens back after it.
    auto save = saveTokens(std::nullopt, _generation);
    co_await std::move(save);
}

QCoro::Task<void> Auth::clearTokens(std::optional<QString> ended) {
    const QPointer<Auth> self(this);
    // Noted before the tokens are reset, because listeners are told only if there was a sign-in to
    // lose.
    const bool hadTokens = _tokens.has_value();
    // Kept by value: the clearing finishes even when the keeper is gone meanwhile.
    const std::shared_ptr<StoredSignIn> stored = _stored;
    Prefs prefs = _prefs;

    auto forget = forgetHeldTokens(std::move(ended));
    co_await std::move(forget);
    bool customerKept = false;
    // An entry that cannot be removed is only logged, so that the tenant is still cleared and the
    // listeners still hear of the change.
    try {
        co_await stored->clearCustomerRefresh();
    } catch (const platform::SecureStoreError&) {
        customerKept = true;
    }
    if (customerKept)
        qCWarning(lcCloudAuth).noquote()
            << "The stored sign-in under" << StoredSignIn::customerRefreshKey << "could not be removed";
    co_await prefs.setTenant(std::nullopt);
    if (self && hadTokens && !_disposed)
        notifyListeners();
}

QCoro::Task<void> Auth::runPushUnregister(QString during) {
    if (!pushUnregister)
        co_return;
    auto race = std::make_shared<AuthRun>();
    // Taken as a local because the keeper may be gone when the limit is cancelled after the wait.
    platform::ClockTimers& timers = _timers;
    const platform::ClockTimers::Id limit =
        timers.start(pushUnregisterLimit, [race] { race->finish(false); });
    try {
        // The hook can throw before it returns a task; the handler then finishes the race, so that
        // the wait below does not last until the limit.
        QCoro::Task<void> unregister = pushUnregister();
        reportToRun(std::move(unregister), race);
    } catch (...) {
        race->finish(true, std::current_exception());
    }
    // Three endings: an exception sets `failed`, the limit leaves both false, and a finished task
    // sets `finished`. `failed` is tested first, since an exception leaves `finished` false too
    // and would be logged as a time-out.
    bool finished = false;
    bool failed = false;
    try {
        finished = co_await awaitAuthRun(race);
    } catch (...) {
        failed = true;
    }
    timers.cancel(limit);
    // The caller goes on either way: the cloud drops the registration of a device it cannot reach.
    if (failed)
        qCWarning(lcCloudAuth).noquote() << "Push unregistering failed" << during;
    else if (!finished)
        qCWarning(lcCloudAuth).noquote() << "Push unregistering did not finish within 5 s" << during;
}

QCoro::Task<void> Auth::signOut() {
    const QPointer<Auth> self(this);
    const std::shared_ptr<AccountStore> accounts = _accounts;
    const std::shared_ptr<DeviceSignIn> device = _deviceSignIn;
    ControlApi& api = _api;

    const std::optional<QString> active = accounts->active();
    // Without an active account, the user that the device sign-in knows is taken, so that its
    // set-up is forgotten as well.
    const std::optional<QString> person = active ? active : device->user();
    if (person && device->isSetUp(*person)) {
        DeviceSignIn::ForgetOptions options;
        options.erase = false;
        const QString id = *person;
        auto forget = device->forget(id, options);
        co_await std::move(forget);
    }
    if (!self)
        co_return;
    // Unregistering and logging out come before the tokens are cleared, because the client gets
    // its token from this keeper through `tokenSource` and would have none afterwards.
    if (_tokens) {
        auto unregister = runPushUnregister(QStringLiteral("while signing out"));
        co_await std::move(unregister);
        bool loggedOut = true;
        try {
            // A failure here must not keep the person signed in: it is noted and the local
            // clearing goes on.
            co_await api.logout();
        } catch (...) {
            loggedOut = false;
        }
        if (!loggedOut)
            qCInfo(lcCloudAuth)
                << "The cloud could not be told about the sign-out; signing out on this device";
        if (!self)
            co_return;
    }
    auto clear = clearTokens(std::nullopt);
    co_await std::move(clear);
    // The account goes last, after its tokens, and is removed altogether, whereas endSession calls
    // only forgetSession for it.
    if (active) {
        const QString id = *active;
        co_await accounts->remove(id);
    }
}

void Auth::dispose() {
    // Set first, so that tokens arriving later are still held and saved but start no timer and
    // notify no listener.
    _disposed = true;
    cancelRenewal();
    platform::Notifier::dispose();
}

} // namespace brenvik

#include "moc_auth.cpp"
