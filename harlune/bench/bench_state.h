#pragma once

#include "harlune/state/app_state.h"
#include "harlune/testing/quiet_state_options.h"
#include "platform/testing/free_port.h"
#include "platform/testing/recording_desktop_commands.h"
#include "platform/testing/signal_wait.h"

#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <memory>

namespace harlune::desk::bench {

// Runs the event loop until `done`; false after 30 seconds.
inline bool waitUntil(const std::function<bool()>& done) {
    return platform::testing::runEventsUntil(done, std::chrono::seconds(30), std::chrono::milliseconds(5));
}

// The desktop state's options for a benchmark: a real engine on `dir` that reaches nothing outside the
// program, on free ports.
inline AppStateOptions benchStateOptions(const QTemporaryDir& dir) {
    AppStateOptions options = testing::quietStateOptions(dir.filePath(QStringLiteral("data")));
    options.engine.ollamaPlaces.baseUrl =
        QStringLiteral("http://127.0.0.1:%1").arg(platform::testing::freePort());
    options.commands = std::make_shared<platform::testing::RecordingDesktopCommands>();
    options.quit = [](int) {};
    return options;
}

// The state made and started; the program ends when it is not `ready` (by default: started) in time.
inline std::unique_ptr<AppState> startBenchState(AppStateOptions options,
                                                 const std::function<bool(AppState&)>& ready = {}) {
    auto state = std::make_unique<AppState>(std::move(options));
    state->launch();
    if (!waitUntil([&] { return state->attached() && (!ready || ready(*state)); }))
        qFatal("the engine did not start: %s", qPrintable(state->startErrorText()));
    return state;
}

} // namespace harlune::desk::bench
