/*
 * Works the details screen through its controls and compares three things: the state behind the
 * screen, the requests sent, and what the engine holds afterwards. Each test begins with a new
 * restaurant, and any details it needs are stored before show(), because the screen reads them
 * when it loads. Where requests are counted or indexed, clearSent() is called after loading, so
 * that earlier requests don't shift the numbers.
 */
#include "brenvik_app/src/cloud/business/details/tests/details_fixture.h"

#include <gtest/gtest.h>

namespace brenvik::details_testing {
namespace {

class DetailsScreenTest : public DetailsEngineTest {
protected:
    void SetUp() override {
        startEngine();
        makeRestaurant();
    }
    // Writes the given fields past the screen. Fields left out keep their stored value, so a test
    // names just the ones it cares about.
    void storeDetails(Json fields) {
        engineCall(QStringLiteral("business.saveDetails"), Json::array(),
                   Json{{"details", std::move(fields)}});
    }
    // Counts from 0 since the last clearSent(), and takes the details out of the named arguments
    // of that request.
    Json sentDetails(int nth) {
        return remote->sent(QStringLiteral("business.saveDetails"), nth)["n"]["details"];
    }
};

// The screen has one Save per panel, and each sends that panel's fields alone. If a panel sent
// everything, saving the cuisine would also store a half-typed name, and could write back old
// values over newer ones.
TEST_F(DetailsScreenTest, EachPanelSavesOnlyItsFields) {
    storeDetails(Json{{"cuisine", "Grill"}, {"phone", "0113 496 0000"}, {"address", "1 High St"}});
    engineCall(QStringLiteral("business.saveHours"), Json::array(),
               Json{{"days", Json::array({1, 2})}, {"opens", "09:00"}, {"closes", "17:00"}});
    ASSERT_TRUE(show(QStringLiteral("DetailsScreen")));
    ASSERT_TRUE(waitDetails());
    ASSERT_EQ(detailsScreen()->state(), QStringLiteral("ready"));
    EXPECT_EQ(textOf(QStringLiteral("details-name")), QStringLiteral("Olive"));
    EXPECT_EQ(textOf(QStringLiteral("details-cuisine")), QStringLiteral("Grill"));
    EXPECT_EQ(detailsScreen()->spot()->address()->text(), QStringLiteral("1 High St"));
    EXPECT_EQ(detailsScreen()->hours().days, (QList<int>{1, 2}));
    remote->clearSent();

    // A name typed but not saved stays out of the cuisine panel's save.
    retype(QStringLiteral("details-name"), QStringLiteral("Olive Grill"));
    retype(QStringLiteral("details-cuisine"), QStringLiteral("Pizza"));
    ASSERT_TRUE(press(QStringLiteral("save-cuisine")));
    ASSERT_TRUE(waitSnack(QStringLiteral("Saved.")));
    // Whole-object equality, so any extra field in the request fails the test, not just the
    // unsaved name.
    EXPECT_EQ(sentDetails(0), (Json{{"cuisine", "Pizza"}}));
    Json stored = details();
    EXPECT_EQ(stored["cuisine"], "Pizza");
    EXPECT_EQ(stored["name"], "Olive");
    EXPECT_EQ(stored["phone"], "0113 496 0000");

    // The snack can show before the save has ended, and while one runs every Save is off. Without
    // this wait the next press could do nothing.
    ASSERT_TRUE(waitUntil([&] { return !detailsScreen()->saving(); }));
    ASSERT_TRUE(press(QStringLiteral("save-details")));
    // Counted instead of waiting for the snack: "Saved." may still be on display from the first
    // save and would match at once.
    ASSERT_TRUE(waitUntil([&] { return remote->sentCount(QStringLiteral("business.saveDetails")) == 2; }));
    // A request that was sent may not have been answered yet. The stored values are compared once
    // the save has ended.
    ASSERT_TRUE(waitUntil([&] { return !detailsScreen()->saving(); }));
    const Json sent = sentDetails(1);
    EXPECT_EQ(sent["name"], "Olive Grill");
    EXPECT_FALSE(sent.contains("cuisine"));
    EXPECT_FALSE(sent.contains("address"));
    stored = details();
    EXPECT_EQ(stored["name"], "Olive Grill");
    EXPECT_EQ(stored["cuisine"], "Pizza");
    EXPECT_EQ(stored["address"], "1 High St");
    // The hours were never part of either save.
    EXPECT_EQ(engineCall(QStringLiteral("business.hours"))["days"], Json::array({1, 2}));
}

// The checks right after the press must stay ahead of any wait, since waiting lets the engine's
// answer in and ends the save they look at.
TEST_F(DetailsScreenTest, OneSaveAtATime) {
    ASSERT_TRUE(show(QStringLiteral("DetailsScreen")));
    ASSERT_TRUE(waitDetails());
    remote->clearSent();
    ASSERT_TRUE(press(QStringLiteral("save-cuisine")));
    // The save runs until the engine answers: every Save is off, only the cuisine one reads "Saving…".
    EXPECT_TRUE(detailsScreen()->saving());
    EXPECT_EQ(textOf(QStringLiteral("save-cuisine")), QStringLiteral("Saving…"));
    EXPECT_EQ(textOf(QStringLiteral("save-details")), QStringLiteral("Save"));
    EXPECT_FALSE(item(QStringLiteral("save-details"))->isEnabled());
    EXPECT_FALSE(item(QStringLiteral("save-hours"))->isEnabled());
    // Calls the state directly, past the disabled button, so the state itself has to turn down a
    // second save. The count of 1 below shows that it did.
    detailsScreen()->save(QStringLiteral("details"));
    ASSERT_TRUE(waitSnack(QStringLiteral("Saved.")));
    ASSERT_TRUE(waitUntil([&] { return !detailsScreen()->saving(); }));
    EXPECT_EQ(remote->sentCount(QStringLiteral("business.saveDetails")), 1);
    EXPECT_TRUE(item(QStringLiteral("save-details"))->isEnabled());
    EXPECT_EQ(textOf(QStringLiteral("save-cuisine")), QStringLiteral("Save"));
}

TEST_F(DetailsScreenTest, IncompleteHoursShowAndSaveEveryDay) {
    // Both times are set, but with no day the hours are incomplete. The screen then drops them
    // altogether and shows the everyday hours, which is why opening reads 11:00 and not the stored
    // 09:00.
    engineCall(QStringLiteral("business.saveHours"), Json::array(),
               Json{{"days", Json::array()}, {"opens", "09:00"}, {"closes", "17:00"}});
    ASSERT_TRUE(show(QStringLiteral("DetailsScreen")));
    ASSERT_TRUE(waitDetails());
    EXPECT_EQ(detailsScreen()->hours(), OpeningHours::everyDay());
    EXPECT_TRUE(item(QStringLiteral("day-7")));
    EXPECT_EQ(textOf(QStringLiteral("hours-opens-time")), QStringLiteral("11:00"));

    // The chips and the switch change the hours being edited, and the hours panel saves them.
    ASSERT_TRUE(press(QStringLiteral("day-3")));
    EXPECT_EQ(detailsScreen()->hours().days, (QList<int>{1, 2, 4, 5, 6, 7}));
    // The closing time through the time picker: five past nine in the morning is written 09:05.
    ASSERT_TRUE(press(QStringLiteral("hours-closes")));
    // The picker opens on its own time, so its controls are touched once its OK button is shown.
    ASSERT_TRUE(harlune::ui::testing::waitShown(*harness, QStringLiteral("time-ok")));
    // Starts from the closing hour being edited, 22 from 22:00. The index is the hour or minute
    // itself: 9 and 5 give 09:05.
    EXPECT_EQ(item(QStringLiteral("time-hour"))->property("currentIndex").toInt(), 22);
    item(QStringLiteral("time-hour"))->setProperty("currentIndex", 9);
    item(QStringLiteral("time-minute"))->setProperty("currentIndex", 5);
    ASSERT_TRUE(press(QStringLiteral("time-ok")));
    EXPECT_EQ(detailsScreen()->hours().closes, QStringLiteral("09:05"));
    EXPECT_EQ(textOf(QStringLiteral("hours-closes-time")), QStringLiteral("09:05"));
    // Open all day is stored as equal times, so this replaces the 09:05 just chosen with 00:00 at
    // both ends and hides the opening time. The days are left alone, and the save still carries
    // the six chosen above.
    detailsScreen()->hoursEditor()->setAllDay(true);
    EXPECT_FALSE(shown(QStringLiteral("hours-opens")));
    ASSERT_TRUE(press(QStringLiteral("save-hours")));
    ASSERT_TRUE(waitSnack(QStringLiteral("Saved.")));
    const Json stored = engineCall(QStringLiteral("business.hours"));
    EXPECT_EQ(stored["days"], Json::array({1, 2, 4, 5, 6, 7}));
    EXPECT_EQ(stored["opens"], "00:00");
    EXPECT_EQ(stored["closes"], "00:00");
}

// Two values are kept apart: the stored language, "de", and the choice shown in the list. As "de"
// isn't offered, the list falls back to its first entry. If the save sent the shown choice,
// changing just the phone number would wipe the stored language.
TEST_F(DetailsScreenTest, UnlistedLanguageShowsAutomaticButIsSentUnchanged) {
    storeDetails(Json{{"language", "de"}});
    ASSERT_TRUE(show(QStringLiteral("DetailsScreen")));
    ASSERT_TRUE(waitDetails());
    EXPECT_EQ(detailsScreen()->websiteLanguage(), QStringLiteral("de"));
    EXPECT_EQ(detailsScreen()->languageChoice(), QString());
    EXPECT_EQ(item(QStringLiteral("details-language"))->property("currentIndex").toInt(), 0);
    const QVariantList items = detailsScreen()->languageItems();
    // Makes sure that items[0] exists, and that at least one language is offered besides the
    // automatic entry.
    ASSERT_GE(items.size(), 2);
    EXPECT_EQ(items[0].toMap().value(QStringLiteral("label")).toString(),
              QStringLiteral("Automatic (from your texts)"));
    remote->clearSent();
    ASSERT_TRUE(press(QStringLiteral("save-details")));
    ASSERT_TRUE(waitSnack(QStringLiteral("Saved.")));
    EXPECT_EQ(sentDetails(0)["language"], "de");

    // An offered language does show as the choice, so the fallback applies to unlisted ones alone.
    detailsScreen()->chooseLanguage(QStringLiteral("fa"));
    EXPECT_EQ(detailsScreen()->languageChoice(), QStringLiteral("fa"));
}

TEST_F(DetailsScreenTest, PlaceWithoutAPinSendsNulls) {
    storeDetails(Json{{"address", "1 High St"}, {"lat", 53.8}, {"lng", -1.5}});
    ASSERT_TRUE(show(QStringLiteral("DetailsScreen")));
    ASSERT_TRUE(waitDetails());
    ASSERT_TRUE(detailsScreen()->spot()->hasPin());
    // Moves to a new address without a point on the map, which clears the pin.
    detailsScreen()->spot()->set(std::nullopt, std::nullopt, QStringLiteral("2 Low St"));
    remote->clearSent();
    ASSERT_TRUE(press(QStringLiteral("save-place")));
    ASSERT_TRUE(waitSnack(QStringLiteral("Saved.")));
    // The nulls have to be written out. A field left out of a save keeps its stored value, so
    // without them the new address would stay paired with the old point, 53.8 and -1.5.
    EXPECT_EQ(sentDetails(0), (Json{{"address", "2 Low St"}, {"lat", nullptr}, {"lng", nullptr}}));
    const Json stored = details();
    EXPECT_EQ(stored["address"], "2 Low St");
    EXPECT_TRUE(stored["lat"].is_null());
}

TEST_F(DetailsScreenTest, AFailedSaveShowsTheRefusalAndKeepsTheTyping) {
    ASSERT_TRUE(show(QStringLiteral("DetailsScreen")));
    ASSERT_TRUE(waitDetails());
    // Three spaces count as no name. The refusal reaches the user as the snack text, the typed
    // spaces stay in the field to be corrected, and the stored name is untouched.
    retype(QStringLiteral("details-name"), QStringLiteral("   "));
    ASSERT_TRUE(press(QStringLiteral("save-details")));
    ASSERT_TRUE(waitSnack(QStringLiteral("The business needs a name.")));
    EXPECT_EQ(textOf(QStringLiteral("details-name")), QStringLiteral("   "));
    EXPECT_EQ(details()["name"], "Olive");
    // A refused save has to end like a good one, or every Save would stay off and the user
    // couldn't try again.
    ASSERT_TRUE(waitUntil([&] { return !detailsScreen()->saving(); }));
    EXPECT_TRUE(item(QStringLiteral("save-details"))->isEnabled());
}

TEST_F(DetailsScreenTest, WithoutTheEngineTheLoadFailsWithNoPanels) {
    ASSERT_TRUE(show(QStringLiteral("DetailsScreen"), QStringLiteral("en"), {}, false));
    // With a null model there is nothing to ask, yet the state must still leave "loading", or
    // waitDetails() would run out its 30 seconds.
    detailsScreen()->load();
    ASSERT_TRUE(waitDetails());
    EXPECT_EQ(detailsScreen()->loadError(), QStringLiteral("The business isn’t connected."));
    EXPECT_TRUE(shown(QStringLiteral("details-error")));
    EXPECT_FALSE(shown(QStringLiteral("details-panels")));
    EXPECT_FALSE(shown(QStringLiteral("save-details")));
}

TEST_F(DetailsScreenTest, TabWalksTheBusinessFieldsInOrder) {
    ASSERT_TRUE(show(QStringLiteral("DetailsScreen")));
    ASSERT_TRUE(waitDetails());
    ASSERT_TRUE(press(QStringLiteral("details-name")));
    ASSERT_TRUE(item(QStringLiteral("details-name"))->hasActiveFocus());
    // Each Tab starts from wherever the one before it landed, so one extra stop in between makes
    // the later names fail too. The first name that fails is the place to look.
    for (const char* next : {"details-phone", "details-email", "details-about"}) {
        harlune::ui::testing::pressKey(harness->window(), Qt::Key_Tab);
        EXPECT_TRUE(item(QString::fromLatin1(next))->hasActiveFocus()) << next;
    }
}

// The pictures are written for people to look at and aren't compared with anything. What can fail
// is loading each look, saving its image, and the Persian texts checked at the end.
TEST_F(DetailsScreenTest, Pictures) {
    storeDetails(Json{{"about", "Charcoal kebabs and fresh bread since 1998."},
                      {"phone", "0113 496 0000"},
                      {"email", "hi@olive.test"},
                      {"cuisine", "Persian grill"},
                      {"company_name", "Olive Foods Ltd"},
                      {"address", "1 High St, Leeds"}});
    const struct {
        const char* name;
        const char* wording;
        Look look;
    } shots[] = {{"details-light", "en", {}},
                 {"details-dark", "en", {.dark = true, .rtl = false}},
                 {"details-persian-rtl", "faDigits", {.dark = false, .rtl = true}}};
    for (const auto& shot : shots) {
        SCOPED_TRACE(shot.name);
        // A new window for each look, so nothing carries over from the last one. The engine and
        // the details stored above stay the same for all three.
        harness = std::make_unique<ViewHarness>(
            QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral(PAGE_QML_MODULE)});
        ASSERT_TRUE(show(QStringLiteral("DetailsScreen"), QString::fromLatin1(shot.wording), shot.look));
        ASSERT_TRUE(waitDetails());
        ASSERT_EQ(detailsScreen()->state(), QStringLiteral("ready"));
        savePicture(QString::fromLatin1(shot.name));
    }
    // The harness still holds the last shot here, so these two checks read the Persian screen.
    EXPECT_EQ(textOf(QStringLiteral("save-details")), QString::fromUtf8("ذخیره"));
    // The stored text has 43 characters, shown as 43 of 1500 in Persian digits. The invisible
    // marks around it isolate the counter as left-to-right, so that the two numbers don't change
    // places in a right-to-left line.
    EXPECT_EQ(detailsScreen()->aboutCounter(), QString::fromUtf8("\u2066۴۳/۱۵۰۰\u2069"));
}

} // namespace
} // namespace brenvik::details_testing
