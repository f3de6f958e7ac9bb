/*
 * Checks the rules by which the mode controller picks, stores and changes the mode. A switch goes
 * through fixed steps: store the choice, take out and run the leave action, then change the mode
 * and notify. A failure to store stops it before the later steps, and choosing the current mode
 * again does none of them. The tests read the store directly or build a second controller over it,
 * which shows what the next start would do.
 */
#include "brenvik_app/src/modes/mode_controller.h"
#include "brenvik_app/src/modes/tests/modes_fixture.h"

#include "brenvik_environment/server_region.h"
#include "platform/core/user_error.h"
#include "platform/testing/run_task.h"

#include <QFile>
#include <QSignalSpy>

#include <optional>

namespace brenvik::testing {
namespace {

using platform::testing::runTask;

class ModeControllerTest : public ModesTest {};

TEST_F(ModeControllerTest, StartsInTheSavedModeOnlyWhenTheDeviceOffersIt) {
    struct Case {
        const char* name;
        Device device;
        std::optional<QString> saved;
        std::optional<AppMode> expected;
    };
    // A saved name counts only if it matches exactly and is offered, so "Local" is no choice.
    // Without a usable choice, a device offering one mode starts in it, while a device offering
    // several shows the chooser.
    const Case cases[] = {
        {"a computer without a choice shows the chooser", Device::computer, std::nullopt, std::nullopt},
        {"a computer keeps local", Device::computer, QStringLiteral("local"), AppMode::local},
        {"a computer keeps cloud", Device::computer, QStringLiteral("cloud"), AppMode::cloud},
        {"pair is not offered on a computer", Device::computer, QStringLiteral("pair"), std::nullopt},
        {"an unknown name is no choice", Device::computer, QStringLiteral("Local"), std::nullopt},
        {"an empty name is no choice", Device::computer, QString(), std::nullopt},
        {"the web starts in cloud at once", Device::web, std::nullopt, AppMode::cloud},
        {"the web ignores a saved local", Device::web, QStringLiteral("local"), AppMode::cloud},
        {"other devices offer cloud only", Device::other, QStringLiteral("pair"), AppMode::cloud},
        {"a phone keeps pair", Device::phone, QStringLiteral("pair"), AppMode::pair},
        {"a phone without a choice shows the chooser", Device::phone, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Prefs region = prefs();
        // Saving no choice removes the key, so the last case does not inherit the pair saved by
        // the case before it.
        runTask(region.setMode(c.saved));
        const ModeController made(region, offeredModes(c.device), handOff());
        EXPECT_EQ(made.mode(), c.expected);
        EXPECT_EQ(made.audience(), Audience::business);
    }
}

TEST_F(ModeControllerTest, TheSavedModeBelongsToTheRegionItWasChosenIn) {
    // Chosen under the region "ir" only; the controller built over the default preferences must
    // not see it.
    runTask(prefs(QStringLiteral("ir")).setMode(QStringLiteral("local")));
    // The region's name is part of the key: "brenvik.server.ir." stands before the plain
    // "brenvik.mode" that the default preferences use.
    EXPECT_EQ(store()->getString(QStringLiteral("brenvik.server.ir.brenvik.mode")), QStringLiteral("local"));
    EXPECT_EQ(ModeController(prefs(), offeredModes(Device::computer)).mode(), std::nullopt);
    EXPECT_EQ(ModeController(prefs(QStringLiteral("ir")), offeredModes(Device::computer)).mode(),
              AppMode::local);
}

TEST_F(ModeControllerTest, TheCurrentModeAgainStoresNothingRunsNoLeaveAndDoesNotNotify) {
    ModeController& made = controller(QStringLiteral("cloud"));
    // Changed behind the controller's back: a store would write "cloud" over it.
    runTask(store()->setString(QStringLiteral("brenvik.mode"), QStringLiteral("local")));
    // Counts runs of the leave action it installs, so 0 below means the action was left alone.
    const std::shared_ptr<int> left = countLeaves();
    QSignalSpy changed(&made, &ModeController::changed);

    runTask(made.setMode(AppMode::cloud));

    EXPECT_EQ(store()->getString(QStringLiteral("brenvik.mode")), QStringLiteral("local"));
    EXPECT_EQ(*left, 0);
    // The action was not used up: a later switch to another mode can still run it.
    EXPECT_TRUE(made.hasLeave());
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(ModeControllerTest, ASwitchStoresFirstThenLeavesThenNotifies) {
    runTask(prefs().setMode(QStringLiteral("local")));
    ModeController made(prefs(), offeredModes(Device::computer), handOff());
    QStringList steps;
    // Writes down what the controller looks like at the moment of leaving, which is the only time
    // the order of the steps can be seen.
    made.setLeave([&]() -> QCoro::Task<void> {
        steps.append(QStringLiteral("leave: stored %1, mode %2, leave installed %3")
                         .arg(made.prefs().mode().value_or(QStringLiteral("-")), made.modeText(),
                              made.hasLeave() ? QStringLiteral("yes") : QStringLiteral("no")));
        co_return;
    });
    made.addListener([&] { steps.append(QStringLiteral("notified in ") + made.modeText()); });

    runTask(made.setMode(AppMode::cloud));

    // The choice is already stored when the action runs, since leaving may end the program and the
    // next start must find it. The mode still reads local, and the action is already uninstalled,
    // so it cannot be run a second time.
    EXPECT_EQ(steps, QStringList({QStringLiteral("leave: stored cloud, mode local, leave installed no"),
                                  QStringLiteral("notified in cloud")}));
    EXPECT_FALSE(made.hasLeave());
    // The next start opens in the new mode.
    EXPECT_EQ(ModeController(prefs(), offeredModes(Device::computer)).mode(), AppMode::cloud);
}

TEST_F(ModeControllerTest, NoModeRemovesTheSavedChoice) {
    runTask(prefs().setMode(QStringLiteral("local")));
    ModeController made(prefs(), offeredModes(Device::computer), handOff());
    runTask(made.setMode(std::nullopt));
    // Looks for the key itself, since an empty value would also read as no choice to a new
    // controller.
    EXPECT_FALSE(store()->containsKey(QStringLiteral("brenvik.mode")));
    EXPECT_EQ(made.mode(), std::nullopt);
    EXPECT_EQ(made.modeText(), QString());
}

TEST_F(ModeControllerTest, AFailedStoreChangesNothing) {
    // The preferences file would go inside a plain file: every write fails.
    QFile blocker(dir.filePath(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Kept in the fixture's own controller below, because countLeaves works on that one.
    const Prefs unwritable(KeyValueStore::open(dir.filePath(QStringLiteral("blocker/preferences.json"))));
    modes = std::make_unique<ModeController>(unwritable, offeredModes(Device::computer), handOff());
    const std::shared_ptr<int> left = countLeaves();
    QSignalSpy changed(modes.get(), &ModeController::changed);

    // The error reaches whoever awaits the switch; it is not swallowed by the controller.
    EXPECT_THROW(runTask(modes->setMode(AppMode::local)), platform::UserError);

    EXPECT_EQ(modes->mode(), std::nullopt);
    EXPECT_EQ(*left, 0);
    // Storing comes before the action is taken out, so after a failure the switch can be tried
    // again with the action in place.
    EXPECT_TRUE(modes->hasLeave());
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(ModeControllerTest, AHostClearsOnlyTheLeaveItInstalled) {
    ModeController made(prefs(), offeredModes(Device::computer), handOff());
    const auto noop = []() -> QCoro::Task<void> { co_return; };
    const ModeController::LeaveId first = made.setLeave(noop);
    const ModeController::LeaveId second = made.setLeave(noop);
    // The second action replaced the first, so the first id is stale and clears nothing. This lets
    // an old host go away without removing its successor's action.
    made.clearLeave(first);
    EXPECT_TRUE(made.hasLeave());
    // Zero matches no installed action, so clearing with it does nothing.
    made.clearLeave(0);
    EXPECT_TRUE(made.hasLeave());
    made.clearLeave(second);
    EXPECT_FALSE(made.hasLeave());
}

TEST_F(ModeControllerTest, OpenBusinessSwitchesToCloudWhenOfferedAndOpensNoWebsite) {
    struct Case {
        const char* name;
        Device device;
        std::optional<QString> saved;
        std::optional<AppMode> after;
        int leaves;
    };
    // The chooser case also runs the action once: leaving depends on the mode changing, not on a
    // mode having been set. Already in cloud nothing changes, so the count stays 0.
    const Case cases[] = {
        {"from local", Device::computer, QStringLiteral("local"), AppMode::cloud, 1},
        {"from the chooser", Device::computer, std::nullopt, AppMode::cloud, 1},
        {"already in cloud", Device::computer, QStringLiteral("cloud"), AppMode::cloud, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each case, so that an address opened in an earlier one is not counted again.
        browser->clear();
        controller(c.saved, c.device);
        const std::shared_ptr<int> left = countLeaves();
        runTask(modes->openBusiness());
        EXPECT_EQ(modes->mode(), c.after);
        EXPECT_EQ(*left, c.leaves);
        EXPECT_TRUE(browser->isEmpty());
    }
}

TEST_F(ModeControllerTest, OnlyCustomersAreHandedToTheWebsite) {
    // The address depends on the current region, which is held for the whole process, so a region
    // left by another test is dropped first.
    clearCurrentRegionForTesting();
    ModeController made(prefs(), offeredModes(Device::computer), handOff());
    // Business people stay in the application: even with a link nothing is opened in the browser.
    runTask(made.openSiteHandOff(Audience::business, QUrl(QStringLiteral("https://x.example/a"))));
    EXPECT_TRUE(browser->isEmpty());
    runTask(made.openSiteHandOff(Audience::customer));
    ASSERT_EQ(browser->size(), 1);
    // Without a link the bare customer website of the current region is opened.
    EXPECT_EQ(browser->first(), SiteHandOff::urlFor(Audience::customer));
}

TEST_F(ModeControllerTest, ViewsChooseByName) {
    ModeController made(prefs(), offeredModes(Device::computer), handOff());
    EXPECT_EQ(made.modeNames(), QStringList({QStringLiteral("local"), QStringLiteral("cloud")}));
    QSignalSpy changed(&made, &ModeController::changed);
    made.choose(QStringLiteral("cloud"));
    // Choosing returns before the switch is done. The count is checked first because the spy's
    // wait sees only signals that come after it begins.
    ASSERT_TRUE(changed.count() > 0 || changed.wait(5000));
    EXPECT_EQ(made.mode(), AppMode::cloud);
    EXPECT_EQ(prefs().mode(), QStringLiteral("cloud"));

    // An empty name stands for no mode and takes the saved choice away.
    made.choose(QString());
    // The spy still holds the signal of the first choice, so a second one is needed here.
    ASSERT_TRUE(changed.count() > 1 || changed.wait(5000));
    EXPECT_EQ(made.mode(), std::nullopt);
    EXPECT_FALSE(prefs().mode().has_value());
}

} // namespace
} // namespace brenvik::testing
