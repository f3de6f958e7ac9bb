// The private embedding server: start or adopt, health check and restart, stop, and its stray runners.
#include "harlune_core/services/knowledge/embedder.h"
#include "harlune_core/services/knowledge/stray_runners.h"
#include "platform/http/http_client.h"
#include "platform/process/child_process.h"

#include <QCoroTimer>
#include <QLoggingCategory>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <csignal>

Q_LOGGING_CATEGORY(lcEmbedServer, "harlune.core.knowledge")

namespace harlune {

QString EmbedderSettings::privateHost() const {
    const QUrl url(privateUrl);
    return QStringLiteral("%1:%2").arg(url.host()).arg(url.port(11435));
}

QString Embedder::embedUrl() const {
    return _embedBase.isNull() ? _settings.ollamaUrl : _embedBase;
}

qint64 Embedder::serverPid() const {
    return _process ? _process->pid() : 0;
}

// Only status 200 counts as answering; a refused connection or a time-out reads as false.
// Cancellation is passed on instead, because a false would make startEmbedder launch a process and
// checkEmbedder restart one while the owner is stopping.
QCoro::Task<bool> Embedder::up(std::chrono::milliseconds timeout) {
    platform::http::ClientRequest request;
    request.url = QUrl(_settings.privateUrl + QStringLiteral("/api/version"));
    request.timeout = timeout;
    request.cancel = _work.cancelSource();
    try {
        const platform::http::ClientResponse response = co_await _http->send(request);
        co_return response.status == 200;
    } catch (const platform::CancelledError&) {
        throw;
    } catch (const std::exception&) {
        co_return false;
    }
}

QPointer<platform::ChildProcess> Embedder::retire(std::unique_ptr<platform::ChildProcess> process) {
    if (!process)
        return nullptr;
    platform::ChildProcess* ending = process.release();
    // From here the Qt parent owns the process, so it is deleted with the embedder if that goes
    // first.
    ending->setParent(this);
    ending->sendSignal(SIGTERM);
    // A process that has already ended would not announce its exit later, so it is disposed of
    // here and the caller gets null, meaning there is nothing to wait for.
    if (!ending->running()) {
        ending->deleteLater();
        return nullptr;
    }
    connect(ending, &platform::ChildProcess::exited, ending, &QObject::deleteLater);
    // Deleting a child that still runs kills it.
    QTimer::singleShot(_settings.stopGrace, ending, &QObject::deleteLater);
    return ending;
}

QCoro::Task<> Embedder::retireAndWait(std::unique_ptr<platform::ChildProcess> process) {
    // The successor listens on the same port: it can only start once this one has let go of it. The wait
    // ends with the process object too, which is deleted at the latest after the grace (killing it).
    QPointer<platform::ChildProcess> ending = retire(std::move(process));
    if (ending)
        co_await ending->waitForExit();
}

QCoro::Task<> Embedder::startEmbedder(std::optional<QString> ollamaPath) {
    // The embedder can be destroyed during any wait below. Locals live on in the coroutine, but
    // members do not, so self is tested after each wait before a member is touched.
    QPointer<Embedder> self(this);
    // Kept for checkEmbedder, which restarts with the same program.
    _ollamaPath = ollamaPath;
    killStrayRunners();
    // If a server already answers, no process is created. With _process empty, checkEmbedder and
    // stopEmbedder return at once, which is what leaves an adopted server alone.
    bool answering = co_await up(_settings.upTimeout);
    if (!self)
        co_return;
    if (!answering) {
        if (!ollamaPath)
            co_return;
        co_await retireAndWait(std::move(_process));
        if (!self)
            co_return;
        platform::ProcessCommand serve;
        serve.program = *ollamaPath;
        serve.arguments = QStringList{QStringLiteral("serve")};
        serve.environment.insert(QStringLiteral("OLLAMA_HOST"), _settings.privateHost());
        serve.environment.insert(QStringLiteral("OLLAMA_NUM_PARALLEL"), QStringLiteral("1"));
        serve.environment.insert(QStringLiteral("OLLAMA_MAX_LOADED_MODELS"), QStringLiteral("1"));
        serve.environment.insert(QStringLiteral("OLLAMA_KEEP_ALIVE"), QStringLiteral("60m"));
        // The process stays in a local until it has started and the embedder is known to be alive;
        // on the early returns it is destroyed here and _process stays empty.
        auto process = std::make_unique<platform::ChildProcess>();
        try {
            co_await process->start(serve);
        } catch (const std::exception& error) {
            qCWarning(lcEmbedServer) << "The embedding server could not be started:" << error.what();
            co_return;
        }
        if (!self)
            co_return;
        _process = std::move(process);
        // With the defaults, 20 probes each followed by a 500 ms pause give a server that refuses
        // quickly about 10 seconds to come up; probes that run into their 2 second limit stretch
        // this to about 50.
        for (int poll = 0; poll < _settings.startPolls && !answering; ++poll) {
            answering = co_await up(_settings.upTimeout);
            if (!self)
                co_return;
            if (!answering) {
                QTimer pause;
                pause.setSingleShot(true);
                pause.start(_settings.startPoll);
                co_await pause;
                if (!self)
                    co_return;
            }
        }
        // The loop ends with a pause, so one last probe catches a server that came up during it.
        if (!answering) {
            answering = co_await up(_settings.upTimeout);
            if (!self)
                co_return;
        }
    }
    if (answering)
        _embedBase = _settings.privateUrl;
    else
        qCWarning(lcEmbedServer) << "The embedding server did not answer after it was started.";
}

QCoro::Task<> Embedder::checkEmbedder() {
    QPointer<Embedder> self(this);
    if (!_process || _restarting)
        co_return;
    const bool answering = co_await up(_settings.healthTimeout);
    // Another check may have restarted it meanwhile, or the owner stopped it.
    if (!self || !_process || _restarting)
        co_return;
    // The counter grows only when the server answers: the first two such time-outs bring it to 1
    // and 2 and return, the third reaches 3 and restarts. A silent server skips the count and is
    // restarted at once.
    if (answering && ++_timeoutChecks < 3)
        co_return;
    _restarting = true;
    _timeoutChecks = 0;
    qCInfo(lcEmbedServer) << "Restarting the embedding server.";
    // The runners are found by their parent's id, so this has to come before the process is
    // retired and _process is emptied.
    if (const qint64 pid = _process->pid(); pid > 0)
        killStrayRunners(pid);
    _embedBase = QString();
    try {
        co_await retireAndWait(std::move(_process));
        if (!self)
            co_return;
        co_await startEmbedder(_ollamaPath);
    } catch (...) {
        if (self)
            _restarting = false;
        // The flag is cleared on failure too; left set, it would make every later check return at
        // once.
        throw;
    }
    if (self)
        _restarting = false;
}

void Embedder::killStrayRunners(std::optional<qint64> parentPid) {
    try {
        endStrayRunners(parentPid, _settings.privateHost());
    } catch (const std::exception& error) {
        qCWarning(lcEmbedServer) << "Ending stray model runners failed:" << error.what();
    }
}

void Embedder::stopEmbedder() {
    if (!_process)
        return;
    if (const qint64 pid = _process->pid(); pid > 0)
        killStrayRunners(pid);
    retire(std::move(_process));
}

} // namespace harlune
