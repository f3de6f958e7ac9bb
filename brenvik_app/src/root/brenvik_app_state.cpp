/*
 * Runs the root of the application: it owns the mode controller, the sign-in, the cloud session
 * and the pending e-mail link, and derives from them which page is shown. start() listens to the
 * modes and the sign-in, and their changes arrive in _modeChanged(), _authChanged() and
 * _sawAccount(), which update the state and emit screenChanged through rebuild(). A cloud session
 * is made in cloud mode and dropped in the others; its restore waits until a kept link has been
 * replayed or a timer has run out. After dispose() the _disposed and _mounted flags keep late
 * callbacks from rebuilding.
 */
#include "brenvik_app/src/root/brenvik_app_state.h"

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/auth.h"
#include "brenvik_app/src/cloud/browser_oauth.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/root/app_links.h"
#include "brenvik_app/src/root/customer_visits.h"
#include "brenvik_app/src/root/driver_duty_port.h"
#include "brenvik_app/src/root/link_source.h"
#include "brenvik_app/src/root/push_port.h"
#include "brenvik_app/src/root/root_cloud_session.h"
#include "brenvik_app/src/root/root_log.h"
#include "brenvik_app/src/root/root_pages.h"
#include "brenvik_environment/server_capabilities.h"
#include "platform/async/clock.h"
#include "platform/async/clock_timers.h"
#include "platform/async/start_guarded.h"
#include "platform/secure/secure_store.h"

namespace brenvik {

namespace {

// Without a secure storage nothing of the sign-in is kept: writes fail, so Auth says the sign-in lasts this
// run only instead of pretending it was stored.
class KeepNothingStore : public platform::SecureStore {
public:
    // Reports no stored value, so each start looks like one where nobody has signed in.
    QCoro::Task<std::optional<QString>> read(QString /*name*/) override { co_return std::nullopt; }
    QCoro::Task<void> write(QString /*name*/, std::optional<QString> /*value*/) override {
        // The co_return after it is never reached, but makes this function a coroutine: the
        // exception is held in the task and comes out where the task is awaited, not at the call.
        throw platform::SecureStoreError(QStringLiteral("This computer offers no secure storage."));
        co_return;
    }
};

// The session's restore runs on its own; the session stays alive for it even once the state dropped it.
QCoro::Task<void> restoreSession(std::shared_ptr<CloudSessionPort> session) {
    co_await session->restore();
}

// Takes a QPointer, so an Auth that is already gone makes this a finished task that did nothing.
QCoro::Task<void> signOutOf(QPointer<Auth> auth) {
    if (auth)
        co_await auth->signOut();
}

} // namespace

// Fills in the missing options, so the other methods can use the clock, timers, push and driver
// duty without testing for null. Link source and visits may stay null and are tested where they
// are used.
BrenvikAppState::BrenvikAppState(Prefs prefs, std::optional<ServerRegion> region, Edition* edition,
                                 Options options, QObject* parent)
    : QObject(parent)
    , _prefs(std::move(prefs))
    , _region(region)
    , _edition(edition ? edition : Edition::business())
    , _options(std::move(options)) {
    // Has to come first, because the timers made below are built on this clock.
    if (!_options.clock)
        _options.clock = &platform::systemClock();
    if (!_options.timers) {
        // _ownTimers owns the object while the option is a plain pointer to it; timers passed in
        // by the caller are not owned here.
        _ownTimers = std::make_unique<platform::ClockTimers>(*_options.clock);
        _options.timers = _ownTimers.get();
    }
    if (!_options.secrets)
        _options.secrets = std::make_shared<KeepNothingStore>();
    if (!_options.makeSession)
        _options.makeSession = RootCloudSession::factory();
    if (!_options.push)
        _options.push = std::make_shared<PushPort>();
    if (!_options.driverDuty)
        _options.driverDuty = std::make_shared<DriverDutyPort>();
    if (!_options.makeAccounts) {
        _options.makeAccounts = [](Auth&, ModeController&, std::function<void()>) {
            return std::make_unique<AccountsPort>();
        };
    }
}

BrenvikAppState::BrenvikAppState(Prefs prefs, std::optional<ServerRegion> region, Edition* edition,
                                 QObject* parent)
    : BrenvikAppState(std::move(prefs), region, edition, Options{}, parent) {}

// dispose() returns at once when it ran before, so an earlier explicit call does no harm.
BrenvikAppState::~BrenvikAppState() {
    dispose();
}

QUrl BrenvikAppState::apiBaseUrl() const {
    return QUrl(apiBaseUrlFor(_region));
}

CustomerVisits& BrenvikAppState::visits() {
    return _options.visits ? *_options.visits : CustomerVisits::instance();
}

qint64 BrenvikAppState::nowMs() const {
    return _options.clock->nowMs();
}

// Feeds the site checks of AppLinks::decide(). If the region's address has no host this is empty,
// and no link then counts as coming from the website.
QString BrenvikAppState::foodHost() const {
    return QUrl(currentRegionUrl(QStringLiteral("food"))).host();
}

// False while no controller exists or no mode is chosen.
bool BrenvikAppState::inCloudMode() const {
    return _modes && _modes->mode() == AppMode::cloud;
}

bool BrenvikAppState::switchEndsProcess() const {
    return _modes && (_modes->mode() == AppMode::local || _modes->mode() == AppMode::pair);
}

void BrenvikAppState::switchToCloud() {
    platform::startGuarded(this, modes().setMode(AppMode::cloud), [](const QString& message) {
        qCWarning(lcRoot) << "Could not switch to Brenvik Cloud:" << message;
    });
}

QCoro::Task<void> BrenvikAppState::handOver(QUrl link) {
    // The hand-over only asks the platform to open the website: the controller's site is copied, so the
    // launch does not depend on the state staying alive.
    const SiteHandOff site = modes().siteHandOff();
    co_await site.open(Audience::customer, std::move(link));
}

void BrenvikAppState::showEmailLink(EmailLink link) {
    if (!_mounted)
        return;
    // There is one slot: a newer link replaces one still on screen. firstScreen() sees it at the
    // rebuild, and _linkDone() empties it.
    _pendingLink = std::move(link);
    rebuild();
}

void BrenvikAppState::sendGrowthEvent(Json body) {
    // Called for its side effect: it makes _authApi, which would otherwise still be null here.
    auth();
    AppLinks::postGrowthEvent(_authApi, std::move(body));
}

QCoro::Task<std::optional<QString>> BrenvikAppState::browserSignInToken(QUrl link) {
    // The pending browser sign-in lives beside the rest of the sign-in, in this root's secure storage.
    BrowserOAuth& receiver = BrowserOAuth::instance();
    // Has to precede handle(), which needs the storage and clock set here.
    receiver.use(_options.secrets, *_options.clock);
    auto handling = receiver.handle(std::move(link), apiBaseUrl());
    co_return co_await std::move(handling);
}

// Each call builds a new client. The sign-in has one, shared through api(), and each cloud session
// gets its own.
std::unique_ptr<ControlApi> BrenvikAppState::makeApi() const {
    ControlApi::Options api;
    api.app = QStringLiteral("business");
    api.client = _options.client;
    api.clock = _options.clock;
    return std::make_unique<ControlApi>(apiBaseUrl(), std::move(api));
}

std::shared_ptr<ControlApi> BrenvikAppState::api() {
    auth();
    return _authApi;
}

// Made on first use and not replaced afterwards, which is why start() can hand out a plain pointer
// to it.
ModeController& BrenvikAppState::modes() {
    if (!_modes) {
        const QList<AppMode> offered = _options.offeredModes.value_or(offeredModes(currentDevice()));
        _modes = std::make_unique<ModeController>(_prefs, offered, _options.siteHandOff);
    }
    return *_modes;
}

Auth& BrenvikAppState::auth() {
    if (!_auth) {
        // Made before Auth, which is given the API by reference.
        _authApi = makeApi();
        _auth = std::make_unique<Auth>(*_authApi, _prefs, _options.secrets, *_options.clock, *_options.timers,
                                       _options.devices);
        // Captures this, so dispose() clears it before the sign-in is disposed of.
        _auth->onAccountSignedIn = [this](const Account& account) { _sawAccount(account); };
    }
    return *_auth;
}

void BrenvikAppState::start() {
    if (_started || _disposed)
        return;
    _started = true;
    // Set before the listeners are added, since rebuild() and the account callbacks do nothing
    // while it is false.
    _mounted = true;
    _modesListener = modes().addListener([this] { _modeChanged(); });
    _authListener = auth().addListener([this] { _authChanged(); });

    ModeController* controller = &modes();
    // The openers hold the controller and not this state. They must not outlive it, so dispose()
    // clears them.
    _options.push->setOpeners([controller] { return controller->openBusiness(); },
                              [controller](std::optional<QUrl> link) {
                                  return controller->openSiteHandOff(Audience::customer, std::move(link));
                              });
    _options.push->useAuth(&auth());

    // A link kept across the last restart goes first: the session's restore picks up what it leaves.
    _replayTimer = _options.timers->start(_options.replayLimit, [this] {
        _replayTimer.reset();
        qCInfo(lcRoot) << "the kept e-mail link took too long; the session restores without it";
        linksReady();
    });
    // Started after the timer, because without a vault the replay finishes within this call, and
    // linksReady() then has to find the timer to cancel it.
    platform::startGuarded(this, replayKeptLink());

    // Made before the first build, so the first pages already find it.
    _accounts = _options.makeAccounts(auth(), modes(), [this] { _restart(); });
    // Called once by hand to apply the mode the application starts in: it makes the session when
    // that is cloud, and does the first rebuild.
    _modeChanged();

    if (_options.links) {
        // The start link is opened before the signal is connected, so it goes ahead of links
        // received later.
        if (std::optional<QString> first = _options.links->takeStartLink())
            openLinkLater(*first);
        _linkSubscription = connect(_options.links, &LinkSource::linkReceived, this,
                                    [this](const QString& link) { openLinkLater(link); });
    }
}

// Reaches linksReady() on success and on failure alike; otherwise a failed replay would hold the
// restore back until the timer fires. The state may be gone after the wait, hence the QPointer.
QCoro::Task<void> BrenvikAppState::replayKeptLink() {
    QPointer<BrenvikAppState> self(this);
    try {
        co_await AppLinks::replayKept(*this);
    } catch (...) {
        if (self)
            self->linksReady();
        // Passed on so that startGuarded() still learns of the failure.
        throw;
    }
    if (self)
        self->linksReady();
}

void BrenvikAppState::linksReady() {
    // The replay and the timer both lead here; the first one counts and the later one is ignored.
    if (_linksReady)
        return;
    _linksReady = true;
    if (_replayTimer) {
        _options.timers->cancel(*_replayTimer);
        _replayTimer.reset();
    }
    // True when a session was made before the links were ready. A session dropped in the meantime
    // needs no restore, and one made later restores directly.
    if (_restoreWaiting && _cloudSession && !_disposed) {
        _restoreWaiting = false;
        restoreWhenLinksReady();
    }
}

// Needs a cloud session; the callers make or test one first. While the links are not ready it only
// notes the request, and linksReady() comes back to it.
void BrenvikAppState::restoreWhenLinksReady() {
    if (!_linksReady) {
        _restoreWaiting = true;
        return;
    }
    platform::startGuarded(this, restoreSession(_cloudSession), [](const QString& message) {
        qCWarning(lcRoot) << "The cloud session could not restore:" << message;
    });
}

// Starts the handling and returns without waiting for it. Links that come after dispose() are
// ignored.
void BrenvikAppState::openLinkLater(const QString& link) {
    if (!_disposed)
        platform::startGuarded(this, _opened(link));
}

QCoro::Task<void> BrenvikAppState::_opened(QString link) {
    co_await AppLinks::opened(*this, std::move(link));
}

void BrenvikAppState::dispose() {
    if (_disposed)
        return;
    _disposed = true;
    _mounted = false;
    // The listeners go first, so nothing that happens during the rest of the teardown calls back
    // into this state.
    if (_modes && _modesListener)
        _modes->removeListener(_modesListener);
    if (_auth && _authListener)
        _auth->removeListener(_authListener);
    _modesListener = 0;
    _authListener = 0;
    disconnect(_linkSubscription);
    if (_replayTimer) {
        _options.timers->cancel(*_replayTimer);
        _replayTimer.reset();
    }
    // Push was given the sign-in and the openers by start(), so there is nothing to take back if
    // it never ran. This happens while Auth still exists.
    if (_started) {
        _options.push->useAuth(nullptr);
        _options.push->clearOpeners();
    }
    // Goes before the sign-in is disposed of, because the session was made with it.
    dropCloudSession();
    if (_accounts)
        _accounts->dispose();
    if (_auth) {
        _auth->onAccountSignedIn = nullptr;
        _auth->dispose();
    }
}

void BrenvikAppState::rebuild() {
    if (_mounted)
        emit screenChanged();
}

void BrenvikAppState::dropCloudSession() {
    if (!_cloudSession)
        return;
    // Empties the member before dispose() is called, so code that dispose() triggers finds no
    // session instead of one half torn down.
    std::shared_ptr<CloudSessionPort> dropped = std::move(_cloudSession);
    _cloudSession.reset();
    dropped->dispose();
}

void BrenvikAppState::_modeChanged() {
    if (_disposed)
        return;
    const bool cloud = modes().mode() == AppMode::cloud;
    if (!cloud)
        dropCloudSession();
    // A session that exists already is kept, so a notice that leaves the mode at cloud does not
    // restart it.
    if (cloud && !_cloudSession) {
        _cloudSession = _options.makeSession(makeApi(), _prefs, auth());
        // Becomes part of pageKey(), so the key changes with the session even when the page stays
        // the same.
        ++_sessionKey;
        restoreWhenLinksReady();
    }
    const bool pushOffered = ServerCapabilities::has(_region, RegionService::firebasePush);
    // Push and driver duty are pointed anew on each pass, so neither is left with the session
    // dropped above. Push gets null where the region offers no push service.
    _options.push->useSession(pushOffered ? _cloudSession.get() : nullptr);
    _options.driverDuty->watch(_cloudSession.get());
    rebuild();
}

void BrenvikAppState::_restart() {
    if (_disposed)
        return;
    // With the old session gone, _modeChanged() makes a new one in cloud mode; in another mode
    // none is made.
    dropCloudSession();
    _modeChanged();
}

void BrenvikAppState::_authChanged() {
    // Acts only when the tokens are gone while an account is still held, that is, after signing
    // out. Other changes of the sign-in cause no rebuild here.
    if (_auth && !_auth->tokens() && _account && _mounted) {
        _account.reset();
        rebuild();
    }
}

void BrenvikAppState::_sawAccount(const Account& account) {
    // Told before the checks below, so push also hears of an account that changes nothing on
    // screen.
    _options.push->accountSeen(account.id);
    if (!_mounted)
        return;
    // An account that leads to the same screens is not stored and causes no rebuild; the earlier
    // copy stays.
    if (_account && sameScreensFor(*_account, account))
        return;
    _account = account;
    rebuild();
}

void BrenvikAppState::_agreed(const Account& account) {
    if (!_mounted)
        return;
    _account = account;
    rebuild();
    // Only a session waiting at its agreement stage is moved on, into the workspace it already
    // has. If it has none, it stays where it is.
    if (!_cloudSession || !_cloudSession->inAgreementStage())
        return;
    if (std::optional<SessionWorkspace> workspace = _cloudSession->currentWorkspace())
        _cloudSession->enterWorkspace(std::move(*workspace), true);
}

void BrenvikAppState::_joined(const Account& account) {
    if (!_mounted)
        return;
    _account = account;
    rebuild();
}

void BrenvikAppState::_linkDone() {
    if (!_mounted)
        return;
    // Read before the slot is emptied below. The session was restored before this sign-in, so it
    // is restored again to pick it up.
    if (_pendingLink && _pendingLink->isPlainSignIn() && _cloudSession)
        restoreWhenLinksReady();
    _pendingLink.reset();
    rebuild();
    // A plain sign-in link is shown without a change of mode, so the switch to cloud is made up
    // for here.
    if (modes().mode() != AppMode::cloud) {
        platform::startGuarded(this, modes().setMode(AppMode::cloud), [](const QString& message) {
            qCWarning(lcRoot) << "Could not switch to Brenvik Cloud:" << message;
        });
    }
}

void BrenvikAppState::signOut() {
    platform::startGuarded(this, signOutOf(QPointer<Auth>(&auth())), [](const QString& message) {
        qCWarning(lcRoot) << "Signing out failed:" << message;
    });
}

void BrenvikAppState::signOutFromLink() {
    platform::startGuarded(this, signOutThenFinishLink(), [](const QString& message) {
        qCWarning(lcRoot) << "Signing out failed:" << message;
    });
}

// If signing out throws, _linkDone() is not reached and the link stays pending, so its screen
// remains. The state may end during the wait and is tested afterwards.
QCoro::Task<void> BrenvikAppState::signOutThenFinishLink() {
    QPointer<BrenvikAppState> self(this);
    co_await signOutOf(QPointer<Auth>(&auth()));
    if (self && self->_mounted)
        self->_linkDone();
}

FirstScreen BrenvikAppState::firstScreen() const {
    ScreenFacts facts;
    facts.emailLinkPending = _pendingLink.has_value();
    // Reads the member instead of calling auth(), so asking for the screen does not create the
    // sign-in.
    facts.signedIn = _auth && _auth->tokens().has_value();
    // Points into _account, so the facts are good for this call and must not be kept.
    facts.account = _account ? &*_account : nullptr;
    return brenvik::firstScreen(facts);
}

BusinessEdition::Home BrenvikAppState::homeKind() const {
    return BusinessEdition::homeFor(_modes ? _modes->mode() : std::nullopt);
}

QString BrenvikAppState::homeKindText() const {
    switch (homeKind()) {
    case BusinessEdition::Home::chooser:
        return QStringLiteral("chooser");
    case BusinessEdition::Home::cloud:
        return QStringLiteral("cloud");
    case BusinessEdition::Home::local:
        break;
    }
    return QStringLiteral("local");
}

QString BrenvikAppState::locale() const {
    if (!_cloudSession)
        return chooseLocale(std::nullopt, false);
    return chooseLocale(_cloudSession->currentWorkspace(), _cloudSession->businessUsesEnglish());
}

QString BrenvikAppState::pageName() const {
    switch (firstScreen()) {
    case FirstScreen::emailLink:
        return RootPages::emailLinkScreen;
    case FirstScreen::joinApp:
        return RootPages::joinAppScreen;
    case FirstScreen::terms:
        return RootPages::termsScreen;
    case FirstScreen::home:
        break;
    }
    // The chooser and local homes have no page name; the empty string tells pageSource() and
    // showsStopGap() so.
    return homeKind() == BusinessEdition::Home::cloud ? RootPages::cloudApp : QString();
}

QUrl BrenvikAppState::pageSource() const {
    const QString name = pageName();
    return name.isEmpty() ? QUrl() : RootPages::source(name);
}

// With the third session the key is the page's address followed by "#3". Without a page it is
// empty.
QString BrenvikAppState::pageKey() const {
    const QUrl source = pageSource();
    return source.isEmpty() ? QString() : source.toString() + QLatin1Char('#') + QString::number(_sessionKey);
}

QObject* BrenvikAppState::cloudSessionObject() const {
    return _cloudSession ? static_cast<QObject*>(_cloudSession->session()) : nullptr;
}

// True when a page is wanted but has no source. For the chooser and local homes the name is empty
// and this is false.
bool BrenvikAppState::showsStopGap() const {
    return !pageName().isEmpty() && pageSource().isEmpty();
}

} // namespace brenvik

#include "moc_brenvik_app_state.cpp"
