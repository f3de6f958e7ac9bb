/*
 * Brings the push client up once, follows the attached CloudSession and Auth, and passes the
 * current remote model's call line to the call controller. start() sets off startNow() in _work;
 * once the client is up, _ready finishes and sessionChanged() runs again, since a session may have
 * been attached earlier. Session changes lead to registration, to sending declines and to
 * setModel(); a sign-out seen through the Auth clears _registeredFor. The service can be destroyed
 * while startNow() is suspended, so that coroutine checks a QPointer to it after each wait.
 */
#include "brenvik_app/src/push/push.h"

#include "brenvik_app/src/calls/call_controller.h"
#include "brenvik_app/src/cloud/auth.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/ui/page_texts.h"
#include "brenvik_app/src/push/loopback_push_client.h"
#include "brenvik_app/src/screen_locale.h"
#include "brenvik_environment/server_capabilities.h"
#include "brenvik_environment/server_region.h"
#include "brenvik_remote_ui/model/monitor_call_line.h"
#include "brenvik_remote_ui/model/remote_model.h"

#include "platform/async/clock.h"
#include "platform/async/clock_timers.h"
#include "platform/async/start_guarded.h"
#include "platform/async/wakeup.h"
#include "platform/http/http_client.h"
#include "platform/notifications/desktop_notifications.h"

#include <QLoggingCategory>

#include <stdexcept>
#include <utility>

Q_LOGGING_CATEGORY(lcPush, "brenvik.push")

namespace brenvik {

namespace {

// The sign-out hook this service installs; recognised again when another Auth takes its place.
struct PushUnregisterHook {
    // Turns null when the service is destroyed, so a hook still held by an Auth then does nothing
    // at sign-out.
    QPointer<Push> push;
    QCoro::Task<void> operator()() const {
        if (!push)
            return []() -> QCoro::Task<void> { co_return; }();
        // The operator is not a coroutine itself: the task it returns does not refer to the hook,
        // which may therefore be replaced while the task runs.
        return push->unregister();
    }
};

} // namespace

Push& Push::instance() {
    // Lives for the whole process: pages and hooks may reach it until the very end.
    static Push* push = [] {
        std::unique_ptr<platform::LocalNotifications> notifications = platform::makeDesktopNotifications();
        Options options;
        options.notifications = notifications.get();
        // A developer's local cloud stand-in carries push messages over its relay; elsewhere this
        // platform's own client.
        std::unique_ptr<platform::http::HttpClient> relayHttp;
        std::unique_ptr<platform::PushClient> relayClient;
        // Without a development base options.client stays null, and the constructor makes the
        // platform's client instead.
        if (const std::optional<QString> devBase = devApiBase()) {
            relayHttp = std::make_unique<platform::http::HttpClient>();
            relayClient = std::make_unique<LoopbackPushClient>(QUrl(*devBase), *relayHttp);
            options.client = relayClient.get();
        }
        auto* made = new Push(std::move(options));
        // The options carry bare pointers, so the local owners let go only here, once the service
        // exists and can be the parent that keeps these objects alive.
        notifications.release()->setParent(made);
        if (relayClient) {
            relayClient.release()->setParent(made);
            // Lives as long as the service, which is never destroyed.
            (void)relayHttp.release();
        }
        return made;
    }();
    return *push;
}

Push::Push(Options options, QObject* parent)
    : QObject(parent)
    , _options(std::move(options)) {
    // Settled before the timers, because timers made here run on this clock.
    _clock = _options.clock ? _options.clock : &platform::systemClock();
    if (_options.timers) {
        _timers = _options.timers;
    } else {
        _ownTimers = std::make_unique<platform::ClockTimers>(*_clock);
        _timers = _ownTimers.get();
    }
    _client = _options.client;
    if (!_client) {
        _ownClient = platform::makeSystemPushClient();
        _client = _ownClient.get();
    }
}

Push::~Push() {
    if (_ringTimer)
        _timers->cancel(*_ringTimer);
    if (_session && _sessionListener)
        _session->removeListener(_sessionListener);
    if (_auth) {
        if (_authListener)
            _auth->removeListener(_authListener);
        // The Auth may carry another hook by now. target() gives null for a different kind of
        // callable, and comparing the pointer spares the hook of another Push.
        if (const PushUnregisterHook* hook = _auth->pushUnregister.target<PushUnregisterHook>();
            hook && hook->push == this)
            _auth->pushUnregister = nullptr;
    }
    QObject::disconnect(_tokenSubscription);
    // Registrations still waiting for a client that never started end instead of waiting for good.
    if (!_ready->done())
        _ready->finish(std::make_exception_ptr(platform::CancelledError()));
}

bool Push::offered() const {
    return _options.regionHas ? _options.regionHas(RegionService::firebasePush)
                              : regionHas(RegionService::firebasePush);
}

QCoro::Task<void> Push::start() {
    if (!offered())
        co_return;
    // A copy of the shared pointer keeps the result alive while this caller waits, even if the
    // service goes in the meantime.
    const std::shared_ptr<platform::OnceResult> started = _started;
    if (!started->started()) {
        // Marked before the work is set off, so a second start() arriving during the first finds
        // it started and just waits.
        started->markStarted();
        _work.start(startNow());
    }
    auto waiting = started->wait();
    co_await std::move(waiting);
}

QCoro::Task<void> Push::startNow() {
    QPointer<Push> self(this);
    const std::shared_ptr<platform::OnceResult> started = _started;
    try {
        auto starting = _client->start();
        co_await std::move(starting);
    } catch (...) {
        if (self) {
            logFailure(QStringLiteral("the push client did not start: "), std::current_exception());
            _unavailable = true;
            // Registrations waiting for the client stop instead of waiting for good.
            _ready->finish(std::make_exception_ptr(std::runtime_error("the push client did not start")));
            emit availabilityChanged();
        }
        // A failed client finishes the start normally: callers of start() get no exception and
        // learn of the failure from unavailable().
        started->finish();
        co_return;
    }
    if (!self) {
        started->finish();
        co_return;
    }
    // Comes before the desktop notifications are initialised, so registrations need not wait for a
    // notification server.
    markReady();
    if (platform::LocalNotifications* notifications = _options.notifications) {
        // The notifications are not owned and may be destroyed during the wait below.
        QPointer<platform::LocalNotifications> watched(notifications);
        auto initialising = notifications->initialize();
        const bool up = co_await std::move(initialising);
        if (!self) {
            started->finish();
            co_return;
        }
        // Only the button answers are lost in this case; the push client's messages are still
        // connected below.
        if (!up) {
            log(QStringLiteral("[push] notifications with buttons didn’t start: no notification server"));
        } else if (watched) {
            connect(notifications, &platform::LocalNotifications::responded, this,
                    [this](const platform::NotificationResponse& response) {
                        _work.start(_onLocalNotification(response));
                    });
        }
    }
    connect(_client, &platform::PushClient::messageReceived, this,
            [this](const platform::PushMessage& message) { _work.start(_onMessage(message)); });
    connect(_client, &platform::PushClient::messageOpened, this,
            [this](const platform::PushMessage& message) { _work.start(_openSection(message)); });
    try {
        auto asking = _client->launchMessage();
        const std::optional<platform::PushMessage> launch = co_await std::move(asking);
        // A message that launched the application takes the same path as one opened while it runs.
        if (self && launch)
            _work.start(_openSection(*launch));
    } catch (...) {
        // The launching message is a convenience: the application runs on without it.
    }
    started->finish();
}

void Push::markReady() {
    if (_ready->done())
        return;
    _ready->finish();
    emit availabilityChanged();
    sessionChanged();
}

void Push::attachSession(CloudSession* session) {
    // A null session is skipped only when no listener id is left. If the attached session was
    // destroyed, _session reads null but the id is still, say, 7, so attachSession(nullptr) goes
    // on and clears the registered account and the model.
    if (session == _session.data() && (session != nullptr || _sessionListener == 0))
        return;
    if (_session && _sessionListener)
        _session->removeListener(_sessionListener);
    _sessionListener = 0;
    _session = session;
    // Forgotten with the old session, so the same account arriving in a new session is registered
    // again.
    _registeredFor.reset();
    if (!session) {
        // The model of a session no longer followed is not this service's to hand on.
        setModel(nullptr);
        return;
    }
    _sessionListener = session->addListener([this] { sessionChanged(); });
    sessionChanged();
}

void Push::attachAuth(Auth* auth) {
    // In a region without push the Auth counts as none: an earlier one is detached, and no
    // listener or sign-out hook is installed.
    if (!offered())
        auth = nullptr;
    if (auth == _auth.data() && (auth != nullptr || _authListener == 0))
        return;
    if (_auth) {
        if (_authListener)
            _auth->removeListener(_authListener);
        if (const PushUnregisterHook* hook = _auth->pushUnregister.target<PushUnregisterHook>();
            hook && hook->push == this)
            _auth->pushUnregister = nullptr;
    }
    _authListener = 0;
    _auth = auth;
    _registeredFor.reset();
    if (!auth)
        return;
    _authListener = auth->addListener([this] { authChanged(); });
    auth->pushUnregister = PushUnregisterHook{this};
    authChanged();
}

void Push::sessionChanged() {
    CloudSession* session = _session.data();
    if (!session)
        return;
    const bool sessionSignedIn = session->auth().tokens().has_value();
    std::optional<QString> id;
    if (session->me() && !session->me()->account.id.isEmpty())
        id = session->me()->account.id;
    // Needs both the tokens and a non-empty account id; the profile may arrive later than the
    // sign-in, and a later change then gets through.
    if (sessionSignedIn && id) {
        if (!_auth) {
            if (id != _registeredFor) {
                // Set before the work starts. With account "a", the first change registers it, and
                // further changes with "a" start nothing, even while that registration is still
                // running.
                _registeredFor = id;
                _work.start(registerDevice(session->api(), session->prefs()));
            }
        } else {
            registerFor(*id);
        }
    }
    if (sessionSignedIn)
        sendDeclines(*session);
    // At any stage but ready the controller's line is taken back, even if the session still has a
    // model.
    setModel(session->stage() == CloudStage::ready ? session->model() : nullptr);
}

void Push::authChanged() {
    if (signedIn())
        sendCustomerDeclines();
    else
        _registeredFor.reset();
}

bool Push::signedIn() const {
    return _auth && _auth->tokens().has_value();
}

void Push::setMessageShower(std::function<void(QString)> shower) {
    _messageShower = std::move(shower);
    // The exchange empties the pending message before the shower runs, so it is shown once even if
    // the shower calls back into this service.
    if (_messageShower && _pendingMessage)
        _messageShower(*std::exchange(_pendingMessage, std::nullopt));
}

void Push::setCallNoteShower(std::function<void(QString, QString)> shower) {
    _callNoteShower = std::move(shower);
}

void Push::setCallServices(CallController* controller, TeamCalls* teamCalls) {
    _callController = controller;
    _teamCalls = teamCalls;
    // Makes setModel() go through with an unchanged model; otherwise a new controller would never
    // get its line.
    _modelHanded = false;
    setModel(_model.data());
}

void Push::setModel(RemoteModel* model) {
    // The address alone is not enough: a new model may take the address of one gone since.
    const bool same = _modelHanded && model == _modelRaw && (model == nullptr || !_model.isNull());
    if (same)
        return;
    // Without this, after a switch from model A to model B, the later end of A would take B's line
    // away.
    QObject::disconnect(_modelGone);
    _model = model;
    // Kept beside the QPointer, which already reads null when destroyed is emitted. The old
    // address still differs from null, so the setModel(nullptr) of the connection below is not
    // ignored as unchanged.
    _modelRaw = model;
    // A line over a model that is gone would crash the call screen: take it back first.
    if (model)
        _modelGone = connect(model, &QObject::destroyed, this, [this] { setModel(nullptr); });
    // The model stays remembered without a controller; setCallServices() hands it over when one
    // comes.
    if (!_callController) {
        _modelHanded = false;
        return;
    }
    _callController->setMonitorLine(model ? model->monitorLine() : nullptr);
    _modelHanded = true;
}

QCoro::Task<std::optional<platform::PushPermission>> Push::permissionNow() {
    if (!offered() || _unavailable)
        co_return std::nullopt;
    try {
        auto reading = _client->permission();
        const platform::PushPermission permission = co_await std::move(reading);
        co_return permission;
    } catch (...) {
        co_return std::nullopt;
    }
}

// Tries the model of the given session, or of the attached one if none is given, then the message
// shower, and otherwise keeps the text for setMessageShower().
void Push::_showMessage(const QString& text, CloudSession* session) {
    CloudSession* target = session ? session : _session.data();
    if (target && target->model()) {
        toast(*target->model(), text);
        return;
    }
    if (_messageShower) {
        _messageShower(text);
        return;
    }
    // There is room for one text: of two messages that come before a shower is set, the second is
    // shown and the first dropped.
    _pendingMessage = text;
}

void Push::toast(RemoteModel& model, const QString& text) const {
    if (_options.toast)
        _options.toast(model, text);
    else
        model.toast(text);
}

QString Push::localeOf(CloudSession* session) const {
    if (!session || !session->workspace())
        return chooseLocale(std::nullopt, false);
    const Workspace& workspace = *session->workspace();
    const QString account = session->me() ? session->me()->account.id : QString();
    // The preference is looked up by account and business together, so it counts as off while the
    // account is unknown.
    const bool english = !account.isEmpty() && session->prefs().businessEnglish(account, workspace.id);
    return chooseLocale(SessionWorkspace{workspace.id, workspace.country, workspace.language}, english);
}

QString Push::_separator() const {
    if (!_session)
        return QStringLiteral("\u00B7");
    return listSeparator(localeOf(_session.data()));
}

QCoro::Task<void> Push::wait(std::chrono::milliseconds time) {
    auto wake = std::make_shared<platform::Wakeup>();
    // The timer holds only a weak reference: if the wait ended early, a late firing finds nothing
    // to wake.
    _timers->start(time, [weak = std::weak_ptr<platform::Wakeup>(wake)] {
        if (auto waiting = weak.lock())
            waiting->wake();
    });
    // The service going ends the wait early (its timers may never fire again); every caller checks that the
    // service is still there once it returns.
    QObject::connect(_work.cancelSource().data(), &platform::CancelSource::cancelled, wake.get(),
                     &platform::Wakeup::wake);
    co_await wake->wait();
}

void Push::log(const QString& line) const {
    QString safe = line;
    for (const QString& secret : _secrets) {
        // Replacing an empty string would put the asterisks around every character of the line.
        if (!secret.isEmpty())
            safe.replace(secret, QStringLiteral("***"));
    }
    qCWarning(lcPush).noquote() << safe;
}

void Push::logFailure(const QString& what, const std::exception_ptr& error) const {
    // Goes through log() so that a token or device id quoted in the error's own text is blanked
    // out too.
    log(QStringLiteral("[push] ") + what + platform::failureMessage(error));
}

} // namespace brenvik

#include "moc_push.cpp"
