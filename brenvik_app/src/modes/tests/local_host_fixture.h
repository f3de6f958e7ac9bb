#pragma once

#include "brenvik_app/src/modes/local_mode_host.h"
#include "brenvik_app/src/modes/tests/modes_fixture.h"

#include "harlune/testing/quiet_state_options.h"
#include "platform/testing/recording_desktop_commands.h"

#include <memory>
#include <vector>

namespace brenvik::testing {

// The local host over an engine that reaches nothing outside the test: its own data folder, free ports,
// the recording desktop commands, and a quit that is only written down.
class LocalHostTest : public ModeViewTest {
protected:
    void SetUp() override {
        ModeViewTest::SetUp();
        LocalModeHost::setProcessOptions(options());
    }
    void TearDown() override { LocalModeHost::setProcessOptions({}); }

    LocalModeOptions options() {
        LocalModeOptions made;
        made.state = [this] {
            harlune::desk::AppStateOptions state =
                harlune::desk::testing::quietStateOptions(dir.filePath(QStringLiteral("engine")));
            state.commands = commands;
            return state;
        };
        made.quit = [codes = quits](int code) { codes->push_back(code); };
        return made;
    }

    std::shared_ptr<platform::testing::RecordingDesktopCommands> commands =
        std::make_shared<platform::testing::RecordingDesktopCommands>();
    std::shared_ptr<std::vector<int>> quits = std::make_shared<std::vector<int>>();
};

} // namespace brenvik::testing
