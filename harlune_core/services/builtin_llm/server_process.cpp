/*
 * Launches llama-server as a child process, waits until it answers, restarts it after a crash and
 * stops it. start lets one launch run at a time; startBody replaces the old child, then
 * waitUntilHealthy polls the new one while watchExit waits for its end. These coroutines share the
 * engine's state, so after a wait they check that the engine still exists, that _stops has not
 * moved on, or that _process is still their child. A change that adds a co_await needs the same
 * checks after it.
 */
#include "harlune_core/services/builtin_llm/builtin_engine.h"
#include "platform/async/clock.h"
#include "platform/async/start_guarded.h"
#include "platform/process/child_process.h"

#include <QCoroSignal>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

#include <csignal>

namespace harlune {

namespace {

using namespace std::chrono_literals;

// With 500 ms between attempts this is at least 180 seconds of waiting, and up to about 15 minutes
// if each request runs into its 2 second timeout.
constexpr int kHealthAttempts = 360;
constexpr auto kHealthGap = 500ms;
constexpr auto kHealthTimeout = 2s;
constexpr auto kRestartDelay = 2s;
constexpr qint64 kExitWindowMs = 10 * 60 * 1000;
constexpr int kMaxRestarts = 3;
constexpr qint64 kRotateBytes = 5'000'000;

// The log of the last run is kept once as ".old" when it has grown large.
void rotateLog(const QString& path) {
    // A missing log has size 0 and ends here too.
    if (QFileInfo(path).size() <= kRotateBytes)
        return;
    const QString old = path + QStringLiteral(".old");
    // QFile::rename does not overwrite, so the previous ".old" has to go first.
    QFile::remove(old);
    QFile::rename(path, old);
}

} // namespace

// Released once when a start completes, for the starts queued behind it.
class BuiltinEngine::StartGate : public QObject {
    Q_OBJECT
signals:
    void opened();
};

qint64 BuiltinEngine::pid() const {
    return _process ? _process->pid() : 0;
}

void BuiltinEngine::writePidFile(qint64 pid) const {
    QFile file(pidFile());
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(QByteArray::number(pid));
}

// Only status 200 counts; another status, a refused connection or a timeout all give false, and no
// exception reaches the caller.
QCoro::Task<bool> BuiltinEngine::healthy() {
    platform::http::ClientRequest request;
    request.url = QUrl(baseUrl() + QStringLiteral("/health"));
    request.timeout = kHealthTimeout;
    try {
        const platform::http::ClientResponse response = co_await _client.send(request);
        co_return response.status == 200;
    } catch (...) {
        // Not listening yet, gone or slow: simply not healthy.
        co_return false;
    }
}

QCoro::Task<void> BuiltinEngine::start(QString modelPath, std::optional<Hardware> hardware, int calls,
                                       std::optional<double> params) {
    QPointer<BuiltinEngine> self(this);
    // Taken before queueing, so a stop() that comes while this start waits its turn makes it
    // return without launching.
    const int stops = _stops;
    // A loop, because several starts may wait on the same gate: the first to resume puts up its
    // own, and the others must wait again. The local copy keeps the gate alive during the wait.
    while (_pendingStart) {
        const std::shared_ptr<StartGate> ahead = _pendingStart;
        co_await qCoro(ahead.get(), &StartGate::opened);
        if (!self || _stops != stops)
            co_return;
    }
    const auto gate = std::make_shared<StartGate>();
    _pendingStart = gate;
    StartRequest request{std::move(modelPath), std::move(hardware), calls, params};
    std::exception_ptr failure;
    try {
        co_await startBody(std::move(request), stops);
    } catch (...) {
        // Kept rather than thrown at once, so that the gate opens after a failure too; otherwise
        // the queued starts and stop() would wait forever.
        failure = std::current_exception();
    }
    const bool ended = self && _pendingStart == gate;
    // Cleared before the signal: a waiter that still found this gate in place would wait for a
    // signal that has already been sent.
    if (ended)
        _pendingStart.reset();
    emit gate->opened();
    // self is tested again because code resumed by the signal may have destroyed the engine.
    if (ended && self)
        notifyListeners();
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<void> BuiltinEngine::startBody(StartRequest request, int stops) {
    QPointer<BuiltinEngine> self(this);
    const QFileInfo model(request.modelPath);
    const double modelGb = model.isFile() ? double(model.size()) / 1e9 : 4;
    const double usable = request.hardware ? usableMemoryGb(*request.hardware) : 8;
    const double params = request.params.value_or(modelGb * 1.7);
    const int size = contextFor(request.calls + 1, usable, modelGb, params);

    // A healthy server with the same model, calls and context size is kept, which makes a repeated
    // start cheap. Any difference leads to a full restart.
    if (_process && _run == EngineRun::running && _modelFile == request.modelPath &&
        _lines == request.calls && _contextSize == size) {
        const bool stillHealthy = co_await healthy();
        if (!self || stillHealthy || _stops != stops)
            co_return;
    }
    // After each wait: a stop meanwhile ends this start, which launches nothing.
    co_await stopServer();
    if (!self || _stops != stops)
        co_return;
    co_await killStray();
    if (!self || _stops != stops)
        co_return;

    _error.reset();
    const std::optional<QString> program = co_await findServer();
    if (!self || _stops != stops)
        co_return;
    if (!program) {
        _run = EngineRun::missing;
        _error = QStringLiteral("llama.cpp is not installed");
        notifyListeners();
        co_return;
    }
    // Remembered for the comparison the next start makes above.
    _modelFile = request.modelPath;
    _lines = request.calls;
    _contextSize = size;
    _run = EngineRun::starting;
    notifyListeners();
    // stopServer set this above. Left true, it would make watchExit take a crash of the new child
    // for a wanted stop and not restart it.
    _stopping = false;

    platform::ProcessCommand command;
    command.program = *program;
    command.arguments = serverArgs();
    command.workingDirectory = _dataDir;
    log(QStringLiteral("$ llama-server ") + command.arguments.join(u' '));

    rotateLog(logFile());
    // Shared by the output handler and watchExit, which closes it when the child ends; hence the
    // isOpen test before each write. The server runs even if the log cannot be opened.
    auto logCopy = std::make_shared<QFile>(logFile());
    if (!logCopy->open(QIODevice::Append | QIODevice::Unbuffered))
        log(QStringLiteral("The engine log file could not be opened: %1").arg(logCopy->errorString()));
    auto child = std::make_shared<platform::ChildProcess>();
    // Byte for byte, whatever the server prints.
    child->setOutputHandler([logCopy](platform::OutputChannel, const QByteArray& piece) {
        if (logCopy->isOpen())
            logCopy->write(piece);
    });
    try {
        co_await child->start(command);
    } catch (const platform::ProcessError& error) {
        // A start that cannot launch ends failed with the reason, not left "starting".
        if (!self)
            co_return;
        // No notification is needed here: start() sends one after this returns.
        _run = EngineRun::failed;
        _error = error.message();
        log(error.message());
        co_return;
    }
    if (!self)
        co_return;
    if (_stops != stops) {
        // The stop came while it launched and found nothing to end.
        co_await child->stop(_stopGrace);
        co_return;
    }
    // Must be set before the two coroutines below begin, as both give up when _process is not
    // their child.
    _process = child;
    writePidFile(child->pid());
    notifyListeners();
    // Runs on its own until the child ends.
    platform::startGuarded(this, watchExit(child, logCopy, request));
    // Awaited, so start() holds its gate until the server is up, has failed or was replaced.
    co_await waitUntilHealthy(child, request.calls, size);
}

QCoro::Task<void> BuiltinEngine::waitUntilHealthy(std::shared_ptr<platform::ChildProcess> child, int calls,
                                                  int size) {
    QPointer<BuiltinEngine> self(this);
    for (int attempt = 0; attempt < kHealthAttempts; ++attempt) {
        // The child may have ended or been replaced during the sleep, and again during the health
        // request, so both waits are followed by this test.
        if (_process != child)
            co_return;
        const bool up = co_await healthy();
        if (!self || _process != child)
            co_return;
        if (up) {
            _run = EngineRun::running;
            const QString name = QFileInfo(_modelFile.value_or(QString())).fileName();
            log(QStringLiteral("Running %1 for %2 call%3 at once (%4k each).")
                    .arg(name)
                    .arg(calls)
                    .arg(calls == 1 ? QString() : QStringLiteral("s"))
                    .arg(size / 1024));
            co_return;
        }
        co_await _sleep(kHealthGap);
        if (!self)
            co_return;
    }
    if (_process != child)
        co_return;
    // The child is left running: it may still come up, and the log file tells why it is slow.
    _run = EngineRun::failed;
    _error = QStringLiteral("The engine did not start in time.");
    notifyListeners();
}

QCoro::Task<void> BuiltinEngine::watchExit(std::shared_ptr<platform::ChildProcess> child,
                                           std::shared_ptr<QFile> log, StartRequest request) {
    QPointer<BuiltinEngine> self(this);
    const platform::ProcessExit exit = co_await child->waitForExit();
    // Closed even when the engine is gone or has moved on to another child.
    log->close();
    if (!self || _process != child)
        co_return;
    _process.reset();
    if (_stopping)
        co_return;
    // A signal counts as its negative number, as the exit status of a killed process reads.
    const int code = exit.signalled() ? -exit.signal : exit.code;
    // Reached only when the child ended unasked. A child killed by signal 9 is reported as "exit
    // -9".
    _run = EngineRun::failed;
    _error = QStringLiteral("The engine stopped (exit %1). See builtin-llm.log.").arg(code);
    this->log(*_error);

    const qint64 now = _clock->nowMs();
    _exits.push_back(now);
    // Only exits of the last ten minutes count. Crashes at minutes 0, 1, 2 and 3 give three
    // restarts and then none; at 0, 4, 8 and 11 the first has expired, so the fourth is restarted
    // too.
    std::erase_if(_exits, [now](qint64 at) { return now - at > kExitWindowMs; });
    if (int(_exits.size()) > kMaxRestarts)
        co_return;
    ++_restartsWaiting;
    co_await _sleep(kRestartDelay);
    if (!self)
        co_return;
    --_restartsWaiting;
    // During the delay another start may have brought up a child, or a stop may have been asked
    // for; either one cancels this restart.
    if (_process || _stopping) {
        notifyListeners();
        co_return;
    }
    try {
        co_await start(request.modelPath, request.hardware, request.calls, request.params);
    } catch (const std::exception& error) {
        if (self)
            this->log(QString::fromUtf8(error.what()));
    }
}

QCoro::Task<void> BuiltinEngine::stop() {
    QPointer<BuiltinEngine> self(this);
    // Raised before the first wait, so starts already under way see it when they resume. startBody
    // calls stopServer directly, which leaves the count alone and so does not cancel its own
    // start.
    ++_stops;
    co_await stopServer();
    if (!self)
        co_return;
    // A start under way ends at its next step; waiting for it leaves none of its work suspended.
    while (_pendingStart) {
        const std::shared_ptr<StartGate> ahead = _pendingStart;
        co_await qCoro(ahead.get(), &StartGate::opened);
        if (!self)
            co_return;
    }
}

QCoro::Task<void> BuiltinEngine::stopServer() {
    QPointer<BuiltinEngine> self(this);
    _stopping = true;
    // Taken out of _process before the wait, so watchExit no longer finds its child there and
    // neither reports a failure nor restarts it.
    const std::shared_ptr<platform::ChildProcess> child = std::move(_process);
    _process.reset();
    if (child && child->running())
        co_await child->stop(_stopGrace);
    if (!self)
        co_return;
    QFile::remove(pidFile());
    // missing is kept, since stopping does not make llama.cpp installed.
    if (_run != EngineRun::missing)
        _run = EngineRun::stopped;
    notifyListeners();
}

// The variant without waiting: it sends SIGTERM and returns while the child may still be shutting
// down, and it leaves _run unchanged and the listeners untold.
void BuiltinEngine::killNow() {
    _stopping = true;
    const std::shared_ptr<platform::ChildProcess> child = std::move(_process);
    _process.reset();
    if (child && child->running())
        child->sendSignal(SIGTERM);
    QFile::remove(pidFile());
}

} // namespace harlune

#include "server_process.moc"
