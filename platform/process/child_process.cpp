#include "platform/process/child_process.h"

#include "platform/async/wakeup.h"
#include "platform/process/process_setup.h"

#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTimer>

#include <csignal>
#include <vector>

namespace platform {

namespace detail {

// How the child ended, and the waits to wake once that is known or the object is gone.
struct ExitNotice {
    std::optional<ProcessExit> exit;
    bool objectGone = false;
    std::vector<Wakeup*> waits;

    // Each wait resumes on a later turn of the event loop, never inside the code that ended the child.
    void settle() {
        for (Wakeup* wait : waits)
            wait->wake();
    }
};

} // namespace detail

namespace {

ProcessExit exitFrom(int code, bool crashed) {
    ProcessExit exit;
    // On a crash exit QProcess reports the number of the signal that ended the child as its code.
    if (crashed)
        exit.signal = code;
    else
        exit.code = code;
    return exit;
}

// Free coroutines holding the notice rather than the object, so that they may resume after the object
// deleted itself (a signal-based wait would be dropped with the object's pending events).
QCoro::Task<std::optional<ProcessExit>> exitWithin(std::shared_ptr<detail::ExitNotice> notice,
                                                   std::optional<std::chrono::milliseconds> timeout) {
    Wakeup wakeup;
    notice->waits.push_back(&wakeup);
    const auto leave = qScopeGuard([&] { std::erase(notice->waits, &wakeup); });
    bool timedOut = false;
    QTimer timer;
    if (timeout) {
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &wakeup, [&] {
            timedOut = true;
            wakeup.wake();
        });
        timer.start(*timeout);
    }
    while (!notice->exit && !notice->objectGone && !timedOut)
        co_await wakeup.wait();
    if (!notice->exit && notice->objectGone)
        throw ProcessError(QStringLiteral("No program was started."));
    co_return notice->exit;
}

QCoro::Task<ProcessExit> exitOf(std::shared_ptr<detail::ExitNotice> notice) {
    co_return *co_await exitWithin(std::move(notice), std::nullopt);
}

} // namespace

ChildProcess::ChildProcess(QObject* parent)
    : QObject(parent)
    , _ended(std::make_shared<detail::ExitNotice>()) {}

ChildProcess::~ChildProcess() {
    if (_process) {
        _process->disconnect(this);
        if (_process->state() != QProcess::NotRunning) {
            // The group too: what a shell started would otherwise live on.
            if (_ownGroup)
                sendSignal(SIGKILL);
            _process->kill();
            const bool reaped = _process->waitForFinished(5000);
            if (!_ended->exit)
                _ended->exit =
                    reaped ? exitFrom(_process->exitCode(), _process->exitStatus() == QProcess::CrashExit)
                           : ProcessExit{0, SIGKILL};
        }
    }
    _ended->objectGone = true;
    _ended->settle();
}

QCoro::Task<void> ChildProcess::start(ProcessCommand command) {
    if (_process)
        throw ProcessError(QStringLiteral("The program \"%1\" was already started.").arg(_name));
    const QString name = QFileInfo(command.program).fileName();
    _name = name;
    _ownGroup = command.ownProcessGroup;
    _process = std::make_unique<QProcess>();
    QProcess* process = _process.get();
    detail::configureChild(*process, command);

    // Also woken when this object goes meanwhile: its process goes with it and never says it started.
    const std::shared_ptr<detail::ExitNotice> notice = _ended;
    Wakeup settled;
    notice->waits.push_back(&settled);
    const auto leave = qScopeGuard([&] { std::erase(notice->waits, &settled); });
    bool failedToStart = false;
    connect(process, &QProcess::readyReadStandardOutput, this,
            [this] { drain(OutputChannel::standardOutput); });
    connect(process, &QProcess::readyReadStandardError, this,
            [this] { drain(OutputChannel::standardError); });
    connect(process, &QProcess::finished, this,
            [this](int code, QProcess::ExitStatus status) { finish(code, status == QProcess::CrashExit); });
    connect(process, &QProcess::started, &settled, [&settled] { settled.wake(); });
    connect(process, &QProcess::errorOccurred, &settled,
            [&settled, &failedToStart](QProcess::ProcessError error) {
                if (error == QProcess::FailedToStart) {
                    failedToStart = true;
                    settled.wake();
                }
            });
    process->start(QIODevice::ReadWrite);
    while (!notice->objectGone && !failedToStart && process->state() == QProcess::Starting)
        co_await settled.wait();
    if (notice->objectGone)
        throw ProcessError(QStringLiteral("The program \"%1\" was stopped before it started.").arg(name));
    if (failedToStart || (process->state() == QProcess::NotRunning && !_ended->exit)) {
        const QString reason = process->errorString();
        _process.reset();
        throw ProcessError(QStringLiteral("The program \"%1\" could not be started: %2").arg(_name, reason));
    }
    if (!_keepInput)
        process->closeWriteChannel();
}

void ChildProcess::closeInput() {
    if (_process)
        _process->closeWriteChannel();
}

bool ChildProcess::writeInput(const QByteArray& bytes) {
    if (!_keepInput || !running())
        return false;
    return _process->write(bytes) == bytes.size();
}

bool ChildProcess::running() const {
    return _process && _process->state() == QProcess::Running && !_ended->exit;
}

const std::optional<ProcessExit>& ChildProcess::exit() const {
    return _ended->exit;
}

qint64 ChildProcess::pid() const {
    return running() ? _process->processId() : 0;
}

QCoro::Task<ProcessExit> ChildProcess::waitForExit() {
    return exitOf(_ended);
}

QCoro::Task<std::optional<ProcessExit>> ChildProcess::waitForExit(std::chrono::milliseconds timeout) {
    return exitWithin(_ended, timeout);
}

bool ChildProcess::sendSignal(int signal) {
    const qint64 id = pid();
    // A pid below 2 would address a process group or init, never our child.
    if (id < 2)
        return false;
    // While the leader runs, its group id is its own process id and cannot belong to anyone else.
    if (_ownGroup && ::kill(-pid_t(id), signal) == 0)
        return true;
    return ::kill(pid_t(id), signal) == 0;
}

QCoro::Task<ProcessExit> ChildProcess::stop(std::chrono::milliseconds grace) {
    if (!_ended->exit && sendSignal(SIGTERM)) {
        std::optional<ProcessExit> ended = co_await waitForExit(grace);
        if (ended)
            co_return *ended;
        sendSignal(SIGKILL);
    }
    if (!_process)
        throw ProcessError(QStringLiteral("No program was started."));
    co_return co_await waitForExit();
}

void ChildProcess::drain(OutputChannel channel) {
    if (!_process)
        return;
    _process->setReadChannel(channel == OutputChannel::standardOutput ? QProcess::StandardOutput
                                                                      : QProcess::StandardError);
    const QByteArray piece = _process->readAll();
    if (!piece.isEmpty() && _onOutput)
        _onOutput(channel, piece);
}

void ChildProcess::finish(int code, bool crashed) {
    drain(OutputChannel::standardOutput);
    drain(OutputChannel::standardError);
    _ended->exit = exitFrom(code, crashed);
    _ended->settle();
    // Last: a listener may delete this object.
    emit exited();
}

} // namespace platform

#include "moc_child_process.cpp"
