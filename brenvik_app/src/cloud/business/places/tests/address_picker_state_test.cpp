/*
 * Drives AddressPickerState with a fake finder and a clock moved by hand, so the typing delay can
 * be checked to the millisecond. A test types with type(), moves time with wait() to fire the due
 * timer, and lets settle() run the event loop until the answer has arrived. Setting hold on the
 * finder keeps its answer back until release(), which leaves room to act while a search is under
 * way. What the user would see is read from the picker, and the chosen place from the shared spot.
 */
#include "brenvik_app/src/cloud/business/places/address_picker_state.h"

#include "brenvik_app/src/cloud/business/places/tests/fake_address_finder.h"
#include "platform/async/clock.h"
#include "platform/json/json_fields.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace brenvik {
namespace {

using harlune::ui::AddressHit;
using harlune::ui::PickedPlace;
using places_testing::FakeAddressFinder;

// The address is the title with the town added, so a check can tell which of the two was used. The
// title comes last in the braces.
AddressHit house(const QString& title, double lat = 53.9593, double lng = -1.0808) {
    return AddressHit{QStringLiteral("house"),
                      {title + QStringLiteral(", York"), lat, lng},
                      QStringLiteral("YO1 7HH"),
                      title};
}

class CloudAddressPickerTest : public ::testing::Test {
protected:
    // Also called by hand in the failures test to bring back the hits and the centre. It leaves
    // the finder's fails and hold flags alone.
    void SetUp() override {
        picker.setTimers(&timers);
        picker.setSpot(&spot);
        picker.setFinder(finder);
        finder->hits = {house(QStringLiteral("2 Marlow Street")), house(QStringLiteral("4 Marlow Street"))};
        finder->centre =
            harlune::ui::PostcodeCentre{QStringLiteral("York"), 53.959, -1.081, QStringLiteral("YO1 7HH")};
    }
    // Setting the text is not enough to begin a search here; searchTyped reports the keystroke
    // that starts the delay.
    void type(const QString& text) {
        picker.searchText()->setText(text);
        picker.searchTyped();
    }
    // The clock has to move first: timers fired before that would still see the old time and not
    // be due.
    void wait(std::chrono::milliseconds by) {
        clock.advance(by);
        timers.fireDue();
    }
    // Counts text searches and postcode lookups together, so zero means that neither kind was
    // started.
    int asked() const { return int(finder->searched.size() + finder->postcodes.size()); }
    // Runs the event loop for up to three real seconds and returns false if the condition never
    // came true.
    static bool settle(const std::function<bool()>& done) { return QTest::qWaitFor(done, 3000); }

    // The timers refer to the clock and the picker is given the timers and the spot, so the picker
    // is declared last and destroyed first.
    platform::ManualClock clock;
    platform::ClockTimers timers{clock};
    harlune::ui::AddressSpot spot;
    std::shared_ptr<FakeAddressFinder> finder = std::make_shared<FakeAddressFinder>();
    AddressPickerState picker;
};

TEST_F(CloudAddressPickerTest, ASearchStarts450MsAfterTheLastKeystrokeOfThreeCharactersOrMore) {
    // A full second is well beyond the delay, so it is the length of two characters that prevents
    // the search.
    type(QStringLiteral("SW"));
    wait(std::chrono::seconds(1));
    EXPECT_EQ(asked(), 0);

    type(QStringLiteral("Mar"));
    wait(std::chrono::milliseconds(300));
    type(QStringLiteral("Marl"));
    // This is 749 ms after "Mar" but 449 ms after "Marl". A delay counted from the first keystroke
    // would have asked by now.
    wait(std::chrono::milliseconds(449));
    EXPECT_EQ(asked(), 0) << "the second keystroke began the wait again";
    wait(std::chrono::milliseconds(1));
    // One search with the newest text: "Marl" replaced "Mar" instead of adding to it.
    ASSERT_EQ(finder->searched, std::vector<QString>{QStringLiteral("Marl")});
    ASSERT_TRUE(settle([&] { return picker.results().has_value(); }));
    EXPECT_EQ(picker.rows().size(), 2);
    EXPECT_EQ(picker.rows()[0].toMap()[QStringLiteral("key")], QStringLiteral("hit-2 Marlow Street"));
}

TEST_F(CloudAddressPickerTest, AKeystrokeDropsTheAnswerOnItsWay) {
    finder->hold = true;
    type(QStringLiteral("Marlow"));
    wait(AddressPickerState::typingDelay);
    ASSERT_EQ(finder->searched.size(), 1u);
    EXPECT_TRUE(picker.busy());
    // The clock is not advanced after this keystroke, so no second search starts and the picker is
    // idle again at once.
    type(QStringLiteral("Marlow S"));
    EXPECT_FALSE(picker.busy());
    finder->release();
    // The absence of a result can't be waited for, so the late answer gets 50 real milliseconds to
    // arrive. Results could come from the first search alone, so none means that its answer was
    // dropped.
    QTest::qWait(50);
    EXPECT_FALSE(picker.results().has_value());
}

TEST_F(CloudAddressPickerTest, ATypedUkPostcodeListsThePlacesNearIt) {
    finder->hold = true;
    type(QStringLiteral("sw1a 1aa"));
    wait(AddressPickerState::typingDelay);
    // The finder receives the postcode as typed, while the busy line shows it in capitals. The
    // centre set up for this test is YO1 7HH, so the line is built from the typed text and not
    // from the answer.
    EXPECT_EQ(finder->postcodes, std::vector<QString>{QStringLiteral("sw1a 1aa")});
    EXPECT_EQ(picker.busyLine(), QStringLiteral("Finding the houses, businesses and streets in SW1A 1AA…"));
    // The line follows a change of wording in the middle of a search. The postcode keeps its Latin
    // digits and is wrapped in U+2066 and U+2069, which hold its direction inside the
    // right-to-left sentence.
    picker.setWording(QStringLiteral("faDigits"));
    EXPECT_EQ(
        picker.busyLine(),
        QStringLiteral("در حال یافتن خانه\u200Cها، کسب\u200Cوکارها و خیابان\u200Cهای \u2066SW1A 1AA\u2069…"));
    finder->release();
    ASSERT_TRUE(settle([&] { return picker.results().has_value(); }));
    EXPECT_EQ(finder->near, 1);
    EXPECT_EQ(picker.rows().size(), 2);
    EXPECT_FALSE(picker.busy());
}

TEST_F(CloudAddressPickerTest, SearchFailuresAndEmptyAnswersSaySo) {
    struct Case {
        const char* name;
        const char* typed;
        bool fails;
        bool noCentre;
        bool noHits;
        const char* error;
        bool nothingFound;
    };
    // An unknown postcode and a failing search give different errors, while a search without hits
    // is no error at all: its text stays empty and nothingFound is set instead.
    const Case cases[] = {
        {"an unknown postcode", "ZZ9 9ZZ", false, true, false,
         "We couldn’t find that postcode. Check it, or just type your address.", false},
        {"a failing search", "Marlow", true, false, false,
         "The address search isn’t answering just now. Type your address yourself, or choose on the map.",
         false},
        {"no hits", "Marlow", false, false, true, "", true},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        finder->fails = item.fails;
        if (item.noCentre)
            finder->centre.reset();
        if (item.noHits)
            finder->hits.clear();
        type(QString::fromUtf8(item.typed));
        wait(AddressPickerState::typingDelay);
        // Waits for the end of the search rather than for results, so that the failing cases can
        // be awaited in the same way.
        ASSERT_TRUE(settle([&] { return !picker.busy(); }));
        EXPECT_EQ(picker.error(), QString::fromUtf8(item.error));
        EXPECT_EQ(picker.nothingFound(), item.nothingFound);
        EXPECT_TRUE(picker.rows().isEmpty());
        // Restores the centre or the hits this case took away; fails is set anew at the top of
        // each round.
        SetUp();
    }
}

TEST_F(CloudAddressPickerTest, TypedCoordinatesBecomeAPinWithoutAskingTheFinder) {
    struct Case {
        const char* typed;
        std::optional<QPointF> point;
    };
    // Latitude comes first and may reach 90, longitude 180, so "91, 10" and "45, 181" are no
    // points. A comma or a space separates them, a semicolon does not. The comma in "51,0" is the
    // separator and not a decimal sign, giving 51 and 0.
    const Case cases[] = {
        {"51.50, -0.12", QPointF(51.5, -0.12)},
        {" -33.9 151.2 ", QPointF(-33.9, 151.2)},
        {"51,0", QPointF(51, 0)},
        {"91, 10", std::nullopt},
        {"45, 181", std::nullopt},
        {"123.4, 5", std::nullopt},
        {"51.5; -0.12", std::nullopt},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.typed);
        const QString typed = QString::fromLatin1(item.typed);
        EXPECT_EQ(AddressPickerState::coordinatesIn(typed), item.point);
        // Starts the count afresh, so the check below sees this case's searches alone.
        finder->searched.clear();
        type(typed);
        wait(AddressPickerState::typingDelay);
        ASSERT_TRUE(settle([&] { return picker.results().has_value(); }));
        // Text that is not a valid point is still searched for as ordinary text.
        EXPECT_EQ(finder->searched.size(), item.point ? 0u : 1u);
        if (item.point) {
            ASSERT_EQ(picker.results()->size(), 1u);
            const AddressHit& pin = picker.results()->front();
            EXPECT_EQ(pin.kind, QStringLiteral("pin"));
            // The title repeats the numbers as typed, without the outer spaces, instead of
            // formatting them again: " -33.9 151.2 " shows as "-33.9 151.2".
            EXPECT_EQ(pin.title, QStringLiteral("Put the pin at ") + platform::fields::trimmed(typed));
            EXPECT_EQ(pin.subtitle, QStringLiteral("The exact spot you typed"));
        }
    }
}

TEST_F(CloudAddressPickerTest, ChoosingATypedPointPinsAtOnceAndFillsTheAddressUnlessThePinMoved) {
    for (const bool movedMeanwhile : {false, true}) {
        SCOPED_TRACE(movedMeanwhile ? "moved" : "kept");
        // Set again in each round, because the first one ends with the looked-up address in this
        // field.
        spot.address()->setText(QStringLiteral("As I wrote it"));
        bool answer = false;
        picker.setPointLookup([&](double lat, double lng) -> QCoro::Task<std::optional<PickedPlace>> {
            // The lookup hangs on the finder's released signal, so the checks after pick() see the
            // time between the pin and its address.
            auto waiting = qCoro(finder.get(), &FakeAddressFinder::released);
            co_await std::move(waiting);
            answer = true;
            co_return PickedPlace{QStringLiteral("1 Parliament Street, London"), lat, lng};
        });
        type(QStringLiteral("51.50, -0.12"));
        wait(AddressPickerState::typingDelay);
        ASSERT_TRUE(settle([&] { return picker.results().has_value(); }));
        picker.pick(0);
        // The pin and the closing of the results don't wait for the lookup, and the user's own
        // text stays until an address arrives.
        EXPECT_EQ(spot.lat(), 51.5);
        EXPECT_EQ(spot.lng(), -0.12);
        EXPECT_EQ(spot.address()->text(), QStringLiteral("As I wrote it"));
        EXPECT_FALSE(picker.results().has_value());
        // The latitude goes from 51.5 to 51.6, so the address under way belongs to a spot that is
        // no longer chosen and must not replace the text.
        if (movedMeanwhile)
            spot.set(51.6, -0.12);
        finder->release();
        ASSERT_TRUE(settle([&] { return answer; }));
        EXPECT_EQ(spot.address()->text(), movedMeanwhile ? QStringLiteral("As I wrote it")
                                                         : QStringLiteral("1 Parliament Street, London"));
    }
}

TEST_F(CloudAddressPickerTest, EightRowsUntilShowAllAndEightAgainForANewSearch) {
    finder->hits.clear();
    for (int i = 1; i <= 12; ++i)
        finder->hits.push_back(house(QString::number(i) + QStringLiteral(" Marlow Street")));
    type(QStringLiteral("Marlow"));
    wait(AddressPickerState::typingDelay);
    ASSERT_TRUE(settle([&] { return picker.results().has_value(); }));
    EXPECT_EQ(picker.rows().size(), 8);
    // The label gives the total of 12, not the 4 rows still hidden.
    EXPECT_EQ(picker.moreLabel(), QStringLiteral("Show all 12"));
    // "fa" leaves the number in Latin digits.
    picker.setWording(QStringLiteral("fa"));
    EXPECT_EQ(picker.moreLabel(), QStringLiteral("نمایش همهٔ 12 مورد"));
    picker.showAll();
    EXPECT_EQ(picker.rows().size(), 12);
    EXPECT_EQ(picker.moreLabel(), QString());
    // The finder returns the same 12 hits, so the 8 rows below come from the new search resetting
    // the list.
    type(QStringLiteral("Marlow St"));
    wait(AddressPickerState::typingDelay);
    ASSERT_TRUE(settle([&] { return picker.results().has_value(); }));
    EXPECT_EQ(picker.rows().size(), 8)
        << picker.results()->size() << " " << finder->searched.size() << " " << picker.error().toStdString();
}

TEST_F(CloudAddressPickerTest, EditingTakingThePinOffClearingAndChoosing) {
    // Puts text and pin back before each action, since each of them removes the pin.
    const auto withPin = [&] {
        spot.address()->setText(QStringLiteral("2 Marlow Street, York"));
        spot.set(53.9593, -1.0808);
    };
    withPin();
    // Once edited, the text may no longer describe the pinned spot, so the pin goes and the text
    // stays.
    picker.addressEdited();
    EXPECT_FALSE(spot.hasPin());
    EXPECT_EQ(spot.address()->text(), QStringLiteral("2 Marlow Street, York"));

    withPin();
    picker.takePinOff();
    EXPECT_FALSE(spot.hasPin());
    EXPECT_EQ(spot.address()->text(), QStringLiteral("2 Marlow Street, York"));

    withPin();
    picker.searchText()->setText(QStringLiteral("Marlow"));
    // Unlike the two actions above, this empties the address and the search field as well.
    picker.clear();
    EXPECT_FALSE(spot.hasPin());
    EXPECT_EQ(spot.address()->text(), QString());
    EXPECT_EQ(picker.searchText()->text(), QString());

    // A suggestion without an address moves only the pin.
    spot.address()->setText(QStringLiteral("Kept"));
    finder->hits = {
        AddressHit{QStringLiteral("street"), {QString(), 53.96, -1.08}, QString(), QStringLiteral("Marlow")}};
    type(QStringLiteral("Marlow"));
    wait(AddressPickerState::typingDelay);
    ASSERT_TRUE(settle([&] { return picker.results().has_value(); }));
    picker.pick(0);
    EXPECT_EQ(spot.address()->text(), QStringLiteral("Kept"));
    EXPECT_EQ(spot.lat(), 53.96);
}

TEST_F(CloudAddressPickerTest, TheMapPickerSetsThePinOnlyWhenAPlaceIsTaken) {
    spot.address()->setText(QStringLiteral("  2 Marlow Street  "));
    std::optional<PickedPlace> taken;
    QString openedWith;
    // Captures taken by reference, so one opener serves both parts: first it returns nothing, as
    // when the map is closed, and later a place. It never suspends, so the checks can follow
    // openMap directly.
    picker.setMapOpener([&](QString address, std::optional<double>,
                            std::optional<double>) -> QCoro::Task<std::optional<PickedPlace>> {
        openedWith = address;
        co_return taken;
    });
    picker.openMap();
    // The map gets the address without its outer spaces.
    EXPECT_EQ(openedWith, QStringLiteral("2 Marlow Street"));
    EXPECT_FALSE(spot.hasPin());

    taken = PickedPlace{QStringLiteral("2 Marlow Street, York"), 53.9593, -1.0808};
    picker.openMap();
    ASSERT_TRUE(spot.hasPin());
    EXPECT_EQ(spot.address()->text(), QStringLiteral("2 Marlow Street, York"));
}

} // namespace
} // namespace brenvik
