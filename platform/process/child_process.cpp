#include "platform/process/child_process.h"

#include "platform/async/wakeup.h"
#include "platform/process/process_setup.h"

#include <QCoroSignal>
#include <QFileInfo>
#include <QProcess>

#include <csignal>

namespace platform {

ChildProcess::ChildProcess(QObject* parent)
    : QObject(parent) {}

ChildProcess::~ChildProcess() {
    if (!_process)
        return;
    _process->disconnect(this);
    if (_process->state() != QProcess::NotRunning) {
        // The group too: what a shell started would otherwise live on.
        if (_ownGroup)
            sendSignal(SIGKILL);
        _process->kill();
        _process->waitForFinished(5000);
    }
}

QCoro::Task<void> ChildProcess::start(ProcessCommand command) {
    if (_process)
        throw ProcessError(QStringLiteral("The program \"%1\" was already started.").arg(_name));
    _name = QFileInfo(command.program).fileName();
    _ownGroup = command.ownProcessGroup;
    _process = std::make_unique<QProcess>();
    QProcess* process = _process.get();
    detail::configureProcess(*process, command);

    Wakeup settled;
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
    while (!failedToStart && process->state() == QProcess::Starting)
        co_await settled.wait();
    if (failedToStart || (process->state() == QProcess::NotRunning && !_exit)) {
        const QString reason = process->errorString();
        _process.reset();
        throw ProcessError(QStringLiteral("The program \"%1\" could not be started: %2").arg(_name, reason));
    }
    if (!_keepInput)
        process->closeWriteChannel();
}

bool ChildProcess::writeInput(const QByteArray& bytes) {
    if (!_keepInput || !running())
        return false;
    return _process->write(bytes) == bytes.size();
}

bool ChildProcess::running() const {
    return _process && _process->state() == QProcess::Running && !_exit;
}

qint64 ChildProcess::pid() const {
    return running() ? _process->processId() : 0;
}

QCoro::Task<ProcessExit> ChildProcess::waitForExit() {
    if (!_exit)
        co_await qCoro(this, &ChildProcess::exited);
    co_return *_exit;
}

QCoro::Task<std::optional<ProcessExit>> ChildProcess::waitForExit(std::chrono::milliseconds timeout) {
    if (!_exit)
        co_await qCoro(this, &ChildProcess::exited, timeout);
    co_return _exit;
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
    if (!_exit && sendSignal(SIGTERM)) {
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
    ProcessExit exit;
    // On a crash exit QProcess reports the number of the signal that ended the child as its code.
    if (crashed)
        exit.signal = code;
    else
        exit.code = code;
    _exit = exit;
    emit exited();
}

} // namespace platform
