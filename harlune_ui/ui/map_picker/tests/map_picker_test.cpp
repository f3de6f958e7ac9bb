/*
 * Drives the picker's model with a real map item and a local geocoding peer, without showing a
 * window. Two kinds of time run side by side: the look-up delay is on a manual clock that moves
 * when a test advances it, while answers from the peer arrive in real time through the event loop.
 * A typical test opens the picker, moves the map or types, lets the delay pass with rest() and
 * waits with settle() before it reads the result.
 */
#include "harlune_ui/ui/map_picker/map_picker_model.h"

#include "harlune_ui/testing/geo_peer.h"
#include "harlune_ui/ui/map_picker/tile_map.h"
#include "harlune_ui/ui/widgets/text_controller.h"
#include "platform/async/clock.h"
#include "platform/async/clock_timers.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>

namespace harlune::ui {
namespace {

using namespace std::chrono_literals;

constexpr double yorkLat = 53.959;
constexpr double yorkLng = -1.081;

// A picker over a real map item and the stand-in, with its look-up delay on a manual clock.
class MapPickerState : public ::testing::Test {
protected:
    testing::GeoPeer geo;
    platform::ManualClock clock;
    platform::ClockTimers timers{clock};
    TileMap map;
    // Declared last, so it is destroyed first, while the map and the timers it was given still
    // exist.
    MapPickerModel picker;

    void SetUp() override {
        map.setSize({600, 400});
        // Timers and map must be in place before open(), because opening with an address or a
        // point already moves this map.
        picker.setTimers(&timers);
        picker.setMap(&map);
    }
    void open(QString address, std::optional<PickedPlace> point = std::nullopt) {
        picker.configure(std::move(address), std::move(point));
        picker.start();
    }
    // Runs the event loop until the condition holds, for at most five seconds of real time; false
    // means that it did not hold in time.
    bool settle(const std::function<bool()>& done) { return QTest::qWaitFor(done, 5000); }
    // Lets the whole look-up delay pass in one step. Moving the clock is paired with fireDue(),
    // which runs the timers that have come due.
    void rest() {
        clock.advance(MapPickerModel::lookUpDelay);
        timers.fireDue();
    }
    size_t reverses() { return geo.requestsTo("/nominatim/reverse").size(); }
};

// With no point given, the address becomes the search text and start() searches for it at once.
// The model goes to the first hit without showing the result card, and both text fields keep the
// spaces as given.
TEST_F(MapPickerState, openingWithAnAddressGoesToTheFirstHit) {
    open(QStringLiteral("  2 Marlow Street  "));
    EXPECT_TRUE(picker.searching());
    ASSERT_TRUE(settle([&] { return !picker.searching(); }));
    EXPECT_TRUE(picker.chosen());
    EXPECT_NEAR(picker.spotLat(), 53.9593, 1e-6);
    EXPECT_NEAR(map.lat(), 53.9593, 1e-6);
    EXPECT_EQ(map.zoom(), 17);
    EXPECT_EQ(picker.addressText()->text(), "  2 Marlow Street  ");
    EXPECT_EQ(picker.searchText()->text(), "  2 Marlow Street  ");
    EXPECT_FALSE(picker.results().has_value());
    EXPECT_FALSE(picker.cardShown());
    // Going to a hit looks nothing up.
    rest();
    EXPECT_EQ(reverses(), 0u);
}

TEST_F(MapPickerState, openingWithAnAddressThatFindsNothingStaysAtTheDefault) {
    open(QStringLiteral("Nowhere Such Place"));
    ASSERT_TRUE(settle([&] { return !picker.searching(); }));
    EXPECT_FALSE(picker.chosen());
    EXPECT_FALSE(picker.cardShown());
    EXPECT_EQ(map.zoom(), MapPickerModel::defaultZoom);
    EXPECT_EQ(map.lat(), MapPickerModel::defaultLat);
}

// The point wins over the address: nothing is searched or looked up, and the search field stays
// empty. The place's own address is empty here, so the text that use() returns comes from the
// first argument, trimmed.
TEST_F(MapPickerState, openingWithAPointSetsThePin) {
    open(QStringLiteral(" 2 Marlow Street "), PickedPlace{{}, yorkLat, yorkLng});
    EXPECT_TRUE(picker.chosen());
    EXPECT_EQ(picker.searchText()->text(), "");
    EXPECT_EQ(map.zoom(), 17);
    EXPECT_EQ(map.lat(), yorkLat);
    EXPECT_EQ(geo.requestsTo("/nominatim").size(), 0u);
    QSignalSpy used(&picker, &MapPickerModel::placeUsed);
    picker.use();
    ASSERT_EQ(used.size(), 1);
    ASSERT_TRUE(picker.picked());
    EXPECT_EQ(*picker.picked(), (PickedPlace{"2 Marlow Street", yorkLat, yorkLng}));
}

TEST_F(MapPickerState, openingWithNeitherLeavesThePinPale) {
    open(QString());
    EXPECT_FALSE(picker.chosen());
    EXPECT_FALSE(picker.searching());
    EXPECT_EQ(picker.hint(), "Search above, or tap the map where your business is.");
    EXPECT_EQ(map.lat(), 54.0);
    EXPECT_EQ(map.lng(), -2.5);
    EXPECT_EQ(map.zoom(), 5.5);
    // Without a chosen pin, use() emits nothing and leaves no picked place.
    QSignalSpy used(&picker, &MapPickerModel::placeUsed);
    picker.use();
    EXPECT_EQ(used.size(), 0);
    EXPECT_FALSE(picker.picked());
}

TEST_F(MapPickerState, tapZoomsInOnlyFromFarOut) {
    struct Case {
        double zoom;
        double after;
    };
    // Below zoom 15 a tap jumps to 17; from 15 up the zoom is kept. 14.9 and 15 stand on either
    // side of that limit.
    const Case cases[] = {{10, 17}, {14.9, 17}, {15, 15}, {16, 16}};
    open(QString());
    for (const Case& c : cases) {
        // Each case sets its own zoom, since the tap before it may have changed the map's.
        map.moveTo(yorkLat, yorkLng, c.zoom);
        Q_EMIT map.tapped(53.9594, -1.0810);
        EXPECT_EQ(map.zoom(), c.after) << c.zoom;
        EXPECT_EQ(map.lat(), 53.9594) << c.zoom;
        EXPECT_EQ(picker.spotLng(), -1.0810) << c.zoom;
        EXPECT_TRUE(picker.chosen());
    }
    EXPECT_EQ(picker.hint(),
              "Drag the map or tap to move the pin. Check the address below; you can change it.");
}

TEST_F(MapPickerState, dragCostsOneLookUpOnceTheMapRests) {
    open(QString(), PickedPlace{{}, yorkLat, yorkLng});
    // Two seconds of dragging, a move every 100 ms; the clock stands at the last move.
    for (int step = 0; step < 20; ++step) {
        // Twenty steps of 100 ms make two seconds, well over the 700 ms delay, so a look-up would
        // have started by now if each move did not begin the delay again.
        clock.advance(100ms);
        timers.fireDue();
        map.ownerPan({2, 1});
    }
    EXPECT_FALSE(picker.lookingUp());
    EXPECT_EQ(reverses(), 0u);
    EXPECT_EQ(picker.spotLat(), map.lat());
    EXPECT_EQ(picker.spotLng(), map.lng());
    // 699 ms leaves the delay one short; the next millisecond completes 700 and starts the single
    // look-up.
    clock.advance(699ms);
    timers.fireDue();
    // Not yet asked (a look-up started now could reach the stand-in only after the log is read).
    EXPECT_FALSE(picker.lookingUp());
    EXPECT_EQ(reverses(), 0u);
    clock.advance(1ms);
    timers.fireDue();
    ASSERT_TRUE(settle([&] { return !picker.lookingUp() && reverses() == 1; }));
    EXPECT_EQ(picker.counter(), 1);
    EXPECT_FALSE(picker.addressText()->text().isEmpty());
}

TEST_F(MapPickerState, programMovesDoNotMoveThePin) {
    open(QString(), PickedPlace{{}, yorkLat, yorkLng});
    // These are moves by code, not by the owner, so the pin stays behind while the view leaves it,
    // and no look-up is scheduled.
    map.moveTo(50, 0, 12);
    map.setZoom(13);
    EXPECT_EQ(picker.spotLat(), yorkLat);
    rest();
    EXPECT_EQ(reverses(), 0u);
}

// A finished look-up overwrites the address field even when its text was edited before the tap.
TEST_F(MapPickerState, lookUpReplacesAnEdit) {
    open(QString(), PickedPlace{{}, yorkLat, yorkLng});
    picker.addressText()->setText(QStringLiteral("my own words"));
    Q_EMIT map.tapped(53.9593, -1.0813);
    rest();
    ASSERT_TRUE(settle([&] { return !picker.lookingUp(); }));
    EXPECT_EQ(picker.addressText()->text(), "2 Marlow Street, Micklegate, York, YO1 7HH");
}

TEST_F(MapPickerState, overtakenLookUpIsDropped) {
    open(QString(), PickedPlace{{}, yorkLat, yorkLng});
    // The signal carries the number of the look-up and is emitted for a dropped one too, so two
    // signals mean that both answers are in.
    QSignalSpy finished(&picker, &MapPickerModel::lookUpFinished);
    // The fault holds back only the first reverse request, by 300 ms, which lets the second one
    // overtake it.
    geo.fault({{"path", "/nominatim/reverse"}, {"delayMs", 300}, {"failFirst", 1}});
    Q_EMIT map.tapped(53.9593, -1.0813); // 2 Marlow Street, answered slowly
    rest();
    EXPECT_TRUE(picker.lookingUp());
    Q_EMIT map.tapped(53.9593, -1.0804); // the bakery, answered at once
    rest();
    ASSERT_TRUE(settle([&] { return finished.size() == 2; }));
    // The newer one came back first; the older one, later, changed nothing.
    EXPECT_EQ(finished[0][0].toInt(), 2);
    EXPECT_EQ(finished[1][0].toInt(), 1);
    EXPECT_TRUE(picker.addressText()->text().startsWith("8 Marlow Street"))
        << picker.addressText()->text().toStdString();
    EXPECT_FALSE(picker.lookingUp());
}

// An error status ends the look-up but leaves the address field as it was.
TEST_F(MapPickerState, failedLookUpKeepsTheAddress) {
    open(QStringLiteral("kept"), PickedPlace{{}, yorkLat, yorkLng});
    geo.fault({{"path", "/nominatim/reverse"}, {"status", 500}});
    Q_EMIT map.tapped(53.9593, -1.0813);
    rest();
    ASSERT_TRUE(settle([&] { return !picker.lookingUp(); }));
    EXPECT_EQ(picker.addressText()->text(), "kept");
}

TEST_F(MapPickerState, searchShowsRowsNothingOrTheFailure) {
    open(QString());
    picker.searchText()->setText(QStringLiteral("Marlow"));
    picker.search();
    ASSERT_TRUE(settle([&] { return !picker.searching(); }));
    ASSERT_TRUE(picker.cardShown());
    const QVariantList rows = picker.resultRows();
    ASSERT_GE(rows.size(), 2);
    EXPECT_LE(rows.size(), 5);
    EXPECT_EQ(picker.cardMessage(), "");

    // Index 1 is the second row; its address goes into the field just as the row held it.
    picker.goToResult(1);
    EXPECT_FALSE(picker.cardShown());
    EXPECT_EQ(picker.addressText()->text(), rows[1].toMap().value("address").toString());
    EXPECT_EQ(map.zoom(), 17);
    EXPECT_TRUE(picker.chosen());

    picker.searchText()->setText(QStringLiteral("Zzyzx"));
    picker.search();
    ASSERT_TRUE(settle([&] { return !picker.searching(); }));
    EXPECT_EQ(picker.cardMessage(), "Nothing found. Try the street and town, or a postcode.");
    EXPECT_TRUE(picker.resultRows().isEmpty());

    // The field still holds the words that found nothing, so this repeats the same search and only
    // the failure changes the message.
    geo.fault({{"path", "/nominatim/search"}, {"status", 502}});
    picker.search();
    ASSERT_TRUE(settle([&] { return !picker.searching(); }));
    EXPECT_EQ(picker.cardMessage(),
              "The map search isn’t answering. Check the connection, or move the map by hand.");

    // A blank search does nothing at all.
    geo.clearRequests();
    picker.searchText()->setText(QStringLiteral("   "));
    picker.search();
    EXPECT_FALSE(picker.searching());
    EXPECT_EQ(geo.requestsTo("/nominatim").size(), 0u);
}

TEST_F(MapPickerState, closedPickerIgnoresLateAnswers) {
    open(QStringLiteral("before"), PickedPlace{{}, yorkLat, yorkLng});
    Q_EMIT map.tapped(53.9593, -1.0813);
    // Closing stops the delay that the tap started: no timer stays active, so letting the delay
    // pass asks nothing.
    picker.close();
    rest();
    EXPECT_EQ(reverses(), 0u);
    EXPECT_EQ(timers.activeCount(), 0);
}

} // namespace
} // namespace harlune::ui
