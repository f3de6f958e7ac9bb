#include "brenvik_app/src/cloud/call_credit.h"
#include "brenvik_app/src/cloud/credit_texts.h"
#include "brenvik_app/src/cloud/tests/session_fixture.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <vector>

namespace brenvik {
namespace {

using platform::testing::runTask;
using session_testing::SessionTest;

// The expected value is compared whole, so a row also pins the fields that its answer leaves out.
struct ReadCase {
    const char* answer;
    CallCredit expected;
};

TEST(CallCreditRead, AbsentKeysTakeDefaultsAndStopsMapByText) {
    // Fractions are cut toward zero: 75.9 reads as 75 and -12.7 as -12, where rounding down would
    // give -13. A number too large for int stops at the maximum instead of overflowing. JSON null
    // counts as an absent key. A stop text that is neither a demo nor an allowance one, such as
    // "no_minutes", reads as credit.
    const ReadCase cases[] = {
        {R"({})", CallCredit{}},
        {R"({"metered": true, "line": true, "seconds": 75})", CallCredit{true, true, 75, std::nullopt}},
        // Only the JSON value true counts.
        {R"({"metered": "true", "line": 1, "seconds": 75.9})", CallCredit{false, false, 75, std::nullopt}},
        {R"({"seconds": -12.7})", CallCredit{false, false, -12, std::nullopt}},
        {R"({"seconds": 1e20})", CallCredit{false, false, std::numeric_limits<int>::max(), std::nullopt}},
        {R"({"seconds": null, "stopped": null})", CallCredit{}},
        {R"({"line": true, "stopped": "demo_ai_cap"})", CallCredit{false, true, 0, CallStop::demo}},
        {R"({"stopped": "quota_exceeded"})", CallCredit{false, false, 0, CallStop::allowance}},
        {R"({"stopped": "ai_cap_reached"})", CallCredit{false, false, 0, CallStop::allowance}},
        {R"({"stopped": "no_minutes"})", CallCredit{false, false, 0, CallStop::credit}},
        {R"({"stopped": ""})", CallCredit{false, false, 0, CallStop::credit}},
    };
    for (const ReadCase& c : cases)
        EXPECT_EQ(CallCredit::fromJson(Json::parse(c.answer)), c.expected) << c.answer;
}

// The reader is lenient with metered and line, where a wrong type just reads as false, but strict
// with seconds, stopped and the outer value. A load relies on this: an answer with status 200 that
// throws here is handled like a failed request.
TEST(CallCreditRead, WrongTypesFailTheRead) {
    for (const char* answer : {R"({"seconds": "60"})", R"({"stopped": 3})", R"({"stopped": {}})", R"([])"})
        EXPECT_THROW(CallCredit::fromJson(Json::parse(answer)), ApiException) << answer;
}

// An empty action means that the person gets no button, as for credit and allowance without the
// billing permission. The demo rows are the same for both permissions, because the fix there lies
// with neither the owner nor the staff.
struct StopCase {
    CallStop stop;
    bool billing;
    const char* body;
    std::optional<QString> action;
};

TEST(CallStopTexts, BodyAndActionFollowTheBillingPermission) {
    const StopCase cases[] = {
        {CallStop::credit, true, "Add credit to answer calls again.", QStringLiteral("Add credit")},
        {CallStop::credit, false, "Ask the owner to add call credit.", std::nullopt},
        {CallStop::allowance, true, "Raise your AI limit or upgrade your plan to answer calls again.",
         QStringLiteral("Plan & billing")},
        {CallStop::allowance, false, "Ask the owner to raise the AI limit.", std::nullopt},
        {CallStop::demo, true, "Ask Brenvik to hand this business over to you so calls are answered again.",
         QStringLiteral("Contact Brenvik")},
        {CallStop::demo, false, "Ask Brenvik to hand this business over to you so calls are answered again.",
         QStringLiteral("Contact Brenvik")},
    };
    // The permission and the stop are printed with a failure because several rows share the same
    // body text.
    for (const StopCase& c : cases) {
        const CallStopTexts texts = callStopTexts(c.stop, c.billing, CreditWording::en);
        EXPECT_EQ(texts.body, QString::fromUtf8(c.body)) << int(c.stop) << c.billing;
        EXPECT_EQ(texts.action, c.action) << int(c.stop) << c.billing;
        // The escapes are a curly apostrophe and a long dash. A title written with the plain ASCII
        // signs would fail here. What follows the dash depends on the stop, and the allowance
        // ending is pinned in full after the loop.
        EXPECT_TRUE(
            texts.title.startsWith(QStringLiteral("Your phone line can\u2019t answer calls \u2014 ")));
        // Every wording has its own text, never the English one.
        const CallStopTexts persian = callStopTexts(c.stop, c.billing, CreditWording::fa);
        EXPECT_NE(persian.title, texts.title);
        EXPECT_NE(persian.body, texts.body);
        // The Persian words are not pinned, but a button has to appear for the same stops and
        // permissions as in English.
        EXPECT_EQ(persian.action.has_value(), c.action.has_value());
    }
    EXPECT_EQ(callStopTexts(CallStop::allowance, true, CreditWording::en).title,
              QStringLiteral(
                  "Your phone line can\u2019t answer calls \u2014 your monthly AI allowance is used up"));
}

struct LineCase {
    int seconds;
    const char* text;
    CreditTone tone;
};

TEST(CreditLine, MinutesAndToneBySecondsLeft) {
    // Minutes are whole minutes rounded down, so 599 seconds show as 9 and 75 as 1. From 59 down
    // to 1 the text says "under 1 min", so that credit still left is not shown as 0. The tone
    // turns from ordinary to warning between 600 and 599, and to danger at 0.
    const LineCase cases[] = {
        {6000, "Call credit: 100 min left", CreditTone::ordinary},
        {600, "Call credit: 10 min left", CreditTone::ordinary},
        {599, "Call credit: 9 min left", CreditTone::warning},
        {75, "Call credit: 1 min left", CreditTone::warning},
        {60, "Call credit: 1 min left", CreditTone::warning},
        {59, "Call credit: under 1 min left", CreditTone::warning},
        {30, "Call credit: under 1 min left", CreditTone::warning},
        {1, "Call credit: under 1 min left", CreditTone::warning},
        {0, "Call credit: 0 min left", CreditTone::danger},
        // Calls that ran over leave less than nothing: still none left, never a negative count.
        {-90, "Call credit: 0 min left", CreditTone::danger},
    };
    for (const LineCase& c : cases) {
        EXPECT_EQ(creditLineText(c.seconds, CreditWording::en), QString::fromUtf8(c.text)) << c.seconds;
        EXPECT_EQ(creditTone(c.seconds), c.tone) << c.seconds;
    }
    EXPECT_EQ(creditToneBorder(CreditTone::warning), QStringLiteral("#F2A93B"));
    EXPECT_EQ(creditToneBorder(CreditTone::danger), QStringLiteral("#E5484D"));
    // An empty colour is the answer for the ordinary tone, so a caller has to check for it before
    // using the result as a colour.
    EXPECT_TRUE(creditToneBorder(CreditTone::ordinary).isEmpty());
}

// 750 seconds are 12 full minutes (750 / 60 = 12.5, cut to 12). The escapes are the Persian digits
// one and two. The fa wording keeps the Latin "12", and faDigits must replace both digits, not add
// to them.
TEST(CreditLine, OnlyThePersianDigitWordingConvertsNumbers) {
    EXPECT_TRUE(creditLineText(750, CreditWording::fa).contains(QStringLiteral("12")));
    const QString converted = creditLineText(750, CreditWording::faDigits);
    EXPECT_TRUE(converted.contains(QStringLiteral("\u06F1\u06F2"))) << converted.toStdString();
    EXPECT_FALSE(converted.contains(QStringLiteral("12")));
    EXPECT_EQ(creditWordingNamed(QStringLiteral("faDigits")), CreditWording::faDigits);
    // A name that matches no wording falls back to English instead of failing.
    EXPECT_EQ(creditWordingNamed(QStringLiteral("de")), CreditWording::en);
}

TEST(BalanceTexts, OwnersAndAdminsAreAskedToAddBalance) {
    EXPECT_EQ(balanceBannerText(true, CreditWording::en),
              QStringLiteral("Your business balance has run out. Add balance to keep using it."));
    EXPECT_EQ(balanceBannerText(false, CreditWording::en),
              QStringLiteral("Your business balance has run out. Ask the owner to add balance."));
}

// The count moves on a real change: the first put makes it 1, the equal put leaves it there, 74
// seconds instead of 75 make it 2, dropping the unknown biz_b changes nothing, and dropping biz_a
// makes it 3. Listeners can therefore redraw on each call without comparing values themselves.
TEST(CallCreditMap, TellsListenersOnlyOfChanges) {
    CallCredits credits;
    int told = 0;
    credits.addListener([&told] { ++told; });
    const CallCredit some{true, true, 75, std::nullopt};
    credits.put(QStringLiteral("biz_a"), some);
    credits.put(QStringLiteral("biz_a"), some);
    EXPECT_EQ(told, 1);
    credits.put(QStringLiteral("biz_a"), CallCredit{true, true, 74, std::nullopt});
    EXPECT_EQ(told, 2);
    EXPECT_EQ(credits.of(QStringLiteral("biz_a"))->seconds, 74);
    EXPECT_FALSE(credits.of(QStringLiteral("biz_b")));
    credits.drop(QStringLiteral("biz_b"));
    EXPECT_EQ(told, 2);
    credits.drop(QStringLiteral("biz_a"));
    EXPECT_EQ(told, 3);
    EXPECT_FALSE(credits.of(QStringLiteral("biz_a")));
}

// Adds to the session fixture the care for the two globals that loadCallCredit and openCallLineFix
// work on.
class CallCreditSessionTest : public SessionTest {
protected:
    void SetUp() override {
        callCredits().clear();
        savedNavigator = creditNavigator();
    }
    void TearDown() override {
        // A test may have put in lambdas that hold references to its own local variables. Left in
        // place, they would refer to variables that no longer exist when a later test opens a
        // page.
        creditNavigator() = savedNavigator;
        callCredits().clear();
    }

    // The owner's stored sign-in, restored to a ready workspace.
    QString readyOwner() {
        storeSignIn(QStringLiteral("acct_owner"));
        makeSession();
        restore();
        // This is an EXPECT because an ASSERT returns without a value and so cannot stand in a
        // method that returns a QString.
        EXPECT_EQ(session->stage(), CloudStage::ready);
        return session->workspaceId();
    }

    QString creditPath(const QString& tenant) { return QStringLiteral("/api/t/") + tenant + "/call-credit"; }

    CreditNavigator savedNavigator;
};

TEST_F(CallCreditSessionTest, LoadKeepsTheAnswerUnderTheWorkspace) {
    const QString tenant = readyOwner();
    // Signing in sends requests of its own. Clearing them makes the count below speak of the load
    // alone.
    cloud->clearRequests();
    runTask(loadCallCredit(*session));
    EXPECT_EQ(countOf("GET", creditPath(tenant)), 1);
    const std::optional<CallCredit> credit = callCredits().of(tenant);
    ASSERT_TRUE(credit);
    EXPECT_TRUE(credit->metered);
    EXPECT_TRUE(credit->line);
    EXPECT_EQ(credit->seconds, 3600);
    EXPECT_FALSE(credit->stop);
}

TEST_F(CallCreditSessionTest, FailedRefreshDropsTheEntry) {
    const QString tenant = readyOwner();
    // The stop text "credit_exhausted" is none of the specially mapped ones, so it arrives as
    // CallStop::credit.
    cloud->fault(
        answerWith(creditPath(tenant), 200,
                   Json{{"metered", true}, {"line", true}, {"seconds", 0}, {"stopped", "credit_exhausted"}}));
    runTask(loadCallCredit(*session));
    ASSERT_TRUE(callCredits().of(tenant));
    EXPECT_EQ(callCredits().of(tenant)->stop, CallStop::credit);

    // A server failure and an answer that cannot be read both leave no stale warning behind.
    for (const Json& broken :
         {Json{{"error", {{"code", "internal_error"}, {"message", "Down."}}}}, Json{{"seconds", "lots"}}}) {
        runTask(loadCallCredit(*session));
        ASSERT_TRUE(callCredits().of(tenant));
        cloud->clearFaults();
        // The second broken answer comes with status 200, so it fails in the reader and not in the
        // request. In both rounds the load itself ends without throwing.
        cloud->fault(answerWith(creditPath(tenant), broken.contains("error") ? 500 : 200, broken));
        runTask(loadCallCredit(*session));
        EXPECT_FALSE(callCredits().of(tenant)) << broken.dump();
        cloud->clearFaults();
    }
}

TEST_F(CallCreditSessionTest, WithoutAWorkspaceNothingIsAsked) {
    makeSession();
    restore();
    ASSERT_EQ(session->stage(), CloudStage::signedOut);
    runTask(loadCallCredit(*session));
    // The list was not cleared after restore, so this also shows that restoring without a stored
    // sign-in asks the cloud nothing.
    EXPECT_TRUE(requestLines().empty());
}

TEST_F(CallCreditSessionTest, FixesLeadToTheirPageThenAskAgain) {
    const QString tenant = readyOwner();
    std::vector<QString> opened;
    creditNavigator().openSupport = [&opened](QString subject) -> QCoro::Task<void> {
        opened.push_back(QStringLiteral("support: ") + subject);
        co_return;
    };
    creditNavigator().openPlanAndBilling = [&opened, this](CloudSession& shown,
                                                           QString asset) -> QCoro::Task<void> {
        // Compares addresses: the page has to get the very session the fix was opened for, not a
        // copy or another one.
        EXPECT_EQ(&shown, session.get());
        opened.push_back(QStringLiteral("billing: ") + asset);
        co_return;
    };
    cloud->clearRequests();
    // A demo stop leads to support with a ready subject. The other two lead to the billing page,
    // where the second argument tells them apart: tokens for allowance, minute_seconds for credit.
    for (CallStop stop : {CallStop::demo, CallStop::allowance, CallStop::credit})
        runTask(openCallLineFix(*session, stop));
    EXPECT_EQ(opened, (std::vector<QString>{QStringLiteral("support: Phone line: demo AI allowance used up"),
                                            QStringLiteral("billing: tokens"),
                                            QStringLiteral("billing: minute_seconds")}));
    // Three fixes make three questions about the credit, one after each page, so the map does not
    // keep a stop that the person has just dealt with.
    EXPECT_EQ(countOf("GET", creditPath(tenant)), 3);
}

} // namespace
} // namespace brenvik
