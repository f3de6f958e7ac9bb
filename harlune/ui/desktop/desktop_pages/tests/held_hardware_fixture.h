#pragma once

#include "harlune/ui/desktop/engine_kit/tests/desk_engine_fixture.h"

#include <QCoroSignal>
#include <QObject>
#include <QPointer>

#include <memory>

namespace harlune::desk::testing {

// Opened by the test; until then the engine's look at the computer waits.
class HardwareGate : public QObject {
    Q_OBJECT
public:
    bool open = false;
    void release() {
        open = true;
        emit opened();
    }

signals:
    void opened();
};

// The engine pages' fixture with a computer whose facts arrive only when the test says so.
class HeldHardwareTest : public DeskEngineTest {
protected:
    // Starts the state with the facts held back; the engine is up, the computer not yet known.
    void startHeld() {
        QPointer<HardwareGate> held(&gate);
        customise = [this, held](AppStateOptions& options) {
            options.engine.detectHardware = [this, held]() -> QCoro::Task<Hardware> {
                if (held && !held->open)
                    co_await qCoro(held.data(), &HardwareGate::opened);
                co_return hardware;
            };
        };
        state = std::make_unique<AppState>(deskOptions());
        state->setMessenger(&messenger);
        QObject::connect(&messenger, &harlune::ui::SnackMessenger::snackChanged, &messenger, [this] {
            if (messenger.showing())
                toasts.append(messenger.text());
        });
        state->launch();
        ASSERT_TRUE(waitUntil([&] { return state->attached(); }, std::chrono::seconds(30)))
            << state->startErrorText().toStdString();
    }
    void TearDown() override {
        gate.release();
        DeskEngineTest::TearDown();
    }

    HardwareGate gate;
};

} // namespace harlune::desk::testing
