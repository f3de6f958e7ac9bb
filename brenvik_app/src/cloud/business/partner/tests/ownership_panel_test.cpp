// The ownership panel over a real cloud session on the stand-in's ownership check; views the stand-in does
// not make by itself (warnings, a verified phone, a confirmed match) are set as its answers for the test.

#include "brenvik_app/src/cloud/business/partner/ownership_panel.h"

#include "brenvik_app/src/cloud/tests/session_fixture.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {
namespace ownership_cases {

using platform::testing::CloudStandin;
using platform::testing::runTask;
using session_testing::SessionTest;

const QString kOwnerTenant = QStringLiteral("biz_bakery");
const QString kOwnership = QStringLiteral("/api/t/biz_bakery/ownership");
const QString kRecheck = QStringLiteral("/api/t/biz_bakery/ownership/recheck");

class OwnershipPanelTest : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        signInToWorkspace(QStringLiteral("acct_owner"), kOwnerTenant);
    }

    void answerOnce(const QString& path, const Json& body, QByteArray method = "GET") {
        CloudStandin::Fault answer = answerWith(path, 200, body, std::move(method));
        answer.count = 1;
        cloud->fault(answer);
    }
    // The message is what the panel's error() must show word for word. After this one refusal the
    // same request succeeds, which the recovery steps of the tests rely on.
    void refuseOnce(const QString& path, const char* message, QByteArray method = "GET") {
        CloudStandin::Fault refusal = answerWith(
            path, 503, Json{{"error", {{"code", "unavailable"}, {"message", message}}}}, std::move(method));
        refusal.count = 1;
        cloud->fault(refusal);
    }

    // A panel shown for the bakery, its first read done.
    std::unique_ptr<OwnershipPanelState> show(bool canManage, const QString& wording = QStringLiteral("en")) {
        auto panel = std::make_unique<OwnershipPanelState>();
        panel->setCanManage(canManage);
        panel->setWording(wording);
        panel->setSession(session.get());
        panel->setTenant(kOwnerTenant);
        // busy() has to be true as soon as the tenant is set. Were it still false, the wait below
        // would end at once and the test would read a panel without its answer.
        EXPECT_TRUE(panel->busy()) << "the first read starts when the panel is shown";
        EXPECT_TRUE(waitOn(*panel, [&] { return !panel->busy(); }));
        return panel;
    }
};

// Only a boolean true in "enabled" opens the panel: false, a missing key, the string "true" and an
// empty object all keep it hidden, whatever stands beside them.
TEST_F(OwnershipPanelTest, AViewThatIsNotEnabledShowsNothingWhateverElseItHolds) {
    const Json views[] = {Json{{"enabled", false},
                               {"confirmed", true},
                               {"warnings", {"Not you."}},
                               {"verified_phone", "+447700900123"}},
                          Json{{"confirmed", false}, {"warnings", {"Not you."}}},
                          Json{{"enabled", "true"}, {"confirmed", true}}, Json::object()};
    for (const Json& view : views) {
        SCOPED_TRACE(view.dump());
        answerOnce(kOwnership, view);
        // Managing is allowed here, so the missing button comes from the view and not from the
        // rights.
        auto panel = show(true);
        EXPECT_FALSE(panel->shown());
        EXPECT_FALSE(panel->hasView());
        EXPECT_FALSE(panel->showRecheck());
        // The read itself succeeded, so a hidden panel is not a failed one and offers no retry.
        EXPECT_FALSE(panel->showRetry());
        EXPECT_TRUE(panel->title().isEmpty());
        EXPECT_TRUE(panel->warnings().isEmpty());
        EXPECT_TRUE(panel->phoneLine().isEmpty());
    }
}

TEST_F(OwnershipPanelTest, AConfirmedViewShowsTheTickWithoutNotesOrButton) {
    // The check would give a note in an unconfirmed view, as the next test shows; "confirmed"
    // outranks it and also takes the button away.
    answerOnce(kOwnership,
               Json{{"enabled", true},
                    {"confirmed", true},
                    {"checks", {{{"result", "not_checkable"}, {"warning", "Payouts aren't set up yet."}}}}});
    auto panel = show(true);
    ASSERT_TRUE(panel->shown());
    EXPECT_EQ(panel->heading(), QStringLiteral("confirmed"));
    EXPECT_EQ(panel->title(), QStringLiteral("Ownership checked"));
    EXPECT_EQ(panel->line(),
              QStringLiteral("Brenvik matched you to your company’s directors at Companies House "
                             "and to the person Stripe verified for your payouts."));
    EXPECT_TRUE(panel->notes().isEmpty());
    EXPECT_TRUE(panel->warningOnly().isEmpty());
    EXPECT_FALSE(panel->showRecheck());
}

TEST_F(OwnershipPanelTest, TwoWarningsShowWithTheirBulletsTheReassuranceAndCheckAgain) {
    // Of the four checks just the second becomes a note, as it has both the result "not_checkable"
    // and a text. The first has an empty text, the third another result, and the fourth no text at
    // all.
    answerOnce(kOwnership,
               Json{{"enabled", true},
                    {"confirmed", false},
                    {"warnings", {"Your name isn't on the director list.", "Stripe verified someone else."}},
                    {"checks",
                     {{{"result", "not_checkable"}, {"warning", ""}},
                      {{"result", "not_checkable"}, {"warning", "Pick your company first."}},
                      {{"result", "mismatch"}, {"warning", "Not a note."}},
                      {{"result", "not_checkable"}}}}});
    auto panel = show(true);
    ASSERT_TRUE(panel->shown());
    EXPECT_EQ(panel->heading(), QStringLiteral("warnings"));
    EXPECT_EQ(panel->title(), QStringLiteral("We couldn’t match you yet"));
    EXPECT_EQ(panel->line(),
              QStringLiteral("Brenvik checks that you run this business: your name on the company’s "
                             "director list and the person Stripe verified for your payouts."));
    // The panel adds the bullets; the answer holds bare sentences.
    EXPECT_EQ(panel->warnings(), (QStringList{QStringLiteral("• Your name isn't on the director list."),
                                              QStringLiteral("• Stripe verified someone else.")}));
    EXPECT_EQ(panel->notes(), QStringList{QStringLiteral("• Pick your company first.")})
        << "an empty or missing warning adds no line";
    // Tied to the warnings: the confirmed view and the one with just a phone leave this line
    // empty.
    EXPECT_EQ(panel->warningOnly(),
              QStringLiteral("This is only a warning: your business keeps trading while Brenvik checks."));
    EXPECT_TRUE(panel->showRecheck());
    EXPECT_EQ(panel->recheckLabel(), QStringLiteral("Check again"));
}

TEST_F(OwnershipPanelTest, OnlyATextVerifiedPhoneShowsAndItKeepsItsDigitsInPersian) {
    const Json phone = Json{{"enabled", true}, {"confirmed", false}, {"verified_phone", "+44 7700 900123"}};
    answerOnce(kOwnership, phone);
    auto panel = show(true);
    EXPECT_EQ(panel->heading(), QStringLiteral("none"));
    EXPECT_EQ(panel->title(), QStringLiteral("Ownership not checked yet"));
    EXPECT_EQ(panel->phoneLine(), QStringLiteral("Phone verified: +44 7700 900123"));
    EXPECT_EQ(panel->phoneNote(),
              QStringLiteral("A supporting signal only. Companies House has no phone numbers "
                             "to match against; this does not prove ownership."));
    EXPECT_TRUE(panel->warningOnly().isEmpty());
    // Read straight after the change, with no wait: the lines are made anew from the view the
    // panel already holds.
    panel->setWording(QStringLiteral("faDigits"));
    // U+2066 and U+2069 isolate the number as left to right, so its plus sign and groups keep
    // their order inside the Persian line. The digits stay Latin even under "faDigits".
    EXPECT_EQ(panel->phoneLine(), QStringLiteral("شماره تأیید شده: \u2066+44 7700 900123\u2069"));
    EXPECT_EQ(panel->recheckLabel(), QStringLiteral("بررسی دوباره"));

    // A phone sent as a JSON number is left out together with its note, while the rest of the
    // panel still shows.
    answerOnce(kOwnership, Json{{"enabled", true}, {"confirmed", false}, {"verified_phone", 447700900123}});
    panel = show(true);
    ASSERT_TRUE(panel->shown());
    EXPECT_TRUE(panel->phoneLine().isEmpty());
    EXPECT_TRUE(panel->phoneNote().isEmpty());
}

TEST_F(OwnershipPanelTest, WithoutManagingThereIsNoButtonEvenWhenNotConfirmed) {
    // The stand-in's own view: no company chosen yet, so both checks are notes.
    auto panel = show(false);
    ASSERT_TRUE(panel->shown());
    EXPECT_FALSE(panel->confirmed());
    EXPECT_EQ(panel->notes(),
              (QStringList{QStringLiteral("• Pick your company first, so we can compare its directors."),
                           QStringLiteral(
                               "• Payouts aren't set up yet, so there is no verified person to compare.")}));
    EXPECT_FALSE(panel->showRecheck());
    cloud->clearRequests();
    // Called directly, past the hidden button: recheck() itself has to refuse without the right to
    // manage, so neither busy() nor the request count moves.
    panel->recheck();
    EXPECT_FALSE(panel->busy());
    EXPECT_EQ(countOf("POST", kRecheck), 0);
}

TEST_F(OwnershipPanelTest, CheckAgainRunsTheCheckAndAFailureKeepsTheViewWithTheError) {
    auto panel = show(true);
    ASSERT_TRUE(panel->showRecheck());
    // Drops the requests made so far, so the count below covers the two calls that follow.
    cloud->clearRequests();
    panel->recheck();
    EXPECT_TRUE(panel->busy());
    EXPECT_EQ(panel->recheckLabel(), QStringLiteral("Checking…"));
    // Made while the first check still runs, so it must be ignored rather than queued; the count
    // of one proves it.
    panel->recheck();
    ASSERT_TRUE(waitOn(*panel, [&] { return !panel->busy(); }));
    EXPECT_EQ(countOf("POST", kRecheck), 1) << "no second check while one runs";

    // Queued after the first check has ended, or that check would have taken the refusal.
    refuseOnce(kRecheck, "The check isn't available right now.", "POST");
    panel->recheck();
    ASSERT_TRUE(waitOn(*panel, [&] { return !panel->busy(); }));
    EXPECT_EQ(panel->error(), QStringLiteral("The check isn't available right now."));
    EXPECT_TRUE(panel->hasView()) << "the last view stays";
    EXPECT_EQ(panel->notes().size(), 2);
    EXPECT_TRUE(panel->showRecheck());
    // With a view in hand the way on is "Check again"; the retry button is for a failed read that
    // left no view.
    EXPECT_FALSE(panel->showRetry());
    EXPECT_EQ(panel->recheckLabel(), QStringLiteral("Check again"));

    panel->recheck();
    // Read while the new check is running: starting one doesn't clear the error, its success does.
    EXPECT_FALSE(panel->error().isEmpty()) << "the error stays until the next success";
    ASSERT_TRUE(waitOn(*panel, [&] { return !panel->busy(); }));
    EXPECT_TRUE(panel->error().isEmpty());
}

TEST_F(OwnershipPanelTest, AFailedFirstReadShowsItsErrorWithTryAgain) {
    refuseOnce(kOwnership, "The check isn't available right now.");
    auto panel = show(true);
    // An error is enough to show the panel even without a view, unlike a successful answer that
    // isn't enabled.
    EXPECT_TRUE(panel->shown());
    EXPECT_TRUE(panel->showRetry());
    EXPECT_FALSE(panel->hasView());
    EXPECT_FALSE(panel->showRecheck());
    EXPECT_EQ(panel->error(), QStringLiteral("The check isn't available right now."));
    EXPECT_EQ(panel->retryLabel(), QStringLiteral("Try again"));
    panel->setWording(QStringLiteral("fa"));
    EXPECT_EQ(panel->retryLabel(), QStringLiteral("تلاش دوباره"));

    cloud->clearRequests();
    panel->retry();
    ASSERT_TRUE(waitOn(*panel, [&] { return !panel->busy(); }));
    EXPECT_EQ(countOf("GET", kOwnership), 1);
    EXPECT_TRUE(panel->hasView());
    EXPECT_FALSE(panel->showRetry());
    EXPECT_TRUE(panel->error().isEmpty());
}

TEST_F(OwnershipPanelTest, AnAnswerAfterThePanelWentIsDropped) {
    // The delay keeps the answer out long enough for the panel to be destroyed first.
    cloud->fault(holdAnswers(kOwnership, std::chrono::milliseconds(300)));
    // Built by hand because show() would wait for the read to end, and here it must still be
    // running.
    auto panel = std::make_unique<OwnershipPanelState>();
    panel->setSession(session.get());
    panel->setTenant(kOwnerTenant);
    ASSERT_TRUE(panel->busy());
    // Destroys the panel in the middle of its request; busy() just showed that one was under way.
    panel.reset();
    // A request sent after it ends after it: the dropped answer has come back by then, with no panel to
    // reach.
    runTask(session->api().send(QByteArrayLiteral("GET"), kOwnership));
    // One read is the panel's and one the test's, so the panel's request really was sent before it
    // went. The drop itself shows in that the late answer does no harm.
    EXPECT_EQ(countOf("GET", kOwnership), 2);
}

} // namespace ownership_cases
} // namespace
} // namespace brenvik
