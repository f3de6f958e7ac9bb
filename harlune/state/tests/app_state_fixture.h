#pragma once

#include "harlune/state/app_state.h"
#include "harlune/testing/quiet_state_options.h"
#include "harlune_engine/engine/app_engine.h"
#include "platform/testing/recording_desktop_commands.h"
#include "platform/testing/run_task.h"
#include "platform/testing/signal_wait.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace harlune::desk::testing {

// The desktop state over engine options that reach nothing outside the test, on a folder of its own, with
// free ports, the recording desktop commands and a quit that is only written down.
class AppStateTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    AppStateOptions options() {
        AppStateOptions made = quietStateOptions(dir.filePath(QStringLiteral("data")));
        made.commands = commands;
        made.quit = [this](int code) {
            if (onQuit)
                onQuit();
            quits.push_back(code);
        };
        return made;
    }

    // Ends the state's engine as the application does before it quits: the shutdown returns once the work
    // its start-up set off (the computer's facts, the stray model server's end) has ended, so none of it is
    // left suspended when the state goes.
    static void shutDown(AppState& state) {
        try {
            platform::testing::runTask(state.appEngine().shutdown(), std::chrono::seconds(30));
        } catch (const std::exception& error) {
            ADD_FAILURE() << "the engine's shutdown failed: " << error.what();
        }
    }

    QTemporaryDir dir;
    std::shared_ptr<platform::testing::RecordingDesktopCommands> commands =
        std::make_shared<platform::testing::RecordingDesktopCommands>();
    std::vector<int> quits;
    // Runs as the application is told to end, before the quit is written down.
    std::function<void()> onQuit;
};

// Runs the event loop until `done`, polling it; false at the deadline.
inline bool waitUntil(const std::function<bool()>& done,
                      std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
    return platform::testing::runEventsUntil(done, timeout);
}

// Keeps the answer of an approval request that is still open.
inline QCoro::Task<void> collectAnswer(QCoro::Task<bool> asking,
                                       std::shared_ptr<std::optional<bool>> answer) {
    const bool allow = co_await std::move(asking);
    *answer = allow;
}

} // namespace harlune::desk::testing
