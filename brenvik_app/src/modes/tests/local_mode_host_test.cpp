/*
 * Runs an engine under the local mode host, with quits only recorded, and follows the host from
 * start to exit. Starting a host installs a leave action on the mode controller; a switch stores
 * the new choice, runs that action, stops the engine and then asks to quit with code 0. Closing
 * the window also stops the engine and quits, but keeps the saved mode. Starting and stopping
 * finish later through the event loop, so the tests wait for gate keys, shown items or recorded
 * quits.
 */
#include "brenvik_app/src/modes/local_mode_host.h"
#include "brenvik_app/src/modes/mode_controller.h"
#include "brenvik_app/src/modes/tests/local_host_fixture.h"

#include "harlune_engine/engine/app_engine.h"
#include "harlune_ui/testing/view_tasks.h"
#include "harlune_ui/ui/extras/ui_extras.h"
#include "platform/async/wakeup.h"
#include "platform/testing/run_task.h"

#include <QQmlComponent>
#include <QTest>

#include <memory>
#include <stdexcept>

namespace brenvik::testing {
namespace {

using namespace harlune::ui::testing;
using platform::testing::runTask;

class LocalModeHostTest : public LocalHostTest {
protected:
    // Waits up to a minute for the item named "gate-" plus the key, for example gate-setup; false
    // when the time runs out.
    bool gateShown(const char* gate) {
        return QTest::qWaitFor([&] { return shown(harness, QStringLiteral("gate-") + QLatin1String(gate)); },
                               60000);
    }
};

TEST_F(LocalModeHostTest, UntilTheEngineIsUpTheShellShowsTheLoadingSkeleton) {
    controller(QStringLiteral("local"));
    ASSERT_TRUE(show(QStringLiteral("LocalApp { anchors.fill: parent }"), {900, 560}));
    // Nothing is waited for before this, so the shell is still at its loading gate.
    EXPECT_TRUE(shown(harness, QStringLiteral("gate-loading")));
    QQuickItem* skeleton = shown(harness, QStringLiteral("local-loading"));
    ASSERT_TRUE(skeleton);
    EXPECT_EQ(skeleton->height(), 288);
    EXPECT_EQ(skeleton->property("label").toString(), QStringLiteral("Loading"));
    EXPECT_EQ(skeleton->property("heroHeight").toReal(), 210);
    harness.savePng(QStringLiteral("local-mode-loading"));
}

TEST_F(LocalModeHostTest, TheEngineStartsUnwaitedAndTheShellFollowsItsGateToSetup) {
    controller(QStringLiteral("local"));
    ASSERT_TRUE(show(QStringLiteral("LocalModeApp { anchors.fill: parent }"), {1100, 760}));
    // Checked before the setup gate is awaited: the leave action is installed without waiting for
    // the engine.
    EXPECT_TRUE(modes->hasLeave());
    ASSERT_TRUE(gateShown("setup"));
    harness.savePng(QStringLiteral("local-mode-setup"));

    auto* app = qobject_cast<QQuickItem*>(harness.find(QStringLiteral("local-mode-app")));
    ASSERT_TRUE(app);
    auto* host = app->property("host").value<LocalModeHost*>();
    ASSERT_TRUE(host && host->extras());
    // The extras belong to the host, and the host to the loaded view, so this reference must not
    // be used after the view is replaced below.
    const harlune::ui::UiExtras& extras = *host->extras();
    EXPECT_EQ(extras.productName, QStringLiteral("Brenvik"));
    EXPECT_FALSE(extras.pairMode);
    ASSERT_TRUE(extras.brand);
    ASSERT_TRUE(extras.page(QStringLiteral("settings")));
    EXPECT_EQ(extras.page(QStringLiteral("settings"))->url().fileName(),
              QStringLiteral("SettingsWithMode.qml"));
    EXPECT_TRUE(extras.page(QStringLiteral("talk")));
    ASSERT_TRUE(extras.pairScreen);
    EXPECT_EQ(extras.pairScreen->url().fileName(), QStringLiteral("PairWithMode.qml"));

    // The host going away takes its leave action with it.
    ASSERT_TRUE(harness.load(QStringLiteral("Item {}")));
    EXPECT_FALSE(modes->hasLeave());
    // Dropping the view is not an exit, so no quit may have been asked for.
    EXPECT_TRUE(quits->empty());
}

TEST_F(LocalModeHostTest, PairModeSetsTheFlagAndAnotherHostsLeaveStays) {
    controller(QStringLiteral("pair"), Device::phone);
    {
        // The inner block ends the host's life before the last check, so its clean-up meets the
        // newer leave action.
        LocalModeHost host;
        host.start(harness.engine(), modes.get(), options());
        ASSERT_TRUE(host.extras());
        EXPECT_TRUE(host.extras()->pairMode);
        EXPECT_TRUE(modes->hasLeave());
        // Installed later by someone else: the host must not clear it when it goes.
        modes->setLeave([]() -> QCoro::Task<void> { co_return; });
    }
    EXPECT_TRUE(modes->hasLeave());
}

TEST_F(LocalModeHostTest, SwitchAndCloseStoresTheModeShutsTheEngineDownAndQuitsWithZero) {
    controller(QStringLiteral("local"));
    LocalModeHost host;
    host.start(harness.engine(), modes.get(), options());
    // The switch is made only after the setup gate is reached, so the shutdown checked below stops
    // an engine that is up.
    ASSERT_TRUE(QTest::qWaitFor([&] { return host.state()->gateKey() == QStringLiteral("setup"); }, 60000));
    ASSERT_TRUE(show(QStringLiteral("ModePanel { width: parent.width }"), {700, 520}));

    ASSERT_TRUE(press(harness, QStringLiteral("switch-cloud")));
    ASSERT_TRUE(waitShown(harness, QStringLiteral("mode-switch-yes")));
    EXPECT_EQ(shown(harness, QStringLiteral("mode-switch-yes"))->property("label").toString(),
              QStringLiteral("Switch and close"));
    ASSERT_TRUE(press(harness, QStringLiteral("mode-switch-yes")));

    // The quit comes after the shutdown, so its arrival is also the sign that the checks below can
    // be made.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !quits->empty(); }, 60000));
    EXPECT_EQ(*quits, std::vector<int>{0});
    EXPECT_EQ(prefs().mode(), QStringLiteral("cloud"));
    EXPECT_TRUE(host.state()->appEngine().stopping());
    // The controller takes the action out before running it, so it is gone although the switch
    // itself has not finished.
    EXPECT_FALSE(modes->hasLeave());
    // The process ends here: nothing of the switch runs on.
    EXPECT_EQ(modes->mode(), AppMode::local);
}

// Closing the window while the engine runs here: the shown host's state stops the engine before the
// program ends; with no host shown nothing holds the exit up.
TEST_F(LocalModeHostTest, ClosingTheWindowShutsTheShownHostsEngineDownThenQuits) {
    // No host has been started yet, so there is nothing to wait for and the answer is false.
    EXPECT_FALSE(LocalModeHost::requestExitOfShown());
    controller(QStringLiteral("local"));
    {
        LocalModeHost host;
        host.start(harness.engine(), modes.get(), options());
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return host.state()->gateKey() == QStringLiteral("setup"); }, 60000));
        // True tells the caller that the exit now waits for the engine to stop; the quit follows
        // later.
        EXPECT_TRUE(LocalModeHost::requestExitOfShown());
        EXPECT_TRUE(LocalModeHost::requestExitOfShown()) << "a second close joins the first";
        ASSERT_TRUE(QTest::qWaitFor([&] { return !quits->empty(); }, 60000));
        // One entry for two requests.
        EXPECT_EQ(*quits, std::vector<int>{0});
        EXPECT_TRUE(host.state()->appEngine().stopping());
        EXPECT_EQ(prefs().mode(), QStringLiteral("local")) << "closing keeps the mode";
    }
    EXPECT_FALSE(LocalModeHost::requestExitOfShown()) << "a host that went away holds nothing up";
}

// Replaces the shutdown with one that hangs and one that throws. The choice is stored before the
// leave action runs, so in both cases the new mode is saved and the quit still comes with code 0.
TEST_F(LocalModeHostTest, AShutdownThatHangsOrFailsStillEndsWithZeroAfterTheBound) {
    struct Case {
        const char* name;
        std::function<QCoro::Task<void>(MonitoredAppState&)> shutdown;
    };
    // Nothing wakes this, so the hanging case can only end through the bound.
    auto never = std::make_shared<platform::Wakeup>();
    const Case cases[] = {
        {"hangs", [never](MonitoredAppState&) -> QCoro::Task<void> { co_await never->wait(); }},
        {"fails",
         [](MonitoredAppState&) -> QCoro::Task<void> {
             throw std::runtime_error("the voice engine would not stop");
             // Not reached, but it makes the lambda a coroutine: the exception is then thrown when
             // the task is awaited, not when the lambda is called.
             co_return;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorded quits are shared by both cases; an entry left from the first would satisfy
        // the wait of the second at once.
        quits->clear();
        controller(QStringLiteral("local"));
        LocalModeOptions bounded = options();
        bounded.shutdown = c.shutdown;
        // Far below the 5 seconds waited for the quit, so a bound that is not kept shows up as a
        // failure.
        bounded.shutdownBound = std::chrono::milliseconds(100);
        LocalModeHost host;
        host.start(harness.engine(), modes.get(), bounded);

        // Started without waiting for its end, because this switch does not complete; the task is
        // held so it can be asked below.
        auto switching = startVoid(modes->setMode(AppMode::cloud));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !quits->empty(); }, 5000));
        EXPECT_EQ(*quits, std::vector<int>{0});
        EXPECT_EQ(prefs().mode(), QStringLiteral("cloud"));
        // The leave action does not return to the controller, even when the shutdown failed: the
        // program is expected to end here.
        EXPECT_FALSE(switching.done());
    }
}

TEST_F(LocalModeHostTest, BackOnThePairingScreenGivesUpTheModeAndCloses) {
    controller(QStringLiteral("local"));
    LocalModeHost host;
    host.start(harness.engine(), modes.get(), options());
    ASSERT_TRUE(show(QStringLiteral("PairWithMode { width: parent.width; height: 600 }"), {700, 680}));
    // Going back sets no mode instead of another one, and that too runs the host's leave action,
    // hence the quit.
    ASSERT_TRUE(press(harness, QStringLiteral("pair-back")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !quits->empty(); }, 60000));
    EXPECT_EQ(*quits, std::vector<int>{0});
    // The key is removed, not set to an empty name.
    EXPECT_FALSE(prefs().mode().has_value());
    // The next start shows the chooser.
    EXPECT_EQ(ModeController(prefs(), offeredModes(Device::computer)).mode(), std::nullopt);
}

// The settings page's mode panel speaks the wording its host gives the page, as the cloud's Persian.
TEST_F(ModeViewTest, TheSettingsPagesModePanelSpeaksThePagesWording) {
    // Both Persian wordings expect the same title because it holds no digits.
    const struct {
        const char* wording;
        QString title;
    } cases[] = {
        {"en", QStringLiteral("How Brenvik runs here")},
        {"fa", QStringLiteral("برنویک اینجا چطور اجرا می‌شود")},
        {"faDigits", QStringLiteral("برنویک اینجا چطور اجرا می‌شود")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wording);
        // The page is shown in cloud mode, so this test needs neither an engine nor a local host.
        controller(QStringLiteral("cloud"));
        ASSERT_TRUE(show(QStringLiteral("SettingsWithMode { width: parent.width; wording: \"%1\" }")
                             .arg(QLatin1String(c.wording)),
                         {900, 900}));
        EXPECT_EQ(harness.property(QStringLiteral("mode-panel"), "title").toString(), c.title);
    }
}

} // namespace
} // namespace brenvik::testing
