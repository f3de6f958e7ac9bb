#include "brenvik_app/src/modes/local_mode_host.h"

#include "harlune/ui/desktop/extras/desktop_extras.h"
#include "harlune_engine/engine/app_engine.h"
#include "harlune_ui/ui/extras/ui_extras.h"
#include "harlune_ui/ui/widgets/snack_messenger.h"
#include "platform/async/cancel_source.h"
#include "platform/async/start_guarded.h"
#include "platform/async/with_timeout.h"

#include <QCoreApplication>
#include <QCoroSignal>
#include <QLoggingCategory>
#include <QQmlComponent>
#include <QQmlEngine>

#include <utility>

Q_DECLARE_LOGGING_CATEGORY(lcModes)

namespace brenvik {

namespace {

LocalModeOptions& sharedOptions() {
    static LocalModeOptions options;
    return options;
}

QQmlComponent* viewOf(QQmlEngine& engine, const char* file, QObject* owner) {
    return new QQmlComponent(&engine, QUrl(QStringLiteral("qrc:/Brenvik/Modes/") + QLatin1String(file)),
                             owner);
}

// Never completes: once the application is told to end, nothing of the switch may run on. The waits hang on a
// cancellation no one makes (QCoro cannot await QTimer::timeout soundly: it is a private signal).
QCoro::Task<void> never() {
    static auto* nobody = new platform::CancelSource();
    co_await qCoro(nobody, &platform::CancelSource::cancelled);
}

// A shutdown that fails or outlasts the bound is logged: the application ends either way.
QCoro::Task<void> shutDownWithin(QPointer<MonitoredAppState> state, LocalModeOptions options) {
    if (!state)
        co_return;
    try {
        auto stopping = options.shutdown(*state);
        auto bounded = platform::withTimeout(std::move(stopping), options.shutdownBound,
                                             QStringLiteral("The engine's shutdown"));
        co_await std::move(bounded);
    } catch (...) {
        qCWarning(lcModes) << "The engine did not shut down before the application ended:"
                           << platform::failureMessage(std::current_exception());
    }
}

// The window closed: the engine stops, then what it registered for the exit runs and the application ends.
QCoro::Task<void> closeLocalMode(QPointer<MonitoredAppState> state, LocalModeOptions options) {
    auto stopping = shutDownWithin(state, options);
    co_await std::move(stopping);
    if (state)
        state->requestExit();
    else
        options.quit(0);
}

// Stores nothing: the mode is stored already, so the switch takes effect at the next start.
QCoro::Task<void> leaveLocalMode(QPointer<MonitoredAppState> state, LocalModeOptions options) {
    auto stopping = shutDownWithin(state, options);
    co_await std::move(stopping);
    options.quit(0);
    auto waiting = never();
    co_await std::move(waiting);
}

} // namespace

void LocalModeHost::setProcessOptions(LocalModeOptions options) {
    sharedOptions() = std::move(options);
}

const LocalModeOptions& LocalModeHost::processOptions() {
    return sharedOptions();
}

namespace {

// The hosts with a started engine state; in practice at most one.
QList<QPointer<LocalModeHost>>& startedHosts() {
    static QList<QPointer<LocalModeHost>> hosts;
    return hosts;
}

} // namespace

LocalModeHost::LocalModeHost(QObject* parent)
    : QObject(parent) {}

bool LocalModeHost::requestExitOfShown() {
    for (const QPointer<LocalModeHost>& host : startedHosts()) {
        if (host && host->_state) {
            // A second close while the first one stops the engine waits for that one.
            if (!host->_closing) {
                host->_closing = true;
                platform::startGuarded(
                    host, closeLocalMode(QPointer<MonitoredAppState>(host->_state), host->_options));
            }
            return true;
        }
    }
    return false;
}

LocalModeHost::~LocalModeHost() {
    startedHosts().removeAll(QPointer<LocalModeHost>(this));
    startedHosts().removeAll(QPointer<LocalModeHost>());
    if (_modes)
        _modes->clearLeave(_leaveId);
    if (_state)
        _state->setMessenger(nullptr);
    // The state's end disposes the engine.
    delete _state;
}

void LocalModeHost::componentComplete() {
    QQmlEngine* engine = qmlEngine(this);
    if (!engine) {
        qCWarning(lcModes) << "The local mode host is shown outside a view engine";
        return;
    }
    start(*engine, modeControllerAbove(parent()), processOptions());
}

void LocalModeHost::start(QQmlEngine& engine, ModeController* modes, LocalModeOptions options) {
    if (_state)
        return;
    _modes = modes;
    if (!options.quit)
        options.quit = [](int code) { QCoreApplication::exit(code); };
    if (!options.shutdown)
        options.shutdown = [](MonitoredAppState& state) { return state.appEngine().shutdown(); };
    harlune::desk::AppStateOptions stateOptions =
        options.state ? options.state() : harlune::desk::AppStateOptions();
    stateOptions.quit = options.quit;
    _options = options;
    _state = new MonitoredAppState(std::move(stateOptions), options.monitor);
    startedHosts().append(QPointer<LocalModeHost>(this));
    // The engine starts behind the loading page; its failures show there.
    _state->launch();
    _extras = localModeExtras(engine, modes, this);
    if (_modes) {
        const QPointer<MonitoredAppState> state(_state);
        _leaveId = _modes->setLeave([state, options]() { return leaveLocalMode(state, options); });
    }
    emit started();
}

void LocalModeHost::showMessagesIn(QQuickItem* host) {
    if (_state)
        _state->setMessenger(qobject_cast<harlune::ui::SnackMessenger*>(host));
}

harlune::ui::UiExtras* localModeExtras(QQmlEngine& engine, const ModeController* modes, QObject* parent) {
    harlune::ui::UiExtras* extras = harlune::desk::desktopExtras(engine, parent);
    extras->pages.insert(QStringLiteral("settings"),
                         QVariant::fromValue<QObject*>(viewOf(engine, "SettingsWithMode.qml", extras)));
    if (extras->pairScreen) {
        delete extras->pairScreen;
        extras->pairScreen = viewOf(engine, "PairWithMode.qml", extras);
    }
    extras->pairMode = modes && modes->mode() == AppMode::pair;
    extras->brand = viewOf(engine, "LocalBrand.qml", extras);
    extras->productName = QStringLiteral("Brenvik");
    return extras;
}

} // namespace brenvik

#include "moc_local_mode_host.cpp"
