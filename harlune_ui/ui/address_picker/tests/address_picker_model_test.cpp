/*
 * Drives an address picker as a user would (typing, picking, clearing, opening the map) and checks
 * the list, busy and error state it shows and the spot it writes to. Two kinds of time run side by
 * side: the type-ahead delay moves only when a test advances the manual clock and fires the
 * timers, while answers from the geo peer arrive in real time through the Qt event loop. A typical
 * test therefore edits, lets the delay pass, then spins the loop until a counter or the busy flag
 * shows that the answer is in. The counters matter where the picker has already dropped a search,
 * because its own state no longer tells when the late answer lands.
 */
#include "harlune_ui/ui/address_picker/address_picker_model.h"

#include "harlune_ui/testing/geo_peer.h"
#include "harlune_ui/ui/address_picker/address_finder.h"
#include "harlune_ui/ui/address_picker/address_spot.h"
#include "harlune_ui/ui/address_picker/map_link.h"
#include "platform/async/clock.h"
#include "platform/async/clock_timers.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>

namespace harlune::ui {
namespace {

using namespace std::chrono_literals;
using testing::GeoPeer;

// Compared word for word with the picker's error by the failure tests and the odd-text test, curly
// apostrophe included, so a change of wording in the model has to be made here too.
const QString notAnswering = QStringLiteral(
    "The address search isn’t answering just now. Type your address yourself, or choose on the map.");

// The real finder, counting the look-ups that came back (answered or failed) so tests know a late answer
// has arrived.
class CountingFinder : public AddressFinder {
public:
    using AddressFinder::AddressFinder;
    int searched{0};
    int placed{0};
    // When set, search() answers with this list and sends no request, which gives a test an exact
    // number of hits whatever the geo peer holds.
    std::optional<std::vector<AddressHit>> fixed{};

    // Both ways out raise the count before the caller gets the result or the exception. A test
    // that sees the new count may still be ahead of the picker's reaction, hence the added busy
    // check or processEvents() in several tests.
    QCoro::Task<std::vector<AddressHit>> search(QString text) override {
        std::vector<AddressHit> hits;
        if (fixed) {
            hits = *fixed;
        } else {
            try {
                auto asked = AddressFinder::search(text);
                hits = co_await std::move(asked);
            } catch (...) {
                // Counted here as well because the rethrow skips the increment below; without it a
                // test waiting for a failed search would run into its timeout.
                ++searched;
                throw;
            }
        }
        ++searched;
        co_return hits;
    }
    // Counts successful look-ups only: an exception from the base call passes straight through and
    // leaves the counter as it was.
    QCoro::Task<std::vector<AddressHit>> placesNear(PostcodeCentre pc) override {
        auto asked = AddressFinder::placesNear(pc);
        std::vector<AddressHit> hits = co_await std::move(asked);
        ++placed;
        co_return hits;
    }
};

// The counter comes in as a shared pointer by value, so the coroutine frame keeps it alive even if
// the look-up ends after the picker that asked for it is gone. As with the finder, it rises on
// success and on failure, before the result is handed over.
QCoro::Task<std::optional<PickedPlace>> countedLookup(double lat, double lng, std::shared_ptr<int> done) {
    std::optional<PickedPlace> place;
    try {
        auto asked = defaultPinLookup()(lat, lng);
        place = co_await std::move(asked);
    } catch (...) {
        ++*done;
        throw;
    }
    ++*done;
    co_return place;
}

// Reads the rows as the view gets them, not the hits behind them, so the result reflects the cap
// of eight rows until showAll() is called.
QStringList titlesOf(const QVariantList& rows) {
    QStringList out;
    for (const QVariant& row : rows)
        out << row.toMap().value("title").toString();
    return out;
}

class AddressPickerModelTest : public ::testing::Test {
protected:
    // The picker gets its timers, finder and spot before any test types. The look-up lambda holds
    // its own copy of the counter pointer, so tests reset the number with *lookedUp = 0; putting a
    // new pointer in the member would leave the lambda counting on the old one.
    AddressPickerModelTest()
        : timers(clock) {
        finder = std::make_shared<CountingFinder>(&timers);
        picker.setTimers(&timers);
        picker.setFinder(finder);
        picker.setSpot(&spot);
        picker.setPinLookup(
            [done = lookedUp](double lat, double lng) { return countedLookup(lat, lng, done); });
    }

    // The type-ahead delay passes.
    void typeAheadPasses() {
        clock.advance(AddressPickerModel::typeAhead);
        timers.fireDue();
    }
    // Suits searches whose outcome is all that matters. The 8000 is real milliseconds, not manual
    // clock time. A failed ASSERT here returns from this helper only, so the calling test is
    // marked failed but carries on.
    void typeAndWait(const QString& text) {
        picker.edit(text);
        typeAheadPasses();
        // The search marks itself busy at once (before its first request) and clears it when it ends.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !picker.busy(); }, 8000)) << text.toStdString();
    }

    // Declaration order counts: timers is built from clock, and members are destroyed in reverse,
    // so the picker goes first, while the spot, finder, timers and geo peer it works with still
    // exist.
    GeoPeer geo;
    platform::ManualClock clock;
    platform::ClockTimers timers;
    std::shared_ptr<CountingFinder> finder;
    std::shared_ptr<int> lookedUp = std::make_shared<int>(0);
    AddressSpot spot;
    AddressPickerModel picker;
};

// The limits themselves are allowed (90 and -180 pass, 91 and 181 don't). A comma or plain spaces
// may part the numbers, but a semicolon, a third number, an exponent or a bare trailing point
// makes the text an ordinary search.
TEST(AddressPickerCoordinates, pairsOfCoordinates) {
    struct Case {
        const char* text;
        std::optional<std::pair<double, double>> point;
    };
    const Case cases[] = {
        {"53.959, -1.081", std::make_pair(53.959, -1.081)},
        {"10 20", std::make_pair(10.0, 20.0)},
        {"  -45.5 ,  170.25 ", std::make_pair(-45.5, 170.25)},
        {"90,-180", std::make_pair(90.0, -180.0)},
        {"91, 10", std::nullopt},
        {"45, 181", std::nullopt},
        {"123, 10", std::nullopt},
        {"45, 1234", std::nullopt},
        {"45;10", std::nullopt},
        {"45, 10, 3", std::nullopt},
        {"4e1, 3", std::nullopt},
        {"45.,10", std::nullopt},
        {"YO1 7HH", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AddressPickerModel::coordinatePair(QString::fromUtf8(c.text)), c.point) << c.text;
}

TEST_F(AddressPickerModelTest, typingSearchesAfterTheDelayOnly) {
    picker.edit(QStringLiteral("Marl"));
    picker.edit(QStringLiteral("Marlow Bak"));
    // One millisecond short of the delay: nothing may be sent at 449 ms, and the next step to 450
    // ms must fire. These numbers are written out, so they have to change along with typeAhead.
    clock.advance(449ms);
    timers.fireDue();
    EXPECT_TRUE(geo.requestsTo("/photon/").empty());
    clock.advance(1ms);
    timers.fireDue();
    EXPECT_TRUE(picker.busy());
    EXPECT_EQ(picker.busyLine(), "") << "a typed search shows only the spinner";
    ASSERT_TRUE(QTest::qWaitFor([&] { return finder->searched == 1; }, 8000));
    EXPECT_FALSE(picker.busy());
    // value(0) gives an empty string for an empty list, so a missing hit fails the comparison
    // instead of reading past the end.
    EXPECT_EQ(titlesOf(picker.rows()).value(0), "Marlow Bakery");
    const std::vector<Json> sent = geo.requestsTo("/photon/");
    ASSERT_EQ(sent.size(), 1u) << "one request for the last text only";
    EXPECT_EQ(sent[0].at("query").at("q"), "Marlow Bak");
    EXPECT_EQ(spot.address()->text(), "Marlow Bak");
}

TEST_F(AddressPickerModelTest, fewerThanThreeCharactersClearEverything) {
    typeAndWait(QStringLiteral("Marlow"));
    ASSERT_TRUE(picker.listShown());
    // Forgets the request of the first search, so the final check sees only what the short text
    // causes.
    geo.clearRequests();
    // Four characters as typed but two without the spaces, so it counts as too short. The old list
    // goes at once, before the delay has passed.
    picker.edit(QStringLiteral(" ab "));
    EXPECT_FALSE(picker.hits().has_value());
    EXPECT_FALSE(picker.busy());
    EXPECT_EQ(picker.error(), "");
    typeAheadPasses();
    EXPECT_TRUE(geo.requests().empty());
}

TEST_F(AddressPickerModelTest, olderAnswersNeverShow) {
    geo.fault({{"path", "/photon/"}, {"delayMs", 300}});
    QStringList everShown;
    // Records the titles at every change, since a stale list that showed briefly and was then
    // replaced would not be visible at the end.
    QObject::connect(&picker, &AddressPickerModel::changed, [&] { everShown << titlesOf(picker.rows()); });
    picker.edit(QStringLiteral("Marlow Bakery"));
    typeAheadPasses();
    picker.edit(QStringLiteral("Kestrel Café"));
    typeAheadPasses();
    // Waits for both searches, not just the newer one; otherwise the test could finish before the
    // older answer had its chance to show.
    ASSERT_TRUE(QTest::qWaitFor([&] { return finder->searched == 2 && !picker.busy(); }, 8000));
    EXPECT_EQ(titlesOf(picker.rows()).value(0), "Kestrel Café");
    EXPECT_FALSE(everShown.contains("Marlow Bakery"));
}

TEST_F(AddressPickerModelTest, pickingOrClearingDropsTheAnswerUnderWay) {
    struct Case {
        const char* name;
        std::function<void(AddressPickerModel&)> overtake;
    };
    const Case cases[] = {
        {"pick", [](AddressPickerModel& model) { model.pick(0); }},
        {"clear", [](AddressPickerModel& model) { model.clear(); }},
    };
    for (const Case& c : cases) {
        // Lifts the 300 ms delay left by the previous case, and the count restarts so that 1 is
        // the Kestrel search and 2 the overtaken Marlow one in both rounds.
        geo.reset();
        finder->searched = 0;
        typeAndWait(QStringLiteral("Kestrel"));
        ASSERT_TRUE(picker.listShown()) << c.name;
        geo.fault({{"path", "/photon/"}, {"delayMs", 300}});
        picker.edit(QStringLiteral("Marlow"));
        typeAheadPasses();
        ASSERT_TRUE(picker.busy()) << c.name;
        // The Kestrel list is still up while Marlow is being searched, so pick(0) has a row to
        // take.
        c.overtake(picker);
        EXPECT_FALSE(picker.busy()) << c.name;
        // The picker stopped being busy the moment it was overtaken, so only the finder's count
        // can tell that the dropped answer has really come back.
        ASSERT_TRUE(QTest::qWaitFor([&] { return finder->searched == 2; }, 8000)) << c.name;
        QCoreApplication::processEvents();
        EXPECT_FALSE(picker.hits().has_value()) << c.name << ": a late answer brought a list back";
        EXPECT_FALSE(picker.busy()) << c.name;
    }
}

TEST_F(AddressPickerModelTest, clearingWithinTheDelayLeavesNothingBehind) {
    picker.edit(QStringLiteral("Marlow"));
    clock.advance(200ms);
    timers.fireDue();
    picker.clear();
    // Takes the clock to 650 ms, past the point where the first edit's timer was due, so a timer
    // that outlived clear() would fire here and send a request.
    typeAheadPasses();
    QCoreApplication::processEvents();
    EXPECT_EQ(spot.address()->text(), "");
    EXPECT_FALSE(picker.busy());
    EXPECT_FALSE(picker.hits().has_value());
    EXPECT_EQ(picker.error(), "");
    EXPECT_FALSE(picker.nothingFound());
    EXPECT_TRUE(geo.requests().empty());
}

TEST_F(AddressPickerModelTest, aTypedCoordinatePairOffersThePin) {
    const QString cases[] = {QStringLiteral("53.9593, -1.0813"), QStringLiteral("10 20")};
    for (const QString& text : cases) {
        picker.edit(text);
        typeAheadPasses();
        ASSERT_EQ(picker.hitCount(), 1) << text.toStdString();
        const AddressHit& hit = picker.hits()->front();
        const std::optional<std::pair<double, double>> point = AddressPickerModel::coordinatePair(text);
        // The pin hit carries an empty address and the parsed point. It is there as soon as the
        // timer fires, with no turn of the event loop.
        EXPECT_EQ(hit, (AddressHit{"pin",
                                   {"", point->first, point->second},
                                   "The exact spot you typed",
                                   "Put the pin at " + text}))
            << text.toStdString();
        EXPECT_EQ(picker.rows()[0].toMap().value("key"), "hit-Put the pin at " + text);
        EXPECT_FALSE(picker.busy());
    }
    EXPECT_TRUE(geo.requests().empty()) << "a pin needs no search";
}

TEST_F(AddressPickerModelTest, aLatitudeOver90IsSearchedAsText) {
    typeAndWait(QStringLiteral("95, 10"));
    const std::vector<Json> sent = geo.requestsTo("/photon/api");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].at("query").at("q"), "95, 10");
}

// The look-up runs after the pick, and its address may be written only while the pin is still
// where the pick put it. In the moved round the spot goes to 53.96 before the answer lands, so
// both the typed text and the new position must survive.
TEST_F(AddressPickerModelTest, pickingAPinLooksItsAddressUpUnlessThePinMoved) {
    struct Case {
        const char* name;
        bool moveMeanwhile;
    };
    for (const Case c : {Case{"pin stays", false}, Case{"pin moved", true}}) {
        *lookedUp = 0;
        const QString typed = QStringLiteral("53.9593, -1.0813");
        picker.edit(typed);
        typeAheadPasses();
        ASSERT_EQ(picker.hitCount(), 1) << c.name;
        QSignalSpy released(&picker, &AddressPickerModel::releaseFocus);
        picker.pick(0);
        EXPECT_EQ(released.size(), 1) << c.name;
        EXPECT_EQ(spot.lat(), 53.9593) << c.name;
        EXPECT_EQ(spot.lng(), -1.0813) << c.name;
        EXPECT_EQ(spot.address()->text(), typed) << c.name << ": the typed text stays at first";
        EXPECT_FALSE(picker.hits().has_value()) << c.name;
        if (c.moveMeanwhile)
            spot.set(53.96, -1.08);
        ASSERT_TRUE(QTest::qWaitFor([&] { return *lookedUp == 1; }, 8000)) << c.name;
        QCoreApplication::processEvents();
        if (c.moveMeanwhile) {
            EXPECT_EQ(spot.address()->text(), typed) << c.name;
            EXPECT_EQ(spot.lat(), 53.96) << c.name;
        } else {
            EXPECT_EQ(spot.address()->text(), "2 Marlow Street, Micklegate, York, YO1 7HH") << c.name;
            EXPECT_EQ(spot.lat(), 53.9593) << c.name;
        }
    }
    // One reverse request per round: moving the pin discards the answer but doesn't stop the
    // request.
    const std::vector<Json> sent = geo.requestsTo("/nominatim/reverse");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].at("query").at("zoom"), "18");
}

// The look-up is an extra, so its failure stays silent: the pin and typed text remain and no error
// line appears.
TEST_F(AddressPickerModelTest, aFailedPinLookUpKeepsTheTypedText) {
    geo.fault({{"path", "/nominatim/"}, {"status", 500}});
    picker.edit(QStringLiteral("53.9593 -1.0813"));
    typeAheadPasses();
    picker.pick(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return *lookedUp == 1; }, 8000));
    QCoreApplication::processEvents();
    EXPECT_EQ(spot.address()->text(), "53.9593 -1.0813");
    EXPECT_TRUE(spot.hasPin());
    EXPECT_EQ(picker.error(), "");
}

TEST_F(AddressPickerModelTest, pickingAnAddressSetsTextAndPin) {
    typeAndWait(QStringLiteral("Marlow Bakery"));
    ASSERT_TRUE(picker.listShown());
    picker.pick(0);
    EXPECT_EQ(spot.address()->text(), "8 Marlow Street, Micklegate, York, YO1 7HH");
    EXPECT_DOUBLE_EQ(*spot.lat(), 53.9593);
    EXPECT_DOUBLE_EQ(*spot.lng(), -1.0804);
    EXPECT_TRUE(picker.hasPin());
    // The key writes both coordinates with six decimals, so 53.9593 becomes 53.959300.
    EXPECT_EQ(picker.pinKey(), "53.959300,-1.080400");
    EXPECT_EQ(*lookedUp, 0) << "only a typed pin is looked up";
    picker.pick(5);
    EXPECT_DOUBLE_EQ(*spot.lat(), 53.9593) << "no list, nothing to pick";
}

TEST_F(AddressPickerModelTest, aTypedPostcodeShowsWhatIsBeingFoundThenItsPlaces) {
    picker.edit(QStringLiteral("yo1 7hh"));
    typeAheadPasses();
    EXPECT_TRUE(picker.busy());
    EXPECT_EQ(picker.busyLine(), "Finding the houses, businesses and streets in YO1 7HH…");
    // The placed count rises just before the picker receives the places, so the busy check is
    // needed too before the list is read.
    ASSERT_TRUE(QTest::qWaitFor([&] { return finder->placed == 1 && !picker.busy(); }, 8000));
    EXPECT_EQ(picker.busyLine(), "");
    ASSERT_TRUE(picker.listShown());
    const std::vector<AddressHit>& hits = *picker.hits();
    EXPECT_EQ(hits.back().kind, "postcode");
    EXPECT_EQ(hits.back().title, "YO1 7HH");
    // The postcode itself comes last, so with more than eight hits it's out of sight until
    // showAll(). With eight or fewer there is no label to test and the last row is already the
    // postcode.
    if (hits.size() > 8) {
        EXPECT_EQ(picker.rows().size(), 8);
        EXPECT_EQ(picker.moreLabel(), QStringLiteral("Show all %1").arg(hits.size()));
        picker.showAll();
    }
    EXPECT_EQ(titlesOf(picker.rows()).last(), "YO1 7HH");
    EXPECT_EQ(picker.moreLabel(), "");
}

TEST_F(AddressPickerModelTest, busyLineOnlyWithoutAList) {
    typeAndWait(QStringLiteral("Marlow"));
    ASSERT_TRUE(picker.listShown());
    geo.fault({{"path", "/postcodes.io/"}, {"delayMs", 200}});
    picker.edit(QStringLiteral("YO1 7HH"));
    typeAheadPasses();
    EXPECT_TRUE(picker.busy());
    EXPECT_EQ(picker.busyLine(), "") << "the old list is still shown";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !picker.busy(); }, 8000));
}

TEST_F(AddressPickerModelTest, anUnknownPostcodeSaysSo) {
    typeAndWait(QStringLiteral("ZZ9 9ZZ"));
    EXPECT_EQ(picker.error(), "We couldn’t find that postcode. Check it, or just type your address.");
    EXPECT_EQ(picker.hitCount(), 0);
    EXPECT_FALSE(picker.listShown());
    // An empty result can be reported in two ways, and the picker must use just one: with an error
    // set, nothingFound() stays false.
    EXPECT_FALSE(picker.nothingFound()) << "the error says it already";
}

// The two services are reached by different kinds of text, a plain search and a postcode, yet a
// failure in either must end the busy state and give the same message.
TEST_F(AddressPickerModelTest, failuresShowOneLine) {
    struct Case {
        const char* name;
        const char* faultPath;
        QString typed;
    };
    const Case cases[] = {
        {"typed search", "/photon/", "Marlow"},
        {"postcode service", "/postcodes.io/", "YO1 7HH"},
    };
    for (const Case& c : cases) {
        geo.reset();
        geo.fault({{"path", c.faultPath}, {"status", 500}});
        picker.edit(c.typed);
        typeAheadPasses();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !picker.busy(); }, 8000)) << c.name;
        EXPECT_EQ(picker.error(), notAnswering) << c.name;
        EXPECT_FALSE(picker.busy()) << c.name;
    }
    // The next search clears it.
    geo.reset();
    typeAndWait(QStringLiteral("Marlow Bakery"));
    EXPECT_EQ(picker.error(), "");
}

TEST_F(AddressPickerModelTest, nothingFound) {
    typeAndWait(QStringLiteral("Qqqzzx Wwwv"));
    EXPECT_TRUE(picker.nothingFound());
    EXPECT_FALSE(picker.listShown());
}

// The numbered titles let a test tell from the last row whether the list was cut at 8 or runs to
// 12.
std::vector<AddressHit> twelveHits() {
    std::vector<AddressHit> hits;
    for (int i = 1; i <= 12; ++i)
        hits.push_back({"house",
                        {QStringLiteral("%1 Marlow Street").arg(i), 53.9, -1.0},
                        "York",
                        QStringLiteral("%1 Marlow Street").arg(i)});
    return hits;
}

TEST_F(AddressPickerModelTest, showAllTwelve) {
    finder->fixed = twelveHits();
    typeAndWait(QStringLiteral("Marlow"));
    EXPECT_EQ(picker.rows().size(), 8);
    EXPECT_EQ(picker.moreLabel(), "Show all 12");
    picker.showAll();
    EXPECT_EQ(picker.rows().size(), 12);
    EXPECT_EQ(picker.moreLabel(), "");
    EXPECT_EQ(titlesOf(picker.rows()).last(), "12 Marlow Street");
    // Until the next search starts.
    picker.edit(QStringLiteral("Marlow Str"));
    typeAheadPasses();
    EXPECT_FALSE(picker.showingAll());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !picker.busy(); }, 8000));
    EXPECT_EQ(picker.rows().size(), 8);
}

TEST_F(AddressPickerModelTest, theMapOpensWithTheFieldAndThePin) {
    struct Opened {
        QString address;
        std::optional<double> lat;
        std::optional<double> lng;
    };
    // Shared because the opener stays in the picker, a fixture member that outlives this test's
    // local variables.
    auto opened = std::make_shared<std::vector<Opened>>();
    auto answer = std::make_shared<std::optional<PickedPlace>>();
    picker.setMapOpener(
        [opened, answer](QQuickItem*, QString address, std::optional<double> lat,
                         std::optional<double> lng) -> QCoro::Task<std::optional<PickedPlace>> {
            opened->push_back({address, lat, lng});
            // The coroutine lambda captures nothing and takes the place as a parameter, which is
            // copied into its frame; captures would live in the temporary lambda object and could
            // be gone on resuming. The answer is read at each opening, so the test can change it
            // between calls.
            return [](std::optional<PickedPlace> place) -> QCoro::Task<std::optional<PickedPlace>> {
                co_return place;
            }(*answer);
        });
    spot.address()->setText(QStringLiteral("  8 Marlow Street  "));
    picker.openMap(nullptr);
    QCoreApplication::processEvents();
    ASSERT_EQ(opened->size(), 1u);
    // The map gets the text trimmed, while the field itself keeps its spaces until a place is
    // chosen.
    EXPECT_EQ(opened->at(0).address, "8 Marlow Street");
    EXPECT_FALSE(opened->at(0).lat.has_value());
    EXPECT_FALSE(spot.hasPin()) << "closed without choosing: nothing changes";
    EXPECT_EQ(spot.address()->text(), "  8 Marlow Street  ");

    *answer = PickedPlace{"8 Marlow Street, York", 53.9593, -1.0804};
    picker.openMap(nullptr);
    QCoreApplication::processEvents();
    EXPECT_EQ(spot.lat(), 53.9593);
    EXPECT_EQ(spot.address()->text(), "8 Marlow Street, York");

    *answer = PickedPlace{"", 53.96, -1.08};
    picker.openMap(nullptr);
    QCoreApplication::processEvents();
    ASSERT_EQ(opened->size(), 3u);
    EXPECT_EQ(opened->at(2).lat, 53.9593);
    EXPECT_EQ(opened->at(2).lng, -1.0804);
    EXPECT_EQ(spot.lat(), 53.96);
    EXPECT_EQ(spot.address()->text(), "8 Marlow Street, York") << "an empty address keeps the text";
}

TEST_F(AddressPickerModelTest, takingThePinOffKeepsTheText) {
    spot.set(53.9, -1.0, QStringLiteral("8 Marlow Street"));
    // Made after the spot is set, so it counts only signals from taking the pin off. How many are
    // sent is left open; at least one is required.
    QSignalSpy changed(&picker, &AddressPickerModel::changed);
    picker.takePinOff();
    EXPECT_FALSE(spot.hasPin());
    EXPECT_TRUE(std::isnan(spot.latOrNaN()));
    EXPECT_FALSE(picker.hasPin());
    EXPECT_EQ(picker.pinKey(), "");
    EXPECT_EQ(spot.address()->text(), "8 Marlow Street");
    EXPECT_GE(changed.size(), 1);
}

TEST_F(AddressPickerModelTest, oddTypedTextEndsCleanly) {
    // QStringLiteral takes its length from the array, so the text runs on past the embedded null
    // character and the last check compares it in full.
    const QString cases[] = {QString(10'000, u'x'), QStringLiteral("Marlow\u0000\u0001\u001f\u007f"),
                             QStringLiteral("<b>Marlow</b>\u202e")};
    for (const QString& text : cases) {
        const int before = finder->searched;
        picker.edit(text);
        typeAheadPasses();
        ASSERT_TRUE(QTest::qWaitFor([&] { return finder->searched > before && !picker.busy(); }, 10000));
        // Either outcome will do, a list (even an empty one) or the standard error, as long as the
        // search ends and the field still holds exactly what was typed.
        EXPECT_TRUE(picker.hits().has_value() || picker.error() == notAnswering);
        EXPECT_EQ(spot.address()->text(), text);
    }
}

TEST_F(AddressPickerModelTest, aPickerThatIsGoneIsLeftAlone) {
    geo.fault({{"path", "/photon/"}, {"delayMs", 200}});
    auto doomed = std::make_unique<AddressPickerModel>();
    doomed->setTimers(&timers);
    doomed->setFinder(finder);
    doomed->setSpot(&spot);
    doomed->edit(QStringLiteral("Marlow"));
    typeAheadPasses();
    ASSERT_TRUE(doomed->busy());
    // Destroys the picker while its search is waiting on the delayed answer. The fixture still
    // holds the finder, so the search finishes and its count rises; the answer must then not reach
    // into the destroyed picker.
    doomed.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return finder->searched == 1; }, 8000));
    spot.set(1, 2, QStringLiteral("still here"));
    EXPECT_EQ(spot.address()->text(), "still here");
}

} // namespace
} // namespace harlune::ui
