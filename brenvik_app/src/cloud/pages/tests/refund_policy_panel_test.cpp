#include "brenvik_app/src/cloud/pages/refund_policy/refund_policy_texts.h"
#include "brenvik_app/src/cloud/pages/tests/refund_policy_fixture.h"
#include "brenvik_app/src/cloud/signed_in.h"
#include "brenvik_environment/api_exception.h"

#include <gtest/gtest.h>

namespace brenvik::refund_policy_testing {
namespace {

using namespace std::chrono_literals;

class RefundPolicy : public RefundPolicyTest {};

TEST_F(RefundPolicy, EachShareIsSavedAndReadBack) {
    signInTo(QStringLiteral("acct_owner"));
    RefundPolicyPanelState* state = showPanel();
    ASSERT_TRUE(state && state->percent());
    EXPECT_EQ(*state->percent(), 50);
    EXPECT_EQ(offered(), (QList<qint64>{0, 25, 50, 75, 100}));
    EXPECT_EQ(textOf(QStringLiteral("refund-while-preparing")), QStringLiteral("50% of what you paid"));
    EXPECT_FALSE(shownNow(QStringLiteral("refund-saved")));
    EXPECT_FALSE(shownNow(QStringLiteral("refund-staff-note")));
    savePicture(QStringLiteral("refund-policy"));

    // The share starts at 50 and a pick of the current share sends nothing, so 50 comes last: in
    // this order every pick is a change, from 50 to 0, 25, 75, 100 and back to 50.
    const struct {
        qint64 share;
        const char* whilePreparing;
    } picks[] = {{0, "No refund"},
                 {25, "25% of what you paid"},
                 {75, "75% of what you paid"},
                 {100, "Full refund"},
                 {50, "50% of what you paid"}};
    for (const auto& pick : picks) {
        SCOPED_TRACE(pick.share);
        const QString key = QStringLiteral("refund-") + QString::number(pick.share);
        // The record still holds the PUTs of earlier rounds, so a round compares with its own
        // starting count: the pick of 25 starts at 1 and must end at 2.
        const int puts = int(sent("PUT", kBakeryPolicy).size());
        ASSERT_TRUE(press(key));
        ASSERT_TRUE(waitUntil([&] { return state->percent() == pick.share; }));
        ASSERT_TRUE(settled());
        const std::vector<Json> put = sent("PUT", kBakeryPolicy);
        ASSERT_EQ(int(put.size()), puts + 1);
        EXPECT_EQ(put.back()["body"], Json({{"preparing_percent", pick.share}}));
        EXPECT_EQ(marked(), pick.share);
        EXPECT_EQ(textOf(QStringLiteral("refund-while-preparing")), QString::fromUtf8(pick.whilePreparing));
        EXPECT_EQ(textOf(QStringLiteral("refund-saved")),
                  QStringLiteral("Saved. Customers see it at the checkout now."));
        // kept() reads the share with its own request, past the panel, so a panel that merely
        // showed the pick would fail here.
        EXPECT_EQ(kept(), pick.share);
    }
    // The share picked again is no new save.
    const int puts = int(sent("PUT", kBakeryPolicy).size());
    ASSERT_TRUE(press(QStringLiteral("refund-50")));
    // No request is expected, so there is nothing to wait for; the event loop runs for 100 ms to
    // let an unwanted PUT show up before the counts are compared.
    QTest::qWait(100);
    EXPECT_EQ(int(sent("PUT", kBakeryPolicy).size()), puts);

    ASSERT_TRUE(showPanel(QStringLiteral("en"), Look{true, false}));
    savePicture(QStringLiteral("refund-policy-dark"));
    ASSERT_TRUE(showPanel(QStringLiteral("faDigits"), Look{false, true}));
    EXPECT_EQ(textOf(QStringLiteral("refund-50")), QStringLiteral("۵۰٪"));
    EXPECT_EQ(textOf(QStringLiteral("refund-while-preparing")), QStringLiteral("۵۰٪ از مبلغ پرداختی"));
    savePicture(QStringLiteral("refund-policy-fa"));
}

TEST_F(RefundPolicy, OnlyOwnersAndAdminsChangeIt) {
    const struct {
        const char* account;
        bool changes;
    } people[] = {{"acct_admin", true}, {"acct_baker", false}, {"acct_viewer", false}};
    for (const auto& person : people) {
        SCOPED_TRACE(person.account);
        // Later rounds end the previous account's session first, and wait for the sign-out to
        // finish before the object goes.
        if (session) {
            runTask(session->signOut());
            session.reset();
        }
        signInTo(QString::fromLatin1(person.account));
        RefundPolicyPanelState* state = showPanel();
        ASSERT_TRUE(state && state->percent());
        EXPECT_EQ(view().value("enabled").toBool(), person.changes);
        EXPECT_EQ(item(QStringLiteral("refund-choice"))->isEnabled(), person.changes);
        if (person.changes) {
            EXPECT_EQ(textOf(QStringLiteral("refund-choice-label")),
                      QStringLiteral("Choose the refund while it’s being prepared"));
            EXPECT_FALSE(shownNow(QStringLiteral("refund-staff-note")));
            // The admin's round stops here: the rest expects refusals, and an admin's direct save
            // would change the share.
            continue;
        }
        EXPECT_EQ(textOf(QStringLiteral("refund-choice-label")),
                  QStringLiteral("Refund while it’s being prepared"));
        EXPECT_EQ(textOf(QStringLiteral("refund-staff-note")),
                  QStringLiteral("Only the business’s owners and admins can change this."));
        // The current share is still marked; a tap changes nothing and sends nothing.
        EXPECT_EQ(marked(), *state->percent());
        // press() returns true on the disabled choice as well, so it tells that the tap was made,
        // not that it had an effect. choose() is then called directly, to show that the state
        // itself turns the pick down and doesn't rely on the disabled item.
        ASSERT_TRUE(press(QStringLiteral("refund-0")));
        state->choose(0, nullptr);
        QTest::qWait(100);
        // This has to come before the direct save below, which sends a PUT of its own.
        EXPECT_TRUE(sent("PUT", kBakeryPolicy).empty());
        EXPECT_FALSE(state->saving());
        // Asked straight, the service refuses them too.
        try {
            runTask(setRefundPolicy(session->api(), kBakery, 0));
            ADD_FAILURE() << "the service kept the share";
        } catch (const ApiException& refused) {
            EXPECT_EQ(refused.status(), 403);
        }
        if (std::string(person.account) == "acct_baker")
            savePicture(QStringLiteral("refund-policy-staff"));
    }
}

TEST_F(RefundPolicy, AnotherShareOfTheServiceIsOfferedInItsPlace) {
    signInTo(QStringLiteral("acct_owner"));
    CloudStandin::Fault odd = answerWith(kBakeryPolicy, 200, Json{{"preparing_percent", 30}});
    // One answer is replaced: the load takes the 30, and the later save needs its own fault. It is
    // laid before showPanel() because the load starts with the view.
    odd.count = 1;
    cloud->fault(odd);
    RefundPolicyPanelState* state = showPanel();
    ASSERT_TRUE(state && state->percent());
    EXPECT_EQ(offered(), (QList<qint64>{0, 25, 30, 50, 75, 100}));
    EXPECT_EQ(marked(), 30);
    EXPECT_TRUE(shownNow(QStringLiteral("refund-30")));
    EXPECT_EQ(textOf(QStringLiteral("refund-while-preparing")), QStringLiteral("30% of what you paid"));
    // The service may keep another share than the one picked: the panel shows the one it answered.
    CloudStandin::Fault other = answerWith(kBakeryPolicy, 200, Json{{"preparing_percent", 75}}, "PUT");
    other.count = 1;
    cloud->fault(other);
    ASSERT_TRUE(press(QStringLiteral("refund-25")));
    ASSERT_TRUE(waitUntil([&] { return state->saved(); }));
    EXPECT_EQ(state->percent(), 75);
    // The extra choice of 30 is gone again, since it was offered just while it was the current
    // share; 75 is one of the usual five and adds nothing.
    EXPECT_EQ(offered(), (QList<qint64>{0, 25, 50, 75, 100}));
}

TEST_F(RefundPolicy, AFailedSaveShowsItsMessageAndKeepsTheShare) {
    signInTo(QStringLiteral("acct_owner"));
    RefundPolicyPanelState* state = showPanel();
    ASSERT_TRUE(state && state->percent());
    // Two of the three failures come with status 200. The text "75" and the number 75.5 are
    // neither converted nor rounded; both end in the message of SignedIn::invalidAnswer().
    const struct {
        const char* name;
        int status;
        Json body;
        QString message;
    } failures[] = {
        {"a refusal", 409,
         Json{{"error", Json{{"code", "locked"}, {"message", "Refunds are locked right now."}}}},
         QStringLiteral("Refunds are locked right now.")},
        {"a share written as text", 200, Json{{"preparing_percent", "75"}},
         SignedIn::invalidAnswer().message()},
        {"a share with decimals", 200, Json{{"preparing_percent", 75.5}},
         SignedIn::invalidAnswer().message()},
    };
    for (const auto& failure : failures) {
        SCOPED_TRACE(failure.name);
        const size_t puts = sent("PUT", kBakeryPolicy).size();
        CloudStandin::Fault fault = answerWith(kBakeryPolicy, failure.status, failure.body, "PUT");
        fault.count = 1;
        cloud->fault(fault);
        // A failed save leaves the share at 50, so pressing 75 is a change again in the next round
        // and sends a new PUT. Had 75 stuck, the press would be ignored.
        ASSERT_TRUE(press(QStringLiteral("refund-75")));
        ASSERT_TRUE(settled());
        ASSERT_TRUE(waitSnack(failure.message));
        EXPECT_EQ(sent("PUT", kBakeryPolicy).size(), puts + 1);
        EXPECT_EQ(state->percent(), 50);
        EXPECT_EQ(marked(), 50);
        EXPECT_FALSE(state->saved());
        EXPECT_FALSE(shownNow(QStringLiteral("refund-saved")));
        EXPECT_TRUE(item(QStringLiteral("refund-choice"))->isEnabled());
    }
    EXPECT_EQ(kept(), 50);
}

// A pick made during a save is dropped, not queued: no second PUT follows when the first ends, and
// the share becomes 25, not 75.
TEST_F(RefundPolicy, ASecondPickWaitsForTheFirstSave) {
    signInTo(QStringLiteral("acct_owner"));
    RefundPolicyPanelState* state = showPanel();
    ASSERT_TRUE(state && state->percent());
    CloudStandin::Fault slow = holdAnswers(kBakeryPolicy, 1500ms, "PUT");
    slow.count = 1;
    cloud->fault(slow);
    ASSERT_TRUE(press(QStringLiteral("refund-25")));
    ASSERT_TRUE(waitUntil([&] { return state->saving(); }));
    EXPECT_FALSE(item(QStringLiteral("refund-choice"))->isEnabled());
    // The mark stays on the old share until the answer arrives; the pick isn't shown ahead of it.
    EXPECT_EQ(marked(), 50);
    ASSERT_TRUE(press(QStringLiteral("refund-75")));
    state->choose(75, nullptr);
    ASSERT_TRUE(settled());
    EXPECT_EQ(sent("PUT", kBakeryPolicy).size(), 1u);
    EXPECT_EQ(state->percent(), 25);
    EXPECT_EQ(kept(), 25);
    EXPECT_TRUE(item(QStringLiteral("refund-choice"))->isEnabled());
}

TEST_F(RefundPolicy, AFailedLoadLeavesThePanelEmpty) {
    signInTo(QStringLiteral("acct_owner"));
    const struct {
        const char* name;
        int status;
        Json body;
    } failures[] = {
        {"a server failure", 500, Json{{"error", Json{{"code", "internal_error"}, {"message", "Broken."}}}}},
        {"a share written as text", 200, Json{{"preparing_percent", "50"}}},
        {"a share with decimals", 200, Json{{"preparing_percent", 50.5}}},
    };
    for (const auto& failure : failures) {
        SCOPED_TRACE(failure.name);
        // These faults set no count, so the one from the round before is removed first; otherwise
        // it could answer this round's load.
        cloud->clearFaults();
        cloud->fault(answerWith(kBakeryPolicy, failure.status, failure.body));
        RefundPolicyPanelState* state = showPanel();
        ASSERT_TRUE(state);
        // A panel is also empty before its load begins, so the GET must be on record before the
        // emptiness proves anything. Clearing the record at the end of the round keeps an earlier
        // GET from satisfying this wait.
        ASSERT_TRUE(waitUntil([&] { return !sent("GET", kBakeryPolicy).empty(); }));
        EXPECT_FALSE(state->percent());
        EXPECT_FALSE(view().value("shown").toBool());
        EXPECT_FALSE(shownNow(QStringLiteral("refund-policy")));
        EXPECT_EQ(item(QStringLiteral("view"))->implicitHeight(), 0);
        cloud->clearRequests();
    }
}

// Moves between two workspaces while requests are under way. An answer must count for the
// workspace it was asked for, not for the one open when it arrives.
TEST_F(RefundPolicy, AnotherWorkspaceShowsItsOwnShareAndALateAnswerIsDropped) {
    signInTo(QStringLiteral("acct_owner"));
    ASSERT_EQ(runTask(setRefundPolicy(session->api(), kBakery, 75)), 75);
    RefundPolicyPanelState* state = showPanel();
    ASSERT_TRUE(state && state->percent());
    EXPECT_EQ(*state->percent(), 75);
    ASSERT_TRUE(press(QStringLiteral("refund-100")));
    ASSERT_TRUE(waitUntil([&] { return state->saved(); }));

    // The café's share (50) replaces the bakery's, and the bakery's save note goes with it.
    enter(kCafe);
    ASSERT_TRUE(waitUntil([&] { return state->percent() == 50; }));
    EXPECT_FALSE(state->saved());
    EXPECT_EQ(marked(), 50);
    EXPECT_FALSE(shownNow(QStringLiteral("refund-saved")));

    // The bakery's answer, held, arrives after the person moved on to the café: the café's share stays.
    enter(kBakery);
    ASSERT_TRUE(waitUntil([&] { return state->percent() == 100; }));
    ASSERT_TRUE(settled());
    cloud->clearRequests();
    CloudStandin::Fault late = holdAnswers(kBakeryPolicy, 3000ms);
    late.count = 1;
    cloud->fault(late);
    // The session is already in the bakery, so it has to leave and come back to start a new load
    // there, the one the fault holds.
    enter(kCafe);
    enter(kBakery);
    // Entering a workspace empties the share at once: while the bakery's answer is held, the
    // café's 50 must not stand in for it.
    EXPECT_FALSE(state->percent());
    enter(kCafe);
    ASSERT_TRUE(waitUntil([&] { return state->percent() == 50; }));
    ASSERT_TRUE(settled());
    EXPECT_EQ(sent("GET", kBakeryPolicy).size(), 1u);
    EXPECT_EQ(state->percent(), 50);
    EXPECT_EQ(textOf(QStringLiteral("refund-while-preparing")), QStringLiteral("50% of what you paid"));

    // A save for the café answered after the move to the bakery changes nothing shown for the bakery.
    CloudStandin::Fault slowSave = holdAnswers(kCafePolicy, 1500ms, "PUT");
    slowSave.count = 1;
    cloud->fault(slowSave);
    ASSERT_TRUE(press(QStringLiteral("refund-0")));
    ASSERT_TRUE(waitUntil([&] { return state->saving(); }));
    enter(kBakery);
    ASSERT_TRUE(waitUntil([&] { return state->percent() == 100; }));
    // Asks for the café's share by tenant, as the panel now shows the bakery's. Reaching 0 shows
    // that leaving the workspace did not cancel the save.
    ASSERT_TRUE(waitUntil([&] { return kept(kCafe) == 0; }));
    QTest::qWait(200);
    EXPECT_EQ(state->percent(), 100);
    EXPECT_FALSE(state->saved());
    EXPECT_FALSE(state->saving());
}

TEST(RefundPolicyTexts, TheMiddleStageAndTheChoicesFollowTheShare) {
    namespace texts = refund_policy_texts;
    // Shares beyond the range take the wording of the nearer end: 130 reads as 100 does, and -5 as
    // 0 does. The entries 1 and 99 check that the end wordings don't start early.
    const struct {
        qint64 share;
        const char* english;
    } stages[] = {{0, "No refund"},     {1, "1% of what you paid"}, {99, "99% of what you paid"},
                  {100, "Full refund"}, {130, "Full refund"},       {-5, "No refund"}};
    for (const auto& stage : stages)
        EXPECT_EQ(texts::whilePreparingText(QStringLiteral("en"), stage.share),
                  QString::fromUtf8(stage.english))
            << stage.share;
    // In this sentence "fa" keeps Latin digits and "faDigits" turns them Persian, unlike the
    // choice labels below, which are Persian under "fa" too.
    EXPECT_EQ(texts::whilePreparingText(QStringLiteral("fa"), 30), QStringLiteral("30٪ از مبلغ پرداختی"));
    EXPECT_EQ(texts::whilePreparingText(QStringLiteral("faDigits"), 30),
              QStringLiteral("۳۰٪ از مبلغ پرداختی"));
    const QVariantList steps = texts::steps(QStringLiteral("en"), 25);
    ASSERT_EQ(steps.size(), 3);
    EXPECT_EQ(steps[0].toMap().value("refund"), QStringLiteral("Full refund"));
    EXPECT_EQ(steps[2].toMap().value("refund"), QStringLiteral("No refund"));
    // Persian digits in both Persian wordings for the shares.
    const QVariantList fa = texts::choices(QStringLiteral("fa"), 120);
    // 120 isn't one of the five usual shares, so it is added as a sixth and, being the largest,
    // comes last. Its key keeps Latin digits although its label doesn't, so the key doesn't depend
    // on the wording.
    ASSERT_EQ(fa.size(), 6);
    EXPECT_EQ(fa.back().toMap().value("label"), QStringLiteral("۱۲۰٪"));
    EXPECT_EQ(fa.back().toMap().value("key"), QStringLiteral("refund-120"));
    EXPECT_TRUE(fa.back().toMap().value("current").toBool());
    EXPECT_EQ(texts::choices(QStringLiteral("en"), std::nullopt).size(), 5);
}

} // namespace
} // namespace brenvik::refund_policy_testing
