#include "brenvik_app/src/market/my_data.h"
#include "brenvik_app/src/market/place_touches.h"
#include "brenvik_app/src/market/restaurant_touch.h"
#include "brenvik_app/src/market/tests/market_api_fixture.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

using brenvik::market::MyData;
using brenvik::market::PlaceTouches;
using brenvik::market::RestaurantTouch;
using brenvik::market::WelcomePlace;
using brenvik::market::api_testing::MarketApiStandinTest;
using platform::testing::runTask;

const QString placeTouchesAttributionPath = QStringLiteral("/api/market/attribution");
const QString placeTouchesHarbour = QStringLiteral("place|harbour-cafe|sig-harbour-7f3a");
const QString placeTouchesNoodle = QStringLiteral("place|noodle-bar|sig-noodle-22c1");

class PlaceTouchesTest : public MarketApiStandinTest {
protected:
    // Read through the callbacks each time they are asked, so a test can change it after make()
    // and the same objects see the new value.
    bool signedInNow = true;
    std::unique_ptr<MyData> mine{};
    // Built on *mine and declared after it, so it is destroyed first.
    std::unique_ptr<PlaceTouches> touches{};

    void make() {
        signIn();
        mine = std::make_unique<MyData>(*market, [this] { return signedInNow; });
        touches = std::make_unique<PlaceTouches>(*market, *mine, prefs, [this] { return signedInNow; });
    }

    // Replaces the whole stored list, so a test that wants to add a touch must read the list first
    // and append to it.
    void store(const QStringList& texts) {
        runTask(prefs.server().setStringList(QStringLiteral("brenvik.place.touches"), texts));
    }
};

TEST_F(PlaceTouchesTest, AcceptedAndRefusedTouchesLeaveTheOthersStayBehindTheNewOnes) {
    make();
    store({placeTouchesNoodle, QStringLiteral("junk"), placeTouchesHarbour,
           QStringLiteral("place|noodle-bar|wrong-sig"), QStringLiteral("place|no-such-site|sig")});
    // The first attribution finds the service down.
    answerOnce("POST", placeTouchesAttributionPath,
               Json{{"error", Json{{"code", "down"}, {"message", "Down."}}}}, 503);
    QCoro::Task<void> applying = touches->apply();
    // The task runs up to its first wait as soon as it is called, so the run is already under way
    // here.
    ASSERT_TRUE(touches->running());
    // A second caller shares the run; an arrival stored meanwhile survives its final save.
    QCoro::Task<void> sharing = touches->apply();
    // The old touches are stored again together with the new one. The run must take out what it
    // has settled and not write back the list it began with.
    QStringList now = RestaurantTouch::stored(prefs);
    now.append(QStringLiteral("place|late-site|s"));
    store(now);
    runTask(std::move(applying));
    runTask(std::move(sharing));

    // Five texts were stored: "junk" is not sent, the other four go out once although apply() was
    // called twice, and the late arrival waits for another run.
    EXPECT_EQ(recorded("POST", placeTouchesAttributionPath).size(), 4u);
    EXPECT_EQ(RestaurantTouch::stored(prefs),
              QStringList({QStringLiteral("place|late-site|s"), placeTouchesNoodle}));
    EXPECT_EQ(touches->welcomePlace(),
              (WelcomePlace{QStringLiteral("Harbour Cafe"), QStringLiteral("place_harbour")}));
    EXPECT_FALSE(touches->running());
    // The welcome refreshes the customer's default place and favourites.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return !recorded("GET", QStringLiteral("/api/market/me/default-place")).empty() &&
                   !recorded("GET", QStringLiteral("/api/market/favourites")).empty();
        },
        10'000));
}

TEST_F(PlaceTouchesTest, ASilentTouchWelcomesNobodyAndAnEmptiedListIsRemoved) {
    make();
    int notified = 0;
    touches->addListener([&] { ++notified; });
    store({placeTouchesHarbour + QStringLiteral("||silent")});
    // The touch is still sent and settled; being silent just keeps back the welcome and the call
    // to the listeners.
    runTask(touches->apply());
    EXPECT_EQ(recorded("POST", placeTouchesAttributionPath).size(), 1u);
    EXPECT_FALSE(touches->welcomePlace().has_value());
    EXPECT_EQ(notified, 0);
    EXPECT_FALSE(prefs.server().containsKey(QStringLiteral("brenvik.place.touches")));
}

TEST_F(PlaceTouchesTest, SignedOutNothingIsSentAndAfterAResetNoWelcomeLands) {
    make();
    signedInNow = false;
    store({placeTouchesHarbour});
    runTask(touches->apply());
    EXPECT_TRUE(recorded("POST", placeTouchesAttributionPath).empty());
    // Being signed out is no refusal: the touch stays stored, and the run below sends it.
    EXPECT_EQ(RestaurantTouch::stored(prefs), QStringList{placeTouchesHarbour});

    signedInNow = true;
    QCoro::Task<void> applying = touches->apply();
    // Comes while the request is still unanswered. The touch is settled and leaves the list all
    // the same, but its welcome must not show up after the reset.
    touches->reset();
    runTask(std::move(applying));
    EXPECT_EQ(recorded("POST", placeTouchesAttributionPath).size(), 1u);
    EXPECT_FALSE(touches->welcomePlace().has_value());
    EXPECT_TRUE(RestaurantTouch::stored(prefs).isEmpty());
}

} // namespace
