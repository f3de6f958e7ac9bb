/*
 * Mounts the call credit status and the balance banner over a signed-in session and checks which
 * parts they show, what they say and where their buttons lead. The credit tests set an answer
 * first and then show the view or trigger a new read; the banner tests raise the session's wallet
 * flag, through a failing request or directly. A pressed fix is noted in the list of opened pages
 * before the credit is read again or the flag goes down. Both views are tried as the owner and as
 * an account told to ask the owner.
 */
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/ui/tests/credit_view_fixture.h"

#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace brenvik::credit_views {
namespace {

// The object name is the handle by which the tests find this view. With showCredit left out, the
// credit line is expected whenever the answer is metered and no warning takes its place.
const QString statusView =
    QStringLiteral("CallCreditStatus { objectName: \"status\"; width: parent.width; session: cloudSession }");
// The same view with the credit line switched off; a stop must still come through as a warning.
const QString hiddenCreditView = QStringLiteral("CallCreditStatus { objectName: \"status\"; width: "
                                                "parent.width; session: cloudSession; showCredit: false }");

// One answer and what the view makes of it. The text is compared for "credit" and "warning" rows
// and the border for "credit" rows alone, so the empty border of a warning row is not a claim
// about its colour.
struct StatusCase {
    const char* name;
    const char* answer;
    bool showCredit;
    // "none", "warning" or "credit".
    const char* shows;
    const char* text;
    const char* border;
};

// Minutes are rounded down: 75 seconds read as 1 min and 599 as 9 min, while 30 seconds read as
// "under 1 min" so that they are not taken for nothing left. The border is amber below ten
// minutes, red at zero and unset from 600 seconds on, which the 599 and 600 rows pin from both
// sides.
TEST_F(CreditViewTest, StatusShowsWhatTheAnswerSays) {
    readyAs(QStringLiteral("acct_owner"));
    const StatusCase cases[] = {
        {"fewMinutes", R"({"metered": true, "line": true, "seconds": 75})", true, "credit",
         "Call credit: 1 min left", "#F2A93B"},
        {"underAMinute", R"({"metered": true, "line": true, "seconds": 30})", true, "credit",
         "Call credit: under 1 min left", "#F2A93B"},
        {"none", R"({"metered": true, "line": true, "seconds": 0})", true, "credit",
         "Call credit: 0 min left", "#E5484D"},
        {"tenMinutes", R"({"metered": true, "line": true, "seconds": 600})", true, "credit",
         "Call credit: 10 min left", ""},
        {"justUnder", R"({"metered": true, "line": true, "seconds": 599})", true, "credit",
         "Call credit: 9 min left", "#F2A93B"},
        {"allowanceStop", R"({"metered": true, "line": true, "seconds": 900, "stopped": "ai_cap_reached"})",
         true, "warning",
         "Your phone line can\u2019t answer calls \u2014 your monthly AI allowance is used up", ""},
        // Without an answering line a stop tells nothing: the minutes still do.
        {"stopWithoutLine",
         R"({"metered": true, "line": false, "seconds": 900, "stopped": "ai_cap_reached"})", true, "credit",
         "Call credit: 15 min left", ""},
        {"stopWithoutCreditLine", R"({"metered": true, "line": true, "stopped": "credit"})", false, "warning",
         "Your phone line can\u2019t answer calls \u2014 you\u2019ve run out of call credit", ""},
        {"creditLineOff", R"({"metered": true, "line": true, "seconds": 75})", false, "none", "", ""},
        {"notMetered", R"({"metered": false, "line": true, "seconds": 75})", true, "none", "", ""},
    };
    // The answer goes in before the view is shown, so each pass starts from its own row and not
    // from the one before it.
    for (const StatusCase& c : cases) {
        SCOPED_TRACE(c.name);
        answerCredit(Json::parse(c.answer));
        show(c.showCredit ? statusView : hiddenCreditView, true);
        const QString shows = QString::fromLatin1(c.shows);
        // The whole status item has to hide for "none", not just its two children, or an empty
        // strip would stay in the layout.
        EXPECT_EQ(harness->property(QStringLiteral("status"), "visible").toBool(), shows != u"none");
        EXPECT_EQ(shown(QStringLiteral("call-credit-warning")), shows == u"warning");
        EXPECT_EQ(shown(QStringLiteral("call-credit-line")), shows == u"credit");
        if (shows == u"credit") {
            EXPECT_EQ(textOf(QStringLiteral("call-credit-text")), QString::fromUtf8(c.text));
            // The colour is read from the view's model, where an empty string means that no
            // special border is asked for.
            auto* status = harness->find(QStringLiteral("status"))->property("model").value<QObject*>();
            EXPECT_EQ(status->property("borderColor").toString(), QString::fromLatin1(c.border));
        }
        // A warning keeps its words in the title item, apart from the credit line's text. The
        // expected words hold typographic quotes and a dash, hence fromUtf8 rather than
        // fromLatin1.
        if (shows == u"warning") {
            EXPECT_EQ(textOf(QStringLiteral("call-credit-title")), QString::fromUtf8(c.text));
        }
    }
}

// Follows the owner through both ways to the fix: the warning's button, then the credit line.
// After each one the page opened is checked first or alongside the newly read minutes.
TEST_F(CreditViewTest, OwnerFixesAStoppedLineAndTheCreditIsAskedAgain) {
    readyAs(QStringLiteral("acct_owner"));
    // Zero seconds together with a stop: the stop wins, so the fix button is expected and not a
    // line with 0 min left.
    answerCredit(Json{{"metered", true}, {"line", true}, {"seconds", 0}, {"stopped", "minutes_exhausted"}});
    show(statusView, true);
    ASSERT_TRUE(shown(QStringLiteral("call-line-fix")));
    EXPECT_EQ(harness->property(QStringLiteral("call-line-fix"), "label").toString(),
              QStringLiteral("Add credit"));
    // Just the beginning is compared; the rest of the sentence is left open here.
    EXPECT_TRUE(textOf(QStringLiteral("call-credit-body"))
                    .startsWith(QStringLiteral(
                        "Callers hear a short message asking them to try again later. Add credit")));

    // The fix worked: the next answer has credit again, and the warning gives way to the credit line.
    answerCredit(Json{{"metered", true}, {"line", true}, {"seconds", 3000}});
    // The spy is connected before the click, so that the wait below can see the change which the
    // new read brings.
    QSignalSpy reread(&callCredits(), &platform::Notifier::changed);
    harness->click(QStringLiteral("call-line-fix"));
    ASSERT_TRUE(reread.wait(10'000));
    harness->grab();
    // Comparing the whole list proves that one press opened one page. The 3000 seconds of the new
    // answer give the 50 minutes below.
    EXPECT_EQ(opened, std::vector<QString>{QStringLiteral("billing: minute_seconds")});
    EXPECT_FALSE(shown(QStringLiteral("call-credit-warning")));
    EXPECT_EQ(textOf(QStringLiteral("call-credit-text")), QStringLiteral("Call credit: 50 min left"));

    // The credit line itself leads to the same fix, and the credit is read again after it.
    answerCredit(Json{{"metered", true}, {"line", true}, {"seconds", 1200}});
    harness->click(QStringLiteral("call-credit-line"));
    // Waits for the second opening before the new read, the order in which the press works: first
    // the billing page, then the credit. The 1200 seconds then read as 20 min.
    EXPECT_TRUE(QTest::qWaitFor([this] { return opened.size() == 2; }, 10'000));
    EXPECT_EQ(opened.back(), QStringLiteral("billing: minute_seconds"));
    ASSERT_TRUE(reread.wait(10'000));
    EXPECT_EQ(textOf(QStringLiteral("call-credit-text")), QStringLiteral("Call credit: 20 min left"));
}

// The button field says whether the warning offers something to press. The body is the end of the
// warning's text and the whole text of the separate fix button.
struct NoBillingCase {
    const char* stopped;
    bool button;
    const char* body;
};

// For this account the two plain stops name the owner as the one who can help and give no button.
// The demo stop has a button, since it leads to support and needs no billing page.
TEST_F(CreditViewTest, WithoutBillingOnlyTheDemoOffersAFix) {
    readyAs(QStringLiteral("acct_section"));
    const NoBillingCase cases[] = {
        {"credit", false, "Ask the owner to add call credit."},
        {"quota_exceeded", false, "Ask the owner to raise the AI limit."},
        {"demo_ai_cap", true, "Ask Brenvik to hand this business over to you so calls are answered again."},
    };
    for (const NoBillingCase& c : cases) {
        SCOPED_TRACE(c.stopped);
        answerCredit(Json{{"metered", true}, {"line", true}, {"stopped", c.stopped}});
        // Two views of the same stop share the session: the warning with its own button, and a
        // lone fix button that carries its sentence. Both must agree on the advice.
        show(statusView +
                 QStringLiteral("\nCallLineFixButton { objectName: \"fixWithText\"; session: cloudSession; "
                                "withText: true }"),
             true);
        EXPECT_TRUE(shown(QStringLiteral("call-credit-warning")));
        EXPECT_EQ(shown(QStringLiteral("call-line-fix")), c.button);
        // The warning puts a general sentence about the callers before the advice, so the end is
        // compared here, while the lone button's text below must match in full.
        EXPECT_TRUE(textOf(QStringLiteral("call-credit-body")).endsWith(QString::fromUtf8(c.body)));
        // With its sentence the button's view shows the body even when there is nothing to press.
        EXPECT_TRUE(shown(QStringLiteral("fixWithText")));
        QObject* withText = harness->find(QStringLiteral("fixWithText"))->property("model").value<QObject*>();
        EXPECT_EQ(withText->property("text").toString(), QString::fromUtf8(c.body));
    }
    // Presses the button left on screen by the last pass, so the demo row has to stay last in the
    // table: after a row without a button there would be nothing to press.
    harness->click(QStringLiteral("call-line-fix"));
    EXPECT_TRUE(QTest::qWaitFor([this] { return !opened.empty(); }, 10'000));
    // The press leads to support with a ready subject, and the list shows that no billing page was
    // opened on the way.
    EXPECT_EQ(opened, std::vector<QString>{QStringLiteral("support: Phone line: demo AI allowance used up")});

    // Nor can the credit line be tapped.
    answerCredit(Json{{"metered", true}, {"line", true}, {"seconds", 75}});
    show(statusView, true);
    // A read the earlier views started may land first: the line shows once this answer is read.
    ASSERT_TRUE(QTest::qWaitFor(
        [this] {
            harness->grab();
            return shown(QStringLiteral("call-credit-line"));
        },
        10'000));
    // The line is visible but disabled, and a click on it must leave the list at the one support
    // entry from above.
    EXPECT_FALSE(harness->property(QStringLiteral("call-credit-line"), "enabled").toBool());
    harness->click(QStringLiteral("call-credit-line"));
    EXPECT_EQ(opened.size(), 1u);
}

// Once a read fails, the earlier answer is dropped rather than kept: a warning about a stop that
// may be over would mislead more than an empty place.
TEST_F(CreditViewTest, FailedRefreshLeavesNoStaleWarning) {
    readyAs(QStringLiteral("acct_owner"));
    answerCredit(Json{{"metered", true}, {"line", true}, {"stopped", "credit"}});
    show(statusView, true);
    ASSERT_TRUE(shown(QStringLiteral("call-credit-warning")));
    // Faults are cleared first, so that the 503 is what the next credit read meets.
    cloud->clearFaults();
    cloud->fault(
        answerWith(creditPath(), 503, Json{{"error", {{"code", "unavailable"}, {"message", "Down."}}}}));
    QSignalSpy dropped(&callCredits(), &platform::Notifier::changed);
    // The task is run with no exception expected, unlike loadMe in the banner test: a failed
    // credit read must end quietly, as a throw here would fail the test.
    runTask(loadCallCredit(*session));
    harness->grab();
    // Nothing is stored for the workspace any more, and from that follow the hidden warning and
    // the hidden status item.
    EXPECT_FALSE(callCredits().of(session->workspaceId()));
    EXPECT_FALSE(shown(QStringLiteral("call-credit-warning")));
    EXPECT_FALSE(harness->property(QStringLiteral("status"), "visible").toBool());
}

// The banner wraps a page. The outer height is fixed at 160, so whatever the banner takes must
// come off the height of the inner rectangle, which the tests measure.
const QString bannerView = QStringLiteral(
    "BalanceBanner { objectName: \"wrap\"; width: parent.width; height: 160; session: cloudSession\n"
    "  Rectangle { objectName: \"page\"; color: \"steelblue\" } }");

// Takes the flag through its whole round: raised by a failed request, lowered by "Add balance"
// once billing was opened, then raised by hand and lowered by "Hide".
TEST_F(CreditViewTest, BannerFollowsTheWalletFlag) {
    readyAs(QStringLiteral("acct_owner"));
    show(bannerView, false);
    EXPECT_FALSE(shown(QStringLiteral("balance-banner")));
    // Measured while the flag is down, as the height that the page must lose and then get back
    // exactly.
    const qreal fullPage = harness->find(QStringLiteral("page"))->height();

    // A wallet error on any request raises the flag.
    cloud->fault(answerWith(QStringLiteral("/api/me"), 402,
                            Json{{"error", {{"code", "wallet_exhausted"}, {"message", "Top up."}}}}));
    // The error still reaches the caller; raising the flag comes on top of the throw and does not
    // replace it.
    EXPECT_THROW(runTask(session->loadMe()), ApiException);
    harness->grab();
    ASSERT_TRUE(session->walletBlocked());
    EXPECT_TRUE(shown(QStringLiteral("balance-banner")));
    EXPECT_EQ(textOf(QStringLiteral("balance-text")),
              QStringLiteral("Your business balance has run out. Add balance to keep using it."));
    EXPECT_LT(harness->find(QStringLiteral("page"))->height(), fullPage);

    harness->click(QStringLiteral("balance-add"));
    // The flag goes down some time after the click, so it is waited for; the page opened and the
    // layout are checked after that.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !session->walletBlocked(); }, 10'000));
    EXPECT_EQ(opened, std::vector<QString>{QStringLiteral("billing: tokens")});
    harness->grab();
    EXPECT_FALSE(shown(QStringLiteral("balance-banner")));
    EXPECT_EQ(harness->find(QStringLiteral("page"))->height(), fullPage);

    // Without a navigator "Add balance" does nothing; "Hide" still lowers the flag.
    creditNavigator().openPlanAndBilling = nullptr;
    session->setWalletBlocked(true);
    harness->click(QStringLiteral("balance-add"));
    EXPECT_TRUE(session->walletBlocked());
    harness->click(QStringLiteral("balance-hide"));
    EXPECT_FALSE(session->walletBlocked());
    EXPECT_FALSE(shown(QStringLiteral("balance-banner")));
}

// This account is told to ask the owner and gets no "Add balance", but "Hide" still works for it.
TEST_F(CreditViewTest, MembersSeeTheBannerWithoutAddBalance) {
    readyAs(QStringLiteral("acct_section"));
    show(bannerView, false);
    session->setWalletBlocked(true);
    harness->grab();
    EXPECT_TRUE(shown(QStringLiteral("balance-banner")));
    EXPECT_FALSE(shown(QStringLiteral("balance-add")));
    EXPECT_EQ(textOf(QStringLiteral("balance-text")),
              QStringLiteral("Your business balance has run out. Ask the owner to add balance."));
    harness->click(QStringLiteral("balance-hide"));
    EXPECT_FALSE(shown(QStringLiteral("balance-banner")));

    // Hidden until the next wallet error.
    cloud->fault(answerWith(QStringLiteral("/api/me"), 403,
                            Json{{"error", {{"code", "ai_cap_reached"}, {"message", "Limit."}}}}));
    // Another status and code than in the owner's test, 403 with ai_cap_reached in place of 402,
    // must bring the hidden banner back just the same.
    EXPECT_THROW(runTask(session->loadMe()), ApiException);
    harness->grab();
    EXPECT_TRUE(shown(QStringLiteral("balance-banner")));
}

struct PictureCase {
    const char* name;
    Look look;
    const char* wording;
};

// Saves twelve pictures: three looks, two answers and two widths.
TEST_F(CreditViewTest, Pictures) {
    readyAs(QStringLiteral("acct_owner"));
    const PictureCase looks[] = {
        {"light", Look{false, false}, "en"},
        {"dark", Look{true, false}, "en"},
        {"persian-rtl", Look{false, true}, "faDigits"},
    };
    // The marker %1 stands in the text twice, and a single arg() call fills both places, so the
    // two views get the same wording.
    const QString views = QStringLiteral(
        "CallCreditStatus { width: parent.width; session: cloudSession; wording: \"%1\" }\n"
        "BalanceBanner { width: parent.width; height: 90; session: cloudSession; wording: \"%1\"\n"
        "  Rectangle { color: \"transparent\" } }");
    // Raised once and not lowered in the loops, so the banner is there in each picture.
    session->setWalletBlocked(true);
    for (const PictureCase& c : looks) {
        for (const char* answer : {R"({"metered": true, "line": true, "seconds": 0, "stopped": "credit"})",
                                   R"({"metered": true, "line": true, "seconds": 75})"}) {
            answerCredit(Json::parse(answer));
            // Taken from the answer itself, so the picture's name follows its content, as in
            // credit-stopped-720-light.
            const bool stopped = Json::parse(answer).contains("stopped");
            for (int width : {720, 420}) {
                show(views.arg(QString::fromLatin1(c.wording)), true, {width, 380}, c.look);
                savePicture(QStringLiteral("credit-%1-%2-%3")
                                .arg(stopped ? QStringLiteral("stopped") : QStringLiteral("line"))
                                .arg(width)
                                .arg(QString::fromLatin1(c.name)));
            }
        }
    }
    // The Persian-digit wording reached the view.
    EXPECT_TRUE(textOf(QStringLiteral("call-credit-text")).contains(QStringLiteral("\u06F1")));
}

} // namespace
} // namespace brenvik::credit_views
