// The fix dialog's state against the stand-in: suggestions that land only in untouched fields, the opening
// periods, menu items and limits, preview then publish by review id, and what a failure leaves.

#include "brenvik_app/src/cloud/business/visibility/visibility_fix_dialog.h"

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/business/visibility/tests/recommendations_fixture.h"
#include "brenvik_environment/api_exception.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace brenvik::recommendations_testing {
namespace {

class FixDialogTest : public RecommendationsTest {
protected:
    // The session and wording are set before start, because start may send the suggestion request
    // straight away. The returned reference is valid only until the next open, which replaces the
    // dialog and destroys the former one.
    VisibilityFixDialog& open(const QString& id, const char* fixAction, const Json& menuItems = Json::array(),
                              const char* problem = "No phone number") {
        dialog = std::make_unique<VisibilityFixDialog>(
            kTenant, kSite, Json{{"id", id.toStdString()}, {"fix_action", fixAction}, {"problem", problem}},
            menuItems);
        dialog->setSessionObject(session.get());
        dialog->setWording(QStringLiteral("en"));
        dialog->start();
        return *dialog;
    }
    // Waits until neither a suggestion nor a preview or publish is running. A timeout is recorded
    // as a failure but returns only from this helper, so the test body goes on to its next line.
    void settle() {
        ASSERT_TRUE(waitFor([&] { return !dialog->suggesting() && !dialog->busy(); }));
    }

    std::unique_ptr<VisibilityFixDialog> dialog;
};

// Follows opening hours from the first empty period through a refused preview to a published
// change.
TEST_F(FixDialogTest, OpeningHoursPeriodsAreEditedPreviewedAndPublished) {
    lay(QStringLiteral("h1"), Json{{"fix_action", "fill_hours"}});
    VisibilityFixDialog& fix = open(QStringLiteral("h1"), "fill_hours");
    EXPECT_EQ(fix.editor(), QStringLiteral("hours"));
    // Hours have no suggestion request, so the dialog can be edited as soon as it is open.
    EXPECT_FALSE(fix.suggesting());
    ASSERT_EQ(fix.periods().size(), 1);
    // The editor holds the days as seven switches, Monday first, all on in a new period. The
    // request body lists day numbers instead, as checked further down.
    EXPECT_EQ(fix.periods()[0].toMap()[QStringLiteral("days")].toList(), QVariantList(7, true));
    EXPECT_FALSE(fix.canRemovePeriod());
    EXPECT_EQ(fix.dayNames().first(), QStringLiteral("Mon"));
    EXPECT_EQ(fix.dayNames().last(), QStringLiteral("Sun"));

    // The picker starts at the defaults, then at what the field shows.
    EXPECT_EQ(fix.pickTime(0, true), (QVariantMap{{"hour", 9}, {"minute", 0}}));
    // The defaults 9:00 and 17:00 are only where the picker opens. The field itself stays empty
    // until a time is chosen, which is why the untouched second period below is sent with empty
    // times.
    EXPECT_EQ(fix.pickTime(0, false), (QVariantMap{{"hour", 17}, {"minute", 0}}));
    fix.chooseTime(0, true, 8, 30);
    EXPECT_EQ(fix.pickTime(0, true), (QVariantMap{{"hour", 8}, {"minute", 30}}));
    // Hour and minute are padded to two digits, so 7 and 5 are stored as "07:05".
    fix.chooseTime(0, true, 7, 5);
    EXPECT_EQ(fix.periods()[0].toMap()[QStringLiteral("opens")], QStringLiteral("07:05"));
    // Hour 24 is out of range and leaves the field empty instead of storing "24:00".
    fix.chooseTime(0, false, 24, 0);
    EXPECT_EQ(fix.periods()[0].toMap()[QStringLiteral("closes")], QString());

    // Up to thirty periods; a period with every day taken off is still sent.
    for (int added = 1; added < VisibilityFixDialog::kMaxPeriods; ++added)
        fix.addPeriod();
    // One period was there from the start, so the loop above adds 29 to reach 30. A further
    // addPeriod is ignored, not just disabled through canAddPeriod.
    EXPECT_EQ(fix.periods().size(), 30);
    EXPECT_FALSE(fix.canAddPeriod());
    fix.addPeriod();
    EXPECT_EQ(fix.periods().size(), 30);
    // Indexes count from 0, so removing index 2 over and over keeps the first two periods, the
    // edited one and one untouched.
    while (fix.periods().size() > 2)
        fix.removePeriod(2);
    // Every day starts switched on, so toggling each once leaves the second period without days.
    for (int day = 1; day <= 7; ++day)
        fix.toggleDay(1, day);
    EXPECT_EQ(fix.previewBody(),
              (Json{{"app_id", kSite},
                    {"value",
                     Json::array({Json{{"days", {1, 2, 3, 4, 5, 6, 7}}, {"opens", "07:05"}, {"closes", ""}},
                                  Json{{"days", Json::array()}, {"opens", ""}, {"closes", ""}}})}}));

    // The service refuses the empty period: the dialog stays in editing with its message.
    fix.primary();
    settle();
    EXPECT_FALSE(fix.previewing());
    EXPECT_EQ(fix.error(), QStringLiteral("Each period needs days, an opening and a closing time."));
    EXPECT_EQ(fix.periods().size(), 2);

    fix.removePeriod(1);
    EXPECT_FALSE(fix.canRemovePeriod());
    // Switching off Wednesday to Sunday leaves Monday and Tuesday, which the preview row below
    // shows as "Mon, Tue".
    for (int day = 3; day <= 7; ++day)
        fix.toggleDay(0, day);
    fix.chooseTime(0, true, 9, 0);
    fix.chooseTime(0, false, 17, 0);
    fix.primary();
    settle();
    ASSERT_TRUE(fix.previewing());
    EXPECT_EQ(fix.error(), QString());
    EXPECT_EQ(fix.title(), QStringLiteral("Check your change"));
    EXPECT_EQ(fix.primaryLabel(), QStringLiteral("Confirm and publish"));
    ASSERT_EQ(fix.previewRows().size(), 1);
    const QVariantMap row = fix.previewRows()[0].toMap();
    EXPECT_EQ(row[QStringLiteral("label")], QStringLiteral("Opening hours"));
    EXPECT_EQ(row[QStringLiteral("before")], QStringLiteral("Before: Not set"));
    EXPECT_EQ(row[QStringLiteral("after")], QStringLiteral("After: Mon, Tue: \u206609:00\u201317:00\u2069"));

    // The spy is connected before the press so that the signal cannot be missed. In the preview
    // state the same primary call publishes instead of asking for another preview.
    QSignalSpy answered(&fix, &VisibilityFixDialog::answered);
    fix.primary();
    ASSERT_TRUE(answered.wait(10'000));
    EXPECT_EQ(answered.front().front().toBool(), true);
    EXPECT_EQ(fix.result(), std::optional<bool>(true));
    const std::vector<Json> applied = bodies("POST", actionPath(QStringLiteral("h1"), "apply"));
    ASSERT_EQ(applied.size(), 1u);
    // Publishing sends the review id and the confirmation but not the hours: the service applies
    // what it previewed under that id.
    EXPECT_EQ(applied[0],
              (Json{{"app_id", kSite}, {"review_id", (*fix.preview())["review_id"]}, {"confirm", true}}));
}

// Opens the dialog three times on one recommendation: with the field untouched, with text typed
// during the request, and with a request that fails.
TEST_F(FixDialogTest, ASuggestionFillsOnlyAFieldTheOwnerLeftAlone) {
    lay(QStringLiteral("a1"),
        Json{{"fix_action", "fill_about"}, {"suggestions", {{"about", "Fresh bread daily."}}}});
    VisibilityFixDialog& untouched = open(QStringLiteral("a1"), "fill_about");
    EXPECT_EQ(untouched.title(), QStringLiteral("Add description"));
    EXPECT_EQ(untouched.valueLabel(), QStringLiteral("Description"));
    EXPECT_EQ(untouched.valueLimit(), 1500);
    EXPECT_EQ(untouched.valueMinLines(), 3);
    settle();
    EXPECT_EQ(untouched.value(), QStringLiteral("Fresh bread daily."));
    // The suggestion request carries only the app id; the recommendation is named by the path.
    EXPECT_EQ(bodies("POST", actionPath(QStringLiteral("a1"), "suggest")),
              (std::vector<Json>{Json{{"app_id", kSite}}}));

    // The owner types while the suggestion is on its way: the owner's word stays.
    delayNext("POST", actionPath(QStringLiteral("a1"), "suggest"), 400);
    VisibilityFixDialog& typed = open(QStringLiteral("a1"), "fill_about");
    // The delay of 400 ms keeps the request open long enough for setValue to come first. Without
    // it the answer might land before the typing, and the test would show nothing about protecting
    // it.
    ASSERT_TRUE(typed.suggesting());
    typed.setValue(QStringLiteral("Bakery"));
    settle();
    EXPECT_EQ(typed.value(), QStringLiteral("Bakery"));

    // A failed suggestion changes nothing and shows nothing.
    answerNext("POST", actionPath(QStringLiteral("a1"), "suggest"), 500,
               Json{{"error", {{"code", "broken"}, {"message", "Down."}}}});
    VisibilityFixDialog& failed = open(QStringLiteral("a1"), "fill_about");
    settle();
    // The laid suggestion is still there, so an empty value shows that the failed answer was not
    // replaced by it. The owner can still type a description, so no error is shown.
    EXPECT_EQ(failed.value(), QString());
    EXPECT_EQ(failed.error(), QString());
}

// Covers the suggestions for several menu items at once, and how ticks decide what is sent.
TEST_F(FixDialogTest, MenuSuggestionsTickOnlyUntouchedKnownItems) {
    // One item has an old description, one has none, and the last has a number as its id. The
    // suggestions laid below also name an item 99 that this menu lacks; it must not add a row.
    const Json menu = Json::array({Json{{"item_id", "7"}, {"name", "Sourdough"}, {"description", "Old"}},
                                   Json{{"item_id", "8"}, {"name", "Rye"}},
                                   Json{{"item_id", 9}, {"name", "Bagel"}, {"description", "Round"}}});
    lay(QStringLiteral("m1"),
        Json{{"fix_action", "menu_descriptions"},
             {"suggestions", {{"item:7", "Warm and crusty"}, {"item:8", "Dark rye"}, {"item:99", "Ghost"}}}});
    delayNext("POST", actionPath(QStringLiteral("m1"), "suggest"), 400);
    VisibilityFixDialog& fix = open(QStringLiteral("m1"), "menu_descriptions", menu);
    ASSERT_TRUE(fix.suggesting());
    // Editing item 8 before the answer arrives protects it: it keeps "Mine" and is not ticked,
    // while the untouched item 7 takes the suggestion and its tick.
    fix.setDescription(QStringLiteral("8"), QStringLiteral("Mine"));
    settle();
    const QVariantList rows = fix.menuRows();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].toMap()[QStringLiteral("chosen")], true);
    EXPECT_EQ(rows[0].toMap()[QStringLiteral("description")], QStringLiteral("Warm and crusty"));
    EXPECT_EQ(rows[1].toMap()[QStringLiteral("chosen")], false);
    EXPECT_EQ(rows[1].toMap()[QStringLiteral("description")], QStringLiteral("Mine"));
    // A number id reads as its text.
    EXPECT_EQ(rows[2].toMap()[QStringLiteral("id")], QStringLiteral("9"));

    fix.setChosen(QStringLiteral("9"), true);
    // Ticking an id that is not in the menu has no effect, as the body below shows.
    fix.setChosen(QStringLiteral("99"), true);
    // Only ticked items are sent, so the edited but unticked item 8 is absent. Item 9 goes out
    // with the description it already had, and its number id is sent as text.
    EXPECT_EQ(fix.previewBody(),
              (Json{{"app_id", kSite},
                    {"items", Json::array({Json{{"item_id", "7"}, {"description", "Warm and crusty"}},
                                           Json{{"item_id", "9"}, {"description", "Round"}}})}}));
    // With item 7 unticked only the bagel is left, which is why the preview has a single row.
    fix.setChosen(QStringLiteral("7"), false);
    fix.primary();
    settle();
    ASSERT_TRUE(fix.previewing());
    ASSERT_EQ(fix.previewRows().size(), 1);
    // The menu lists the bagel under a number id, which no "item:" key names.
    EXPECT_EQ(fix.previewRows()[0].toMap()[QStringLiteral("label")], QStringLiteral("Menu item"));

    // Without menu items the preview sends an empty list.
    VisibilityFixDialog& empty = open(QStringLiteral("m2"), "menu_descriptions");
    settle();
    EXPECT_TRUE(empty.menuRows().isEmpty());
    EXPECT_EQ(empty.previewBody(), (Json{{"app_id", kSite}, {"items", Json::array()}}));
}

// Walks one phone change through a malformed preview, a slow one, a refused publish and a
// successful one, checking after each what the dialog keeps.
TEST_F(FixDialogTest, AFailedPreviewStaysEditingAndAFailedPublishKeepsThePreview) {
    lay(QStringLiteral("p1"), Json{{"fix_action", "fill_phone"}, {"details", {{"phone", "01632 960000"}}}});
    VisibilityFixDialog& fix =
        open(QStringLiteral("p1"), "fill_phone", Json::array(), "<b>No phone</b> \u202Eenohp");
    EXPECT_FALSE(fix.suggesting());
    // The title is the service's text, markup and marks as they came.
    EXPECT_EQ(fix.title(), QStringLiteral("<b>No phone</b> \u202Eenohp"));
    EXPECT_EQ(fix.valueLimit(), 40);
    // One character over the limit of 40: the value is cut to fit, not refused.
    fix.setValue(QString(41, u'1'));
    EXPECT_EQ(fix.value(), QString(40, u'1'));
    // Sent as typed, spaces and all.
    fix.setValue(QStringLiteral(" 07700 900123 "));
    EXPECT_EQ(fix.previewBody(), (Json{{"app_id", kSite}, {"value", " 07700 900123 "}}));

    // An answer without a review id is no preview.
    answerNext("POST", actionPath(QStringLiteral("p1"), "preview"), 200, Json{{"before", Json::object()}});
    fix.primary();
    settle();
    EXPECT_FALSE(fix.previewing());
    EXPECT_EQ(fix.error(), QStringLiteral("The change could not be checked. Please try again."));

    // One action at a time: a second press while the preview runs sends nothing more.
    delayNext("POST", actionPath(QStringLiteral("p1"), "preview"), 300);
    // The earlier preview request is cleared from the record, so the count of one below covers
    // only the presses that follow.
    cloud->clearRequests();
    fix.primary();
    EXPECT_TRUE(fix.busy());
    // Starting an action removes the error of the previous one at once, before any answer is in.
    EXPECT_EQ(fix.error(), QString());
    fix.primary();
    // Cancel is ignored while a request runs, so the dialog still has no result once the preview
    // has arrived.
    fix.cancel();
    settle();
    EXPECT_EQ(bodies("POST", actionPath(QStringLiteral("p1"), "preview")).size(), 1u);
    ASSERT_TRUE(fix.previewing());
    EXPECT_FALSE(fix.result().has_value());
    const QVariantMap row = fix.previewRows()[0].toMap();
    EXPECT_EQ(row[QStringLiteral("before")], QStringLiteral("Before: 01632 960000"));
    // The double space is expected: one belongs to the wording after "After:", the other is the
    // first character of the typed value.
    EXPECT_EQ(row[QStringLiteral("after")], QStringLiteral("After:  07700 900123 "));

    // This refusal has a message of its own, and the dialog shows it word for word in place of a
    // general text.
    refuseNext("POST", actionPath(QStringLiteral("p1"), "apply"), "Google is busy. Try again soon.");
    fix.primary();
    settle();
    EXPECT_TRUE(fix.previewing());
    EXPECT_EQ(fix.error(), QStringLiteral("Google is busy. Try again soon."));
    // No result means that the dialog is still open, so the owner can publish again or go back to
    // editing.
    EXPECT_FALSE(fix.result().has_value());

    // "Edit" keeps every entry; the error stays until the next action.
    fix.edit();
    EXPECT_FALSE(fix.previewing());
    EXPECT_EQ(fix.value(), QStringLiteral(" 07700 900123 "));
    EXPECT_EQ(fix.error(), QStringLiteral("Google is busy. Try again soon."));

    // A review id is single-use: publishing the same preview twice is refused by the service.
    fix.primary();
    // After edit the primary action asks for a new preview, and its review id is the one published
    // next.
    settle();
    // The id is copied before publishing so that the second request below does not depend on what
    // the dialog still holds afterwards.
    const Json reviewId = (*fix.preview())["review_id"];
    QSignalSpy answered(&fix, &VisibilityFixDialog::answered);
    fix.primary();
    ASSERT_TRUE(answered.wait(10'000));
    RequestOptions again;
    again.body = Json{{"app_id", kSite}, {"review_id", reviewId}, {"confirm", true}};
    try {
        // The repeat goes straight through the session's API, since the dialog has already given
        // its answer. runTask is expected to throw here; reaching the line after it is the
        // failure.
        runTask(
            session->api().send(QByteArrayLiteral("POST"), actionPath(QStringLiteral("p1"), "apply"), again));
        ADD_FAILURE() << "a review id was published twice";
    } catch (const ApiException& refusal) {
        EXPECT_EQ(refusal.status(), 409);
    }
}

// This fix has nothing to type: the action itself is the change, so the preview body holds no
// value.
TEST_F(FixDialogTest, PublishingTheWebsiteSendsOnlyTheApp) {
    lay(QStringLiteral("w1"), Json{{"fix_action", "enable_website"}, {"details", {{"website", false}}}});
    VisibilityFixDialog& fix = open(QStringLiteral("w1"), "enable_website", Json::array(), "Website is off");
    EXPECT_EQ(fix.editor(), QStringLiteral("website"));
    EXPECT_EQ(fix.title(), QStringLiteral("Website is off"));
    EXPECT_EQ(fix.previewBody(), (Json{{"app_id", kSite}}));
    fix.primary();
    settle();
    ASSERT_TRUE(fix.previewing());
    // The service answers with true or false for the website, and the rows word them: false
    // becomes "Off" and true the longer "Published" text.
    const QVariantMap row = fix.previewRows()[0].toMap();
    EXPECT_EQ(row[QStringLiteral("label")], QStringLiteral("Business website"));
    EXPECT_EQ(row[QStringLiteral("before")], QStringLiteral("Before: Off"));
    EXPECT_EQ(row[QStringLiteral("after")],
              QStringLiteral("After: Published, including sitemap and guide for AI assistants"));
    // With nothing running, cancel takes effect even from the preview and gives the result false.
    // The check below makes sure that no publish request was sent on the way.
    fix.cancel();
    EXPECT_EQ(fix.result(), std::optional<bool>(false));
    EXPECT_TRUE(bodies("POST", actionPath(QStringLiteral("w1"), "apply")).empty());
}

} // namespace
} // namespace brenvik::recommendations_testing
