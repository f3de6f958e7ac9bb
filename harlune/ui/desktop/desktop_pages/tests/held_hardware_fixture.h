#pragma once

#include "harlune/ui/desktop/engine_kit/tests/desk_engine_fixture.h"

#include <QCoroSignal>
#include <QObject>
#include <QPointer>

#include <memory>

namespace harlune::desk::testing {

// The engine pages' fixture with a computer whose facts arrive only when the test says so.
class HeldHardwareTest : public DeskEngineTest {
protected:
    // Starts the state with the facts held back; the engine is up, the computer not yet known.
    void startHeld() {
        QPointer<TestGate> held(&gate);
        customise = [this, held](AppStateOptions& options) {
            options.engine.detectHardware = [this, held]() -> QCoro::Task<Hardware> {
                if (held && !held->open)
                    co_await qCoro(held.data(), &TestGate::opened);
                co_return hardware;
            };
        };
        launchState();
        ASSERT_TRUE(waitUntil([&] { return state->attached(); }, std::chrono::seconds(30)))
            << state->startErrorText().toStdString();
    }
    void TearDown() override {
        gate.release();
        DeskEngineTest::TearDown();
    }

    TestGate gate;
};

} // namespace harlune::desk::testing
