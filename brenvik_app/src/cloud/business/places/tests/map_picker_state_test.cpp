/*
 * Tests MapPickerState against a local peer that answers map searches and reverse look-ups. Two
 * kinds of time are in play: a manual clock drives the picker's wait after a pin move, while real
 * event-loop time lets the peer's replies arrive. A pin move first has to outlast the manual wait,
 * and then the test waits for the reply. Distances are measured from the anchor, the point where
 * the current address belongs.
 */
#include "brenvik_app/src/cloud/business/places/map_picker_state.h"

#include "harlune_ui/testing/geo_peer.h"
#include "harlune_ui/ui/map_picker/tile_map.h"
#include "platform/async/clock.h"

#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace brenvik {
namespace {

// A house of the York fixture, and points due north of it by a number of metres.
const QPointF kDoor{53.9593, -1.0808};
// Comes to about 111,319 m per degree, so 250 m north adds roughly 0.002246 to x, which holds the
// latitude; y holds the longitude.
constexpr double kMetresPerDegree = 6'378'137.0 * M_PI / 180.0;
QPointF northBy(QPointF from, double metres) {
    return {from.x() + metres / kMetresPerDegree, from.y()};
}

// The clock stands before the timers built on it, and both, like the map, stand before the picker,
// so they are still alive when it is destroyed.
class CloudMapPickerTest : public ::testing::Test {
protected:
    void SetUp() override {
        map.setSize({600, 400});
        picker.setTimers(&timers);
        picker.setMap(&map);
    }
    // Without a point both coordinates are passed as empty, which is different from a point at 0,
    // 0. The picker is configured before it starts.
    void open(const QString& address, std::optional<QPointF> point = std::nullopt) {
        picker.configure(address, point ? std::optional<double>(point->x()) : std::nullopt,
                         point ? std::optional<double>(point->y()) : std::nullopt);
        picker.start();
    }
    void place(QPointF point) { picker.placePin(point.x(), point.y()); }
    // No real time passes here, so a test can stop one millisecond short of a timer. Advancing the
    // clock is followed by firing what has come due.
    void wait(std::chrono::milliseconds by) {
        clock.advance(by);
        timers.fireDue();
    }
    static bool settle(const std::function<bool()>& done) { return QTest::qWaitFor(done, 5000); }
    // Counts over the whole test, so a loop over cases has to compare with the count taken before
    // each one.
    std::size_t reverses() { return geo.requestsTo("/nominatim/reverse").size(); }

    harlune::ui::testing::GeoPeer geo;
    platform::ManualClock clock;
    platform::ClockTimers timers{clock};
    harlune::ui::TileMap map;
    MapPickerState picker;
};

// Not-a-number input gives 0 instead of reaching an integer conversion with no defined result.
TEST(CloudMapPickerDistance, HaversineMetresRounded) {
    struct Case {
        const char* name;
        QPointF from;
        QPointF to;
        int metres;
    };
    const Case cases[] = {
        {"the same point", kDoor, kDoor, 0},
        {"250 m north", kDoor, northBy(kDoor, 250), 250},
        {"350 m north", kDoor, northBy(kDoor, 350), 350},
        {"a degree along the equator", {0, 0}, {0, 1}, 111'319},
        {"not a number", {qQNaN(), 0}, {0, 0}, 0},
    };
    for (const Case& item : cases)
        EXPECT_EQ(MapPickerState::distanceMetres(item.from, item.to), item.metres) << item.name;
}

// The spaces around the address are gone in the picked place, and the address is not copied into
// the search field.
TEST_F(CloudMapPickerTest, OpenedWithAPointThePinIsChosenAndUsedAtOnce) {
    open(QStringLiteral("  2 Marlow Street, York  "), kDoor);
    EXPECT_TRUE(picker.chosen());
    EXPECT_EQ(map.zoom(), MapPickerState::placeZoom);
    EXPECT_NEAR(map.lat(), kDoor.x(), 1e-9);
    EXPECT_EQ(picker.searchText()->text(), QString());
    bool used = false;
    QObject::connect(&picker, &MapPickerState::placeUsed, [&] { used = true; });
    picker.use();
    EXPECT_TRUE(used);
    ASSERT_TRUE(picker.picked());
    EXPECT_EQ(*picker.picked(),
              (harlune::ui::PickedPlace{QStringLiteral("2 Marlow Street, York"), kDoor.x(), kDoor.y()}));
}

TEST_F(CloudMapPickerTest, OpenedWithNothingItWaitsForAFirstPlace) {
    open(QString());
    EXPECT_FALSE(picker.chosen());
    EXPECT_EQ(map.zoom(), MapPickerState::defaultZoom);
    EXPECT_NEAR(map.lat(), MapPickerState::defaultLat, 1e-9);
    EXPECT_EQ(picker.hint(), QStringLiteral("Search above, or tap the map where your business is."));
    // With no place chosen, using the picker yields nothing.
    picker.use();
    EXPECT_FALSE(picker.picked());

    // Without an address's point nothing is looked up, however far the pin goes.
    place(kDoor);
    EXPECT_TRUE(picker.chosen());
    place(northBy(kDoor, 2000));
    EXPECT_FALSE(picker.lookUpPending());
    // Well past the 700 ms wait, so a look-up started by the 2,000 m move would have shown up by
    // now.
    wait(std::chrono::seconds(2));
    EXPECT_EQ(reverses(), 0u);
}

// With words but no point, starting runs a search by itself. The first hit sets the pin and the
// anchor, but its text does not replace the owner's and the result panel stays closed.
TEST_F(CloudMapPickerTest, OpenedWithAnAddressItGoesToTheFirstHitAndKeepsTheText) {
    open(QStringLiteral("2 Marlow Street"));
    ASSERT_TRUE(settle([&] { return !picker.searching(); }));
    EXPECT_TRUE(picker.chosen());
    EXPECT_NEAR(picker.spotLat(), 53.9593, 1e-6);
    EXPECT_EQ(map.zoom(), MapPickerState::placeZoom);
    EXPECT_EQ(picker.addressText()->text(), QStringLiteral("2 Marlow Street"));
    EXPECT_FALSE(picker.panelShown());
    ASSERT_TRUE(picker.anchor());
}

TEST_F(CloudMapPickerTest, OnlyAPinMovedBeyond300MetresIsLookedUp700MsAfterItRests) {
    struct Case {
        const char* name;
        double metres;
        bool looksUp;
    };
    const Case cases[] = {{"250 m", 250, false}, {"300 m", 300, false}, {"350 m", 350, true}};
    for (const Case& item : cases) {
        MapPickerState fresh;
        fresh.setTimers(&timers);
        // Each case starts south of the door and moves onto it, so the peer is asked about the
        // same spot whatever the distance. The 300 m row shows that the limit itself does not
        // count as beyond.
        const QPointF from = northBy(kDoor, -item.metres);
        fresh.configure(QStringLiteral("2 Marlow Street"), from.x(), from.y());
        const std::size_t before = reverses();
        fresh.placePin(kDoor.x(), kDoor.y());
        EXPECT_EQ(fresh.lookUpPending(), item.looksUp) << item.name;
        // 699 ms is still too early and the next millisecond starts the look-up, which fixes the
        // delay at exactly 700 ms.
        wait(std::chrono::milliseconds(699));
        EXPECT_FALSE(fresh.lookingUp()) << item.name;
        wait(std::chrono::milliseconds(1));
        EXPECT_EQ(fresh.lookingUp(), item.looksUp) << item.name;
        if (item.looksUp) {
            ASSERT_TRUE(settle([&] { return !fresh.lookingUp(); })) << item.name;
        }
        EXPECT_EQ(reverses() - before, item.looksUp ? 1u : 0u) << item.name;
        EXPECT_EQ(fresh.hasSuggestion(), item.looksUp) << item.name;
    }
}

TEST_F(CloudMapPickerTest, AnotherMoveRestartsTheWaitAndDropsAnAnswerOnItsWay) {
    geo.fault(Json{{"path", "/nominatim/reverse"}, {"delayMs", 300}});
    open(QStringLiteral("2 Marlow Street"), kDoor);
    place(northBy(kDoor, 400));
    wait(std::chrono::milliseconds(500));
    // By the next check 1,000 ms have passed since the first move but 500 ms since this one. A
    // wait that had not restarted would already have fired at 700 ms; the further 200 ms then
    // completes the new one.
    place(northBy(kDoor, 450));
    wait(std::chrono::milliseconds(500));
    EXPECT_FALSE(picker.lookingUp()) << "the wait began again at the second move";
    wait(std::chrono::milliseconds(200));
    EXPECT_TRUE(picker.lookingUp());

    // The owner drags again while the look-up is out: its answer changes nothing.
    place(northBy(kDoor, 460));
    EXPECT_FALSE(picker.lookingUp());
    ASSERT_TRUE(settle([&] { return reverses() == 1; }));
    // Past the answer's 300 ms delay.
    QTest::qWait(400);
    EXPECT_FALSE(picker.hasSuggestion());
    // The third move lies 460 m from the anchor and began its own wait. The manual clock has stood
    // still since, so that wait is still pending.
    EXPECT_TRUE(picker.lookUpPending());
}

// Taking and refusing differ in the text that remains, but both move the anchor to the new pin.
TEST_F(CloudMapPickerTest, TheOwnerTakesOrRefusesTheLookedUpAddress) {
    for (const bool take : {true, false}) {
        MapPickerState fresh;
        fresh.setTimers(&timers);
        const QPointF from = northBy(kDoor, -400);
        fresh.configure(QStringLiteral("My own words"), from.x(), from.y());
        const QPointF moved = kDoor;
        fresh.placePin(moved.x(), moved.y());
        wait(MapPickerState::lookUpDelay);
        ASSERT_TRUE(settle([&] { return fresh.hasSuggestion(); }));
        const QString suggested = fresh.suggestedAddress();
        EXPECT_FALSE(suggested.isEmpty());
        if (take)
            fresh.updateAddress();
        else
            fresh.keepAddress();
        EXPECT_EQ(fresh.addressText()->text(), take ? suggested : QStringLiteral("My own words"));
        EXPECT_FALSE(fresh.hasSuggestion());
        // The new point is where the address belongs now.
        const QPointF near = northBy(moved, 250);
        fresh.placePin(near.x(), near.y());
        EXPECT_FALSE(fresh.lookUpPending()) << (take ? "updated" : "kept");
    }
}

TEST_F(CloudMapPickerTest, EditingTheAddressDropsARunningLookUp) {
    open(QStringLiteral("2 Marlow Street"), kDoor);
    geo.fault(Json{{"path", "/nominatim/reverse"}, {"delayMs", 300}});
    place(northBy(kDoor, 400));
    wait(MapPickerState::lookUpDelay);
    ASSERT_TRUE(picker.lookingUp());
    // Setting the text does not stand for typing by itself; the test reports the edit separately,
    // as the view would.
    picker.addressText()->setText(QStringLiteral("2 Marlow Street, York"));
    picker.addressEdited();
    EXPECT_FALSE(picker.lookingUp());
    QTest::qWait(500);
    EXPECT_FALSE(picker.hasSuggestion());
    ASSERT_TRUE(picker.anchor());
    // The edit ties the address to the pin's present place, 400 m north of the door, and no longer
    // to the point it was opened with.
    EXPECT_EQ(*picker.anchor(), QPointF(picker.spotLat(), picker.spotLng()));
}

TEST_F(CloudMapPickerTest, SearchListsHitsSaysNothingFoundOrThatTheSearchIsDown) {
    open(QString());
    // Text of blanks alone starts no search and sends no request.
    picker.searchText()->setText(QStringLiteral("   "));
    picker.search();
    EXPECT_FALSE(picker.searching());
    EXPECT_EQ(geo.requestsTo("/nominatim").size(), 0u);

    picker.searchText()->setText(QStringLiteral("Marlow"));
    picker.search();
    ASSERT_TRUE(settle([&] { return !picker.searching(); }));
    ASSERT_FALSE(picker.resultRows().isEmpty());
    picker.goToResult(0);
    EXPECT_TRUE(picker.chosen());
    EXPECT_FALSE(picker.addressText()->text().isEmpty());
    EXPECT_FALSE(picker.panelShown());

    picker.searchText()->setText(QStringLiteral("Zzyzx"));
    picker.search();
    ASSERT_TRUE(settle([&] { return !picker.searching(); }));
    EXPECT_EQ(picker.panelMessage(),
              QStringLiteral("Nothing found. Try the street and town, or a postcode."));

    geo.fault(Json{{"path", "/nominatim/search"}, {"status", 502}});
    picker.setWording(QStringLiteral("fa"));
    // The field still holds "Zzyzx", which a moment ago gave "nothing found", so the different
    // message here comes from the 502 reply.
    picker.search();
    ASSERT_TRUE(settle([&] { return !picker.searching(); }));
    EXPECT_EQ(
        picker.panelMessage(),
        QStringLiteral(
            "جست\u200Cوجوی نقشه پاسخ نمی\u200Cدهد. اتصال را بررسی کنید یا نقشه را با دست جابهجا کنید."));
}

TEST_F(CloudMapPickerTest, AnswersAfterClosingChangeNothing) {
    open(QStringLiteral("2 Marlow Street"), kDoor);
    geo.fault(Json{{"path", "/nominatim/search"}, {"delayMs", 300}});
    picker.searchText()->setText(QStringLiteral("Marlow"));
    picker.search();
    bool finished = false;
    QObject::connect(&picker, &MapPickerState::finished, [&] { finished = true; });
    picker.close();
    EXPECT_TRUE(finished);
    // Longer than the reply's 300 ms delay, so the answer has had time to come in after closing
    // and must leave the panel and the pick untouched.
    QTest::qWait(500);
    EXPECT_FALSE(picker.panelShown());
    EXPECT_FALSE(picker.picked());
}

} // namespace
} // namespace brenvik
