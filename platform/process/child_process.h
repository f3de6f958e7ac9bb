#pragma once

#include "platform/process/process_command.h"

#include <QCoroTask>
#include <QObject>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QProcess;

namespace platform {

namespace detail {
struct ExitNotice;
} // namespace detail

// One child process on the event loop. Its output is handed to the output handler piece by piece as it
// arrives and is not kept here, so a chatty or endless program costs no memory beyond one piece. Its
// standard input is closed at start unless keepInputOpen() asked otherwise.
//
//     ChildProcess child;
//     child.setOutputHandler([&](OutputChannel, const QByteArray& piece) { log(piece); });
//     co_await child.start(command);
//     ProcessExit exit = co_await child.waitForExit();
//
// Destroying a running child kills it (SIGKILL) and reaps it. Waits under way outlive the object: they
// complete with the exit (or fail when it was never started), so an object may delete itself once ended.
class ChildProcess : public QObject {
    Q_OBJECT
public:
    using OutputHandler = std::function<void(OutputChannel, const QByteArray&)>;

    explicit ChildProcess(QObject* parent = nullptr);
    ~ChildProcess() override;

    // Set before start(); without one the output is read and dropped.
    void setOutputHandler(OutputHandler handler) { _onOutput = std::move(handler); }
    // Set before start() for a program that reads requests on its standard input (see writeInput()).
    void keepInputOpen() { _keepInput = true; }
    // Queues bytes for the running child's standard input; false when the child is not running or its
    // input was not kept open.
    bool writeInput(const QByteArray& bytes);
    // Closes the kept-open standard input once what was queued is written, so a program that reads its
    // input to the end can go on.
    void closeInput();

    // Completes once the program runs; ProcessError when it cannot be started. One start per object.
    QCoro::Task<void> start(ProcessCommand command);

    bool running() const;
    // The child's process id while it runs, else 0.
    qint64 pid() const;
    // How it ended, once it has.
    const std::optional<ProcessExit>& exit() const;

    // Completes when the child has ended (at once when it already has). ProcessError when the object is
    // destroyed before the child was started.
    QCoro::Task<ProcessExit> waitForExit();
    // Same, but gives up after `timeout` (nullopt; the child keeps running).
    QCoro::Task<std::optional<ProcessExit>> waitForExit(std::chrono::milliseconds timeout);

    // Sends a signal to the running child (and to its process group when it was started as the leader of
    // one); false when it is not running.
    bool sendSignal(int signal);
    // SIGTERM, then SIGKILL when it has not ended after `grace`; completes once it has ended.
    QCoro::Task<ProcessExit> stop(std::chrono::milliseconds grace = std::chrono::seconds(5));

signals:
    // The child ended on its own or by a signal; not emitted when destroying the object kills it.
    void exited();

private:
    void drain(OutputChannel channel);
    void finish(int code, bool crashed);

    std::unique_ptr<QProcess> _process;
    OutputHandler _onOutput;
    QString _name;
    // Shared with the waits under way, which may outlive this object.
    std::shared_ptr<detail::ExitNotice> _ended;
    bool _keepInput = false;
    bool _ownGroup = false;
};

} // namespace platform
