#include "brenvik_app/src/whats_new/release_feed.h"
#include "brenvik_app/src/whats_new/tests/whats_new_fixture.h"
#include "brenvik_app/src/whats_new/whats_new_texts.h"

#include <gtest/gtest.h>

namespace brenvik::whats_new_testing {
namespace {

// The stand-in's business feed, newest first.
const Json businessReport =
    Json{{"releases", Json::array({Json{{"id", "rel_business_3"}, {"revision", 2}},
                                   Json{{"id", "rel_business_2"}, {"revision", 1}}})}};

// Four entries go in and four come out. The title is dropped, the number, the text and the nested
// object keep their types, and both the entry without an id and the plain text become a pair of
// nulls.
TEST(SeenReport, CopiesEachReleasesIdAndRevisionAsTheyCameInTheFeedsOrder) {
    const Json releases = Json::array({Json{{"id", 5}, {"revision", "r1"}, {"title", "x"}},
                                       Json{{"id", Json{{"a", 1}}}, {"revision", nullptr}},
                                       Json{{"title", "no id"}}, "not a release"});
    EXPECT_EQ(seenReport(releases),
              (Json{{"releases", Json::array({Json{{"id", 5}, {"revision", "r1"}},
                                              Json{{"id", Json{{"a", 1}}}, {"revision", nullptr}},
                                              Json{{"id", nullptr}, {"revision", nullptr}},
                                              Json{{"id", nullptr}, {"revision", nullptr}}})}}));
    // An empty feed still gives a "releases" array, not a missing field.
    EXPECT_EQ(seenReport(Json::array()), (Json{{"releases", Json::array()}}));
}

TEST(UnreadReleases, OnlyAnUnreadOfExactlyTrueCounts) {
    // The text "yes" and the number 1 must not be converted to true, and the array containing true
    // fails because it is not an object.
    const struct {
        const char* name;
        Json answer;
        bool unread;
    } cases[] = {
        {"true", Json{{"unread", true}}, true},   {"false", Json{{"unread", false}}, false},
        {"absent", Json::object(), false},        {"a text", Json{{"unread", "yes"}}, false},
        {"a number", Json{{"unread", 1}}, false}, {"not an object", Json::array({true}), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hasUnreadReleases(c.answer), c.unread) << c.name;
}

// Follows one release notice through both states: the row reads the feed and turns its dot on, the
// page reads and reports, and the row reads again and turns the dot off.
TEST_F(WhatsNewTest, TheDotShowsUnseenReleasesAndGoesOnceThePageReportedThemSeen) {
    signedInAs(owner);
    ReleaseMenuEntryState entry;
    entry.setSession(session.get());
    entry.componentComplete();
    EXPECT_TRUE(entry.shown());
    EXPECT_EQ(entry.key(), owner + QStringLiteral(":business"));
    // The first read was started by componentComplete(); setSession() came too early to start one.
    ASSERT_TRUE(waitOn(entry, [&] { return entry.unread(); }));

    WhatsNewPageState page;
    page.setSession(session.get());
    page.componentComplete();
    ASSERT_TRUE(waitOn(page, [&] { return page.loaded(); }));
    const QVariantList cards = page.releaseCards();
    ASSERT_EQ(cards.size(), 2);
    EXPECT_EQ(cards[0].toMap().value(QStringLiteral("title")), QStringLiteral("Plans and sign-in"));
    EXPECT_EQ(cards[0].toMap().value(QStringLiteral("date")), QStringLiteral("2026-12-14"));
    EXPECT_EQ(cards[0].toMap().value(QStringLiteral("notes")).toStringList().value(0),
              QStringLiteral("• Sign in with a passkey or your fingerprint."));
    // Nothing is reported before the read was drawn, and one report per read.
    EXPECT_TRUE(seenReports().empty());
    runTask(page._frameDrawn());
    // The first call cleared the owed report, so this one must send nothing.
    runTask(page._frameDrawn());
    EXPECT_EQ(seenReports(), std::vector<Json>{businessReport});

    // The row does not hear of the page's report by itself; it takes another read to clear the
    // dot.
    runTask(entry._load());
    EXPECT_FALSE(entry.unread());
    // One read by the row at the start, one by the page and one by the row again make three.
    EXPECT_EQ(countOf("GET", businessFeed), 3);
}

TEST_F(WhatsNewTest, AFailedFeedLeavesTheDotAsItWas) {
    signedInAs(owner);
    ReleaseMenuEntryState entry;
    entry.setSession(session.get());
    entry.componentComplete();
    ASSERT_TRUE(waitOn(entry, [&] { return entry.unread(); }));
    // Set only after the dot is on, so that the failing read has something it could wrongly clear.
    cloud->fault(answerWith(businessFeed, 500, Json{{"error", Json{{"code", "boom"}}}}));
    runTask(entry._load());
    // The second request proves that the read was really tried, and that the dot did not stay on
    // for lack of one.
    EXPECT_EQ(countOf("GET", businessFeed), 2);
    EXPECT_TRUE(entry.unread());
}

// Without a person the key is empty and equals the initial followed key, so follow() stops there,
// while pageClosed() and _load() stop at shown().
TEST_F(WhatsNewTest, NobodySignedInShowsNoRowAndAsksNothing) {
    ReleaseMenuEntryState entry;
    entry.componentComplete();
    EXPECT_FALSE(entry.shown());
    EXPECT_EQ(entry.key(), QString());
    entry.pageClosed();
    runTask(entry._load());
    EXPECT_EQ(countOf("GET", businessFeed), 0);
}

TEST_F(WhatsNewTest, AnotherAppIsAnotherRowWithItsOwnFeed) {
    signedInAs(owner);
    ReleaseMenuEntryState entry;
    entry.setSession(session.get());
    entry.componentComplete();
    ASSERT_TRUE(waitOn(entry, [&] { return entry.unread(); }));
    // The fault must be in place before setApp(), which starts a read of the food feed itself.
    cloud->fault(answerWith(QStringLiteral("/api/releases/food"), 200, Json{{"unread", false}}));
    entry.setApp(QStringLiteral("food"));
    EXPECT_EQ(entry.key(), owner + QStringLiteral(":food"));
    // follow() clears the flag within setApp(), before an answer is handled.
    EXPECT_FALSE(entry.unread()) << "a new row starts without its dot";
    runTask(entry._load());
    // Both setApp() and the direct _load() can ask, so the test sets a lower bound and no exact
    // count.
    EXPECT_GE(countOf("GET", QStringLiteral("/api/releases/food")), 1);
    EXPECT_FALSE(entry.unread());
}

// An empty array is still a list that was read: the page counts as loaded, has no error and owes a
// report, whose own list is empty.
TEST_F(WhatsNewTest, AnEmptyListSaysNoUpdatesAndIsStillReportedSeen) {
    signedInAs(owner);
    cloud->fault(answerWith(businessFeed, 200, Json{{"unread", false}, {"releases", Json::array()}}));
    WhatsNewPageState page;
    page.setSession(session.get());
    page.componentComplete();
    ASSERT_TRUE(waitOn(page, [&] { return page.loaded(); }));
    EXPECT_TRUE(page.releaseCards().isEmpty());
    EXPECT_EQ(page.error(), std::nullopt);
    runTask(page._frameDrawn());
    EXPECT_EQ(seenReports(), std::vector<Json>{(Json{{"releases", Json::array()}})});
}

TEST_F(WhatsNewTest, AFailedSeenReportShowsItsSentenceUntilALaterReadSucceeds) {
    signedInAs(owner);
    // Only the POST fails, so the page still gets its list and the error can come from nothing but
    // the report.
    cloud->fault(answerWith(businessSeen, 500, Json{{"error", Json{{"code", "boom"}}}}, "POST"));
    WhatsNewPageState page;
    page.setSession(session.get());
    page.componentComplete();
    ASSERT_TRUE(waitOn(page, [&] { return page.loaded(); }));
    runTask(page._frameDrawn());
    EXPECT_EQ(page.errorText(), releasesSeenFailure());
    // The failed report changes the error text only; the list in the state stays.
    EXPECT_EQ(page.releaseCards().size(), 2);

    cloud->clearFaults();
    // A successful read clears the error and makes a new report due.
    runTask(page._load());
    EXPECT_EQ(page.error(), std::nullopt);
    runTask(page._frameDrawn());
    EXPECT_EQ(seenReports().size(), 2u) << "the read after the failure is reported again";
    EXPECT_EQ(page.error(), std::nullopt);
}

// Tries two kinds of failure: an answer with status 200 whose "releases" is a text, and a 503.
// Both must end in the same error and leave the two cards alone.
TEST_F(WhatsNewTest, AFeedThatCannotBeReadShowsTheLoadFailureAndKeepsTheListItHad) {
    signedInAs(owner);
    WhatsNewPageState page;
    page.setSession(session.get());
    page.componentComplete();
    ASSERT_TRUE(waitOn(page, [&] { return page.loaded(); }));
    for (const CloudStandin::Fault& fault :
         {answerWith(businessFeed, 200, Json{{"releases", "none"}}),
          answerWith(businessFeed, 503, Json{{"error", Json{{"code", "down"}}}})}) {
        SCOPED_TRACE(fault.body.toStdString());
        cloud->clearFaults();
        cloud->fault(fault);
        // Taken before the failing read, since the check below is that this number does not grow.
        const std::size_t reported = seenReports().size();
        runTask(page._load());
        EXPECT_EQ(page.errorText(), releasesLoadFailure());
        EXPECT_EQ(page.releaseCards().size(), 2) << "the list read before stays";
        runTask(page._frameDrawn());
        EXPECT_EQ(seenReports().size(), reported) << "a failed read is not reported seen";
        cloud->clearFaults();
        // Besides clearing the error, this makes a report due again without drawing a frame, so
        // the next pass also checks that a failed read withdraws it.
        runTask(page._load());
        EXPECT_EQ(page.error(), std::nullopt);
    }
}

TEST(WhatsNewTexts, BothWordings) {
    EXPECT_EQ(whatsNewWord(QStringLiteral("title"), QStringLiteral("en")), QStringLiteral("What’s new"));
    EXPECT_EQ(whatsNewWord(QStringLiteral("title"), QStringLiteral("fa")), QStringLiteral("تازه\u200cها"));
    EXPECT_EQ(whatsNewWord(QStringLiteral("empty"), QStringLiteral("fa")),
              QStringLiteral("هنوز خبر تازه\u200cای نیست."));
    EXPECT_EQ(whatsNewWord(QStringLiteral("tryAgain"), QStringLiteral("en")), QStringLiteral("Try again"));
}

} // namespace
} // namespace brenvik::whats_new_testing
