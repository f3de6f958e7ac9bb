/*
 * Checks the device location source, from a raw position to the report sent with a delivery, using
 * test doubles for the positioning device, the permission and the location service. The first
 * tests cover the pure conversions: fixes, distance filters, positioning methods and plan texts.
 * The fixture tests then run watches, single requests and permission checks, with duty read
 * through a global hook. The last ones install the duty position on top of the source and check
 * its time format and its shorter limit. Device signals and prompts arrive through the event loop,
 * so many tests wait for a device or prompt to appear before answering it.
 */
#include "brenvik_app/src/cloud/deliveries/tests/location_test_doubles.h"
#include "brenvik_app/src/cloud/deliveries/tracking/device_location_source.h"
#include "brenvik_app/src/place/location_permission_ask.h"
#include "platform/testing/run_task.h"

#include <QGeoCoordinate>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brenvik::location_testing {
namespace {

using namespace std::chrono_literals;
using platform::testing::runTask;

// Compared with the refusal messages character by character, including the curly apostrophe.
const QString kLocationNotAllowed = QStringLiteral("Brenvik isn’t allowed to see where you are.");
const QString kLocationServiceOff = QStringLiteral("Location is switched off on this phone.");

// The half second is deliberate: it shows whether milliseconds survive into the fix and into the
// reported text.
QGeoPositionInfo locationTestInfo(double lat, double lng) {
    return QGeoPositionInfo(QGeoCoordinate(lat, lng),
                            QDateTime(QDate(2027, 1, 2), QTime(10, 0, 0, 500), Qt::UTC));
}

// What an ensureAllowed run ended with.
struct LocationAllowedOutcome {
    // Tells a check that is still waiting from one that was allowed, since `refusal` is empty in
    // both.
    bool done = false;
    std::optional<QString> refusal{};
};

// Both pointers are held by value, so source and outcome live as long as the coroutine, even if
// the caller lets go. Only NoLocation is recorded as a refusal; another exception leaves `done`
// false and goes on to whoever awaits the task.
QCoro::Task<void> recordLocationAllowed(std::shared_ptr<DeviceLocationSource> source, bool always,
                                        std::shared_ptr<LocationAllowedOutcome> outcome) {
    try {
        auto asking = source->ensureAllowed(always);
        co_await std::move(asking);
    } catch (const NoLocation& refused) {
        outcome->refusal = refused.message();
    }
    outcome->done = true;
}

class LocationSourceTest : public ::testing::Test {
protected:
    LocationSourceTest() {
        // Read at each call, so a test can go off duty by changing the member after the source has
        // been made.
        locationOnDuty = [this] { return onDuty; };
        // Nothing in this coroutine suspends, so the command is in the list by the time the hook's
        // call returns.
        backgroundHook = [this](QString command) -> QCoro::Task<void> {
            background.append(std::move(command));
            co_return;
        };
    }
    // Each call makes a new source with its own permission ask, while the doubles for device,
    // access and service are shared by the whole test. Checks that should share one prompt must
    // therefore use the same source.
    std::shared_ptr<DeviceLocationSource> makeSource(std::chrono::milliseconds currentLimit = 12s) {
        DeviceLocationSource::Options options;
        options.makeSource = sources.maker();
        options.access = access;
        options.ask = std::make_shared<LocationPermissionAsk>(access);
        options.service = service;
        options.currentLimit = currentLimit;
        return std::make_shared<DeviceLocationSource>(std::move(options));
    }
    // Runs one permission check to its end on a fresh source. No value means the check passed;
    // otherwise it is the text of the refusal.
    std::optional<QString> allowedRefusal(bool always = false) {
        auto outcome = std::make_shared<LocationAllowedOutcome>();
        runTask(recordLocationAllowed(makeSource(), always, outcome));
        return outcome->refusal;
    }

    LocationHooksKept kept;
    bool onDuty = true;
    QStringList background;
    LocationTestSources sources;
    std::shared_ptr<LocationTestAccess> access = std::make_shared<LocationTestAccess>();
    std::shared_ptr<LocationTestService> service = std::make_shared<LocationTestService>();
};

TEST(DeviceLocationFix, NegativeHeadingsAndSpeedsAreDroppedAndZeroStays) {
    struct Case {
        const char* name = "";
        std::vector<std::pair<QGeoPositionInfo::Attribute, double>> attributes{};
        std::optional<double> accuracy{};
        std::optional<double> heading{};
        std::optional<double> speed{};
    };
    // A heading or speed of -1 comes out as unset, just like an attribute that was never given,
    // while 0 is kept as a real value: north, or standing still.
    const std::vector<Case> cases{
        {"negative heading and speed",
         {{QGeoPositionInfo::Direction, -1}, {QGeoPositionInfo::GroundSpeed, -1}}},
        {"standing still", {{QGeoPositionInfo::Direction, 0}, {QGeoPositionInfo::GroundSpeed, 0}}, {}, 0, 0},
        {"all known",
         {{QGeoPositionInfo::HorizontalAccuracy, 12},
          {QGeoPositionInfo::Direction, 270},
          {QGeoPositionInfo::GroundSpeed, 5.5}},
         12,
         270,
         5.5},
        {"nothing known", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QGeoPositionInfo info = locationTestInfo(53.9602, -1.081);
        // Only listed attributes are set, so the others are truly absent from the position and not
        // merely zero.
        for (const auto& [attribute, value] : c.attributes)
            info.setAttribute(attribute, value);
        const PositionFix fix = DeviceLocationSource::fixOf(info);
        EXPECT_EQ(fix.lat, 53.9602);
        EXPECT_EQ(fix.lng, -1.081);
        EXPECT_EQ(fix.at, info.timestamp());
        EXPECT_EQ(fix.accuracy, c.accuracy);
        EXPECT_EQ(fix.heading, c.heading);
        EXPECT_EQ(fix.speed, c.speed);
    }
}

TEST(DeviceLocationPlan, TheDistanceFilterIsInWholeMetresAndTheAccuracyMapsToMethods) {
    // The filter rounds to the nearest metre, 24.6 to 25 and 24.4 to 24, and a negative distance
    // becomes 0, which means no filter.
    const std::vector<std::pair<double, int>> distances{{24.6, 25}, {24.4, 24}, {10, 10}, {0, 0}, {-3, 0}};
    for (const auto& [distance, metres] : distances) {
        SCOPED_TRACE(distance);
        EXPECT_EQ(DeviceLocationSource::distanceFilterOf(TrackPlan{FixAccuracy::low, 0ms, distance, 0ms}),
                  metres);
    }
    // Only high accuracy insists on satellites; medium leaves the choice open and low does without
    // them.
    EXPECT_EQ(DeviceLocationSource::methodsOf(FixAccuracy::high),
              QGeoPositionInfoSource::SatellitePositioningMethods);
    EXPECT_EQ(DeviceLocationSource::methodsOf(FixAccuracy::medium),
              QGeoPositionInfoSource::AllPositioningMethods);
    EXPECT_EQ(DeviceLocationSource::methodsOf(FixAccuracy::low),
              QGeoPositionInfoSource::NonSatellitePositioningMethods);
}

TEST(DeviceLocationPlan, PlansReadAsText) {
    EXPECT_EQ((TrackPlan{FixAccuracy::high, 5s, 10, 15s}.toString()),
              QStringLiteral("TrackPlan(high, every 5s, 10.0m, send 15s)"));
    // The text shows the plan's own distance to one decimal, 24.6, and not the 25 metres that the
    // filter uses.
    EXPECT_EQ((TrackPlan{FixAccuracy::medium, 20s, 24.6, 30s}.toString()),
              QStringLiteral("TrackPlan(medium, every 20s, 24.6m, send 30s)"));
    EXPECT_EQ(fixAccuracyText(FixAccuracy::low), QStringLiteral("FixAccuracy.low"));
}

TEST_F(LocationSourceTest, AWatchPassesFixesAtLeastTheFilterApartAndItsErrors) {
    const QGeoCoordinate start(53.958, -1.0816);
    // The source has its first position at hand as soon as it starts.
    sources.atStart = locationTestInfo(start.latitude(), start.longitude());
    const std::shared_ptr<DeviceLocationSource> source = makeSource();
    // 24.6 metres gives a filter of 25, the distance the steps below are measured against.
    std::unique_ptr<LocationWatch> watch = source->watch(TrackPlan{FixAccuracy::high, 5s, 24.6, 15s});
    LocationTestSource* device = sources.last();
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->preferredPositioningMethods(), QGeoPositionInfoSource::SatellitePositioningMethods);
    // The spies can only be attached once watch() has returned. The device's first position must
    // therefore come later through the event loop; emitted inside watch(), it would be missed and
    // the wait below would time out.
    QSignalSpy fixes(watch.get(), &LocationWatch::fix);
    QSignalSpy failures(watch.get(), &LocationWatch::failed);
    ASSERT_TRUE(fixes.wait(2000));
    EXPECT_TRUE(device->updating);

    // Northwards in steps of about 11 m: only those 25 m or more past the last fix passed on go through.
    std::vector<double> passed;
    // The sends are not followed by a wait, so each fix must be passed on, or held back, while the
    // device is sending it.
    for (int step = 1; step <= 6; ++step) {
        const QGeoCoordinate at = start.atDistanceAndAzimuth(step * 11.0, 0);
        device->send(locationTestInfo(at.latitude(), at.longitude()));
    }
    // The distance counts from the last fix passed on, not the last one received. After 0, the
    // positions at 11 and 22 are held back and 33 passes; 44 and 55 are only 11 and 22 past that,
    // and 66 passes.
    ASSERT_EQ(fixes.size(), 3);
    for (int i = 0; i < fixes.size(); ++i)
        passed.push_back(start.distanceTo(
            QGeoCoordinate(fixes[i][0].value<PositionFix>().lat, fixes[i][0].value<PositionFix>().lng)));
    EXPECT_NEAR(passed[0], 0, 0.01);
    EXPECT_NEAR(passed[1], 33, 0.01);
    EXPECT_NEAR(passed[2], 66, 0.01);

    device->fail(QGeoPositionInfoSource::ClosedError);
    ASSERT_EQ(failures.size(), 1);

    // The device is used again below, so cancelling must stop its updates without destroying it.
    runTask(watch->cancel());
    EXPECT_FALSE(device->updating);
    // Far from the last fix, so the filter would let it through; only the cancelled watch holds it
    // back.
    device->send(locationTestInfo(54, -1));
    EXPECT_EQ(fixes.size(), 3);
}

TEST_F(LocationSourceTest, AWatchWithoutAPositionSourceFailsAsSwitchedOff) {
    DeviceLocationSource::Options options;
    // Stands for a device that offers no positioning at all. The watch is still handed out, and
    // its failure arrives later, when the caller has had time to connect.
    options.makeSource = [] { return std::unique_ptr<QGeoPositionInfoSource>(); };
    options.access = access;
    options.service = service;
    DeviceLocationSource source(std::move(options));
    std::unique_ptr<LocationWatch> watch = source.watch(TrackPlan{});
    QSignalSpy failures(watch.get(), &LocationWatch::failed);
    ASSERT_TRUE(failures.wait(2000));
    try {
        // The signal carries the exception as a pointer; rethrowing it checks the type as well as
        // the message, because anything but NoLocation would fail the test.
        std::rethrow_exception(failures[0][0].value<std::exception_ptr>());
    } catch (const NoLocation& refused) {
        EXPECT_EQ(refused.message(), kLocationServiceOff);
    }
}

TEST_F(LocationSourceTest, OffDutyNothingIsWatchedOrRead) {
    onDuty = false;
    const std::shared_ptr<DeviceLocationSource> source = makeSource();
    try {
        // A watch refuses off duty by throwing from the call itself, whereas the single read below
        // simply gives no position.
        source->watch(TrackPlan{});
        ADD_FAILURE() << "a watch started off duty";
    } catch (const NoLocation& refused) {
        EXPECT_EQ(refused.message(), QStringLiteral("Go on duty to use your location."));
    }
    EXPECT_EQ(runTask(source->current()), std::nullopt);
    EXPECT_TRUE(sources.made.empty());
    // Duty is looked at first: off duty, not even the state of the permission is queried.
    EXPECT_EQ(access->checks, 0);
}

TEST_F(LocationSourceTest, TheCurrentPositionIsOneHighAccuracyRequestWithinItsLimit) {
    access->current = LocationPermission::whileInUse;
    const std::shared_ptr<DeviceLocationSource> source = makeSource();
    auto asking = source->current();
    // The device is made only after the permission check, so the test waits for it before sending
    // a position.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sources.last() != nullptr; }, 2000));
    LocationTestSource* device = sources.last();
    // The whole limit is handed to the device in milliseconds: 12 seconds becomes 12,000.
    EXPECT_EQ(device->requestedTimeout, 12'000);
    EXPECT_EQ(device->preferredPositioningMethods(), QGeoPositionInfoSource::SatellitePositioningMethods);
    QGeoPositionInfo info = locationTestInfo(53.9594, -1.083);
    info.setAttribute(QGeoPositionInfo::HorizontalAccuracy, 7);
    device->send(info);
    // The task was started above and is still waiting for the device; this runs it to its end with
    // the position just sent.
    const std::optional<PositionFix> fix = runTask(std::move(asking));
    ASSERT_TRUE(fix.has_value());
    EXPECT_EQ(fix->lat, 53.9594);
    EXPECT_EQ(fix->accuracy, 7);
}

TEST_F(LocationSourceTest, TheCurrentPositionIsNoneWithoutPermissionOnErrorsAndAfterItsLimit) {
    // A refused permission ends the read before a device is made, so the list of made sources is
    // still empty after both rounds.
    for (const LocationPermission refused : {LocationPermission::denied, LocationPermission::deniedForever}) {
        access->current = refused;
        EXPECT_EQ(runTask(makeSource()->current()), std::nullopt);
    }
    EXPECT_TRUE(sources.made.empty());

    access->current = LocationPermission::always;
    // The caller's pointer to the source is gone at the end of this statement, so the running
    // request must not depend on the caller keeping it.
    auto failing = makeSource()->current();
    ASSERT_TRUE(QTest::qWaitFor([&] { return sources.last() != nullptr; }, 2000));
    sources.last()->fail(QGeoPositionInfoSource::AccessError);
    EXPECT_EQ(runTask(std::move(failing)), std::nullopt);

    // A source that never answers gives none once the limit has passed.
    EXPECT_EQ(runTask(makeSource(40ms)->current(), 2s), std::nullopt);
}

TEST_F(LocationSourceTest, PermissionIsCheckedInItsSteps) {
    struct Case {
        const char* name = "";
        bool serviceOn = true;
        LocationPermission current = LocationPermission::whileInUse;
        LocationPermission answer = LocationPermission::whileInUse;
        bool always = false;
        std::optional<QString> refusal{};
        int requests = 0;
        QStringList background{};
    };
    // The service is checked before the permission, so a switched-off service refuses even where
    // "always" is granted. Only a plain denial leads to a prompt; denied for ever and unknown are
    // refused without one. The background request is made only when "always" is wanted and the
    // permission is merely while in use. Where no prompt is expected, the answer is left at its
    // default and plays no part.
    const std::vector<Case> cases{
        {"the service off", false, LocationPermission::always, {}, false, kLocationServiceOff, 0, {}},
        {"allowed while in use", true, LocationPermission::whileInUse, {}, false, std::nullopt, 0, {}},
        {"denied and then allowed",
         true,
         LocationPermission::denied,
         LocationPermission::whileInUse,
         false,
         std::nullopt,
         1,
         {}},
        {"denied and denied again",
         true,
         LocationPermission::denied,
         LocationPermission::denied,
         false,
         kLocationNotAllowed,
         1,
         {}},
        {"denied for ever", true, LocationPermission::deniedForever, {}, false, kLocationNotAllowed, 0, {}},
        {"unknown", true, LocationPermission::unableToDetermine, {}, false, kLocationNotAllowed, 0, {}},
        {"always wanted while in use",
         true,
         LocationPermission::whileInUse,
         {},
         true,
         std::nullopt,
         0,
         {QStringLiteral("requestAlways")}},
        {"always wanted and given", true, LocationPermission::always, {}, true, std::nullopt, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        service->on = c.serviceOn;
        access->current = c.current;
        access->answer = c.answer;
        // The doubles outlive each case, so the counts must start again from nothing.
        access->requests = 0;
        background.clear();
        EXPECT_EQ(allowedRefusal(c.always), c.refusal);
        EXPECT_EQ(access->requests, c.requests);
        EXPECT_EQ(background, c.background);
    }
}

TEST_F(LocationSourceTest, TwoChecksWhileDeniedShareOnePrompt) {
    // Keeps the prompt open until release() is called, so the second check arrives while the first
    // is still waiting.
    access->hold = true;
    for (const LocationPermission given : {LocationPermission::whileInUse, LocationPermission::denied}) {
        SCOPED_TRACE(int(given));
        access->requests = 0;
        // One source for both runs, because the prompt is shared through its permission ask. Each
        // round takes a new source, so the earlier answer cannot carry over.
        const std::shared_ptr<DeviceLocationSource> source = makeSource();
        auto first = std::make_shared<LocationAllowedOutcome>();
        auto second = std::make_shared<LocationAllowedOutcome>();
        auto firstRun = recordLocationAllowed(source, false, first);
        auto secondRun = recordLocationAllowed(source, false, second);
        ASSERT_TRUE(QTest::qWaitFor([&] { return access->requests == 1; }, 2000));
        // Gives a mistaken second prompt or an early ending the chance to show before the next
        // checks.
        QCoreApplication::processEvents();
        EXPECT_FALSE(first->done || second->done);
        access->release(given);
        ASSERT_TRUE(QTest::qWaitFor([&] { return first->done && second->done; }, 2000));
        // Counted after both runs have ended, so a prompt opened late by the second check would
        // show here as 2.
        EXPECT_EQ(access->requests, 1);
        const std::optional<QString> expected =
            given == LocationPermission::denied ? std::optional<QString>(kLocationNotAllowed) : std::nullopt;
        EXPECT_EQ(first->refusal, expected);
        EXPECT_EQ(second->refusal, expected);
    }
}

TEST_F(LocationSourceTest, TheDutyPositionOffDutyLeavesTheLocationAlone) {
    onDuty = false;
    int made = 0;
    makeLocationSource = [&]() -> std::shared_ptr<LocationSource> {
        // Counts calls of the factory. Off duty it must stay at 0, so the duty position has to
        // look at duty before it asks for a source.
        ++made;
        return makeSource();
    };
    // Puts the real report behind the `dutyPosition` hook, which is then called the way a
    // hand-over would call it.
    installDutyPosition();
    EXPECT_EQ(runTask(dutyPosition()), std::nullopt);
    EXPECT_EQ(made, 0);
    EXPECT_TRUE(sources.made.empty());
    EXPECT_EQ(access->checks, 0);
}

TEST_F(LocationSourceTest, TheDutyPositionIsTheCurrentFixInUtc) {
    access->current = LocationPermission::whileInUse;
    makeLocationSource = [this]() -> std::shared_ptr<LocationSource> { return makeSource(); };
    installDutyPosition();
    auto asking = dutyPosition();
    ASSERT_TRUE(QTest::qWaitFor([&] { return sources.last() != nullptr; }, 2000));
    QGeoPositionInfo info = locationTestInfo(53.9585, -1.0822);
    // The same instant in another offset: 10:00:00.500 UTC becomes 05:00:00.500 at -05:00. The
    // report must turn it back into UTC and keep the milliseconds.
    info.setTimestamp(info.timestamp().toOffsetFromUtc(-5 * 3600));
    sources.last()->send(info);
    EXPECT_EQ(
        runTask(std::move(asking)),
        (Json{
            {"lat", 53.9585}, {"lng", -1.0822}, {"accuracy", nullptr}, {"at", "2027-01-02T10:00:00.500Z"}}));
}

TEST_F(LocationSourceTest, TheDutyPositionGivesUpBeforeTheCurrentPositionDoes) {
    // The two limits belong together: the report's 8 seconds must stay below the request's 12, or
    // the request would end first.
    EXPECT_EQ(kDutyPositionLimit, 8s);
    EXPECT_EQ(DeviceLocationSource::kCurrentLimit, 12s);
    access->current = LocationPermission::whileInUse;
    // The same two limits, shortened: the report stops waiting while the request still runs.
    makeLocationSource = [this]() -> std::shared_ptr<LocationSource> { return makeSource(1200ms); };
    // The 80 ms limit is the one under test; the 2 seconds only stop the test from hanging.
    EXPECT_EQ(runTask(dutyPositionWithin(80ms), 2s), std::nullopt);
    ASSERT_EQ(sources.made.size(), 1u);
    // The device object still exists, so giving up on the report has not ended the request under
    // it.
    EXPECT_FALSE(sources.made[0].isNull());
    // The request then ends by its own limit, and its source goes.
    EXPECT_TRUE(QTest::qWaitFor([&] { return sources.made[0].isNull(); }, 5000));
}

} // namespace
} // namespace brenvik::location_testing
