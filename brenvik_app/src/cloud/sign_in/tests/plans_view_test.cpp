/*
 * Mounts the plans screen and the connecting screen offscreen and checks them through their named
 * items: texts, visibility, tab order, clicks and saved pictures. Items are found by keys, some
 * built from a plan's code such as "plan-choose-starter", so a key renamed in a screen has to be
 * renamed here as well. Tests that mount a screen sign in first, because it reads the session;
 * faults for the catalogue come before the mount and faults for the checkout before the click. The
 * connecting tests reuse the plans fixture for its session but never move it to the plans stage.
 */
#include "brenvik_app/src/cloud/sign_in/connecting_screen.h"
#include "brenvik_app/src/cloud/sign_in/tests/plans_fixture.h"

#include "harlune_ui/testing/window_driver.h"

#include <QFileInfo>
#include <QQuickItem>

#include <gtest/gtest.h>

namespace brenvik::plans_testing {
namespace {

using harlune::ui::testing::findItem;

// The text of the item named `name` inside the card of `code`.
QString inCard(onboarding_testing::ViewHarness& view, const QString& code, const QString& name,
               const char* property = "text") {
    // Looks up the card first and the item inside it second, because names such as "plan-name"
    // repeat in each card. A missing card or item is recorded as a failure and gives an empty
    // string, so the test goes on with its other checks. Items that keep their words in "label"
    // need that property passed.
    QQuickItem* card = view.find(QStringLiteral("plan-") + code);
    QQuickItem* item = card ? findItem(card, name) : nullptr;
    EXPECT_NE(item, nullptr) << code.toStdString() << "/" << name.toStdString();
    return item ? item->property(property).toString() : QString();
}

// Reads the finished screen without touching it. The starter card stands for a plan that can be
// bought, the growth card for the one the workspace has.
TEST_F(PlansTest, TheScreenShowsOneCardPerPlanByKeyWithItsLabelsAndTabOrder) {
    atPlans(ownerAccount, bakery);
    PlansScreenState* plans = shown();
    // A failed mount gives null; going on would make every lookup below fail as well and hide the
    // cause.
    ASSERT_NE(plans, nullptr);
    EXPECT_EQ(view.property(QStringLiteral("plans-title"), "text"), QStringLiteral("Choose your package"));
    EXPECT_EQ(view.property(QStringLiteral("plans-tagline"), "text"),
              QStringLiteral("Let AI do it for you."));
    EXPECT_FALSE(view.property(QStringLiteral("plans-loading"), "visible").toBool());
    EXPECT_FALSE(view.property(QStringLiteral("plans-error"), "visible").toBool());
    EXPECT_EQ(inCard(view, QStringLiteral("starter"), QStringLiteral("plan-name")),
              QStringLiteral("Starter"));
    EXPECT_EQ(inCard(view, QStringLiteral("starter"), QStringLiteral("plan-price")),
              QStringLiteral("£15 / month"));
    EXPECT_EQ(view.property(QStringLiteral("plan-choose-starter"), "label"),
              QStringLiteral("Choose Starter"));
    EXPECT_EQ(view.property(QStringLiteral("plan-choose-starter"), "kind"), QStringLiteral("amber"));
    // Only the workspace's plan carries the badge.
    EXPECT_TRUE(
        findItem(view.find(QStringLiteral("plan-growth")), QStringLiteral("plan-badge"))->isVisible());
    EXPECT_EQ(inCard(view, QStringLiteral("growth"), QStringLiteral("plan-badge"), "label"),
              QStringLiteral("Current"));
    const QQuickItem* starterBadge =
        findItem(view.find(QStringLiteral("plan-starter")), QStringLiteral("plan-badge"));
    // A card that is not current may leave the badge out or keep it hidden; both count as not
    // shown.
    EXPECT_TRUE(starterBadge == nullptr || !starterBadge->isVisible());
    // Three steps of the keyboard reach the three buttons in the catalogue's order, so nothing
    // else on the cards takes a stop between them. The current plan's button is among them.
    EXPECT_EQ(tabOrder(3),
              (QStringList{QStringLiteral("plan-choose-starter"), QStringLiteral("plan-choose-growth"),
                           QStringLiteral("plan-choose-growth_year")}));
}

TEST_F(PlansTest, PressingAPaidPlansButtonVisitsTheCheckoutAndDisablesEveryCardMeanwhile) {
    atPlans(ownerAccount, bakery);
    PlansScreenState* plans = shown();
    ASSERT_NE(plans, nullptr);
    // Without the delay the choice could be over before the blocked buttons are looked at.
    cloud->fault(holdAnswers(QStringLiteral("/api/t/biz_bakery/billing/checkout"),
                             std::chrono::milliseconds(300), "POST"));
    view.click(QStringLiteral("plan-choose-starter"));
    // First waits for the choice to begin, since a wait for its end alone would already be
    // satisfied before the click took effect.
    ASSERT_TRUE(waitOn(*plans, [&] { return plans->choosing().has_value(); }));
    view.grab();
    EXPECT_EQ(view.property(QStringLiteral("plan-choose-starter"), "label"), QStringLiteral("Opening…"));
    // Growth and growth_year were not pressed, yet they must be disabled too, so that no second
    // checkout can be started from the screen.
    for (const char* code : {"starter", "growth", "growth_year"})
        EXPECT_FALSE(view.property(QStringLiteral("plan-choose-") + QLatin1String(code), "enabled").toBool())
            << code;
    ASSERT_TRUE(waitOn(*plans, [&] { return !plans->choosing(); }));
    ASSERT_EQ(browser.visits().size(), 1);
    EXPECT_EQ(session->stage(), CloudStage::ready);
}

// The counterpart in the view to the state's load failure: the same message has to reach the error
// item, and the grid has to make way for it.
TEST_F(PlansTest, AFailedCatalogueShowsItsTextInRedInPlaceOfTheCards) {
    atPlans(ownerAccount, bakery);
    cloud->fault(answerWith(QStringLiteral("/api/billing/plans"), 503,
                            Json{{"error", Json{{"code", "busy"}, {"message", "Plans are resting."}}}}));
    // Returns once loading has ended, which a failed answer does as well, so the error can be read
    // straight away.
    ASSERT_NE(shown(), nullptr);
    EXPECT_TRUE(view.property(QStringLiteral("plans-error"), "visible").toBool());
    EXPECT_EQ(view.property(QStringLiteral("plans-error"), "text"), QStringLiteral("Plans are resting."));
    EXPECT_FALSE(view.property(QStringLiteral("plans-grid"), "visible").toBool());
    savePng(QStringLiteral("plans-failed"));
}

// Renders the screen once for each look and language. The session is set up a single time and
// serves all the shots.
TEST_F(PlansTest, PicturesOfThePlansScreen) {
    atPlans(ownerAccount, bakery);
    for (const sign_in_pictures::Shot& shot : sign_in_pictures::lightDarkPersian()) {
        // Takes down the screen of the previous shot first, so that the keys looked up below
        // belong to the new one.
        delete view.root();
        PlansScreenState* plans = shown(shot.look, QString::fromLatin1(shot.locale));
        // Leaves the whole test and not just this turn of the loop; the shot's name in the message
        // tells which one failed.
        ASSERT_NE(plans, nullptr) << shot.name;
        if (QString::fromLatin1(shot.locale) == u"fa") {
            EXPECT_EQ(view.property(QStringLiteral("plans-title"), "text"),
                      QStringLiteral("بستهٔ خود را انتخاب کنید"));
            // The plan's name comes from the catalogue and stays as it is, while the word around
            // it is translated.
            EXPECT_EQ(view.property(QStringLiteral("plan-choose-starter"), "label"),
                      QStringLiteral("انتخاب Starter"));
        }
        // Checks that the picture was written, not what it looks like; nothing compares it with an
        // earlier one.
        EXPECT_TRUE(QFileInfo::exists(savePng(QStringLiteral("plans-") + QLatin1String(shot.name))));
    }
}

// Takes the session, the browser and the view from the plans fixture and adds the mount of the
// connecting screen.
class ConnectingTest : public PlansTest {
protected:
    // The result can be null when the mount fails. There is no catalogue to wait for, so unlike
    // shown() this returns right after mounting.
    ConnectingScreenState* connectingShown(Look look = {}, const QString& locale = QStringLiteral("en")) {
        return mount<ConnectingScreenState>(QStringLiteral("ConnectingScreen"), look, locale);
    }
};

// The stored tenant makes the bakery the open workspace, and the heading takes its name from
// there.
TEST_F(ConnectingTest, TheConnectingScreenNamesTheBusinessAndSignsOut) {
    signedInAs(ownerAccount,
               [&] { runTask(prefs.server().setString(QStringLiteral("brenvik.tenant"), bakery)); });
    ConnectingScreenState* connecting = connectingShown();
    ASSERT_NE(connecting, nullptr);
    EXPECT_EQ(view.property(QStringLiteral("connecting-heading"), "text"),
              QStringLiteral("Opening Olivia's Bakery…"));
    EXPECT_EQ(view.property(QStringLiteral("connecting-status"), "text"), QStringLiteral("Connecting…"));
    EXPECT_EQ(view.property(QStringLiteral("connecting-sign-out"), "label"), QStringLiteral("Sign out"));
    // The remote engine model above the page tells how its link stands.
    connecting->setModelObject(session->model());
    // The next check reads through the model, so a missing one has to end the test here.
    ASSERT_NE(session->model(), nullptr);
    // With a model set, the screen repeats the model's own status in place of its default
    // "Connecting…".
    EXPECT_EQ(connecting->status(), session->model()->status());
    EXPECT_TRUE(tabOrder(1).contains(QStringLiteral("connecting-sign-out")));
    view.click(QStringLiteral("connecting-sign-out"));
    // The click merely starts the sign-out, which ends later, so the stage has to be waited for.
    EXPECT_TRUE(waitFor([&] { return session->stage() == CloudStage::signedOut; }));
}

TEST_F(ConnectingTest, ASilentEngineShowsWhyInPlaceOfTheRingAndTriesAgain) {
    signedInAs(ownerAccount,
               [&] { runTask(prefs.server().setString(QStringLiteral("brenvik.tenant"), bakery)); });
    // Set before the screen gets its model, so that the first status it reads is already the
    // silent one.
    app.engineSilent = true;
    ConnectingScreenState* connecting = connectingShown();
    ASSERT_NE(connecting, nullptr);
    connecting->setModelObject(session->model());
    view.grab();
    EXPECT_EQ(view.property(QStringLiteral("connecting-status"), "text"),
              QStringLiteral("Your business isn’t answering. Try again in a moment."));
    EXPECT_FALSE(view.property(QStringLiteral("connecting-progress"), "visible").toBool());
    // Asserted because the button is clicked below, and a hidden one would make the count of
    // attempts meaningless.
    ASSERT_TRUE(view.property(QStringLiteral("connecting-try-again"), "visible").toBool());
    EXPECT_EQ(view.property(QStringLiteral("connecting-try-again"), "label"), QStringLiteral("Try again"));
    view.click(QStringLiteral("connecting-try-again"));
    // One click gives exactly one new attempt.
    EXPECT_EQ(app.connectsAgain, 1);
    savePng(QStringLiteral("connecting-silent"));

    // A second state without a view or a session checks the Persian words; setSilent puts it
    // directly into the condition that the engine caused above.
    ConnectingScreenState persian;
    persian.setLocale(QStringLiteral("fa"));
    persian.setSilent(true);
    EXPECT_EQ(persian.status(),
              QStringLiteral("کسب\u200Cوکار شما پاسخ نمی\u200Cدهد. کمی بعد دوباره امتحان کنید."));
    EXPECT_EQ(persian.tryAgainLabel(), QStringLiteral("دوباره امتحان کنید"));
}

// Uses a bare state with no session, so there is no business to name and the heading falls back to
// "your workspace". The locale is changed on the same object, which shows that the texts follow it
// after construction.
TEST_F(ConnectingTest, WithoutAWorkspaceNameItOpensYourWorkspaceInEitherWording) {
    ConnectingScreenState screen;
    EXPECT_EQ(screen.heading(), QStringLiteral("Opening your workspace…"));
    screen.setLocale(QStringLiteral("fa"));
    EXPECT_EQ(screen.heading(), QStringLiteral("در حال باز کردن فضای کاری شما…"));
    EXPECT_EQ(screen.status(), QStringLiteral("در حال اتصال…"));
    EXPECT_EQ(screen.signOutLabel(), QStringLiteral("خروج از حساب"));
}

TEST_F(ConnectingTest, PicturesOfTheConnectingScreen) {
    signedInAs(ownerAccount,
               [&] { runTask(prefs.server().setString(QStringLiteral("brenvik.tenant"), bakery)); });
    for (const sign_in_pictures::Shot& shot : sign_in_pictures::lightDarkPersian()) {
        delete view.root();
        ASSERT_NE(connectingShown(shot.look, QString::fromLatin1(shot.locale)), nullptr) << shot.name;
        if (QString::fromLatin1(shot.locale) == u"fa") {
            // The business's name is data and stays untranslated inside the Persian sentence.
            EXPECT_EQ(view.property(QStringLiteral("connecting-heading"), "text"),
                      QStringLiteral("در حال باز کردن Olivia's Bakery…"));
        }
        EXPECT_TRUE(QFileInfo::exists(savePng(QStringLiteral("connecting-") + QLatin1String(shot.name))));
    }
}

} // namespace
} // namespace brenvik::plans_testing
