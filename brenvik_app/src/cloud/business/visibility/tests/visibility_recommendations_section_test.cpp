// The recommendations section's state against the stand-in, its dialogs and the page's router replaced by
// recording hooks: the groups and the count, the fix actions, publishing with its snack bar and undo, the
// history's undoable change, dismiss and reopen, and one action per recommendation at a time.

#include "brenvik_app/src/cloud/business/visibility/visibility_recommendations_section.h"

#include "brenvik_app/l10n/app_localizations_en.h"
#include "brenvik_app/l10n/app_localizations_fa.h"
#include "brenvik_app/src/cloud/business/visibility/tests/recommendations_fixture.h"
#include "brenvik_app/src/cloud/business/visibility/visibility_texts.h"

#include <gtest/gtest.h>

#include <memory>

namespace brenvik::recommendations_testing {
namespace {

// The English texts are passed to the section's static functions and also used to build expected
// lines, so dates and counts follow the same wording on both sides.
const AppLocalizationsEn kSectionEnglish;

// Builds the smallest recommendation the tests need. The evidence is the same each time, and the
// fallback explanation in the fix action table relies on that sentence.
Json recommendation(const char* id, const char* fixAction, const char* status = "open") {
    return Json{{"id", id},
                {"fix_action", fixAction},
                {"status", status},
                {"problem", std::string("Problem ") + id},
                {"evidence", "Your page has no description."}};
}

// Returns an empty map for an unknown id, so a card in the wrong group fails on its values instead
// of crashing the test.
QVariantMap cardOf(const QVariantList& cards, const QString& id) {
    for (const QVariant& card : cards) {
        if (card.toMap()[QStringLiteral("id")] == id)
            return card.toMap();
    }
    return {};
}

// Holds a section whose dialogs, router, snack bar and clock are hooks that record their calls.
// The flags publishInDialog, connectGoogle and confirmUndo are the user's answers; a test sets
// them before the action that will ask.
class SectionTest : public RecommendationsTest {
protected:
    void SetUp() override {
        RecommendationsTest::SetUp();
        section = std::make_unique<VisibilityRecommendationsSection>();
        // The session exists only after the base class's SetUp(), and the section gets it as a raw
        // pointer.
        section->setSessionObject(session.get());
        section->setWording(QStringLiteral("en"));
        section->setTenant(kTenant);
        section->setSiteId(kSite);
        VisibilityRecommendationsSection::Hooks& hooks = section->hooks();
        hooks.changedReport = [this] { ++reloads; };
        hooks.fixedChanged = [this](QString id, bool fixed) { fixedCalls.push_back({id, fixed}); };
        // The hook ends at once, as if the page had already been opened. Its parameter is taken by
        // value so that the coroutine holds its own copy.
        hooks.fix = [this](QString key) -> QCoro::Task<void> {
            routed.append(key);
            co_return;
        };
        // The result tells the section whether the dialog published the fix. The recommendation is
        // kept so that a test can see which one was passed.
        hooks.fixDialog = [this](Json given) -> QCoro::Task<bool> {
            dialogs.push_back(given);
            co_return publishInDialog;
        };
        // A null link means the business has no review link. Returning true means that the user
        // chose to connect Google.
        hooks.reviewLinkDialog = [this](std::optional<QString> link) -> QCoro::Task<bool> {
            reviewLinks.push_back(link);
            co_return connectGoogle;
        };
        // The section builds the view before it asks; returning true confirms the undo offered
        // there.
        hooks.historyDialog = [this](VisibilityHistoryView view) -> QCoro::Task<bool> {
            histories.push_back(view);
            co_return confirmUndo;
        };
        // Text and action are joined with a bar so that one string covers both. The undo function
        // is kept, and calling it later is the press on the snack bar's button.
        hooks.snack = [this](QString text, QString action, std::function<void()> undo) {
            snacks.append(text + u'|' + action);
            snackUndo = std::move(undo);
        };
        // A fixed clock, so the date after "Fixed on" is known in advance: 4 March 2025.
        hooks.now = [] { return QDateTime(QDate(2025, 3, 4), QTime(10, 30)); };
    }
    void TearDown() override {
        // The section is destroyed first because it holds a pointer to the session that the base
        // class takes down.
        section.reset();
        RecommendationsTest::TearDown();
    }
    // Waits until nothing runs for this recommendation any more; false when the waiting time runs
    // out. It says nothing about success, which the tests read from error() and the recorded
    // calls.
    bool idle(const char* id) {
        return waitFor([&] { return !section->isBusy(QString::fromLatin1(id)); });
    }

    std::unique_ptr<VisibilityRecommendationsSection> section;
    int reloads = 0;
    std::vector<std::pair<QString, bool>> fixedCalls;
    QStringList routed;
    std::vector<Json> dialogs;
    // Publishing is the default, so a test of a cancelled dialog has to switch it off itself.
    bool publishInDialog = true;
    std::vector<std::optional<QString>> reviewLinks;
    bool connectGoogle = false;
    std::vector<VisibilityHistoryView> histories;
    // Off by default: opening the history must not undo anything unless a test asks for it.
    bool confirmUndo = false;
    QStringList snacks;
    std::function<void()> snackUndo;
};

TEST_F(SectionTest, GroupsAndTheCountFollowTheStatuses) {
    // Seven entries, of which four land in a group. The snoozed one, the plain string and the one
    // without a status appear in none, so an unknown or missing status does not count as open.
    section->setRecommendations(
        Json::array({recommendation("1", "fill_phone"), recommendation("2", "google"),
                     recommendation("3", "fill_about", "fixed"), recommendation("4", "reviews", "dismissed"),
                     recommendation("5", "fill_hours", "snoozed"), Json("no object"),
                     Json{{"id", "6"}, {"fix_action", "fill_address"}}}));
    section->setOtherOpenCount(2);
    const auto ids = [](const QVariantList& cards) {
        QStringList found;
        for (const QVariant& card : cards)
            found << card.toMap()[QStringLiteral("id")].toString();
        return found;
    };
    EXPECT_EQ(ids(section->openCards()), (QStringList{"1", "2"}));
    EXPECT_EQ(ids(section->completedCards()), QStringList{"3"});
    EXPECT_EQ(ids(section->dismissedCards()), QStringList{"4"});
    // Two open cards and the two that the page reports from elsewhere make 4.
    EXPECT_EQ(section->openCount(), 4);
    EXPECT_EQ(section->countLine(), visibilityFixCountText(kSectionEnglish, 4) +
                                        QStringLiteral(" \u00B7 Review each change before publishing."));
    EXPECT_EQ(section->completedTitle(), QStringLiteral("Completed (1)"));
    EXPECT_EQ(section->dismissedTitle(), QStringLiteral("Dismissed (1)"));
    EXPECT_FALSE(section->emptyShown());

    const QVariantMap google = cardOf(section->openCards(), QStringLiteral("2"));
    EXPECT_EQ(google[QStringLiteral("key")], QStringLiteral("recommendation-2"));
    EXPECT_EQ(google[QStringLiteral("title")], QStringLiteral("Connect Google"));
    EXPECT_EQ(google[QStringLiteral("statusText")], QStringLiteral("Needs fixing"));
    EXPECT_EQ(google[QStringLiteral("icon")], QStringLiteral("warning"));
    const QVariantMap completed = cardOf(section->completedCards(), QStringLiteral("3"));
    EXPECT_EQ(completed[QStringLiteral("fixedText")], QStringLiteral("Fixed"));
    EXPECT_EQ(completed[QStringLiteral("historyLabel")], QStringLiteral("View history"));
    // A completed card has no main button, just its history.
    EXPECT_EQ(completed[QStringLiteral("mainShown")], false);
    const QVariantMap dismissed = cardOf(section->dismissedCards(), QStringLiteral("4"));
    EXPECT_EQ(dismissed[QStringLiteral("statusText")], QStringLiteral("Dismissed"));
    EXPECT_EQ(dismissed[QStringLiteral("reopenShown")], true);
    EXPECT_EQ(dismissed[QStringLiteral("icon")], QStringLiteral("dismissed"));

    // Nothing at all: the zero count and the empty line.
    section->setRecommendations(Json::array());
    // The page's own count has to go as well, or the line would still speak of two fixes.
    section->setOtherOpenCount(0);
    EXPECT_EQ(section->countLine(),
              QStringLiteral("No fixes needed right now \u00B7 Review each change before publishing."));
    EXPECT_TRUE(section->emptyShown());
    EXPECT_EQ(section->emptyText(), QStringLiteral("No open fixes. Scan again after changing your details."));
    // The page's own rows keep the empty line away.
    section->setOtherRowCount(1);
    EXPECT_FALSE(section->emptyShown());
}

TEST_F(SectionTest, TheFixActionTable) {
    struct Case {
        const char* fixAction;
        const char* label;
        const char* explanation;
    };
    // The fallback joins the recommendation's own evidence with a general sentence, for actions
    // that have no explanation of their own.
    const char* fallback =
        "Your page has no description. Clear website details help customers find and order from you.";
    // "website" has its own label but uses the fallback explanation. The last two rows are unknown
    // actions, one with the "fill_" prefix and one without, and both end at "Add business detail".
    for (const Case& item :
         {Case{"enable_website", "Publish website",
               "Your website is off: publish it so customers can browse and order."},
          Case{"google", "Connect Google",
               "Connect your listing so customers can find your business and ordering links."},
          Case{"reviews", "Get review QR",
               "Share your review QR so customers can help others choose your business."},
          Case{"website", "Open website settings", fallback},
          Case{"menu_descriptions", "Improve descriptions",
               "Clear dish descriptions help customers choose what to order."},
          Case{"fill_about", "Add description",
               "No description yet: help customers and Google understand what you serve."},
          Case{"fill_hours", "Add opening hours",
               "No opening hours yet: let customers know when they can order."},
          Case{"fill_cuisine", "Add type of food", "No food type yet: help hungry customers find your menu."},
          Case{"fill_phone", "Add phone number",
               "No phone number yet: give customers a way to ask about orders."},
          Case{"fill_address", "Add address", "No address yet: help customers find you for collection."},
          Case{"fill_colour", "Add business detail", fallback},
          Case{"repaint", "Add business detail", fallback}}) {
        SCOPED_TRACE(item.fixAction);
        const Json given = recommendation("1", item.fixAction);
        EXPECT_EQ(VisibilityRecommendationsSection::mainLabel(kSectionEnglish, QLatin1String(item.fixAction),
                                                              Json::array()),
                  QString::fromUtf8(item.label));
        EXPECT_EQ(VisibilityRecommendationsSection::explanation(kSectionEnglish, given),
                  QString::fromUtf8(item.explanation));
    }
    const AppLocalizationsFa persian;
    // What was published is named in the wording passed in; here the Persian words for opening
    // hours.
    EXPECT_EQ(
        VisibilityRecommendationsSection::publishedWhat(persian, QStringLiteral("fill_hours"), Json::array()),
        QStringLiteral("ساعت‌های کاری"));
    EXPECT_EQ(VisibilityRecommendationsSection::publishedWhat(
                  kSectionEnglish, QStringLiteral("enable_website"), Json::array()),
              QStringLiteral("Website"));
    EXPECT_EQ(VisibilityRecommendationsSection::publishedWhat(
                  kSectionEnglish, QStringLiteral("menu_descriptions"), Json::array()),
              QStringLiteral("Menu descriptions"));
}

TEST_F(SectionTest, NavigationFixesGoThroughThePreviewAndTheRouter) {
    // Laid down in advance as the answer to the preview request: "navigate" names the page to
    // open.
    lay(QStringLiteral("g"), Json{{"navigate", "google"}});
    lay(QStringLiteral("n"), Json{{"navigate", nullptr}});
    lay(QStringLiteral("r"), Json{{"navigate", "reviews"}});
    section->setRecommendations(Json::array(
        {recommendation("g", "google"), recommendation("n", "website"), recommendation("r", "reviews")}));

    section->act(QStringLiteral("g"));
    // Busy is set before act() returns, while the request is still on its way; that is what blocks
    // a second press.
    EXPECT_TRUE(section->isBusy(QStringLiteral("g")));
    ASSERT_TRUE(idle("g"));
    EXPECT_EQ(routed, QStringList{"google"});
    // Exactly one preview request, with the site's id in its body.
    EXPECT_EQ(bodies("POST", actionPath(QStringLiteral("g"), "preview")),
              (std::vector<Json>{Json{{"app_id", kSite}}}));
    EXPECT_TRUE(dialogs.empty());

    // No "navigate": nothing opens.
    section->act(QStringLiteral("n"));
    ASSERT_TRUE(idle("n"));
    // Still the one entry from "g": a null target is not passed to the router, and it is not an
    // error either.
    EXPECT_EQ(routed.size(), 1);

    // Reviews: the profile has no review link, the dialog opens with none; connecting goes to Google.
    connectGoogle = true;
    section->act(QStringLiteral("r"));
    // Waits for the router and not for the dialog, as the second navigation comes after the
    // dialog's answer.
    ASSERT_TRUE(waitFor([&] { return routed.size() == 2; }));
    ASSERT_EQ(reviewLinks.size(), 1u);
    EXPECT_EQ(reviewLinks[0], std::nullopt);
    EXPECT_EQ(routed.last(), QStringLiteral("google"));
    // The review link comes from the Google profile, which is fetched once for the action.
    EXPECT_EQ(sent("GET", QStringLiteral("/api/t/biz_bakery/google-profile")).size(), 1u);
    EXPECT_EQ(section->error(), QString());
}

TEST_F(SectionTest, APublishedFixStaysOpenAsFixedUntilItIsUndone) {
    section->setRecommendations(
        Json::array({recommendation("p", "fill_phone"), recommendation("q", "fill_about")}));
    // Closing the dialog without publishing changes nothing.
    publishInDialog = false;
    section->act(QStringLiteral("q"));
    // The dialog was asked, and its answer was no, so neither the page's reload nor the fixed mark
    // may follow.
    ASSERT_TRUE(waitFor([&] { return dialogs.size() == 1; }));
    EXPECT_TRUE(fixedCalls.empty());
    EXPECT_EQ(reloads, 0);

    publishInDialog = true;
    section->act(QStringLiteral("p"));
    // The snack bar shows that publishing went through, so the wait ends there.
    ASSERT_TRUE(waitFor([&] { return !snacks.isEmpty(); }));
    EXPECT_EQ(dialogs.back()["id"], "p");
    EXPECT_EQ(snacks, QStringList{"Phone number published|Undo"});
    // The page is told the id together with true for fixed; undoing reports the same id with
    // false.
    EXPECT_EQ(fixedCalls, (std::vector<std::pair<QString, bool>>{{"p", true}}));
    EXPECT_EQ(reloads, 1);
    // No request of the section's own: the dialog published.
    EXPECT_TRUE(sent("POST", actionPath(QStringLiteral("p"), "preview")).empty());

    // The reloaded report calls it fixed; it stays in the open list, no longer counted.
    section->setRecommendations(
        Json::array({recommendation("p", "fill_phone", "fixed"), recommendation("q", "fill_about")}));
    // Both stay in the open list, since "p" was fixed here in this session. In the test of the
    // groups a recommendation that arrived as "fixed" went to Completed.
    EXPECT_EQ(section->openCards().size(), 2);
    EXPECT_TRUE(section->completedCards().isEmpty());
    // Just "q" is left to count, though two cards are shown.
    EXPECT_EQ(section->openCount(), 1);
    const QVariantMap fixed = cardOf(section->openCards(), QStringLiteral("p"));
    // The date comes from the clock hook and not from the report, which carries none.
    EXPECT_EQ(fixed[QStringLiteral("fixedText")],
              QStringLiteral("Fixed on ") +
                  visibilityDateText(
                      kSectionEnglish,
                      Json(QDateTime(QDate(2025, 3, 4), QTime(10, 30)).toString(Qt::ISODate).toStdString())));
    // A card fixed here offers "Undo" where a completed one says "View history"; both lead to the
    // same history.
    EXPECT_EQ(fixed[QStringLiteral("historyLabel")], QStringLiteral("Undo"));
    EXPECT_EQ(fixed[QStringLiteral("icon")], QStringLiteral("fixed"));
    EXPECT_EQ(fixed[QStringLiteral("mainShown")], false);

    // "Undo" in the snack bar opens the history; confirming undoes the published change.
    lay(QStringLiteral("p"), Json{{"audit", Json::array({Json{{"action", "apply"},
                                                              {"review_id", "rev_77"},
                                                              {"created_at", "2025-03-04T10:30:00Z"},
                                                              {"before_data", Json::object()},
                                                              {"after_data", {{"phone", "07700 900123"}}},
                                                              {"can_undo", true}}})}});
    confirmUndo = true;
    // Reset so that the check below counts the reload after the undo alone.
    reloads = 0;
    // Called directly, as the snack bar's button would. This does not undo yet: the history is
    // fetched and the dialog asked first.
    snackUndo();
    ASSERT_TRUE(waitFor([&] { return fixedCalls.size() == 2; }));
    ASSERT_TRUE(idle("p"));
    ASSERT_EQ(histories.size(), 1u);
    EXPECT_EQ(histories[0].title, QStringLiteral("Undo this change?"));
    // The undo names the published change by its review id, taken from the history entry, and
    // carries an explicit confirmation.
    EXPECT_EQ(bodies("POST", actionPath(QStringLiteral("p"), "undo")),
              std::vector<Json>{(Json{{"app_id", kSite}, {"review_id", "rev_77"}, {"confirm", true}})});
    EXPECT_EQ(bodies("GET", actionPath(QStringLiteral("p"), "audit")).size(), 1u);
    // In a query the site's id travels as text, while the request bodies hold kSite itself.
    EXPECT_EQ(sent("GET", actionPath(QStringLiteral("p"), "audit"))[0]["query"], (Json{{"app_id", "12"}}));
    EXPECT_EQ(fixedCalls.back(), (std::pair<QString, bool>{"p", false}));
    EXPECT_EQ(reloads, 1);
    // Now the card follows the report again: "fixed" puts it under Completed.
    EXPECT_FALSE(section->isFixedHere(QStringLiteral("p")));
    // The report was not replaced after the undo and still says "fixed". Without the local mark
    // the card therefore moves from the open list to Completed.
    EXPECT_EQ(section->completedCards().size(), 1);
}

TEST_F(SectionTest, AFailedUndoKeepsTheFixAndShowsTheMessage) {
    section->setRecommendations(Json::array({recommendation("p", "fill_phone")}));
    // The fix is published first, so there is a local mark that the failed undo could wrongly
    // remove.
    section->act(QStringLiteral("p"));
    ASSERT_TRUE(waitFor([&] { return !snacks.isEmpty(); }));
    lay(QStringLiteral("p"), Json{{"audit", Json::array({Json{{"action", "apply"},
                                                              {"review_id", "rev_1"},
                                                              {"after_data", {{"phone", "1"}}},
                                                              {"can_undo", true}}})}});
    // Refuses the undo request alone; the history before it still loads, so the dialog appears and
    // is confirmed.
    refuseNext("POST", actionPath(QStringLiteral("p"), "undo"), "This change can’t be undone now.");
    confirmUndo = true;
    section->history(QStringLiteral("p"));
    ASSERT_TRUE(waitFor([&] { return !section->error().isEmpty(); }));
    ASSERT_TRUE(idle("p"));
    EXPECT_EQ(section->error(), QStringLiteral("This change can’t be undone now."));
    // The change is still live, so the mark has to stay, and the single entry in fixedCalls is the
    // one from publishing.
    EXPECT_TRUE(section->isFixedHere(QStringLiteral("p")));
    EXPECT_EQ(fixedCalls.size(), 1u);

    // A history that is no list of objects fails with the general sentence; the next action clears it.
    answerNext("GET", actionPath(QStringLiteral("p"), "audit"), 200, Json{{"audit", Json::array({1, 2})}});
    section->history(QStringLiteral("p"));
    // Starting the action clears the old message, so this wait can end on an empty error. The wait
    // for idle that follows is what makes sure the new message has arrived.
    ASSERT_TRUE(
        waitFor([&] { return section->error() != QStringLiteral("This change can’t be undone now."); }));
    ASSERT_TRUE(idle("p"));
    EXPECT_EQ(section->error(), QStringLiteral("This change could not be completed. Please try again."));
    // The unreadable history was given up before the dialog, so the count is still the 1 from the
    // first call.
    EXPECT_EQ(histories.size(), 1u);
    // The dialog is now declined: the history opens, no undo is sent, and the old error is gone by
    // the time it shows.
    confirmUndo = false;
    section->history(QStringLiteral("p"));
    ASSERT_TRUE(waitFor([&] { return histories.size() == 2; }));
    EXPECT_EQ(section->error(), QString());
}

TEST_F(SectionTest, DismissAndReopenOneActionPerRecommendation) {
    section->setRecommendations(
        Json::array({recommendation("a", "fill_phone"), recommendation("b", "fill_about", "dismissed")}));
    // Holds the answer back for 300 ms so that the presses below surely arrive while "a" is still
    // busy.
    delayNext("POST", actionPath(QStringLiteral("a"), "status"), 300);
    section->toggleStatus(QStringLiteral("a"));
    EXPECT_TRUE(section->isBusy(QStringLiteral("a")));
    QVariantMap card = cardOf(section->openCards(), QStringLiteral("a"));
    // Two flags: "busy" covers any action on the card, "statusBusy" the status change itself.
    EXPECT_EQ(card[QStringLiteral("busy")], true);
    EXPECT_EQ(card[QStringLiteral("statusBusy")], true);
    // A second press on the same one is ignored; another recommendation runs beside it.
    section->toggleStatus(QStringLiteral("a"));
    section->act(QStringLiteral("a"));
    section->toggleStatus(QStringLiteral("b"));
    ASSERT_TRUE(idle("a"));
    ASSERT_TRUE(idle("b"));
    // One request although there were two presses. The new status follows from the present one:
    // open becomes dismissed, and below, dismissed becomes open.
    EXPECT_EQ(bodies("POST", actionPath(QStringLiteral("a"), "status")),
              std::vector<Json>{(Json{{"app_id", kSite}, {"status", "dismissed"}})});
    EXPECT_EQ(bodies("POST", actionPath(QStringLiteral("b"), "status")),
              std::vector<Json>{(Json{{"app_id", kSite}, {"status", "open"}})});
    // act() on the busy "a" was dropped as well; otherwise its dialog would be recorded here.
    EXPECT_TRUE(dialogs.empty());
    // One reload for each of the two recommendations.
    EXPECT_EQ(reloads, 2);
    // The card is still in the open list: the section does not move it after the request but waits
    // for the page to hand in the reloaded report.
    card = cardOf(section->openCards(), QStringLiteral("a"));
    EXPECT_EQ(card[QStringLiteral("statusBusy")], false);

    // A refused status change shows the service's message and leaves the groups.
    refuseNext("POST", actionPath(QStringLiteral("a"), "status"), "<b>Not now</b> \u202Eyes");
    section->toggleStatus(QStringLiteral("a"));
    ASSERT_TRUE(waitFor([&] { return !section->error().isEmpty(); }));
    // The message is passed on character for character, with its tags and the direction mark, so
    // whatever displays it has to treat it as plain text.
    EXPECT_EQ(section->error(), QStringLiteral("<b>Not now</b> \u202Eyes"));
    EXPECT_EQ(reloads, 2);
    EXPECT_EQ(cardOf(section->openCards(), QStringLiteral("a"))[QStringLiteral("statusBusy")], false);
}

TEST_F(SectionTest, AnIdIsOneSegmentOfThePath) {
    // A raw slash would split the id into two path segments and a question mark would start the
    // query. Two dots mean the parent folder, and percent-encoding cannot prevent that, since dots
    // are plain characters in a URL.
    section->setRecommendations(
        Json::array({recommendation("a/b?c", "fill_phone"), recommendation("..", "google")}));
    section->toggleStatus(QStringLiteral("a/b?c"));
    ASSERT_TRUE(idle("a/b?c"));
    EXPECT_EQ(section->error(), QString());
    // The stand-in kept the status under the whole id.
    const Json laid = cloud->control("POST", QStringLiteral("/_standin/visibility/recommendation"),
                                     Json{{"business", "biz_bakery"}, {"id", "a/b?c"}});
    EXPECT_EQ(laid["status"], "dismissed");
    // An id that cannot be one segment sends nothing and says so.
    cloud->clearRequests();
    // Its action is "google", which would normally post a preview. The records were cleared just
    // before, so an empty list proves that nothing was sent.
    section->act(QStringLiteral(".."));
    ASSERT_TRUE(waitFor([&] { return !section->error().isEmpty(); }));
    EXPECT_TRUE(cloud->requests().empty());
}

// The first "apply" in the list is the one candidate. It is offered if its can_undo is the JSON
// value true and no "undo" in the history names the same review id; otherwise nothing is offered,
// and older changes are not tried.
TEST(VisibilityUndoableChange, TheFirstApplyDecides) {
    const auto apply = [](const char* review, bool canUndo) {
        return Json{{"action", "apply"}, {"review_id", review}, {"can_undo", canUndo}};
    };
    const Json undo{{"action", "undo"}, {"review_id", "r1"}};
    const Json dismiss{{"action", "dismiss"}};
    struct Case {
        const char* name;
        std::vector<Json> history;
        // Empty means that no change may be offered for undoing.
        std::optional<const char*> review;
    };
    // In the first row "dismiss" is skipped and r1 wins over r0. In the fourth, r2 cannot be
    // undone and r1 behind it is not taken instead. An undo counts whether it stands before or
    // after the change, but one for r9 does not touch r1.
    const std::vector<Case> cases{
        {"first apply undoable", {dismiss, apply("r1", true), apply("r0", true)}, "r1"},
        {"undone later in the list", {apply("r1", true), dismiss, undo}, std::nullopt},
        {"undone before it in the list", {undo, apply("r1", true)}, std::nullopt},
        {"first apply cannot, later one not offered", {apply("r2", false), apply("r1", true)}, std::nullopt},
        {"can_undo not true",
         {Json{{"action", "apply"}, {"review_id", "r1"}, {"can_undo", "yes"}}},
         std::nullopt},
        {"an undo of another change",
         {Json{{"action", "undo"}, {"review_id", "r9"}}, apply("r1", true)},
         "r1"},
        {"no apply", {dismiss}, std::nullopt},
        {"empty", {}, std::nullopt},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        const std::optional<Json> change = VisibilityRecommendationsSection::undoableChange(item.history);
        // Ends the test on a mismatch, so the dereference of item.review below has a value
        // whenever change has one.
        ASSERT_EQ(change.has_value(), item.review.has_value());
        if (change) {
            EXPECT_EQ((*change)["review_id"], *item.review);
        }
    }
}

TEST(VisibilityHistoryWording, EntriesAndTheUndoLines) {
    // Gives the dish its name: the key "item:7" in the data of a change refers to the entry with
    // item_id "7".
    const Json menu = Json::array({Json{{"item_id", "7"}, {"name", "Sourdough"}}});
    // One change that can be undone, one dismissal, and one entry with an unknown action, an
    // unreadable date and a string where an object belongs.
    const std::vector<Json> history{
        Json{{"action", "apply"},
             {"review_id", "r1"},
             {"created_at", "2025-03-04T10:30:00Z"},
             {"before_data", {{"phone", "01632 960000"}, {"item:7", "Old"}}},
             {"after_data", {{"phone", "07700 900123"}, {"item:7", "<i>Warm</i>"}}},
             {"can_undo", true}},
        Json{{"action", "dismiss"}, {"created_at", "2025-03-01T09:00:00Z"}},
        Json{{"action", "archived"}, {"created_at", "not a date"}, {"after_data", "odd"}}};
    const VisibilityHistoryView view =
        VisibilityRecommendationsSection::historyView(kSectionEnglish, history, menu);
    EXPECT_EQ(view.title, QStringLiteral("Undo this change?"));
    // Follows from the first entry, an "apply" with can_undo true and no undo for r1. It also
    // decides the title above.
    EXPECT_TRUE(view.undoable);
    EXPECT_EQ(view.emptyText, QString());
    ASSERT_EQ(view.entries.size(), 3u);
    EXPECT_EQ(view.entries[0].heading, QStringLiteral("Change published \u00B7 ") +
                                           visibilityDateText(kSectionEnglish, history[0]["created_at"]));
    // Compares the first word alone, so the check does not depend on how the date is written.
    EXPECT_EQ(view.entries[1].heading.section(u' ', 0, 0), QStringLiteral("Dismissed"));
    // Any other action is a reopening.
    EXPECT_TRUE(view.entries[2].heading.startsWith(QStringLiteral("Reopened \u00B7 ")));
    // Data that is no object gives an entry without changes; the entry itself is kept.
    EXPECT_TRUE(view.entries[2].changes.isEmpty());
    ASSERT_EQ(view.entries[0].changes.size(), 2);
    const QVariantMap phone = view.entries[0].changes[0].toMap();
    EXPECT_EQ(phone[QStringLiteral("label")], QStringLiteral("Phone number"));
    EXPECT_EQ(phone[QStringLiteral("before")], QStringLiteral("Before: 01632 960000"));
    EXPECT_EQ(phone[QStringLiteral("after")], QStringLiteral("After: 07700 900123"));
    // Cloud text stays as it came, tags included, in the map handed to the dialog.
    EXPECT_EQ(view.entries[0].changes[1].toMap()[QStringLiteral("after")],
              QStringLiteral("After: <i>Warm</i>"));
    // The lines are built from before_data, the values that will return. The labels lose their
    // capital inside the sentence, so "Sourdough" reads "Your sourdough".
    EXPECT_EQ(view.undoLines, (QStringList{"Your phone number will go back to: 01632 960000.",
                                           "Your sourdough will go back to: Old."}));
    EXPECT_EQ(view.keptNote, QStringLiteral("Changes you made yourself since then are kept."));
    EXPECT_EQ(view.confirmLabel, QStringLiteral("Confirm undo"));

    // An empty history still gives a usable view: a neutral title and a sentence in place of the
    // entries. Without a change to undo there are no undo lines, and the confirm label is empty.
    const VisibilityHistoryView none =
        VisibilityRecommendationsSection::historyView(kSectionEnglish, {}, menu);
    EXPECT_EQ(none.title, QStringLiteral("Change history"));
    EXPECT_EQ(none.emptyText, QStringLiteral("No changes have been made for this recommendation."));
    EXPECT_FALSE(none.undoable);
    EXPECT_TRUE(none.undoLines.isEmpty());
    EXPECT_EQ(none.confirmLabel, QString());
}

} // namespace
} // namespace brenvik::recommendations_testing
