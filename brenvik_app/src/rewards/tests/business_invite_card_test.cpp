/*
 * Drives the invite card's state object without any QML and compares what it exposes with answers
 * laid out in advance. A test calls readyOwner, may replace the answers with layReferral, then
 * calls loadedCard, which starts the load and waits for its end; answers laid after that reach the
 * card only through retry. The three numbers from referralCalls add up over a whole test, so they
 * reveal a repeated load as well as a missing one. Two parameterised suites run one body per
 * failing answer and per mix of referral, credit and plans.
 */
#include "brenvik_app/src/rewards/business_invite_card.h"
#include "brenvik_app/src/rewards/tests/referral_fixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace brenvik::referral_testing {
namespace {

// Taken once at program start. It has to stay above the past and future dates derived from it,
// since constants in one file are initialised from top to bottom.
const QDateTime kInviteNow = QDateTime::currentDateTimeUtc();

class InviteCard : public ReferralTest {
protected:
    // A card over the owner's session, started; waits for its load to end.
    std::unique_ptr<BusinessInviteCardState> loadedCard() {
        auto card = std::make_unique<BusinessInviteCardState>();
        card->setSessionObject(session.get());
        card->start();
        // The wait runs the event loop, so the load can progress, and gives up after ten seconds.
        // An ASSERT would not compile in a function that returns a value, so a timeout is recorded
        // and the unfinished card is still returned.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !card->loading(); }, 10'000));
        return card;
    }
};

TEST_F(InviteCard, LoadsTheThreeAnswersOnceAndShowsTheInvitation) {
    readyOwner();
    layReferral(referralWith(QStringLiteral("https://join.brenvik.co.uk/r/ROWNER?src=card"),
                             Json{{"conditions", "Six months of credit."}}));
    const auto card = loadedCard();
    ASSERT_FALSE(card->failed());
    EXPECT_TRUE(card->shown());
    EXPECT_TRUE(card->canRefer());
    EXPECT_EQ(card->title(), QStringLiteral("Refer another restaurant"));
    EXPECT_EQ(card->conditions(), QStringLiteral("Six months of credit."));
    EXPECT_EQ(card->joinedText(), QStringLiteral("3 restaurants joined"));
    // "earned_rounded" missing reads as approximate.
    EXPECT_EQ(card->earnedText(), QStringLiteral("Earned: approximately £12.50 this month"));
    // The host drops the scheme, path and query, while the link keeps everything, "?src=card"
    // included.
    EXPECT_EQ(card->host(), QStringLiteral("join.brenvik.co.uk"));
    EXPECT_EQ(card->link(), QStringLiteral("https://join.brenvik.co.uk/r/ROWNER?src=card"));
    // The stand-in's own plan has no paid results yet.
    EXPECT_TRUE(card->termsShown());
    ASSERT_EQ(card->plans().size(), 1);
    EXPECT_EQ(card->plans()[0].toMap()[QStringLiteral("results")].toString(),
              QStringLiteral("No paid results in the last 30 days yet. No odds are claimed until results are "
                             "available."));
    EXPECT_EQ(referralCalls(), (std::vector<size_t>{1, 1, 1}));
    // Starting again loads nothing more.
    card->start();
    // Gives a second load the chance to show up; without it the counts could still match merely
    // because a request had not gone out yet.
    runFrames();
    EXPECT_EQ(referralCalls(), (std::vector<size_t>{1, 1, 1}));
}

class InviteCardFailure : public InviteCard, public testing::WithParamInterface<const char*> {};

TEST_P(InviteCardFailure, OneFailureShowsNothingAndTheRetryLoadsAllThree) {
    readyOwner();
    // The parameter names the one answer that fails. All three counts still reach 1, so one
    // failure does not keep the other requests from being made.
    layReferral(std::nullopt, std::nullopt, std::nullopt, QString::fromUtf8(GetParam()));
    const auto card = loadedCard();
    EXPECT_TRUE(card->failed());
    EXPECT_FALSE(card->shown());
    EXPECT_FALSE(card->canRefer());
    EXPECT_TRUE(card->link().isEmpty());
    EXPECT_EQ(referralCalls(), (std::vector<size_t>{1, 1, 1}));

    // The answers without a failure must be in place before the retry asks for them.
    layReferral(std::nullopt);
    card->retry();
    // The retry button stays until the new load ends.
    EXPECT_TRUE(card->failed());
    // Because failed() stays true after retry, this really waits for the new load. Were it cleared
    // at once, the link could be read before it arrived.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !card->failed(); }, 10'000));
    EXPECT_TRUE(card->shown());
    EXPECT_EQ(card->link(), kReferralLink);
    // The counts carry on from the first load, 1 + 1 each: a retry asks for all three again, not
    // just for the one that failed.
    EXPECT_EQ(referralCalls(), (std::vector<size_t>{2, 2, 2}));
}

// The value doubles as the test's suffix, so it must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(EachAnswer, InviteCardFailure, testing::Values("referral", "vouchers", "conditions"),
                         [](const auto& named) { return std::string(named.param); });

// One row of the table: the answers to lay and what the card must then report. A null `conditions`
// is passed on as no answer given, and `title` is compared only when `shown` is true.
struct InviteShownCase {
    const char* name = "";
    Json referral{};
    Json vouchers = Json::array();
    Json conditions{};
    bool shown = false;
    bool canRefer = false;
    bool termsShown = false;
    const char* title = "";
};

class InviteCardShown : public InviteCard, public testing::WithParamInterface<InviteShownCase> {};

TEST_P(InviteCardShown, AppearsOnlyForReferrersAndCreditHolders) {
    const InviteShownCase& given = GetParam();
    readyOwner();
    layReferral(given.referral, given.vouchers,
                given.conditions.is_null() ? std::nullopt : std::optional<Json>(given.conditions));
    const auto card = loadedCard();
    // A failed load hides the card too, so it is ruled out before a hidden card counts as the
    // result of the row's answers.
    ASSERT_FALSE(card->failed());
    EXPECT_EQ(card->shown(), given.shown);
    EXPECT_EQ(card->canRefer(), given.canRefer);
    EXPECT_EQ(card->termsShown(), given.termsShown);
    if (given.shown) {
        EXPECT_EQ(card->title(), QString::fromUtf8(given.title));
    }
}

const QString kInvitePast = kInviteNow.addDays(-1).toString(Qt::ISODate);
const QString kInviteFuture = kInviteNow.addDays(30).toString(Qt::ISODate);
const Json kNoLink{{"business", Json{{"enabled", true}}}, {"business_link", ""}};
// Has a link but is switched off, so in the rows using it only the vouchers can make the card
// appear.
const Json kNotEnabled{{"business", Json{{"enabled", false}}}, {"business_link", "https://brenvik.co.uk/j"}};
// The text "true" is not the boolean true, and the card must not treat it as enabled.
const Json kEnabledIsText{{"business", Json{{"enabled", "true"}}},
                          {"business_link", "https://brenvik.co.uk/j"}};
// A restaurant plan is listed, so the switch alone must keep the terms hidden.
const Json kPlansOff{
    {"rewards_v2", Json{{"enabled", false}, {"plans", Json::array({Json{{"programme", "restaurant"}}})}}}};
// Switched on, but with no restaurant plan. The bare 4 is not even an object and must be passed
// over without failing the load.
const Json kOtherPlansOnly{
    {"rewards_v2", Json{{"enabled", true}, {"plans", Json::array({Json{{"programme", "customer"}}, 4})}}}};

// The card shows when the owner can refer or still has credit. Credit counts while pending or
// available, with an amount left and no end in the past: 250 pending shows it, whereas 250 spent,
// 250 ended yesterday or 0 available does not. Being able to refer decides the title.
INSTANTIATE_TEST_SUITE_P(
    Table, InviteCardShown,
    testing::Values(
        InviteShownCase{"enabled_without_link", kNoLink, Json::array(), Json(), false, false, false, ""},
        InviteShownCase{"pending_credit_only", kNotEnabled, Json::array({referralVoucher("pending", 250)}),
                        Json(), true, false, false, "Your referral food credit"},
        InviteShownCase{"credit_ending_later", kNotEnabled,
                        Json::array({referralVoucher("available", 250, kInviteFuture)}), Json(), true, false,
                        false, "Your referral food credit"},
        InviteShownCase{"ended_credit", kNotEnabled,
                        Json::array({referralVoucher("available", 250, kInvitePast)}), Json(), false, false,
                        false, ""},
        InviteShownCase{"spent_credit", kNotEnabled, Json::array({referralVoucher("spent", 250)}), Json(),
                        false, false, false, ""},
        InviteShownCase{"nothing_left", kNotEnabled, Json::array({referralVoucher("available", 0)}), Json(),
                        false, false, false, ""},
        InviteShownCase{"enabled_only_when_exactly_true", kEnabledIsText, Json::array(), Json(), false, false,
                        false, ""},
        InviteShownCase{"plans_switched_off", referralWith(QStringLiteral("https://brenvik.co.uk/j")),
                        Json::array(), kPlansOff, true, true, false, "Refer another restaurant"},
        InviteShownCase{"no_restaurant_plan", referralWith(QStringLiteral("https://brenvik.co.uk/j")),
                        Json::array(), kOtherPlansOnly, true, true, false, "Refer another restaurant"}),
    [](const auto& named) { return std::string(named.param.name); });

TEST_F(InviteCard, ExactEarningsDropTheWordApproximately) {
    readyOwner();
    // A fractional count is cut, not rounded: 1.9 joined reads as 1.
    layReferral(referralWith(kReferralLink, Json{{"earned_rounded", false}, {"joined", 1.9}}));
    const auto card = loadedCard();
    EXPECT_EQ(card->earnedText(), QStringLiteral("Earned: £12.50 this month"));
    EXPECT_EQ(card->joinedText(), QStringLiteral("1 restaurants joined"));
}

TEST_F(InviteCard, CopyPutsTheWholeLinkOnTheClipboard) {
    readyOwner();
    const auto card = loadedCard();
    // Emptied first so that text left by another test cannot satisfy the check.
    QGuiApplication::clipboard()->clear();
    card->copyLink(nullptr);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), kReferralLink);
}

} // namespace
} // namespace brenvik::referral_testing
