/*
 * Owns the engine and its apps for the desktop and takes them from start-up to exit. The
 * constructor makes the engine with hooks that lead back into this object; start() then brings up
 * the engine, makes and initialises the apps, and attaches both. A failed start is kept as text
 * for the loading page until retry() clears it. start() checks a QPointer after its waits, while
 * takeScreenshot() and exitSteps() work from their own copies. Db::supportDir is shared by the
 * whole process: it is replaced here and put back by the destructor.
 */
#include "harlune/state/app_state.h"

#include "harlune/state/approval_requests.h"
#include "harlune/state/screenshot_error.h"
#include "harlune_apps/engine_apps/engine_apps.h"
#include "harlune_core/data/db.h"
#include "harlune_engine/engine/app_engine.h"
#include "harlune_engine/host/local_api_host.h"
#include "platform/async/start_guarded.h"
#include "platform/desktop/system_desktop_commands.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QStandardPaths>

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <utility>

namespace harlune::desk {

namespace {

Q_LOGGING_CATEGORY(lcDesk, "harlune.desk")

// Holds the commands in its frame: a link may still be opening when the engine that asked is gone.
QCoro::Task<void> openThrough(std::shared_ptr<platform::DesktopCommands> commands, QString link) {
    auto opening = commands->open(std::move(link));
    co_await std::move(opening);
}

// Anything at the path, a dangling or folder link included, is removed; false when something stays.
bool removeEntry(const QString& path) {
    const QFileInfo entry(path);
    // exists() follows links and is false for a dangling one, so isSymLink() is asked as well.
    // Removing a link takes away the link and leaves its target.
    if (!entry.exists() && !entry.isSymLink())
        return true;
    return QFile::remove(path);
}

QString dataFolderOf(const QString& given) {
    if (!given.isEmpty())
        return QDir(given).absolutePath();
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

} // namespace

AppState::AppState(AppStateOptions options, QObject* parent)
    : EngineModel(parent)
    , _options(std::move(options))
    , _dataDir(dataFolderOf(_options.dataDir))
    , _previousSupportDir(Db::supportDir)
    , _commands(_options.commands ? _options.commands : platform::systemDesktopCommands()) {
    // The engine's database and files live in the desktop's per-user data folder.
    const QString folder = _dataDir;
    // Set before the engine is made, so the engine can find its folder from the first moment. The
    // path is captured by value and does not depend on this object.
    Db::supportDir = [folder] { return folder; };

    // The hooks below may be called after this object is gone; the pointer is then null and they
    // do nothing or answer no.
    QPointer<AppState> self(this);
    // The engine options are moved out and are spent from here on; the rest of _options is still
    // read later.
    EngineOptions engine = std::move(_options.engine);
    engine.makeHost = LocalApiHost::make;
    // The engine wants the hooks before its apps exist: they read the manager at each call.
    engine.callerApps = callerAppsThrough([this] { return _apps.get(); });
    engine.toast = [self](QString text) {
        if (self)
            self->toast(text);
    };
    engine.watchExit = [self](std::function<QCoro::Task<void>()> shutdown) {
        if (self)
            self->watchExit(std::move(shutdown));
    };
    engine.openExternal = [commands = _commands](QString link) {
        return openThrough(commands, std::move(link));
    };
    // A companion answers the main computer's tool questions here.
    engine.approveRemotely = [self](Json request) -> QCoro::Task<bool> {
        if (!self)
            co_return false;
        const bool allowed = co_await self->approveRemotely(std::move(request));
        co_return allowed;
    };
    // The capture copies the caller's handler before the hook is replaced, so a failure is logged
    // first and then still reaches that handler.
    engine.uncaughtError = [given = engine.uncaughtError](std::exception_ptr error) {
        qCWarning(lcDesk) << "Unhandled failure:" << platform::failureMessage(error);
        if (given)
            given(error);
    };
    _engine = _options.makeEngine ? _options.makeEngine(std::move(engine))
                                  : std::make_unique<AppEngine>(std::move(engine));
}

AppState::~AppState() {
    // The order matters: listeners let go first, then the scenario runs, which hold references to
    // the engine and the apps, then the apps, which were made over the engine, and the engine
    // last.
    detach();
    _scenarioRuns.reset();
    _apps.reset();
    if (_engine) {
        _engine->dispose();
        _engine.reset();
    }
    // Put back only once the engine is gone, as it may need the folder until then. Two states
    // alive together must be destroyed in reverse order, or the wrong function is restored.
    Db::supportDir = _previousSupportDir;
}

// ---- start-up ----

QCoro::Task<void> AppState::start() {
    // A second call while starting, or once started, completes at once without waiting for the
    // first.
    if (_starting || attached())
        co_return;
    QPointer<AppState> self(this);
    _starting = true;
    _startError.reset();
    std::exception_ptr failure;
    try {
        auto steps = startSteps();
        co_await std::move(steps);
    } catch (...) {
        // Kept for later because the members may be touched only after the check that this object
        // still exists.
        failure = std::current_exception();
    }
    if (!self) {
        if (failure)
            std::rethrow_exception(failure);
        co_return;
    }
    // Cleared before the listeners hear of the failure: retry() does nothing while this is set, so
    // a retry made from a listener would be lost.
    _starting = false;
    if (!failure)
        co_return;
    // The loading page shows why, with a retry.
    _startError = platform::failureMessage(failure);
    qCWarning(lcDesk) << "Start-up failed:" << *_startError;
    notifyListeners();
    // The caller gets the failure too; launch() passes an empty handler because it has been logged
    // by then.
    std::rethrow_exception(failure);
}

QCoro::Task<void> AppState::startSteps() {
    QPointer<AppState> self(this);
    // Set only after the engine came up, so a retry after a failure in the apps does not start the
    // engine twice.
    if (!_engineStarted) {
        auto starting = _engine->startEngine();
        co_await std::move(starting);
        if (!self)
            co_return;
        _engineStarted = true;
    }
    // The ports have to be in place before init(), which is why they are set on the new manager
    // first.
    if (!_apps) {
        std::unique_ptr<AppsManager> apps = makeEngineApps(*_engine);
        if (_options.appPorts)
            apps->ports = *_options.appPorts;
        _apps = std::move(apps);
    }
    try {
        auto init = _apps->init();
        co_await std::move(init);
    } catch (...) {
        // A retry makes the apps afresh.
        if (self)
            _apps.reset();
        throw;
    }
    if (!self)
        co_return;
    // Last of all: attached() is what the test bench and start() itself go by, so it must not hold
    // for half a start.
    attach(*_engine, *_apps);
}

void AppState::launch() {
    try {
        // start() logs a failure and keeps it for the loading page.
        platform::startGuarded(this, start(), [](std::exception_ptr) {});
    } catch (const std::exception& error) {
        qCWarning(lcDesk) << "Start-up failed:" << error.what();
    }
}

void AppState::retry() {
    try {
        // Does something only after a failed start. Clearing the error and notifying first takes
        // the message off the page before the new attempt.
        if (_starting || !_startError)
            return;
        _startError.reset();
        notifyListeners();
        launch();
    } catch (const std::exception& error) {
        qCWarning(lcDesk) << "Retrying the start failed:" << error.what();
    }
}

// ---- messages and dialogs ----

QCoro::Task<bool> AppState::approveRemotely(Json request) {
    ApprovalRequests* host = approvalHost();
    // With nobody to ask, the answer is no.
    if (!host)
        co_return false;
    auto asking = host->ask(approvalTitle(request), approvalText(request));
    const bool allow = co_await std::move(asking);
    co_return allow;
}

void AppState::addApprovalHost(ApprovalRequests* host) {
    // Taking the host out first avoids a duplicate and moves it to the end: with A and B known,
    // adding A again gives B, A.
    removeApprovalHost(host);
    _approvalHosts.emplace_back(host);
}

void AppState::removeApprovalHost(ApprovalRequests* host) {
    // Hosts that were deleted without being removed are cleared out here too.
    std::erase_if(_approvalHosts, [host](const QPointer<ApprovalRequests>& known) {
        return known.isNull() || known.data() == host;
    });
}

ApprovalRequests* AppState::approvalHost() const {
    // Searched from the newest back, skipping deleted ones: with A and B placed, B is asked, and A
    // once B is gone.
    for (auto it = _approvalHosts.rbegin(); it != _approvalHosts.rend(); ++it) {
        if (*it)
            return it->data();
    }
    return nullptr;
}

// ---- the desktop's commands ----

QCoro::Task<std::optional<QByteArray>> AppState::takeScreenshot() {
    const QString path =
        QDir(QDir::tempPath())
            .filePath(QStringLiteral("harlune-shot-%1.png").arg(QDateTime::currentMSecsSinceEpoch()));
    // The frame keeps its own share of the commands, and nothing after the wait uses a member, so
    // the capture can finish after this object is gone.
    const std::shared_ptr<platform::DesktopCommands> commands = _commands;
    try {
        auto capture = commands->captureRegion(path);
        co_await std::move(capture);
    } catch (...) {
        // A capture that failed may still have left part of a picture behind.
        removeEntry(path);
        throw;
    }
    const QFileInfo entry(path);
    // A cancelled selection writes nothing.
    if (!entry.exists() && !entry.isSymLink())
        co_return std::nullopt;
    QByteArray bytes;
    QString readError;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // A read failure is noted and not thrown yet, so that the file is removed first.
        readError = file.errorString();
    } else {
        bytes = file.readAll();
        if (file.error() != QFileDevice::NoError)
            readError = file.errorString();
        file.close();
    }
    // Removed whether or not it could be read: screenshots may show private things.
    const bool removed = removeEntry(path);
    // The read error wins when both went wrong. If only the removal failed, the bytes are not
    // returned either.
    if (!readError.isEmpty())
        throw ScreenshotError(QStringLiteral("Couldn't read the screenshot: %1.").arg(readError));
    if (!removed)
        throw ScreenshotError(QStringLiteral("Couldn't delete the screenshot file %1.").arg(path));
    co_return bytes;
}

bool AppState::canPlayRecording(const std::optional<QString>& path) {
    if (!path || path->isEmpty())
        return false;
    return QFileInfo(*path).isFile();
}

QCoro::Task<void> AppState::openDataFolder() {
    const QString folder = Db::ensureSupportDir();
    const std::shared_ptr<platform::DesktopCommands> commands = _commands;
    auto opening = commands->open(folder);
    co_await std::move(opening);
}

// ---- exit ----

void AppState::watchExit(std::function<QCoro::Task<void>()> shutdown) {
    if (shutdown)
        _beforeExit.push_back(std::move(shutdown));
}

void AppState::requestExit() {
    try {
        if (_exiting)
            return;
        // Set before the work begins: a QCoro task runs at once up to its first wait, so a
        // shutdown could ask for the exit again.
        _exiting = true;
        platform::startGuarded(this, exitSteps());
    } catch (const std::exception& error) {
        qCWarning(lcDesk) << "Exiting failed:" << error.what();
    }
}

QCoro::Task<void> AppState::exitSteps() {
    // Copied because a shutdown may register another while this loop waits, which would invalidate
    // the iteration. One registered that late is not run.
    const std::vector<std::function<QCoro::Task<void>()>> shutdowns = _beforeExit;
    std::function<void(int)> quit = _options.quit;
    if (!quit)
        quit = [](int code) { QCoreApplication::exit(code); };
    for (const std::function<QCoro::Task<void>()>& shutdown : shutdowns) {
        // A failed shutdown does not keep the application open.
        try {
            auto stopping = shutdown();
            // Each shutdown is waited for before the next begins, so they end in the order they
            // were registered.
            co_await std::move(stopping);
        } catch (...) {
            qCWarning(lcDesk) << "Shutdown before exit failed:"
                              << platform::failureMessage(std::current_exception());
        }
    }
    quit(0);
}

// ---- the test bench ----

harlune::ScenarioRuns& AppState::scenarioRuns() {
    if (!_apps || !attached())
        throw std::logic_error("The test bench is used before the desktop state started.");
    // Made once with the options of that moment; options set later do not reach it.
    if (!_scenarioRuns)
        _scenarioRuns = std::make_unique<harlune::ScenarioRuns>(*_engine, *_apps, _scenarioRunsOptions);
    return *_scenarioRuns;
}

QCoro::Task<void> AppState::runScenarios(harlune::ScenarioPick pick, QString app, int parallel) {
    // Inside a coroutine the error of scenarioRuns() reaches the caller when the task is awaited,
    // not at the call.
    auto running = scenarioRuns().runScenarios(pick, std::move(app), parallel);
    co_await std::move(running);
}

void AppState::stopScenarios() {
    // Does not create the runs just to stop them: before the first use this does nothing, even
    // when the state has not started.
    if (_scenarioRuns)
        _scenarioRuns->stopScenarios();
}

QCoro::Task<Json> AppState::testCall(QStringList facts, QString goal, QString number,
                                     harlune::DeskTestCall::LineFn onLine,
                                     harlune::DeskTestCall::StopFn stopped) {
    if (!attached())
        throw std::logic_error("A test call is placed before the desktop state started.");
    // The call object lives in the coroutine's frame, so it lasts until the conversation is over.
    // It refers to the engine, which must outlive it.
    harlune::DeskTestCall call(*_engine);
    auto calling = call.testCall(std::move(facts), std::move(goal), std::move(number), std::move(onLine),
                                 std::move(stopped));
    Json conversation = co_await std::move(calling);
    co_return conversation;
}

QString AppState::scenarioNote() const {
    return _engine->scenarioStatus();
}

QString AppState::testRunsFolder() const {
    // The engine's database is asked for only once attached; callers get an empty string before
    // that and must not use it as a path.
    if (!attached())
        return {};
    return harlune::ScenarioRuns::runsFolder(_engine->db().path());
}

} // namespace harlune::desk

#include "moc_app_state.cpp"
