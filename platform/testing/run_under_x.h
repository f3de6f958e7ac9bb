#pragma once

#include <QProcessEnvironment>
#include <QString>

#include <chrono>

namespace platform::testing {

// For tests that need a real X display (web views, a desktop window): the test runs this program again,
// with only itself selected, on a private Xvfb display. Both the display server and the run are this
// program's own children and end with it however it ends, so a crashed or killed test leaves no X server
// behind (xvfb-run's server outlives a killed wrapper).

// True inside such a run.
bool runningUnderX();

// The system's environment with the browser engine set up for tests: web views on, no sandbox (it does not
// run as root; the tests only show pages of their own) and nothing leaving the machine.
QProcessEnvironment webEngineEnvironment();

// Runs the test `gtestFilter` under its own display with `environment` (the system's, plus what the test
// needs) and expects it to pass, showing its output when it does not.
void expectPassesUnderX(const QString& gtestFilter, QProcessEnvironment environment,
                        std::chrono::milliseconds timeout);

} // namespace platform::testing
