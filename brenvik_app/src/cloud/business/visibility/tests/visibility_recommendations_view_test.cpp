// The recommendations section and the fix dialog offscreen over the owner's session on the stand-in: found by
// their keys, driven like the owner does, and drawn in light, dark and Persian right to left (pictures into
// PAGE_PNG_DIR).

#include "brenvik_app/src/cloud/business/visibility/visibility_fix_dialog.h"
#include "brenvik_app/src/cloud/business/visibility/visibility_recommendations_section.h"

#include "brenvik_app/src/cloud/business/visibility/tests/recommendations_fixture.h"

#include <gtest/gtest.h>

namespace brenvik::recommendations_testing {
namespace {

// Builds one recommendation as the section takes it. The id becomes part of the object names the
// tests look for: "p" gives recommendation-p-main, recommendation-p-title and so on, so ids must
// differ within one list.
Json viewRecommendation(const char* id, const char* fixAction, const char* status, const char* problem) {
    return Json{{"id", id},
                {"fix_action", fixAction},
                {"status", status},
                {"problem", problem},
                {"evidence", "Customers look for this."}};
}

// Loads the section inside a small QML page and hands the test its C++ object, so a test feeds
// recommendations in C++ and checks the result through the drawn items. Finding, pressing and
// waiting come from the base fixture.
class RecommendationsView : public RecommendationsTest {
protected:
    // Returns null when the view or its section object is not found, so callers assert on the
    // result before using it. The load itself is checked with EXPECT, because gtest's ASSERT
    // macros return void and can't be used in a function that returns a pointer.
    VisibilityRecommendationsSection* showSection(const QString& wording, Look look,
                                                  QSize size = {760, 900}) {
        // The Flickable lets the section grow taller than the window, since its content height
        // follows the section's implicit height. The messenger gets 40 less than the window: 900
        // gives 860. The height fills %1 and the wording %2, so the two arg calls must keep this
        // order.
        const QString body =
            QStringLiteral("SnackMessenger { objectName: \"snacks\"; width: parent.width; height: %1\n"
                           "  Flickable { anchors.fill: parent; contentHeight: shown.implicitHeight + 20\n"
                           "    VisibilityRecommendationsSection { id: shown; objectName: \"view\"; "
                           "width: parent.width; wording: \"%2\" } } }")
                .arg(size.height() - 40)
                .arg(wording);
        QQuickItem* root = harness->load(body, size, look);
        EXPECT_TRUE(root) << harness->errors().toStdString();
        QQuickItem* view = harness->find(QStringLiteral("view"));
        if (!view)
            return nullptr;
        // The cast gives null if the property holds another type, which the next check turns into
        // a null result.
        auto* state = view->property("section").value<VisibilityRecommendationsSection*>();
        if (!state)
            return nullptr;
        state->setSessionObject(session.get());
        state->setTenant(kTenant);
        state->setSiteId(kSite);
        // Stands where the page's router would be: it notes the key and finishes at once. The
        // lambda captures this, so the fixture has to outlive any fix the section starts. The key
        // is taken by value, so the coroutine holds its own copy.
        state->hooks().fix = [this](QString key) -> QCoro::Task<void> {
            routed.append(key);
            co_return;
        };
        return state;
    }
    // Keys given to the fix hook, in the order they came. gtest makes a new fixture for each test,
    // so it starts empty.
    QStringList routed;
};

// One way to draw the section. The name ends the picture's file name and marks failures in the
// trace; the wording goes into the QML text.
struct Shown {
    const char* name;
    const char* wording;
    Look look;
};
const Shown kLooks[] = {
    {"light", "en", Look{}}, {"dark", "en", Look{.dark = true}}, {"fa_rtl", "faDigits", Look{.rtl = true}}};

TEST_F(RecommendationsView, APhoneNumberIsPreviewedPublishedAndShownFixed) {
    lay(QStringLiteral("p"), Json{{"fix_action", "fill_phone"}});
    VisibilityRecommendationsSection* state = showSection(QStringLiteral("en"), Look{});
    ASSERT_TRUE(state);
    // Two kinds of fix side by side: "p" is filled in through the dialog, "g" leaves the section
    // through the hook.
    state->setRecommendations(Json::array({viewRecommendation("p", "fill_phone", "open", "No phone number"),
                                           viewRecommendation("g", "google", "open", "Not on Google")}));
    // The cards are drawn some time after the list is set, so the test waits for one of them
    // before it reads the others directly.
    ASSERT_TRUE(waitShown(QStringLiteral("recommendation-p-main")));
    EXPECT_EQ(textOf(QStringLiteral("recommendation-p-main")), QStringLiteral("Add phone number"));
    EXPECT_EQ(textOf(QStringLiteral("recommendation-g-title")), QStringLiteral("Connect Google"));
    EXPECT_TRUE(shownNow(QStringLiteral("recommendation-p-icon-warning")));
    EXPECT_FALSE(shownNow(QStringLiteral("visibility-recommendations-empty")));

    ASSERT_TRUE(press(QStringLiteral("recommendation-p-main")));
    ASSERT_TRUE(waitShown(QStringLiteral("visibility-fix-dialog")));
    EXPECT_EQ(textOf(QStringLiteral("fix-title")), QStringLiteral("No phone number"));
    EXPECT_EQ(textOf(QStringLiteral("fix-value-label")), QStringLiteral("Phone number"));
    // Edit is hidden while the value is being typed and comes with the preview, as the check after
    // it shows.
    EXPECT_FALSE(shownNow(QStringLiteral("fix-edit")));
    type(QStringLiteral("fix-value"), QStringLiteral("07700 900123"));
    // The same button has two steps. This press shows the before and after lines, and its label
    // turns to "Confirm and publish"; the next press publishes.
    ASSERT_TRUE(press(QStringLiteral("fix-primary")));
    ASSERT_TRUE(waitShown(QStringLiteral("fix-after-0")));
    EXPECT_EQ(textOf(QStringLiteral("fix-before-0")), QStringLiteral("Before: Not set"));
    EXPECT_EQ(textOf(QStringLiteral("fix-after-0")), QStringLiteral("After: 07700 900123"));
    EXPECT_EQ(textOf(QStringLiteral("fix-primary")), QStringLiteral("Confirm and publish"));
    EXPECT_TRUE(shownNow(QStringLiteral("fix-edit")));

    ASSERT_TRUE(press(QStringLiteral("fix-primary")));
    ASSERT_TRUE(waitGone(QStringLiteral("visibility-fix-dialog")));
    ASSERT_TRUE(waitSnack(QStringLiteral("Phone number published")));
    EXPECT_EQ(harness->property(QStringLiteral("snacks"), "actionLabel").toString(), QStringLiteral("Undo"));
    ASSERT_TRUE(waitShown(QStringLiteral("recommendation-p-fixed")));
    EXPECT_TRUE(textOf(QStringLiteral("recommendation-p-fixed")).startsWith(QStringLiteral("Fixed on ")));
    EXPECT_EQ(textOf(QStringLiteral("recommendation-p-history")), QStringLiteral("Undo"));
    // Counted after both presses of the primary button, so one request means the preview did not
    // apply anything itself.
    EXPECT_EQ(bodies("POST", actionPath(QStringLiteral("p"), "apply")).size(), 1u);

    // The navigation fix goes to the page's router.
    ASSERT_TRUE(press(QStringLiteral("recommendation-g-main")));
    // Compares the whole list, so it also proves that the phone fix never went to the router.
    ASSERT_TRUE(waitFor([&] { return routed == QStringList{"google"}; }));
}

TEST_F(RecommendationsView, TheHistoryDialogOffersTheUndo) {
    // The old value "Bakery" returns in the undo sentence and "rev_5" in the undo request, so each
    // check below can be traced to this entry.
    lay(QStringLiteral("c"), Json{{"audit", Json::array({Json{{"action", "apply"},
                                                              {"review_id", "rev_5"},
                                                              {"created_at", "2025-03-04T10:30:00Z"},
                                                              {"before_data", {{"cuisine", "Bakery"}}},
                                                              {"after_data", {{"cuisine", "Bakery, café"}}},
                                                              {"can_undo", true}}})}});
    VisibilityRecommendationsSection* state = showSection(QStringLiteral("en"), Look{});
    ASSERT_TRUE(state);
    state->setRecommendations(Json::array({viewRecommendation("c", "fill_cuisine", "fixed", "Food type")}));
    // The card is already fixed, so the completed group is opened first to reach its history
    // button.
    ASSERT_TRUE(press(QStringLiteral("visibility-recommendations-completed")));
    ASSERT_TRUE(press(QStringLiteral("recommendation-c-history")));
    ASSERT_TRUE(waitShown(QStringLiteral("visibility-history-dialog")));
    EXPECT_EQ(textOf(QStringLiteral("history-title")), QStringLiteral("Undo this change?"));
    EXPECT_EQ(textOf(QStringLiteral("history-undo-line-0")),
              QStringLiteral("Your type of food will go back to: Bakery."));
    ASSERT_TRUE(press(QStringLiteral("history-confirm-undo")));
    // The press only starts the request, so the test waits for it. The assertion also guarantees
    // that the first body exists before it is indexed.
    ASSERT_TRUE(
        waitFor([&] { return bodies("POST", actionPath(QStringLiteral("c"), "undo")).size() == 1u; }));
    EXPECT_EQ(bodies("POST", actionPath(QStringLiteral("c"), "undo"))[0]["review_id"], "rev_5");
}

TEST_F(RecommendationsView, PicturesOfTheSectionAndTheFixDialog) {
    const Json menu = Json::array({Json{{"item_id", "7"}, {"name", "Sourdough"}, {"description", "Old"}}});
    for (const Shown& shown : kLooks) {
        SCOPED_TRACE(shown.name);
        // Every round loads the page again and takes the section object anew; a pointer from an
        // earlier round must not be kept.
        VisibilityRecommendationsSection* state = showSection(QString::fromLatin1(shown.wording), shown.look);
        ASSERT_TRUE(state);
        state->setMenuItems(menu);
        state->setOtherOpenCount(1);
        // Puts open, fixed and dismissed cards in one picture. The last problem text carries HTML
        // tags and U+202E, the right-to-left override, so the pictures show how the card draws
        // text that could change its own look or direction.
        state->setRecommendations(Json::array(
            {viewRecommendation("h", "fill_hours", "open", "No opening hours"),
             viewRecommendation("r", "reviews", "open", "Few reviews"),
             viewRecommendation("w", "enable_website", "fixed", "Website is off"),
             viewRecommendation("d", "fill_cuisine", "dismissed", "<b>Food type</b> \u202Emissing")}));
        ASSERT_TRUE(waitShown(QStringLiteral("recommendation-h-main")));
        savePicture(QStringLiteral("visibility_recommendations_") + QLatin1String(shown.name));

        ASSERT_TRUE(press(QStringLiteral("recommendation-h-main")));
        ASSERT_TRUE(waitShown(QStringLiteral("fix-add-period")));
        // Adds a second period. Waiting for the remove button numbered 1 makes sure that row is
        // there before one of its days is pressed.
        ASSERT_TRUE(press(QStringLiteral("fix-add-period")));
        ASSERT_TRUE(waitShown(QStringLiteral("fix-remove-period-1")));
        ASSERT_TRUE(press(QStringLiteral("fix-day-1-6")));
        savePicture(QStringLiteral("visibility_fix_dialog_hours_") + QLatin1String(shown.name));
        ASSERT_TRUE(press(QStringLiteral("fix-cancel")));
        ASSERT_TRUE(waitGone(QStringLiteral("visibility-fix-dialog")));
        // Cancelling published nothing: the card is as it was.
        EXPECT_FALSE(shownNow(QStringLiteral("recommendation-h-fixed")));

        // A new id, "w2", because "w" was given as already fixed above. The new list replaces the
        // old one, which leaves a single open card to press.
        lay(QStringLiteral("w2"), Json{{"fix_action", "enable_website"}, {"details", {{"website", false}}}});
        state->setRecommendations(
            Json::array({viewRecommendation("w2", "enable_website", "open", "Website is off")}));
        ASSERT_TRUE(press(QStringLiteral("recommendation-w2-main")));
        // There is nothing to type for the website, so the first press goes straight to the
        // preview. The dialog is then cancelled there, without the second press that would
        // publish.
        ASSERT_TRUE(press(QStringLiteral("fix-primary")));
        ASSERT_TRUE(waitShown(QStringLiteral("fix-after-0")));
        savePicture(QStringLiteral("visibility_fix_dialog_preview_") + QLatin1String(shown.name));
        ASSERT_TRUE(press(QStringLiteral("fix-cancel")));
        ASSERT_TRUE(waitGone(QStringLiteral("visibility-fix-dialog")));
    }
}

} // namespace
} // namespace brenvik::recommendations_testing
