#include "brenvik_app/src/cloud/pages/reviews/tests/reviews_fixture.h"

#include <gtest/gtest.h>

namespace brenvik::reviews_testing {
namespace {

using namespace std::chrono_literals;

class ReviewsPage : public ReviewsTest {
protected:
    void SetUp() override { signInToWorkspace(QStringLiteral("acct_owner"), QStringLiteral("biz_bakery")); }

    // Three own reviews (one hidden, one without a source, one answered) and two Google reviews.
    void layMixed(bool replies = true) {
        // Own reviews are r1 to r3, where r2 and r3 name no source and count as own by default.
        // The visible ones, 5 and 4 stars, give the average 4.5; r2's single star is hidden, and
        // the Google stars do not count. On the Google side g1 is low and unanswered, and g2 has a
        // refused reply.
        lay(Json{{"market",
                  Json::array({review("r1", 5, "Ana",
                                      Json{{"source", "brenvik"},
                                           {"text", "Lovely buns"},
                                           {"place_name", "High St"},
                                           {"created_at", "2026-03-05T10:00:00Z"},
                                           {"dishes", Json::array({Json{{"name", "Bun"}, {"stars", 5}}})}}),
                               review("r2", 1, "", Json{{"hidden", true}}),
                               review("r3", 4, "Cy", Json{{"reply", "Thank you!"}, {"reported", true}})})},
                 {"google", Json::array({review("g1", 2, "Di", Json{{"source", "google"}}),
                                         review("g2", 5, "Ed",
                                                Json{{"source", "google"},
                                                     {"reply", "Glad you came"},
                                                     {"reply_status", "REJECTED"}})})},
                 {"replyEnabled", replies}});
    }
};

TEST_F(ReviewsPage, ShowsOwnThenGoogleReviewsWithTheRating) {
    layMixed();
    BusinessReviewsPageState* state = showPage();
    ASSERT_TRUE(state && state->reviews());
    // The own list stands before the Google one, each in the order the service gave; hidden
    // reviews keep their card.
    EXPECT_EQ(cardIds(), (QStringList{"r1", "r2", "r3", "g1", "g2"}));
    EXPECT_EQ(textOf("reviews-average"), QStringLiteral("4.5 public rating"));
    EXPECT_EQ(textOf("reviews-count"), QStringLiteral("3 reviews · 1 hidden"));
    EXPECT_FALSE(shownNow("reviews-empty"));
    EXPECT_FALSE(shownNow("reviews-google-notice"));

    EXPECT_EQ(textOf("review-author-r1"), QStringLiteral("Ana"));
    EXPECT_EQ(textOf("review-source-word-r1"), QStringLiteral("Brenvik"));
    EXPECT_EQ(textOf("review-source-word-g1"), QStringLiteral("Google"));
    // An empty author gets a general name in the page's wording.
    EXPECT_EQ(textOf("review-author-r2"), QStringLiteral("A customer"));
    EXPECT_EQ(textOf("review-meta-r1"), QStringLiteral("High St · Thu 5 Mar"));
    EXPECT_EQ(textOf("review-dishes-r1"), QStringLiteral("Bun 5/5"));
    EXPECT_FALSE(shownNow("review-low-r1"));
    // Hidden reviews get no low-rating line; Google ones name Google.
    EXPECT_FALSE(shownNow("review-low-r2"));
    EXPECT_EQ(textOf("review-low-g1"), QStringLiteral("Low Google rating — needs attention"));
    EXPECT_EQ(
        textOf("review-hidden-r2"),
        QStringLiteral("Hidden from customers. Reply to address the feedback; Brenvik reviews hidden content "
                       "before it is shown."));
    EXPECT_TRUE(shownNow("review-reported-r3"));
    EXPECT_EQ(textOf("review-reply-r3"), QStringLiteral("Thank you!"));
    // Own reviews carry the report menu, Google ones do not.
    EXPECT_TRUE(shownNow("content-menu-review-r1"));
    EXPECT_FALSE(shownNow("content-menu-review-g1"));

    // The actions of each card.
    EXPECT_EQ(textOf("reply-r1"), QStringLiteral("Reply"));
    // An own review that has been answered offers no further reply, while an answered Google
    // review can still be edited.
    EXPECT_FALSE(shownNow("reply-r3"));
    EXPECT_FALSE(shownNow("draft-r1"));
    EXPECT_EQ(textOf("reply-g1"), QStringLiteral("Reply"));
    // Suggestions belong to Google reviews without a reply, so r1 and g2 have no such button.
    EXPECT_EQ(textOf("draft-g1"), QStringLiteral("Suggest a reply"));
    EXPECT_FALSE(shownNow("delete-reply-g1"));
    EXPECT_EQ(textOf("reply-g2"), QStringLiteral("Edit and resend"));
    EXPECT_FALSE(shownNow("draft-g2"));
    // Deleting needs a reply to delete, which g2 has and g1 has not.
    EXPECT_TRUE(shownNow("delete-reply-g2"));
    EXPECT_EQ(textOf("review-status-g2"), QStringLiteral("Not approved by Google"));
    savePicture(QStringLiteral("reviews"));

    // Opens the page anew over the same laid reviews; page() and view() then stand for the newest
    // one.
    ASSERT_TRUE(showPage(QStringLiteral("en"), Look{true, false}));
    savePicture(QStringLiteral("reviews-dark"));
    ASSERT_TRUE(showPage(QStringLiteral("faDigits"), Look{false, true}));
    EXPECT_EQ(textOf("reviews-count"), QStringLiteral("۳ نظر، ۱ پنهان"));
    EXPECT_TRUE(textOf("reviews-average").contains(QStringLiteral("۴")));
    EXPECT_EQ(textOf("review-author-r2"), QStringLiteral("یک مشتری"));
    EXPECT_EQ(textOf("review-source-word-r1"), QStringLiteral("برنویک"));
    EXPECT_EQ(textOf("review-source-word-g1"), QStringLiteral("گوگل"));
    savePicture(QStringLiteral("reviews-fa"));
}

TEST_F(ReviewsPage, TheGoogleSwitchDecidesTheActionsOfEveryGoogleCard) {
    const struct {
        const char* name;
        std::optional<bool> replyEnabled;
        bool allowed;
    } cases[] = {{"on", true, true}, {"off", false, false}, {"missing", std::nullopt, false}};
    // The entry of g1 carries the opposite of the expected result in its own reply_enabled, so a
    // page that believed the entry instead of the switch would fail in each case.
    for (const auto& one : cases) {
        SCOPED_TRACE(one.name);
        cloud->clearFaults();
        const Json google =
            Json::array({review("g1", 4, "A", Json{{"source", "google"}, {"reply_enabled", !one.allowed}}),
                         review("g2", 5, "B", Json{{"source", "google"}, {"reply", "Hi"}})});
        lay(Json{{"market", Json::array()},
                 {"google", google},
                 {"replyEnabled", one.replyEnabled.value_or(true)}});
        // Replaces the whole Google answer with one that has the reviews but no replyEnabled
        // member. A missing switch counts as off, although a missing flag in a single record
        // counts as on.
        if (!one.replyEnabled)
            cloud->fault(answerWith(kGooglePath, 200, Json{{"reviews", google}}));
        ASSERT_TRUE(showPage());
        ASSERT_EQ(cardIds(), (QStringList{"g1", "g2"}));
        EXPECT_EQ(shownNow("reply-g1"), one.allowed);
        EXPECT_EQ(shownNow("draft-g1"), one.allowed);
        EXPECT_EQ(shownNow("reply-g2"), one.allowed);
        EXPECT_EQ(shownNow("delete-reply-g2"), one.allowed);
        // The status chip goes away together with the actions, but the reply itself stays
        // readable.
        EXPECT_EQ(shownNow("review-status-g2"), one.allowed);
        EXPECT_TRUE(shownNow("review-reply-g2"));
    }
}

TEST_F(ReviewsPage, EmptyAndHiddenOnlyListsShowNoRating) {
    // Nothing has been laid yet, so the page loads two empty lists.
    ASSERT_TRUE(showPage());
    EXPECT_TRUE(shownNow("reviews-empty"));
    EXPECT_FALSE(shownNow("reviews-summary"));
    savePicture(QStringLiteral("reviews-empty"));

    // The second entry is written out by hand because review() puts in stars and an author, and
    // here both must be missing.
    lay(Json{{"market", Json::array({review("h1", 3, "Ann", Json{{"hidden", true}, {"reply", "Sorry"}}),
                                     Json{{"id", "h2"}, {"hidden", true}}})}});
    // The page still holds its earlier empty lists until this load replaces them.
    ASSERT_TRUE(press("reviews-refresh"));
    ASSERT_TRUE(waitShown("review-hidden-h1"));
    ASSERT_TRUE(idle());
    EXPECT_FALSE(shownNow("reviews-empty"));
    // There are reviews, so the empty text is gone, but none is visible, so there is no average to
    // show either.
    EXPECT_FALSE(shownNow("reviews-summary"));
    // This sentence differs from the one on a hidden review without a reply, which asks for one.
    EXPECT_EQ(textOf("review-hidden-h1"),
              QStringLiteral("Hidden from customers while Brenvik reviews it. Your reply has been saved."));
    // Without stars: five outlined stars, and no low-rating line while hidden.
    EXPECT_EQ(item("review-stars-h2")->property("filled").toInt(), 0);
    EXPECT_FALSE(shownNow("review-low-h2"));
}

TEST_F(ReviewsPage, RepliesAreTrimmedForOwnReviewsAndSentAsTypedToGoogle) {
    layMixed();
    BusinessReviewsPageState* state = showPage();
    ASSERT_TRUE(state);
    const QString ownReply = kOwnPath + QStringLiteral("/r1/reply");
    const QString googleReply = kGooglePath + QStringLiteral("/g1/reply");

    // Blanks only: nothing is sent.
    ASSERT_TRUE(press("reply-r1"));
    ASSERT_TRUE(waitShown("review-answer"));
    EXPECT_EQ(textOf("dialog-title-text"), QStringLiteral("Reply to Ana"));
    // An own reply is trimmed before sending, and these three blanks leave nothing to send.
    type("review-answer", QStringLiteral("   "));
    ASSERT_TRUE(press("review-answer-send"));
    // The flow must have ended before counting; a request still on its way would be missed.
    ASSERT_TRUE(idle());
    EXPECT_EQ(countOf("POST", ownReply), 0);

    // Counted before the reply, to prove below that a successful reply loads the list exactly once
    // more.
    const int loads = countOf("GET", kOwnPath);
    ASSERT_TRUE(press("reply-r1"));
    type("review-answer", QStringLiteral("  Thanks, Ana  "));
    ASSERT_TRUE(press("review-answer-send"));
    ASSERT_TRUE(waitSnack(QStringLiteral("Your reply is on the review.")));
    ASSERT_TRUE(idle());
    ASSERT_EQ(sent("POST", ownReply).size(), 1u);
    // The two blanks on each side are gone, the one inside stays.
    EXPECT_EQ(sent("POST", ownReply).back()["body"], Json({{"text", "Thanks, Ana"}}));
    EXPECT_EQ(countOf("GET", kOwnPath), loads + 1);
    EXPECT_EQ(textOf("review-reply-r1"), QStringLiteral("Thanks, Ana"));
    // The reloaded review has a reply now, and an own reply can't be changed from its card.
    EXPECT_FALSE(shownNow("reply-r1"));

    // A hidden review's reply waits for the check.
    ASSERT_TRUE(press("reply-r2"));
    EXPECT_EQ(textOf("dialog-title-text"), QStringLiteral("Reply to A customer"));
    type("review-answer", QStringLiteral("Sorry"));
    ASSERT_TRUE(press("review-answer-send"));
    ASSERT_TRUE(waitSnack(QStringLiteral("Reply saved. It will show once Brenvik has checked the review.")));

    // A Google review without a reply asks in the same dialog and sends the text untouched.
    ASSERT_TRUE(idle());
    // g1 has no reply to replace, so this is the plain answer dialog and not the approval dialog.
    ASSERT_TRUE(press("reply-g1"));
    type("review-answer", QStringLiteral("  Hi Di  "));
    ASSERT_TRUE(press("review-answer-send"));
    ASSERT_TRUE(waitSnack(QStringLiteral("Your reply was sent to Google.")));
    ASSERT_TRUE(idle());
    ASSERT_EQ(sent("PUT", googleReply).size(), 1u);
    // Unlike the own reply above, the outer blanks are kept, and the request is a PUT instead of a
    // POST.
    EXPECT_EQ(sent("PUT", googleReply).back()["body"], Json({{"text", "  Hi Di  "}}));
    // Comes from the reload after sending: the review now has a reply with a waiting status, which
    // also turns its button into an edit.
    EXPECT_EQ(textOf("review-status-g1"), QStringLiteral("Waiting for Google to publish"));
    EXPECT_EQ(textOf("reply-g1"), QStringLiteral("Edit reply"));
}

TEST_F(ReviewsPage, AGoogleReplyIsChangedInTheApprovalDialog) {
    layMixed();
    ASSERT_TRUE(showPage());
    const QString path = kGooglePath + QStringLiteral("/g2/reply");
    // g2 already has a reply, so its button opens the approval dialog, filled with the current
    // text and worded for replacing.
    ASSERT_TRUE(press("reply-g2"));
    ASSERT_TRUE(waitShown("google-reply-draft"));
    EXPECT_EQ(textOf("dialog-title-text"), QStringLiteral("Edit your Google reply"));
    EXPECT_EQ(textOf("google-reply-note"),
              QStringLiteral("Posting replaces the reply customers see on Google."));
    EXPECT_EQ(textOf("google-reply-approve"), QStringLiteral("Replace reply on Google"));
    EXPECT_EQ(textOf("google-reply-draft"), QStringLiteral("Glad you came"));
    savePicture(QStringLiteral("reviews-google-edit"));
    // Cancelling sends nothing.
    ASSERT_TRUE(press("google-reply-cancel"));
    // Waits for the flow to end, so that a PUT sent after cancelling would be counted.
    ASSERT_TRUE(idle());
    EXPECT_EQ(countOf("PUT", path), 0);

    ASSERT_TRUE(press("reply-g2"));
    type("google-reply-draft", QStringLiteral(" again "));
    ASSERT_TRUE(press("google-reply-approve"));
    ASSERT_TRUE(waitSnack(QStringLiteral("Your reply was sent to Google.")));
    ASSERT_TRUE(idle());
    ASSERT_EQ(sent("PUT", path).size(), 1u);
    // Typed where the cursor stood, at the start; sent exactly so.
    EXPECT_EQ(sent("PUT", path).back()["body"], Json({{"text", " again Glad you came"}}));
}

TEST_F(ReviewsPage, ASuggestionIsWrittenOnceAndPostedOnlyWhenApproved) {
    layMixed();
    // Adds the draft for g1 and leaves the reviews laid before in place.
    lay(Json{{"drafts", Json{{"g1", "Thanks Di, we will do better."}}}});
    BusinessReviewsPageState* state = showPage();
    ASSERT_TRUE(state);
    const QString draft = kGooglePath + QStringLiteral("/g1/draft");
    const QString put = kGooglePath + QStringLiteral("/g1/reply");
    // Holds the answer for 800 ms so that the busy button can be seen; an immediate answer could
    // end that state before the checks reach it.
    cloud->fault(holdAnswers(draft, 800ms, "POST"));
    // Two quick presses: one request, the button busy meanwhile.
    state->suggest(QStringLiteral("g1"), view());
    state->suggest(QStringLiteral("g1"), view());
    ASSERT_TRUE(waitUntil([&] { return !item("draft-g1")->isEnabled(); }));
    EXPECT_EQ(textOf("draft-g1"), QStringLiteral("Writing a suggestion…"));
    EXPECT_TRUE(state->draftingIds().contains(QStringLiteral("g1")));
    savePicture(QStringLiteral("reviews-drafting"));
    // The dialog opens by itself once the draft has arrived; the snack text is printed in case an
    // error came instead.
    ASSERT_TRUE(waitShown("google-reply-draft")) << snackText().toStdString();
    EXPECT_EQ(countOf("POST", draft), 1);
    // The busy mark ends with the arrival of the draft, not with the answer to the dialog.
    EXPECT_TRUE(state->draftingIds().isEmpty());
    EXPECT_EQ(textOf("dialog-title-text"), QStringLiteral("Suggested reply"));
    EXPECT_EQ(textOf("google-reply-approve"), QStringLiteral("Post to Google"));
    EXPECT_EQ(textOf("google-reply-draft"), QStringLiteral("Thanks Di, we will do better."));
    savePicture(QStringLiteral("reviews-suggested"));
    // An emptied field answers an empty text, which sends nothing.
    item("google-reply-draft")->setProperty("text", QString());
    ASSERT_TRUE(press("google-reply-approve"));
    ASSERT_TRUE(idle());
    EXPECT_EQ(countOf("PUT", put), 0);
    // After an answer that sent nothing, the suggestion can be asked for again.
    EXPECT_TRUE(item("draft-g1")->isEnabled());

    // Takes away the delay, so the second suggestion arrives at once.
    cloud->clearFaults();
    ASSERT_TRUE(press("draft-g1"));
    ASSERT_TRUE(waitShown("google-reply-draft"));
    ASSERT_TRUE(press("google-reply-approve"));
    ASSERT_TRUE(waitSnack(QStringLiteral("Your reply was sent to Google.")));
    ASSERT_TRUE(idle());
    ASSERT_EQ(sent("PUT", put).size(), 1u);
    EXPECT_EQ(sent("PUT", put).back()["body"], Json({{"text", "Thanks Di, we will do better."}}));
    // g1 has a reply after the reload, so no suggestion is offered any more.
    EXPECT_FALSE(shownNow("draft-g1"));
}

TEST_F(ReviewsPage, FailedActionsShowTheirSentenceAndKeepTheList) {
    layMixed();
    BusinessReviewsPageState* state = showPage();
    ASSERT_TRUE(state);
    // The message inside the error is shown to the user as it stands.
    const Json refusal{{"error", Json{{"code", "locked"}, {"message", "Reviews are locked right now."}}}};

    const struct {
        const char* name;
        QString path;
        QByteArray method;
        const char* press;
        const char* send;
        QString snack;
    } cases[] = {
        {"a refused suggestion", kGooglePath + QStringLiteral("/g1/draft"), "POST", "draft-g1", nullptr,
         QStringLiteral("Reviews are locked right now.")},
        {"a refused own reply", kOwnPath + QStringLiteral("/r1/reply"), "POST", "reply-r1",
         "review-answer-send", QStringLiteral("Reviews are locked right now.")},
        {"a refused deletion", kGooglePath + QStringLiteral("/g2/reply"), "DELETE", "delete-reply-g2",
         "delete-reply-yes", QStringLiteral("Reviews are locked right now.")},
    };
    // The suggestion is requested by the first press and therefore has no second button; the other
    // two send after their dialog is confirmed.
    for (const auto& one : cases) {
        SCOPED_TRACE(one.name);
        cloud->clearFaults();
        CloudStandin::Fault fault = answerWith(one.path, 409, refusal, one.method);
        // The fault applies to one request, the one this case makes.
        fault.count = 1;
        cloud->fault(fault);
        ASSERT_TRUE(press(QString::fromLatin1(one.press)));
        if (one.send) {
            // Without a text the reply would be empty after trimming, nothing would be sent and
            // the refusal would never come.
            if (QString::fromLatin1(one.send) == u"review-answer-send")
                type("review-answer", QStringLiteral("Thanks"));
            ASSERT_TRUE(press(QString::fromLatin1(one.send)));
        }
        ASSERT_TRUE(waitSnack(one.snack));
        ASSERT_TRUE(idle());
        // One request means that the page does not repeat a refused action by itself.
        EXPECT_EQ(countOf(one.method, one.path), 1);
        EXPECT_EQ(cardIds(), (QStringList{"r1", "r2", "r3", "g1", "g2"}));
        EXPECT_FALSE(shownNow("reviews-error"));
        // Lets the next case count its requests from zero.
        cloud->clearRequests();
    }
    // No reload after a failure.
    EXPECT_EQ(countOf("GET", kOwnPath), 0);

    // A dropped connection shows the transport's sentence; the controls stay usable.
    cloud->clearFaults();
    // Drops the connection instead of answering, so there is no message from the service to show.
    CloudStandin::Fault reset;
    reset.method = "DELETE";
    reset.path = kGooglePath + QStringLiteral("/g2/reply");
    reset.kind = CloudStandin::FaultKind::reset;
    cloud->fault(reset);
    ASSERT_TRUE(press("delete-reply-g2"));
    ASSERT_TRUE(press("delete-reply-yes"));
    // The message of the last case may still be on screen, so the wait is for a text that is
    // neither empty nor that one. The transport's exact words are left open.
    ASSERT_TRUE(
        waitUntil([&] { return !snackText().isEmpty() && snackText() != u"Reviews are locked right now."; }));
    ASSERT_TRUE(idle());
    EXPECT_TRUE(item("delete-reply-g2")->isEnabled());

    // Deleting for real, after saying yes.
    cloud->clearFaults();
    ASSERT_TRUE(press("delete-reply-g2"));
    EXPECT_EQ(textOf("dialog-title-text"), QStringLiteral("Delete your Google reply?"));
    // Declining ends the flow and leaves the reply, so the button can be pressed again below.
    ASSERT_TRUE(press("confirm-no"));
    ASSERT_TRUE(idle());
    ASSERT_TRUE(press("delete-reply-g2"));
    ASSERT_TRUE(press("delete-reply-yes"));
    ASSERT_TRUE(waitSnack(QStringLiteral("Your Google reply was deleted.")));
    ASSERT_TRUE(idle());
    EXPECT_FALSE(shownNow("review-reply-g2"));
    // Without a reply the review may be given a suggestion again.
    EXPECT_TRUE(shownNow("draft-g2"));
}

TEST_F(ReviewsPage, LoadFailuresKeepTheListAndOnlyTheLatestLoadCounts) {
    layMixed();
    BusinessReviewsPageState* state = showPage();
    ASSERT_TRUE(state);
    // The Google part failing leaves the own reviews with the notice.
    for (const Json& bad :
         {Json{{"reviews", Json::array({review("g1", 5, "A"), 7})}}, Json{{"reviews", "odd"}}}) {
        // Both answers arrive with status 200 and fail while being read: the first has an entry
        // that is no object, the second has text in place of the list. One use each lets the
        // refresh at the end succeed.
        CloudStandin::Fault fault = answerWith(kGooglePath, 200, bad);
        fault.count = 1;
        cloud->fault(fault);
        ASSERT_TRUE(press("reviews-refresh"));
        ASSERT_TRUE(waitShown("reviews-google-notice"));
        ASSERT_TRUE(idle());
        EXPECT_EQ(textOf("reviews-google-notice"),
                  QStringLiteral("Google reviews could not be refreshed. Tap Refresh to try again."));
        // A Google failure removes the Google cards, while a failure of the own reviews, further
        // down, keeps all five.
        EXPECT_EQ(cardIds(), (QStringList{"r1", "r2", "r3"}));
    }
    // A refusal by the service leads to the same notice as an unreadable answer; its message
    // "Down." is not what the notice shows.
    CloudStandin::Fault down =
        answerWith(kGooglePath, 500, Json{{"error", Json{{"code", "internal"}, {"message", "Down."}}}});
    down.count = 1;
    cloud->fault(down);
    ASSERT_TRUE(press("reviews-refresh"));
    ASSERT_TRUE(idle());
    EXPECT_TRUE(shownNow("reviews-google-notice"));
    // The fault is used up, so this load brings the Google cards back and the notice goes.
    ASSERT_TRUE(press("reviews-refresh"));
    ASSERT_TRUE(waitGone("reviews-google-notice"));
    EXPECT_EQ(cardIds().size(), 5);

    // The own reviews failing: the service's sentence above the list shown before.
    CloudStandin::Fault refused =
        answerWith(kOwnPath, 503, Json{{"error", Json{{"code", "busy"}, {"message", "Try later."}}}});
    refused.count = 1;
    cloud->fault(refused);
    ASSERT_TRUE(press("reviews-refresh"));
    ASSERT_TRUE(waitShown("reviews-error"));
    // For the own reviews the service's own message is shown, unlike the fixed Google notice.
    EXPECT_EQ(textOf("reviews-error"), QStringLiteral("Try later."));
    EXPECT_EQ(cardIds().size(), 5);
    savePicture(QStringLiteral("reviews-error"));

    // An older load answering after a newer one changes nothing: its list is dropped.
    cloud->clearFaults();
    // Delays the first of the two loads that follow, and that one alone.
    CloudStandin::Fault slow = holdAnswers(kOwnPath, 1500ms);
    slow.count = 1;
    cloud->fault(slow);
    // If the older load were accepted, this single card would replace the five.
    lay(Json{{"market", Json::array({review("new", 5, "Zed")})}, {"google", Json::array()}});
    state->reload();
    // Gives the older load time to send its request and take up the delay before the next fault is
    // set; otherwise the newer load could be the one delayed.
    QTest::qWait(300);
    CloudStandin::Fault failing =
        answerWith(kOwnPath, 503, Json{{"error", Json{{"code", "busy"}, {"message", "Still busy."}}}});
    failing.count = 1;
    cloud->fault(failing);
    // The newer load overtakes the held one and fails, so the page shows its message over the list
    // from before.
    ASSERT_TRUE(press("reviews-refresh"));
    ASSERT_TRUE(loaded());
    EXPECT_EQ(textOf("reviews-error"), QStringLiteral("Still busy."));
    EXPECT_EQ(cardIds().size(), 5);
}

TEST_F(ReviewsPage, ABadAnswerOfTheOwnReviewsShowsTheFailure) {
    // An object where the list should be fails the reading, although the status is 200.
    CloudStandin::Fault odd = answerWith(kOwnPath, 200, Json{{"reviews", Json{{"a", 1}}}});
    odd.count = 1;
    cloud->fault(odd);
    BusinessReviewsPageState* state = showPage();
    ASSERT_TRUE(state);
    // No earlier list exists on the first load, so reviews() stays unset, which differs from a
    // loaded list with no entries.
    EXPECT_FALSE(state->reviews());
    EXPECT_TRUE(shownNow("reviews-error"));
    EXPECT_FALSE(shownNow("reviews-loading"));
    EXPECT_FALSE(textOf("reviews-error").isEmpty());
    // The fault applied once; this load succeeds with nothing laid, so the empty text takes the
    // place of the error.
    ASSERT_TRUE(press("reviews-refresh"));
    ASSERT_TRUE(waitShown("reviews-empty"));
    EXPECT_FALSE(shownNow("reviews-error"));
}

TEST_F(ReviewsPage, ALongReviewAndMarkupStayPlainText) {
    const std::string longText(10'000, 'x');
    // The first author looks like markup, the second begins with a right-to-left override, and 9
    // stars is beyond the scale.
    lay(Json{{"market", Json::array({review("r1", 3, "<b>Eve</b>", Json{{"text", longText}}),
                                     review("r2", 9, "\u202eEvil", Json{{"stars", 9}})})}});
    ASSERT_TRUE(showPage());
    EXPECT_EQ(textOf("review-author-r1"), QStringLiteral("<b>Eve</b>"));
    // 0 is Qt's plain text format; with automatic detection the tags could be taken as formatting.
    EXPECT_EQ(item("review-author-r1")->property("textFormat").toInt(), 0);
    // The full text is in the item; nothing is cut on the way.
    EXPECT_EQ(textOf("review-text-r1").size(), 10'000);
    // The row has five stars, so 9 fills five of them and no more.
    EXPECT_EQ(item("review-stars-r2")->property("filled").toInt(), 5);
    EXPECT_TRUE(item("reviews-refresh")->isEnabled());
}

TEST_F(ReviewsPage, KeyboardReachesTheActionsInCardOrder) {
    lay(Json{{"market", Json::array({review("r1", 4, "Ana")})},
             {"google", Json::array({review("g1", 5, "Bo", Json{{"source", "google"}})})},
             {"replyEnabled", true}});
    ASSERT_TRUE(showPage());
    // Gives the tab order a known starting point.
    item("reviews-refresh")->forceActiveFocus(Qt::TabFocusReason);
    // Names the item that has the focus, or gives an empty string when none has, so a lost focus
    // shows up in the list.
    auto focused = [&] {
        QQuickItem* now = harness->window()->activeFocusItem();
        return now ? now->objectName() : QString();
    };
    QStringList order{focused()};
    // The start and four tab presses give the five names compared below.
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(harness->window(), Qt::Key_Tab);
        order << focused();
    }
    // Within a card the menu comes before the reply and the reply before the suggestion. The
    // Google card has no menu, so the focus goes from r1's reply straight to g1's.
    EXPECT_EQ(order,
              (QStringList{"reviews-refresh", "content-menu-review-r1", "reply-r1", "reply-g1", "draft-g1"}));
    const struct {
        const char* key;
        const char* label;
    } labels[] = {{"reviews-refresh", "Refresh"}, {"reply-r1", "Reply"}, {"draft-g1", "Suggest a reply"}};
    for (const auto& one : labels)
        EXPECT_EQ(textOf(QString::fromLatin1(one.key)), QString::fromUtf8(one.label)) << one.key;
}

} // namespace
} // namespace brenvik::reviews_testing
