// The partner onboarding screen's view over a real cloud session on the stand-in: the placeholder, the failed
// first read with "Try again", clicking through the steps by their keys with the focus kept on the pressed
// button, a fresh body for each step, sending for verification, and pictures in light, dark and Persian
// right to left.

#include "brenvik_app/src/cloud/business/partner/partner_onboarding_state.h"

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/business/partner/partner_api.h"
#include "brenvik_app/src/cloud/business/partner/partner_step_body.h"
#include "brenvik_app/src/cloud/tests/session_fixture.h"

#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/testing/view_tasks.h"
#include "harlune_ui/testing/window_driver.h"
#include "harlune_ui/theme/hl_theme.h"
#include "platform/testing/checkout_paths.h"

#include <QDir>
#include <QPointer>
#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace brenvik {
namespace {
namespace onboarding_view_cases {

using harlune::ui::testing::Look;
using harlune::ui::testing::ViewHarness;
using platform::testing::runTask;
using session_testing::SessionTest;

// The tenant id is repeated inside the path below and in the ownership path of the company test,
// so a change here has to be made in those literals too.
const QString kViewTenant = QStringLiteral("biz_bakery");
const QString kViewPartnerPath = QStringLiteral("/api/t/biz_bakery/partner");

class PartnerOnboardingViewTest : public SessionTest {
protected:
    // Signing in comes after the base set-up, so each test starts with a session already in the
    // bakery workspace and `show` can hand it straight to the view.
    void SetUp() override {
        SessionTest::SetUp();
        signInToWorkspace(QStringLiteral("acct_owner"), kViewTenant);
    }
    // The view was given a bare pointer to the session, so it has to be destroyed before the base
    // class takes the session down.
    void TearDown() override {
        harness.reset();
        SessionTest::TearDown();
    }

    // The screen over the session, with a payments view as the business settings give it; `settle` waits
    // for the first read.
    bool show(const QString& wording, Look look = {}, bool settle = true) {
        // The new harness is built before the assignment destroys the old one. A second `show` in
        // one test is therefore allowed, but item pointers taken from the earlier view are dead
        // from here on.
        harness = std::make_unique<ViewHarness>(
            QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral("Brenvik.Business")});
        // Both values are filled in by a single `arg` call, so a placeholder inside the first
        // value would not be replaced by the second. The footer's button does nothing when
        // pressed; the tests only look at whether the screen shows it.
        const QString body =
            QStringLiteral(
                "PartnerOnboardingScreen { objectName: \"screen\"; width: 720; session: theSession;"
                " tenant: \"%1\"; wording: \"%2\"\n"
                "  footer: Component { Btn { objectName: \"partner-payments\"; kind: \"primary\";"
                " label: \"Open card payments\"; press: () => {} } } }")
                .arg(kViewTenant, wording);
        if (!harness->load(body, {760, 1400}, look,
                           {{QStringLiteral("theSession"), QVariant::fromValue<QObject*>(session.get())}})) {
            ADD_FAILURE() << harness->errors().toStdString();
            return false;
        }
        // The state is read from the view just loaded, so it changes with each `show`. A property
        // that is missing or of another type converts to null, which the next check turns into a
        // failed `show`.
        screen =
            harness->find(QStringLiteral("screen"))->property("screenState").value<PartnerOnboardingState*>();
        if (!screen)
            return false;
        // Either outcome of the first read ends the wait, so a true result does not mean that the
        // record was loaded. Without `settle` the method returns while the read may still be
        // running, which is how the placeholder can be seen.
        if (settle && !waitOn(*screen, [&] { return screen->loaded() || screen->retryShown(); }))
            return false;
        // The picture is dropped; the grab is made for its effect on the window, after the state
        // has settled and before the test looks items up.
        harness->grab();
        return true;
    }
    // Null when the item is not shown, so the result serves both as a yes or no and as the item
    // itself.
    QQuickItem* shown(const QString& name) { return harlune::ui::testing::shown(*harness, name); }
    QString textOf(const QString& name) { return harness->property(name, "text").toString(); }
    QString labelOf(const QString& name) { return harness->property(name, "label").toString(); }
    // A true result says that the press was made and that the screen is idle again, not that the
    // step changed; callers check the step or the state themselves. The grab follows even when the
    // wait ran out.
    bool pressAndSettle(const QString& name) {
        if (!harlune::ui::testing::press(*harness, name))
            return false;
        const bool settled = waitOn(*screen, [&] { return !screen->busy(); });
        harness->grab();
        return settled;
    }
    // The directory is made first because saving an image does not create missing folders. A
    // failed save fails the test but lets it go on, and a picture of the same name is overwritten.
    void savePicture(const QString& name) {
        QDir().mkpath(platform::testing::buildPath(QStringLiteral(BUSINESS_PNG_DIR)));
        EXPECT_TRUE(harness->grab().save(platform::testing::buildPath(QStringLiteral(BUSINESS_PNG_DIR)) +
                                         u'/' + name + QStringLiteral(".png")));
    }
    // The steps recorded as reached (the requests that carry the step alone).
    std::vector<std::string> reachedSteps() {
        std::vector<std::string> steps;
        // Requests are taken in the order they were recorded, so the returned list also shows the
        // order of the moves.
        for (const Json& request : recorded("PUT", kViewPartnerPath)) {
            const Json& body = request.at("body");
            // A body of {"step": "branches"} counts here; one with the step and a legal name has
            // two keys and belongs to `savedSteps` instead.
            if (body.size() == 1 && body.contains("step"))
                steps.push_back(body.value("step", std::string()));
        }
        return steps;
    }
    // The steps whose body stored its inputs on leaving.
    std::vector<std::string> savedSteps() {
        std::vector<std::string> steps;
        for (const Json& request : recorded("PUT", kViewPartnerPath)) {
            const Json& body = request.at("body");
            // A body with several keys but no step adds an empty string, so it shows up as a
            // difference in the comparison instead of vanishing.
            if (body.size() > 1)
                steps.push_back(body.value("step", std::string()));
        }
        return steps;
    }

    // Null until `show` has run.
    std::unique_ptr<ViewHarness> harness;
    // Not owned, and valid only as long as the view it was read from; `show` sets it again.
    PartnerOnboardingState* screen = nullptr;
};

TEST_F(PartnerOnboardingViewTest, ClickingThroughTheStepsKeepsTheFocusOnThePressedButton) {
    // The wait is skipped so that the placeholder can be checked before the first answer has been
    // taken in.
    ASSERT_TRUE(show(QStringLiteral("en"), {}, false));
    EXPECT_TRUE(shown(QStringLiteral("partner-loading")));
    EXPECT_FALSE(shown(QStringLiteral("partner-status")));
    ASSERT_TRUE(waitOn(*screen, [&] { return screen->loaded(); }));
    harness->grab();
    EXPECT_FALSE(shown(QStringLiteral("partner-loading")));
    EXPECT_TRUE(shown(QStringLiteral("partner-status")));
    EXPECT_FALSE(shown(QStringLiteral("partner-back")));
    EXPECT_EQ(labelOf(QStringLiteral("partner-next")), QStringLiteral("Save and continue"));
    EXPECT_EQ(textOf(QStringLiteral("partner-heading")), QStringLiteral("Step 1 of 5: Who sells"));
    // Compared with the theme's own title font instead of a fixed number, so a change of the
    // theme's scale does not break the test.
    EXPECT_DOUBLE_EQ(harness->property(QStringLiteral("partner-heading"), "font").value<QFont>().pointSizeF(),
                     harlune::ui::titleFont(18).pointSizeF());
    EXPECT_DOUBLE_EQ(harness->find(QStringLiteral("partner-progress"))->height(), 4.0);
    savePicture(QStringLiteral("partner-onboarding-step-identity-light"));

    // The steps after the first. The loop counts from 1 to match `stepIndex`, so the name is one
    // place back: step 1 is "branches", and its heading starts with "Step 2 of 5: ".
    const char* const later[] = {"branches", "allergens", "agreement", "payments"};
    for (int step = 1; step <= 4; ++step) {
        SCOPED_TRACE(later[step - 1]);
        ASSERT_TRUE(pressAndSettle(QStringLiteral("partner-next")));
        EXPECT_EQ(screen->stepIndex(), step);
        EXPECT_TRUE(textOf(QStringLiteral("partner-heading"))
                        .startsWith(QStringLiteral("Step %1 of 5: ").arg(step + 1)));
        EXPECT_TRUE(shown(QStringLiteral("partner-back")));
        // The pressed button has the focus back once the move is done; on the last step Back takes it.
        QQuickItem* focused =
            harness->find(step < 4 ? QStringLiteral("partner-next") : QStringLiteral("partner-back"));
        ASSERT_TRUE(focused);
        EXPECT_TRUE(focused->hasActiveFocus());
        savePicture(QStringLiteral("partner-onboarding-step-") + QLatin1String(later[step - 1]) +
                    QStringLiteral("-light"));
    }
    // The loop ends at index 4, the last step, where there is nothing further to go to and the
    // forward button is gone.
    EXPECT_FALSE(shown(QStringLiteral("partner-next")));
    EXPECT_TRUE(shown(QStringLiteral("partner-step-payments")));
    // The stand-in's agreement is not accepted yet: the note comes before the host's button.
    EXPECT_TRUE(shown(QStringLiteral("partner-payments-note")));
    EXPECT_TRUE(shown(QStringLiteral("partner-payments")));
    // One entry for each of the four presses. The identity step is missing because the screen
    // opened there and did not move to it.
    EXPECT_EQ(reachedSteps(), (std::vector<std::string>{"branches", "allergens", "agreement", "payments"}));
    // The identity and allergens bodies store their inputs when they are left.
    EXPECT_EQ(savedSteps(), (std::vector<std::string>{"identity", "allergens"}));
}

TEST_F(PartnerOnboardingViewTest, EachVisitOfAStepGetsAFreshBodyThatTheScreenAsks) {
    // The step is stored before the screen exists, so its first read opens it on payments without
    // clicking through the others.
    runTask(PartnerApi(session->api()).update(kViewTenant, Json{{"step", "payments"}}));
    ASSERT_TRUE(show(QStringLiteral("en")));
    // A guarded pointer becomes null when the item is destroyed; a plain one would dangle and
    // could not tell whether the old body is gone.
    QPointer<QQuickItem> first = shown(QStringLiteral("partner-step-payments"));
    ASSERT_TRUE(first);
    // The screen must hold the state of the body that is on display, since that is the one it
    // asks. Both sides are compared as plain objects because only identity matters.
    EXPECT_EQ(static_cast<QObject*>(screen->body()), first->property("viewState").value<QObject*>());
    ASSERT_TRUE(pressAndSettle(QStringLiteral("partner-back")));
    // The old body may be deleted only once events are handled, so the check runs the event loop
    // for up to five seconds instead of looking once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return first.isNull(); }, 5000)) << "the old body is gone";
    EXPECT_FALSE(shown(QStringLiteral("partner-step-payments")));
    ASSERT_TRUE(pressAndSettle(QStringLiteral("partner-next")));
    QQuickItem* again = shown(QStringLiteral("partner-step-payments"));
    ASSERT_TRUE(again);
    // A screen that still held the first visit's state would fail here, although the new body is
    // on display.
    EXPECT_EQ(static_cast<QObject*>(screen->body()), again->property("viewState").value<QObject*>());
}

TEST_F(PartnerOnboardingViewTest, TheOwnershipPanelIsMadeAfreshWhenTheCompanyChanges) {
    const QString ownershipPath = QStringLiteral("/api/t/biz_bakery/ownership");
    ASSERT_TRUE(show(QStringLiteral("en")));
    ASSERT_TRUE(harlune::ui::testing::waitShown(*harness, QStringLiteral("ownership-panel")));
    // The named item is a holder whose `item` is the panel it made. Following that inner item
    // shows whether the panel was replaced, which the holder's own identity would not.
    QPointer<QQuickItem> first =
        harness->find(QStringLiteral("partner-ownership"))->property("item").value<QQuickItem*>();
    ASSERT_TRUE(first);
    // One read for one panel; this count is the base for the count of two further down.
    EXPECT_EQ(countOf("GET", ownershipPath), 1);
    // A read that leaves the company as it was keeps the panel.
    runTask(screen->load());
    EXPECT_EQ(harness->find(QStringLiteral("partner-ownership"))->property("item").value<QQuickItem*>(),
              first.data());

    // The company is changed through the API and not through the screen, so the screen learns of
    // it only from the load that follows.
    runTask(PartnerApi(session->api()).useCompany(kViewTenant, QStringLiteral("12345678")));
    runTask(screen->load());
    EXPECT_TRUE(QTest::qWaitFor([&] { return first.isNull(); }, 5000)) << "the old panel is gone";
    // The second read belongs to the new panel. The reload that left the company alone must have
    // added none, or the count would pass two.
    EXPECT_TRUE(QTest::qWaitFor([&] { return countOf("GET", ownershipPath) == 2; }, 5000));
    EXPECT_TRUE(harness->find(QStringLiteral("partner-ownership"))->property("item").value<QQuickItem*>());
}

TEST_F(PartnerOnboardingViewTest, AFailedFirstReadShowsTheSentenceWithTryAgain) {
    platform::testing::CloudStandin::Fault refusal =
        SessionTest::answerWith(kViewPartnerPath, 500, Json{{"error", "boom"}});
    // The fault answers a single request, so the first read fails and the one started by "Try
    // again" gets through.
    refusal.count = 1;
    cloud->fault(refusal);
    // This succeeds although the read fails, because the retry state also ends the wait inside
    // `show`.
    ASSERT_TRUE(show(QStringLiteral("en")));
    ASSERT_TRUE(harlune::ui::testing::waitShown(*harness, QStringLiteral("partner-retry")));
    EXPECT_TRUE(shown(QStringLiteral("partner-load-error")));
    // Only the presence of a sentence is checked, so its wording can change without touching this
    // test.
    EXPECT_FALSE(textOf(QStringLiteral("partner-load-error")).isEmpty());
    EXPECT_FALSE(shown(QStringLiteral("partner-loading")));
    EXPECT_FALSE(shown(QStringLiteral("partner-status")));
    EXPECT_FALSE(shown(QStringLiteral("partner-next")));
    EXPECT_EQ(labelOf(QStringLiteral("partner-retry")), QStringLiteral("Try again"));
    savePicture(QStringLiteral("partner-onboarding-failed-light"));

    // What follows waits for the status card itself, so the press needs no separate wait for the
    // screen to become idle.
    ASSERT_TRUE(harlune::ui::testing::press(*harness, QStringLiteral("partner-retry")));
    ASSERT_TRUE(harlune::ui::testing::waitShown(*harness, QStringLiteral("partner-status")));
    EXPECT_FALSE(shown(QStringLiteral("partner-retry")));
    EXPECT_TRUE(shown(QStringLiteral("partner-next")));
}

TEST_F(PartnerOnboardingViewTest, TheCardSendsACompleteRecordForVerification) {
    RequestOptions options;
    options.body = Json{{"legalName", "OLIVIA'S BAKERY LTD"},
                        {"tradingAddress", "1 Market Street, Northampton"},
                        {"repName", "Olivia Owen"},
                        {"repAuthority", true}};
    // The details are written straight to the partner path before the screen is shown, so its
    // first read already finds nothing missing and the card can offer the sending.
    runTask(session->api().send(QByteArrayLiteral("PUT"), kViewPartnerPath, std::move(options)));
    ASSERT_TRUE(show(QStringLiteral("en")));
    EXPECT_FALSE(shown(QStringLiteral("partner-missing")));
    EXPECT_EQ(labelOf(QStringLiteral("partner-submit")), QStringLiteral("Send for verification"));
    // Stops the test here if the button is disabled, since the press and the checks after it would
    // then say nothing about sending.
    ASSERT_TRUE(harness->find(QStringLiteral("partner-submit"))->isEnabled());
    ASSERT_TRUE(pressAndSettle(QStringLiteral("partner-submit")));
    EXPECT_EQ(screen->answer().state(), QStringLiteral("submitted"));
    EXPECT_FALSE(shown(QStringLiteral("partner-submit")));
    EXPECT_EQ(harness->property(QStringLiteral("partner-state-pill"), "label").toString(),
              QStringLiteral("Brenvik is checking your details"));
    // Not editable any more: the forward button only moves.
    EXPECT_EQ(labelOf(QStringLiteral("partner-next")), QStringLiteral("Next"));
}

TEST_F(PartnerOnboardingViewTest, TheScreenInLightDarkAndPersianRightToLeft) {
    const struct {
        const char* name;
        const char* wording;
        Look look;
    } cases[] = {{"light", "en", {}}, {"dark", "en", {.dark = true}}, {"persian", "faDigits", {.rtl = true}}};
    for (const auto& one : cases) {
        SCOPED_TRACE(one.name);
        ASSERT_TRUE(show(QString::fromLatin1(one.wording), one.look));
        ASSERT_TRUE(screen->loaded());
        ASSERT_TRUE(harlune::ui::testing::waitShown(*harness, QStringLiteral("ownership-panel")));
        EXPECT_TRUE(shown(QStringLiteral("partner-status")));
        EXPECT_TRUE(shown(QStringLiteral("partner-missing")));
        // The record still has gaps, so the button is on display but cannot be pressed; the test
        // above covers the complete record.
        EXPECT_FALSE(harness->find(QStringLiteral("partner-submit"))->isEnabled());
        // Looks at the first letter of the wording alone: "faDigits" enters, "en" does not.
        if (*one.wording == 'f') {
            EXPECT_EQ(labelOf(QStringLiteral("partner-next")), QStringLiteral("ذخیره و ادامه"));
            // The two numbers are Persian digits, each wrapped in a left-to-right isolate and its
            // closing mark, so the surrounding right-to-left text cannot reorder them. The marks
            // are part of the expected text.
            EXPECT_EQ(textOf(QStringLiteral("partner-heading")),
                      QStringLiteral("مرحلهٔ \u2066۱\u2069 از \u2066۵\u2069: فروشنده کیست"));
            // Right to left: the forward button stands left of the back button's place.
            QQuickItem* next = harness->find(QStringLiteral("partner-next"));
            // The button's left edge in window coordinates; in the 760 wide window it has to lie
            // below 380.
            EXPECT_LT(next->mapToScene({0, 0}).x(), harness->window()->width() / 2);
        }
        savePicture(QStringLiteral("partner-onboarding-") + QLatin1String(one.name));
        cloud->clearRequests();
        runTask(screen->goTo(4));
        harness->grab();
        savePicture(QStringLiteral("partner-onboarding-payments-") + QLatin1String(one.name));
        // Goes back to the first step because the next round opens on the stored one, and the
        // Persian heading is expected to be step 1 of 5.
        runTask(screen->goTo(0));
    }
}

} // namespace onboarding_view_cases
} // namespace
} // namespace brenvik
