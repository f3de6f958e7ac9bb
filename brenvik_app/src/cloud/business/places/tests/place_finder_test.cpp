/*
 * Drives the place finder against a fake device whose service state, permission, prompt answer and
 * position each test sets. A locate call gives either a spot or a problem, and the problem is then
 * read back as a code or as text in the wanted wording. The permission object sits between finder
 * and device: it is built on an asker that holds the same device, and finders given the same one
 * share its prompt and answer. The fake counts prompts, which shows when the owner was asked.
 */
#include "brenvik_app/src/cloud/business/places/place_finder.h"

#include "brenvik_app/src/cloud/business/places/tests/fake_device_location.h"
#include "brenvik_app/src/place/location_permission_ask.h"
#include "platform/testing/run_task.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace brenvik {
namespace {

using places_testing::FakeDeviceLocation;
using platform::testing::runTask;
using Grant = LocationPermission;

class PlaceFinderTest : public ::testing::Test {
protected:
    // Members are built in declaration order, and each one here takes those above it, so the order
    // has to stay as it is.
    std::shared_ptr<FakeDeviceLocation> device = std::make_shared<FakeDeviceLocation>();
    LocationPermissionAsk ask{device};
    LocationPermissionOnce permission{ask};
    PlaceFinder finder{device, device, permission};
};

TEST_F(PlaceFinderTest, EachWayOfFindingOrNotFindingThePosition) {
    struct Case {
        const char* name;
        std::optional<bool> serviceOn;
        std::optional<Grant> permission;
        std::optional<Grant> promptAnswer;
        std::optional<DeviceSpot> position;
        std::optional<LocationProblem> problem;
        int prompts;
    };
    const DeviceSpot door{53.9593, -1.0808};
    // Where no prompt is expected, the prompt answer often contradicts the result, so a needless
    // prompt would show in the outcome too. "allowed while in use" would turn into a denied
    // problem if its refusing answer were ever used.
    const Case cases[] = {
        {"allowed while in use", true, Grant::whileInUse, Grant::denied, door, std::nullopt, 0},
        {"allowed always", true, Grant::always, Grant::denied, door, std::nullopt, 0},
        {"service off", false, Grant::whileInUse, Grant::whileInUse, door, LocationProblem::off, 0},
        {"service state unknown", std::nullopt, Grant::whileInUse, Grant::whileInUse, door,
         LocationProblem::unavailable, 0},
        {"denied, then allowed when asked", true, Grant::denied, Grant::whileInUse, door, std::nullopt, 1},
        {"denied, and refused when asked", true, Grant::denied, Grant::denied, door, LocationProblem::denied,
         1},
        {"undeterminable, then refused for good", true, Grant::unableToDetermine, Grant::deniedForever, door,
         LocationProblem::denied, 1},
        {"undeterminable twice", true, Grant::unableToDetermine, Grant::unableToDetermine, door,
         LocationProblem::denied, 1},
        {"denied for good is not asked again", true, Grant::deniedForever, Grant::whileInUse, door,
         LocationProblem::denied, 0},
        {"the permission cannot be read", true, std::nullopt, Grant::whileInUse, door,
         LocationProblem::unavailable, 0},
        {"the prompt fails", true, Grant::denied, std::nullopt, door, LocationProblem::unavailable, 1},
        {"no position in time", true, Grant::whileInUse, Grant::whileInUse, std::nullopt,
         LocationProblem::unavailable, 0},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        // A new device and permission per case, since a kept answer or a prompt count from one row
        // would spoil the next.
        auto fresh = std::make_shared<FakeDeviceLocation>();
        fresh->serviceIsOn = item.serviceOn;
        fresh->permission = item.permission;
        fresh->promptAnswer = item.promptAnswer;
        fresh->position = item.position;
        LocationPermissionAsk freshAsk{fresh};
        LocationPermissionOnce freshOnce{freshAsk};
        PlaceFinder places{fresh, fresh, freshOnce};
        const std::optional<DeviceSpot> spot = runTask(places.locate());
        EXPECT_EQ(places.problem(), item.problem);
        // A spot and a problem exclude each other: exactly one of them is there after a call.
        EXPECT_EQ(spot.has_value(), !item.problem.has_value());
        // An empty spot falls back to the door and passes, so this line tests only the coordinates
        // of a spot that was found.
        EXPECT_EQ(spot.value_or(door), door);
        EXPECT_EQ(fresh->prompts, item.prompts);
    }
}

TEST_F(PlaceFinderTest, ThePositionIsAskedWithinFifteenSecondsAndASuccessClearsTheProblem) {
    device->serviceIsOn = false;
    runTask(finder.locate());
    EXPECT_EQ(finder.problem(), LocationProblem::off);
    device->serviceIsOn = true;
    // The same finder is used again on purpose: its earlier problem must be gone after a success,
    // not merely absent from a new object.
    EXPECT_TRUE(runTask(finder.locate()).has_value());
    EXPECT_FALSE(finder.problem());
    EXPECT_EQ(device->askedLimit, std::chrono::seconds(15));
}

TEST_F(PlaceFinderTest, TheOwnerIsAskedOnceAPromptSharedAndItsAnswerKept) {
    device->permission = Grant::denied;
    // The prompt stays open until answerPrompt is called, which gives the second caller time to
    // arrive while the first still waits.
    device->holdPrompt = true;
    // Two callers while the prompt is up: one prompt, the same answer.
    std::optional<std::optional<DeviceSpot>> first;
    // The outer optional says whether the call has finished, the inner one whether it found a
    // position. A refused call therefore ends as a filled outer with an empty inner value.
    std::optional<std::optional<DeviceSpot>> second;
    // The lambda captures nothing and gets the finder and result by reference, so both must
    // outlive the running task.
    auto run = [](PlaceFinder& places, std::optional<std::optional<DeviceSpot>>& out) -> QCoro::Task<void> {
        auto located = places.locate();
        out = co_await std::move(located);
    };
    // A separate finder on the same permission object: sharing that object is what joins the two
    // calls in one prompt.
    PlaceFinder other{device, device, permission};
    auto a = run(finder, first);
    auto b = run(other, second);
    // Waiting runs the event loop until the prompt is up. The assertion stops the test here if
    // none comes, as there would be nothing to answer.
    ASSERT_TRUE(QTest::qWaitFor([&] { return device->prompts == 1; }, 2000));
    device->answerPrompt(Grant::denied);
    ASSERT_TRUE(QTest::qWaitFor([&] { return first && second; }, 2000));
    EXPECT_EQ(device->prompts, 1);
    EXPECT_EQ(finder.problem(), LocationProblem::denied);
    EXPECT_EQ(other.problem(), LocationProblem::denied);

    // A later press after the refusal is refused at once, without a prompt.
    device->holdPrompt = false;
    // Were the owner prompted again, this answer would allow the position and the next check would
    // fail.
    device->promptAnswer = Grant::whileInUse;
    EXPECT_FALSE(runTask(finder.locate()).has_value());
    EXPECT_EQ(finder.problem(), LocationProblem::denied);
    EXPECT_EQ(device->prompts, 1);
}

TEST(PlaceFinderWords, EachProblemInEachWording) {
    struct Case {
        std::optional<bool> serviceOn;
        std::optional<Grant> permission;
        const char* wording;
        const char* text;
    };
    // No row gets as far as a prompt, so no prompt answer is set below. Each problem appears in
    // English and in a Persian wording, once under the "faDigits" code.
    const Case cases[] = {
        {false, Grant::whileInUse, "en",
         "Location services are turned off. Please enter your postcode instead."},
        {false, Grant::whileInUse, "fa", "موقعیتیابی خاموش است. لطفاً کد پستی خود را وارد کنید."},
        {true, Grant::deniedForever, "en",
         "Location access isn’t allowed for Brenvik. Please enter your postcode instead, or allow location "
         "access "
         "in your settings."},
        {true, Grant::deniedForever, "faDigits",
         "دسترسی برنویک به موقعیت مجاز نیست. لطفاً کد پستی را وارد کنید یا دسترسی به موقعیت را در تنظیمات "
         "فعال "
         "کنید."},
        {std::nullopt, Grant::whileInUse, "en",
         "We couldn’t determine your location. Please enter your postcode instead."},
        {std::nullopt, Grant::whileInUse, "fa", "موقعیت شما پیدا نشد. لطفاً کد پستی خود را وارد کنید."},
    };
    for (const Case& item : cases) {
        auto device = std::make_shared<FakeDeviceLocation>();
        device->serviceIsOn = item.serviceOn;
        device->permission = item.permission;
        LocationPermissionAsk ask{device};
        LocationPermissionOnce once{ask};
        PlaceFinder places{device, device, once};
        // Before the first locate call there is no problem, and so no message.
        EXPECT_FALSE(places.message(QStringLiteral("en")));
        runTask(places.locate());
        // The texts hold Persian and curly apostrophes and must be read as UTF-8; the wording
        // codes are plain ASCII.
        EXPECT_EQ(places.message(QString::fromLatin1(item.wording)), QString::fromUtf8(item.text))
            << item.wording;
    }
}

} // namespace
} // namespace brenvik
