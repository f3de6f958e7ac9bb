#pragma once

#include "harlune/state/app_state.h"
#include "harlune/state/tests/app_state_fixture.h"
#include "harlune_core/testing/ollama_standin_process.h"
#include "harlune_engine/engine/ai_sources.h"
#include "harlune_engine/engine/app_engine.h"
#include "harlune_model/models/hardware.h"
#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/testing/view_tasks.h"
#include "harlune_ui/ui/widgets/snack_messenger.h"
#include "platform/async/clock.h"
#include "platform/testing/free_port.h"

#include <QDir>
#include <QFile>
#include <QObject>
#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace harlune::desk::testing {

// Opened by the test: work held on it (a download's next piece, the computer's facts) goes on.
class TestGate : public QObject {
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

// The desktop's state over a real engine on a temporary folder, for the engine pages: nothing reaches
// outside the test, the computer is a fixed one, speech tools come only from the folder `bin` (link the
// stand-ins in with linkTool()), and Ollama is the stand-in once withOllama() started it. Toasts are
// written down in `toasts`.
class DeskEngineTest : public AppStateTest {
protected:
    void TearDown() override {
        heldFacts.release();
        if (state)
            shutDown(*state);
        state.reset();
        ollama.reset();
    }

    static Hardware testComputer(double memoryGb = 16) {
        Hardware made;
        made.os = QStringLiteral("Linux 6.1");
        made.chip = QStringLiteral("Test CPU 8-core");
        made.gpu = QStringLiteral("Test graphics");
        made.cores = 8;
        made.memoryGb = memoryGb;
        made.diskFreeGb = 212.4;
        return made;
    }

    // Starts the Ollama stand-in with these installed models (its own defaults when null).
    void withOllama(const Json& models = nullptr) {
        ollama = std::make_unique<harlune::testing::StandinProcess>(platform::testing::freePort());
        ASSERT_TRUE(ollama->ready) << "the Ollama stand-in did not answer";
        if (!models.is_null())
            ollama->control->script(Json{{"models", models}});
    }
    // Makes `path` the program `name` in the folder the engine looks for speech tools in.
    void linkTool(const QString& path, const QString& name) {
        ASSERT_TRUE(QDir().mkpath(binDir()));
        ASSERT_TRUE(QFile::link(path, binDir() + u'/' + name)) << name.toStdString();
    }
    QString binDir() const { return dir.filePath(QStringLiteral("bin")); }
    QString dataDir() const { return dir.filePath(QStringLiteral("data")); }

    // The options the state is made with; `customise` may change them before the start.
    AppStateOptions deskOptions() {
        AppStateOptions made = options();
        const Hardware computer = hardware;
        made.engine.detectHardware = [computer]() -> QCoro::Task<Hardware> { co_return computer; };
        made.engine.clock = &clock;
        made.engine.speechTools.locations.searchPath.clear();
        made.engine.speechTools.locations.folders = {binDir()};
        if (ollama)
            made.engine.ollamaPlaces.baseUrl = ollama->control->url();
        if (customise)
            customise(made);
        return made;
    }
    // Makes the state and starts it without waiting.
    void launchState() {
        state = std::make_unique<AppState>(deskOptions());
        state->setMessenger(&messenger);
        QObject::connect(&messenger, &harlune::ui::SnackMessenger::snackChanged, &messenger, [this] {
            if (messenger.showing())
                toasts.append(messenger.text());
        });
        state->launch();
    }
    // Makes and starts the state, and waits until the engine has looked at Ollama once.
    void startState() {
        launchState();
        ASSERT_TRUE(waitUntil([&] { return state->attached() && state->appEngine().ai().refreshed(); },
                              std::chrono::seconds(30)))
            << "the engine did not start: " << state->startErrorText().toStdString();
    }
    harlune::AppEngine& engine() { return state->appEngine(); }
    // Waits for a toast with exactly this text.
    bool toasted(const QString& text) {
        return QTest::qWaitFor([&] { return toasts.contains(text); }, 10'000);
    }

    // Loads QML in which `appState` is the state, for example "EngineSetupPanel { model: appState }".
    QQuickItem* show(harlune::ui::testing::ViewHarness& view, const QString& body, QSize size = {900, 700},
                     harlune::ui::testing::Look look = {}) {
        return view.load(body, size, look,
                         {{QStringLiteral("appState"), QVariant::fromValue<QObject*>(state.get())}});
    }

    Hardware hardware = testComputer();
    // Holds the computer's facts of a test that never lets them come, until the test ends.
    TestGate heldFacts;
    platform::ManualClock clock;
    std::function<void(AppStateOptions&)> customise;
    std::unique_ptr<harlune::testing::StandinProcess> ollama;
    harlune::ui::SnackMessenger messenger;
    QStringList toasts;
    std::unique_ptr<AppState> state;
};

} // namespace harlune::desk::testing
