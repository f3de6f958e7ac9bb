#pragma once

#include <QCoreApplication>
#include <QCoroTask>

namespace harlune::voice {

// A program's main task: runs it and ends the application with the exit code it gives.
template <typename Program>
QCoro::Task<void> runThenExit(Program& program) {
    auto running = program.run();
    const int code = co_await std::move(running);
    QCoreApplication::exit(code);
}

} // namespace harlune::voice
