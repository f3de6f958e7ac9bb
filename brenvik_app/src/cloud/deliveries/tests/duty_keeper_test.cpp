#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/deliveries/tests/tracking_doubles.h"
#include "brenvik_app/src/cloud/deliveries/tracking/driver_duty_keeper.h"
#include "brenvik_app/src/cloud/deliveries/tracking/self_duty.h"
#include "brenvik_app/src/cloud/tests/session_fixture.h"

#include "platform/testing/run_task.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace brenvik::tracking_testing {
namespace {

using platform::testing::runTask;

// Puts a recording control factory, a switch over the test's store and a fresh keeper in place.
class KeeperSetting {
public:
    explicit KeeperSetting(TrackingSetting& tracking)
        : _savedMake(DriverControl::make) {
        // The keeper is reset before the switch and the factory are exchanged, so nothing it still
        // holds from earlier carries over into the new setting.
        DriverDutyKeeper::reset();
        SelfDuty::useShared(
            std::make_unique<SelfDuty>(SelfDuty::Options{tracking.store, &tracking.clock, &tracking.timers}));
        auto script = tracking.script;
        // The factory keeps its own copy of the script pointer but records through this, so it
        // must not be called once this object is gone; the destructor puts the saved factory back.
        DriverControl::make = [this, script](ControlApi& api,
                                             QString tenant) -> std::unique_ptr<DriverControl> {
            made.push_back({&api, tenant});
            return std::make_unique<ScriptedTrackingControl>(script);
        };
    }
    // Tears down in dependency order: the keeper goes first, while its factory and switch are
    // still in place. The shared switch must go too, because it was given pointers to the clock
    // and timers of the tracking setting.
    ~KeeperSetting() {
        DriverDutyKeeper::reset();
        DriverControl::make = _savedMake;
        SelfDuty::useShared(nullptr);
    }

    // One call of the factory. The client is not owned here; the tests only compare its address.
    struct Made {
        ControlApi* api = nullptr;
        QString tenant{};
    };
    // Grows with each control made and is not cleared during a test, so its size counts creations:
    // leaving a workspace and coming back gives 2.
    std::vector<Made> made{};

private:
    DriverControl::Factory _savedMake;
};

Workspace keeperWorkspace(const QString& id, const QStringList& sections) {
    Workspace workspace;
    workspace.id = id;
    workspace.name = id + QStringLiteral(" shop");
    workspace.sections = sections;
    return workspace;
}

// A session as the keeper sees it: notifications, a current workspace and an API client.
class DutyKeeperTest : public TrackingTest {
protected:
    // Runs before the members are destroyed, so the keeper drops the getters that point at this
    // fixture while current, api and session still exist.
    ~DutyKeeperTest() override {
        DriverDutyKeeper::reset();
        settle();
    }

    // The getters read current and api when they are called, so a later switchTo() is seen without
    // following again.
    DriverDutyKeeper::Followed followed(platform::Notifier& notifier) {
        DriverDutyKeeper::Followed shape;
        shape.notifier = &notifier;
        shape.workspace = [this] { return current; };
        shape.api = [this] { return &api; };
        return shape;
    }
    // The workspace is replaced before the notification, since listeners read it through the
    // getter.
    void switchTo(std::optional<Workspace> workspace) {
        current = std::move(workspace);
        session.notifyListeners();
        settle();
    }
    int dutyReads() const { return int(script->calls.count(QStringLiteral("duty"))); }
    // Gives nullptr for a tenant without a tracking. The pointer is not owning, so tests that
    // expect the tracking to go wrap it in a QPointer.
    DriverTracking* trackingOf(const QString& tenant) const {
        const auto found = DriverTracking::_all().find(tenant);
        return found == DriverTracking::_all().end() ? nullptr : found->second;
    }

    KeeperSetting keeper{*this};
    // The scripted control is built from the script alone, so this client serves only as an
    // address to compare.
    ControlApi api{QUrl(QStringLiteral("http://127.0.0.1:9"))};
    platform::Notifier session;
    std::optional<Workspace> current =
        keeperWorkspace(QStringLiteral("biz_cafe"), {QStringLiteral("driver")});
};

TEST_F(DutyKeeperTest, ADriverWorkspaceGetsATrackingThatReadsItsDuty) {
    // Scripted before following, because the first duty reading already happens within the
    // settle() below.
    script->duty = onDuty(1);

    DriverDutyKeeper::follow(followed(session));
    settle();

    EXPECT_TRUE(DriverDutyKeeper::started());
    EXPECT_EQ(DriverDutyKeeper::lastTenant(), QStringLiteral("biz_cafe"));
    ASSERT_EQ(keeper.made.size(), 1u);
    EXPECT_EQ(keeper.made[0].api, &api);
    EXPECT_EQ(keeper.made[0].tenant, QStringLiteral("biz_cafe"));
    DriverTracking* tracking = trackingOf(QStringLiteral("biz_cafe"));
    ASSERT_NE(tracking, nullptr);
    EXPECT_EQ(dutyReads(), 1);
    EXPECT_TRUE(tracking->onDuty());
    EXPECT_TRUE(source->open());
    EXPECT_TRUE(locationOnDuty());
}

TEST_F(DutyKeeperTest, NotificationsWithTheSameDriverWorkspaceChangeNothing) {
    DriverDutyKeeper::follow(followed(session));
    settle();
    // A QPointer turns null when its object is destroyed, so a replacement tracking could not pass
    // for the first one, even at the same address.
    QPointer<DriverTracking> tracking(trackingOf(QStringLiteral("biz_cafe")));
    ASSERT_FALSE(tracking.isNull());

    session.notifyListeners();
    session.notifyListeners();
    // Following the same session again must be as harmless as a repeated notification: still one
    // control and one duty reading.
    DriverDutyKeeper::follow(followed(session));
    settle();

    EXPECT_FALSE(tracking.isNull());
    EXPECT_EQ(trackingOf(QStringLiteral("biz_cafe")), tracking.data());
    EXPECT_EQ(keeper.made.size(), 1u);
    EXPECT_EQ(dutyReads(), 1);
}

TEST_F(DutyKeeperTest, LeavingForAManagersWorkspaceStopsAndComingBackStartsAfresh) {
    script->duty = onDuty();
    DriverDutyKeeper::follow(followed(session));
    settle();
    QPointer<DriverTracking> first(trackingOf(QStringLiteral("biz_cafe")));
    ASSERT_TRUE(first && first->onDuty());

    // This workspace has only the kitchen section, so the old tracking must be destroyed, not just
    // taken off duty.
    switchTo(keeperWorkspace(QStringLiteral("biz_bakery"), {QStringLiteral("kitchen")}));

    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(DriverTracking::_all().empty());
    EXPECT_FALSE(source->open());
    EXPECT_EQ(DriverDutyKeeper::lastTenant(), std::nullopt);
    EXPECT_FALSE(locationOnDuty());

    switchTo(keeperWorkspace(QStringLiteral("biz_cafe"), {QStringLiteral("driver")}));

    DriverTracking* second = trackingOf(QStringLiteral("biz_cafe"));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(keeper.made.size(), 2u);
    // The calls are counted over the whole test: one reading by the first tracking and one by the
    // second.
    EXPECT_EQ(dutyReads(), 2);
    EXPECT_TRUE(second->onDuty());
}

TEST_F(DutyKeeperTest, SigningOutOrLosingTheSessionStopsEveryTracking) {
    DriverDutyKeeper::follow(followed(session));
    settle();
    ASSERT_EQ(DriverTracking::_all().size(), 1u);

    DriverDutyKeeper::follow(std::nullopt);
    settle();
    EXPECT_TRUE(DriverTracking::_all().empty());

    auto doomed = std::make_unique<platform::Notifier>();
    DriverDutyKeeper::follow(followed(*doomed));
    settle();
    ASSERT_EQ(DriverTracking::_all().size(), 1u);
    // The notifier dies while it is followed and sends no last notification, so the keeper has to
    // notice the loss by itself.
    doomed.reset();
    settle();
    EXPECT_TRUE(DriverTracking::_all().empty());
    EXPECT_EQ(DriverDutyKeeper::lastTenant(), std::nullopt);
}

TEST_F(DutyKeeperTest, TheLocationIsOnDutyOnlyWithTheSwitchOrATrackingOnDuty) {
    // With the tracking off duty, the switch alone decides at first; later the switch is off and
    // the tracking alone decides.
    script->duty = DutyState{};
    DriverDutyKeeper::follow(followed(session));
    settle();
    ASSERT_NE(trackingOf(QStringLiteral("biz_cafe")), nullptr);
    EXPECT_FALSE(locationOnDuty());

    SelfDuty::shared().apply(true, std::nullopt);
    EXPECT_TRUE(locationOnDuty());
    SelfDuty::shared().apply(false, std::nullopt);
    EXPECT_FALSE(locationOnDuty());

    trackingOf(QStringLiteral("biz_cafe"))->apply(onDuty());
    settle();
    EXPECT_TRUE(locationOnDuty());
}

TEST_F(DutyKeeperTest, TheStoredSwitchIsReadBeforeTheDutyIsAnnounced) {
    // Stored before the keeper starts. Had the duty been announced before this value was read, a
    // "stop" would show up in the background log.
    runTask(store->setBool(SelfDuty::kOnKey, true));

    DriverDutyKeeper::follow(followed(session));
    settle();

    EXPECT_TRUE(SelfDuty::shared().on());
    ASSERT_FALSE(trackingBackgroundLog().isEmpty());
    EXPECT_TRUE(trackingBackgroundLog().contains(QStringLiteral("start")));
    EXPECT_FALSE(trackingBackgroundLog().contains(QStringLiteral("stop")));
}

// The keeper over the real cloud session of a driver on the stand-in.
class DutyKeeperSessionTest : public session_testing::SessionTest {
protected:
    ~DutyKeeperSessionTest() override {
        DriverDutyKeeper::reset();
        TrackingSetting::settle();
    }

    // Declared before keeper, which takes a reference to it and must be destroyed first.
    TrackingSetting tracking;
    KeeperSetting keeper{tracking};
};

TEST_F(DutyKeeperSessionTest, FollowsTheDriversSessionAndReconcilesItsBusinesses) {
    storeSignIn(QStringLiteral("acct_courier"));
    makeSession();
    restore();
    ASSERT_TRUE(session->me().has_value());
    tracking.script->duty = DutyState{true, std::nullopt, 0};

    DriverDutyKeeper::watch(session.get());
    TrackingSetting::settle();
    // Driving alone is no business to manage: the session opens no workspace, so nothing is tracked yet.
    EXPECT_TRUE(DriverTracking::_all().empty());

    // A fresh reading of the account records the driver's businesses.
    ASSERT_TRUE(session->driverHistory);
    runTask(session->loadMe());
    // The key ends with the account's id, and the value maps each business id to its name.
    const std::optional<QString> businesses =
        tracking.store->getString(QStringLiteral("brenvik.driver.businesses.acct_courier"));
    ASSERT_TRUE(businesses.has_value());
    EXPECT_EQ(*businesses, QStringLiteral(R"({"biz_bakery":"Olivia's Bakery"})"));

    // In the driver's workspace the tracking of that business follows its duty over the session's client.
    const auto& workspaces = session->me()->workspaces;
    const auto driving = std::ranges::find(workspaces, QStringLiteral("biz_bakery"), &Workspace::id);
    ASSERT_NE(driving, workspaces.end());
    runTask(session->enterWorkspace(*driving));
    TrackingSetting::settle();
    ASSERT_EQ(session->workspaceId(), QStringLiteral("biz_bakery"));
    ASSERT_EQ(keeper.made.size(), 1u);
    EXPECT_EQ(keeper.made[0].api, &session->api());
    EXPECT_EQ(keeper.made[0].tenant, QStringLiteral("biz_bakery"));
    ASSERT_EQ(DriverTracking::_all().size(), 1u);
    EXPECT_TRUE(DriverTracking::_all().begin()->second->onDuty());

    // Signing out leaves no driver workspace: the tracking stops.
    runTask(session->signOut());
    TrackingSetting::settle();
    EXPECT_TRUE(DriverTracking::_all().empty());
    EXPECT_FALSE(tracking.source->open());
}

} // namespace
} // namespace brenvik::tracking_testing
