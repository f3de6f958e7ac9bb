#pragma once

#include "platform/process/child_process.h"
#include "platform/testing/run_task.h"

#include <QByteArray>
#include <QStringList>
#include <QTest>

#include <chrono>

namespace platform::testing {

// A program a test runs beside the code under test (a stand-in, sipp, a database server), its output on
// both channels kept for the test to wait on and to print when something fails. A peer still running at
// the end is asked to stop and killed after a short grace.
class ProgramPeer {
public:
    ProgramPeer() = default;
    ProgramPeer(const ProgramPeer&) = delete;
    ProgramPeer& operator=(const ProgramPeer&) = delete;
    ~ProgramPeer() {
        if (_child.running())
            runTask(_child.stop(std::chrono::seconds(1)), std::chrono::seconds(10));
    }

    void start(const QString& program, const QStringList& arguments) {
        _child.setOutputHandler([this](OutputChannel, const QByteArray& piece) { _output += piece; });
        ProcessCommand command;
        command.program = program;
        command.arguments = arguments;
        runTask(_child.start(command));
    }
    // Runs the event loop until the output holds `text`; false when it has not come by the time the
    // program ends or the time is up.
    bool waitFor(const QByteArray& text, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        (void)QTest::qWaitFor([&] { return _output.contains(text) || !_child.running(); },
                              int(timeout.count()));
        return _output.contains(text);
    }
    QCoro::Task<ProcessExit> waitForExit() { return _child.waitForExit(); }
    bool running() const { return _child.running(); }
    const QByteArray& output() const { return _output; }

private:
    ChildProcess _child;
    QByteArray _output;
};

} // namespace platform::testing
