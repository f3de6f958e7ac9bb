#include "brenvik_app/src/cloud/business/setup/setup_gate.h"

#include "brenvik_app/src/cloud/business/setup/business_tour.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_remote_ui/model/remote_model.h"
#include "harlune_ui/state/app_model.h"
#include "platform/async/clock.h"
#include "platform/async/clock_timers.h"
#include "platform/async/start_guarded.h"
#include "platform/async/wakeup.h"

#include <QLoggingCategory>
#include <QQuickWindow>
#include <QTimer>

#include <utility>

namespace brenvik {

namespace {

Q_LOGGING_CATEGORY(setupGateLog, "brenvik.business.setup")

// One overview request raced against the gate's limit. Shared: the request may end long after the gate
// stopped waiting, or after the gate is gone.
struct GateOverviewRace {
    std::optional<BusinessOverview> overview{};
    QString failure{};
    bool ended = false;
    bool late = false;
    platform::Wakeup wakeup{};
};

QCoro::Task<void> askGateOverview(std::function<QCoro::Task<BusinessOverview>(RpcBusinessApi)> ask,
                                  RpcBusinessApi api, std::shared_ptr<GateOverviewRace> race) {
    try {
        auto asking = ask(api);
        race->overview = co_await std::move(asking);
    } catch (...) {
        race->failure = platform::failureMessage(std::current_exception());
    }
    race->ended = true;
    race->wakeup.wake();
}

void runAfterNextFrame(QPointer<QQuickItem> host, std::function<void()> run) {
    QQuickWindow* window = host ? host->window() : nullptr;
    if (!window) {
        QTimer::singleShot(0, std::move(run));
        return;
    }
    auto connection = std::make_shared<QMetaObject::Connection>();
    // With the threaded render loop the frames are swapped on the render thread: several notices may be
    // queued before the first one is handled here, and only the first may run.
    auto ran = std::make_shared<bool>(false);
    *connection = QObject::connect(window, &QQuickWindow::frameSwapped, window, [connection, ran, run] {
        QObject::disconnect(*connection);
        if (std::exchange(*ran, true))
            return;
        run();
    });
    window->update();
}

} // namespace

bool canSetUp(const std::optional<Workspace>& workspace) {
    return workspace && (workspace->isAdmin() || workspace->can(QStringLiteral("website_manage")));
}

SetupGateState::SetupGateState(QObject* parent)
    : QObject(parent) {}

SetupGateState::~SetupGateState() {
    stop();
}

void SetupGateState::componentComplete() {
    if (_autoOpen)
        open();
}

QObject* SetupGateState::sessionObject() const {
    return _session.data();
}

CloudSession* SetupGateState::session() const {
    return _session.data();
}

void SetupGateState::setSession(QObject* session) {
    auto* cloud = qobject_cast<CloudSession*>(session);
    if (cloud == _session)
        return;
    disconnect(_sessionWatch);
    _session = cloud;
    // The gate shows the flow again when the set-up is asked for.
    if (cloud)
        _sessionWatch = connect(cloud, &platform::Notifier::changed, this, &SetupGateState::changed);
    emit changed();
}

void SetupGateState::setEngine(QObject* engine) {
    if (engine == _engine)
        return;
    _engine = engine;
    emit changed();
}

harlune::ui::AppModel* SetupGateState::model() const {
    if (auto* given = qobject_cast<harlune::ui::AppModel*>(_engine.data()))
        return given;
    return _session ? _session->model() : nullptr;
}

QObject* SetupGateState::engineModelObject() const {
    return model();
}

void SetupGateState::setTourHost(QQuickItem* host) {
    if (host == _tourHost)
        return;
    _tourHost = host;
    emit changed();
}

void SetupGateState::setAutoOpen(bool on) {
    if (on == _autoOpen)
        return;
    _autoOpen = on;
    emit changed();
}

void SetupGateState::setClock(const platform::Clock& clock, platform::ClockTimers* timers) {
    _clock = &clock;
    _ownTimers.reset();
    _timers = timers;
}

void SetupGateState::setSeams(Seams seams) {
    _seams = std::move(seams);
}

platform::ClockTimers& SetupGateState::timers() {
    if (!_timers) {
        _ownTimers = std::make_unique<platform::ClockTimers>(_clock ? *_clock : platform::systemClock());
        _timers = _ownTimers.get();
    }
    return *_timers;
}

bool SetupGateState::canSetUp() const {
    return _session && brenvik::canSetUp(_session->workspace());
}

bool SetupGateState::showFlow() const {
    if (!_hasApp)
        return false;
    if (!*_hasApp)
        return true;
    return _session && _session->setupRequested && canSetUp();
}

void SetupGateState::setHasApp(bool value) {
    // Once the business has its app, it keeps it for the life of the gate.
    if (_hasApp == true || _hasApp == value)
        return;
    _hasApp = value;
    emit changed();
}

void SetupGateState::open() {
    if (_opened)
        return;
    _opened = true;
    if (canSetUp()) {
        platform::startGuarded(this, loadOverview());
        return;
    }
    // The flow and the tour are never shown to this person.
    setHasApp(true);
}

void SetupGateState::stop() {
    _shown = false;
    // The timers may be shared with others (the session's): only the gate's own are cancelled.
    if (_timers) {
        _timers->cancel(_overviewTimer);
        _timers->cancel(_tourTimer);
    }
}

QCoro::Task<void> SetupGateState::loadOverview() {
    QPointer<SetupGateState> self(this);
    auto race = std::make_shared<GateOverviewRace>();
    auto ask = _seams.overview ? _seams.overview : [](RpcBusinessApi api) { return fetchOverview(api); };
    platform::startGuarded(nullptr, askGateOverview(std::move(ask), RpcBusinessApi(model()), race));
    if (!race->ended) {
        _overviewTimer = timers().start(overviewLimit, [race] {
            race->late = true;
            race->wakeup.wake();
        });
    }
    while (!race->ended && !race->late)
        co_await race->wakeup.wait();
    if (!self)
        co_return;
    timers().cancel(std::exchange(_overviewTimer, 0));
    if (!_shown)
        co_return;
    if (!race->overview) {
        // Counted as set up: the owner frame stays, with neither the flow nor the tour.
        qCWarning(setupGateLog).noquote()
            << "business overview for the set-up gate failed:"
            << (race->ended ? race->failure : QStringLiteral("no answer in 15 s"));
        setHasApp(true);
        co_return;
    }
    const bool hasApp = race->overview->app.has_value();
    setHasApp(hasApp);
    if (hasApp)
        leaveIdleHome();
    maybeStartTour();
}

void SetupGateState::leaveIdleHome() {
    harlune::ui::AppModel* engine = model();
    if (!_shown || !engine || engine->page() != harlune::ui::PageId::home)
        return;
    // Someone on a call stays on the home page, where the calls show.
    if (!engine->liveCalls().empty() || !engine->ringing().empty())
        return;
    engine->showPage(harlune::ui::PageId::management);
}

void SetupGateState::maybeStartTour() {
    const std::optional<Workspace> none;
    const std::optional<Workspace>& workspace = _session ? _session->workspace() : none;
    if (workspace && !workspace->tourDone && _hasApp == true && !_session->setupRequested && canSetUp())
        startTour();
}

void SetupGateState::startTour() {
    if (_tourStarted)
        return;
    _tourStarted = true;
    emit changed();
    if (harlune::ui::AppModel* engine = model())
        engine->showPage(harlune::ui::PageId::management);
    QPointer<SetupGateState> self(this);
    auto pause = [self] {
        if (self && self->_shown)
            self->_tourTimer = self->timers().start(tourDelay, [self] {
                if (self)
                    self->tourDue();
            });
    };
    if (_seams.afterFrame)
        _seams.afterFrame(std::move(pause));
    else
        runAfterNextFrame(_tourHost, std::move(pause));
}

void SetupGateState::tourDue() {
    QPointer<QQuickItem> host = _tourHost;
    // One tour per gate: a second one would wait under the first and come up, at its first step, when the
    // first is skipped.
    if (_tourShown || !_shown || !host || !host->window())
        return;
    _tourShown = true;
    platform::startGuarded(this, runTour(host));
}

QCoro::Task<void> SetupGateState::runTour(QPointer<QQuickItem> host) {
    QPointer<CloudSession> session = _session;
    auto tour = _seams.tour ? _seams.tour : [](QPointer<QQuickItem> over) {
        return showTour(std::move(over), businessTour());
    };
    auto mark = _seams.markTourDone ? _seams.markTourDone
                                    : [](CloudSession& signedIn) { return signedIn.markTourDone(); };
    auto showing = tour(host);
    // Skipped or gone through, the tour has been offered: it is recorded either way, so it is not shown
    // again.
    co_await std::move(showing);
    if (!session)
        co_return;
    try {
        auto marking = mark(*session);
        co_await std::move(marking);
    } catch (...) {
        qCInfo(setupGateLog).noquote()
            << "recording the tour as done failed:" << platform::failureMessage(std::current_exception());
    }
}

void SetupGateState::closed(bool done) {
    if (_session) {
        _session->setupRequested = false;
        _session->notifyChanged();
    }
    setHasApp(true);
    emit changed();
    if (done)
        startTour();
}

} // namespace brenvik

#include "moc_setup_gate.cpp"
