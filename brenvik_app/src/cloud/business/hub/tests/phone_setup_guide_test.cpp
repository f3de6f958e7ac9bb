/*
 * Walks through the three-step phone setup guide, both as a bare state object and as a shown view.
 * The bare object is used for step order, titles, texts and button flags, and the view for what a
 * press opens on the page host. The signed-in account decides which buttons appear, and opening
 * the staff page also depends on the step-up settings that the cloud answers with. Tests sign in
 * before they show the guide or set a prompt, because both work on the fixture's session.
 */
#include "brenvik_app/src/cloud/business/hub/phone_setup_guide.h"

#include "brenvik_app/src/cloud/business/hub/tests/calls_fixture.h"
#include "brenvik_app/src/cloud/session.h"

#include <gtest/gtest.h>

namespace brenvik::calls_testing {
namespace {

const QString kStepUpPath = QStringLiteral("/api/me/stepup");

// The coroutine takes what it needs as parameters, which are copied into its frame, so it does not
// depend on the lambda that starts it. The counter must outlive the call; here it is a member of
// the fixture.
QCoro::Task<bool> answerPrompt(int* asked, bool yes) {
    ++*asked;
    co_return yes;
}

class PhoneSetupGuideTest : public CallsTest {
protected:
    // Shows the view and returns the state object behind it, which lets a test press the buttons
    // and also call the guide directly. Callers check the result for null before they use it.
    PhoneSetupGuide* showGuide(bool buy, const QString& wording = QStringLiteral("en"), Look look = {}) {
        QQuickItem* view =
            showView(QStringLiteral("PhoneSetupGuide"),
                     QStringLiteral("hubPage: host; buy: %1").arg(QLatin1String(buy ? "true" : "false")),
                     wording, look, {720, 760});
        EXPECT_TRUE(view);
        return stateOf<PhoneSetupGuide>();
    }

    // The step-up confirmation answers `yes`, counting how often it was asked.
    void promptAnswers(bool yes) {
        // The prompt is set on the current session, so enterAs must have run before this is
        // called.
        session->stepUpPrompt = [this, yes](StepUpChallenge) { return answerPrompt(&prompts, yes); };
    }
    void stepUpSettings(int status, const Json& body) { cloud->fault(answerWith(kStepUpPath, status, body)); }

    // Counts over the whole test, so a test that runs several cases sets it back to zero for each.
    int prompts = 0;
};

TEST_F(PhoneSetupGuideTest, TheThreeStepsForTheOwner) {
    enterAs(QStringLiteral("acct_owner"));
    struct Step {
        const char* title;
        const char* textStart;
        bool connect;
        bool otherDevices;
        bool staff;
        bool back;
        bool next;
        bool finish;
    };
    struct Case {
        bool buy;
        std::array<Step, 3> steps;
    };
    // The second and third steps are the same whether the person buys a number or connects one, so
    // both cases share them. Only the first step differs: buying shows neither the connect button
    // nor the text about other devices.
    const Step answer{
        "Choose who answers", "Choose the assistant, your staff", false, false, true, true, true, false};
    const Step tryCall{
        "Try a call", "Call your business number from another phone.", false, false, false, true, false,
        true};
    for (const Case& item : {Case{false,
                                  {Step{"Connect your phone or number", "Use your existing number or phone.",
                                        true, true, false, false, true, false},
                                   answer, tryCall}},
                             Case{true,
                                  {Step{"Choose your number", "Choose a number for this business.", false,
                                        false, false, false, true, false},
                                   answer, tryCall}}}) {
        SCOPED_TRACE(item.buy ? "buying" : "connecting");
        PhoneSetupGuide guide;
        guide.setSessionObject(session.get());
        guide.setBuy(item.buy);
        // Back on the first step stays there.
        guide.back();
        // Each round checks one step and then moves on. The third round calls next() on the last
        // step, which must leave the index at 2, as the check after the loop expects.
        for (int index = 0; index < 3; ++index) {
            const Step& step = item.steps[std::size_t(index)];
            SCOPED_TRACE(step.title);
            EXPECT_EQ(guide.step(), index);
            EXPECT_EQ(guide.stepLine(), QStringLiteral("Step %1 of 3 · Olivia's Bakery").arg(index + 1));
            EXPECT_EQ(guide.title(), QString::fromUtf8(step.title));
            EXPECT_TRUE(guide.text().startsWith(QString::fromUtf8(step.textStart)))
                << guide.text().toStdString();
            EXPECT_EQ(guide.connectShown(), step.connect);
            EXPECT_EQ(!guide.otherDevicesText().isEmpty(), step.otherDevices);
            EXPECT_EQ(guide.staffShown(), step.staff);
            EXPECT_TRUE(guide.askOwnerText().isEmpty());
            // Comparing the three flags as one array shows the whole button row in a single
            // failure. Back is hidden on the first step, and finish replaces next on the last.
            EXPECT_EQ((std::array<bool, 3>{guide.backShown(), guide.nextShown(), guide.finishShown()}),
                      (std::array<bool, 3>{step.back, step.next, step.finish}));
            guide.next();
        }
        // Next on the last step stays there; back goes one step at a time.
        EXPECT_EQ(guide.step(), 2);
        guide.back();
        EXPECT_EQ(guide.step(), 1);
    }
}

TEST_F(PhoneSetupGuideTest, TheStepLineInEachWordingAndWithoutAWorkspace) {
    PhoneSetupGuide guide;
    // With no session there is no business name to show, so the line falls back to a general
    // wording.
    EXPECT_EQ(guide.stepLine(), QStringLiteral("Step 1 of 3 · Your business"));
    guide.setWording(QStringLiteral("fa"));
    // In the "fa" wording the step number keeps its Latin digit while the total is written as a
    // Persian one. With "faDigits" below, both are Persian.
    EXPECT_EQ(guide.stepLine(), QStringLiteral("مرحله 1 از ۳ ، کسب‌وکار شما"));
    enterAs(QStringLiteral("acct_owner"));
    guide.setSessionObject(session.get());
    // The session and the wording are changed on the same guide, which shows that the line and the
    // title are worked out from the current values and not fixed at creation.
    guide.next();
    guide.setWording(QStringLiteral("faDigits"));
    EXPECT_EQ(guide.stepLine(), QStringLiteral("مرحله ۲ از ۳ ، Olivia's Bakery"));
    EXPECT_EQ(guide.title(), QStringLiteral("انتخاب پاسخ‌گو"));
}

TEST_F(PhoneSetupGuideTest, APersonWhoMayNotOpenLinesOrTeamGetsTheTextsOnly) {
    enterAs(QStringLiteral("acct_viewer"));
    PhoneSetupGuide* guide = showGuide(false);
    ASSERT_TRUE(guide);
    ASSERT_TRUE(waitVisible(QStringLiteral("phone-setup-other-devices")));
    EXPECT_TRUE(
        shownText(QStringLiteral("phone-setup-text")).startsWith(QStringLiteral("Use your existing number")));
    EXPECT_FALSE(shownItem(QStringLiteral("phone-setup-connect")));

    ASSERT_TRUE(pressShown(QStringLiteral("phone-setup-next")));
    ASSERT_TRUE(waitVisible(QStringLiteral("phone-setup-ask-owner")));
    EXPECT_EQ(shownText(QStringLiteral("phone-setup-ask-owner")),
              QStringLiteral("Ask the business owner to choose who takes calls."));
    EXPECT_FALSE(shownItem(QStringLiteral("phone-setup-staff")));
    // Nor does the guide open the staff page when asked regardless.
    guide->chooseStaff();
    runFrames();
    EXPECT_TRUE(openedTitles().isEmpty());
}

TEST_F(PhoneSetupGuideTest, TheConnectAndFinishButtonsOpenTheLinesAndCloseTheGuide) {
    enterAs(QStringLiteral("acct_owner"));
    ASSERT_TRUE(showGuide(false));
    ASSERT_TRUE(pressShown(QStringLiteral("phone-setup-connect")));
    EXPECT_EQ(openedTitles(), QStringList{QStringLiteral("Connect a phone")});
    // The page opened by the connect button must be handed a model property; the title alone would
    // not show that.
    EXPECT_TRUE(harness->property(QStringLiteral("host"), "lastProperties")
                    .toMap()
                    .contains(QStringLiteral("model")));

    // Two presses lead from the first step to the third, where next disappears and finish takes
    // its place. The close count is read before and after finish, so an earlier close would be
    // noticed.
    ASSERT_TRUE(pressShown(QStringLiteral("phone-setup-next")));
    ASSERT_TRUE(pressShown(QStringLiteral("phone-setup-next")));
    EXPECT_FALSE(shownItem(QStringLiteral("phone-setup-next")));
    EXPECT_EQ(harness->property(QStringLiteral("host"), "closes").toInt(), 0);
    ASSERT_TRUE(pressShown(QStringLiteral("phone-setup-finish")));
    EXPECT_EQ(harness->property(QStringLiteral("host"), "closes").toInt(), 1);
}

TEST_F(PhoneSetupGuideTest, TheStaffPageOpensOnlyPastTheTeamStepUp) {
    struct Case {
        const char* name;
        int status;
        Json settings;
        bool confirm;
        int prompts;
        bool opens;
    };
    // Step-up is switched on in both settings below and differs only in the area it covers. With
    // "team" listed the staff page needs a confirmation, with "billing" it opens at once.
    const Json protectedTeam{
        {"enabled", true}, {"areas", Json::array({"team"})}, {"methods", {{"totp", true}}}};
    const Json otherArea{
        {"enabled", true}, {"areas", Json::array({"billing"})}, {"methods", {{"totp", true}}}};
    const Json failed{{"error", {{"code", "server_error"}, {"message", "Down."}}}};
    const std::vector<Case> cases{
        {"team not protected", 200, otherArea, false, 0, true},
        {"confirmed", 200, protectedTeam, true, 1, true},
        {"cancelled", 200, protectedTeam, false, 1, false},
        // Settings that cannot be read count as protected.
        {"unreadable settings, cancelled", 500, failed, false, 1, false},
        {"unreadable settings, confirmed", 500, failed, true, 1, true},
    };
    enterAs(QStringLiteral("acct_owner"));
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        // The count, the prompt and the cloud's answer are all replaced before the guide is shown.
        // The old fault is cleared before the new one is added, so the settings of the previous
        // case cannot answer this one.
        prompts = 0;
        promptAnswers(item.confirm);
        cloud->clearFaults();
        stepUpSettings(item.status, item.settings);
        PhoneSetupGuide* guide = showGuide(false);
        ASSERT_TRUE(guide);
        ASSERT_TRUE(pressShown(QStringLiteral("phone-setup-next")));
        ASSERT_TRUE(pressShown(QStringLiteral("phone-setup-staff")));
        // The check has ended once the settings were answered and, where it asks, the person answered.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return !openedTitles().isEmpty() ||
                       (countOf("GET", kStepUpPath) >= 1 && prompts >= item.prompts && item.prompts > 0);
            },
            10'000));
        EXPECT_EQ(prompts, item.prompts);
        EXPECT_EQ(openedTitles(),
                  item.opens ? QStringList{QStringLiteral("Staff and ringing")} : QStringList{});
        // Neither opening the staff page nor cancelling moves the guide on; it stays on the step
        // about who answers.
        EXPECT_EQ(guide->step(), 1);
    }
}

TEST_F(PhoneSetupGuideTest, Pictures) {
    enterAs(QStringLiteral("acct_owner"));
    struct Shot {
        const char* name;
        const char* wording;
        Look look;
        int step;
    };
    for (const Shot& shot :
         {Shot{"phone_setup", "en", {}, 0}, Shot{"phone_setup_dark", "en", {true, false}, 0},
          Shot{"phone_setup_fa", "faDigits", {false, true}, 0},
          Shot{"phone_setup_answer_fa", "faDigits", {false, true}, 1},
          Shot{"phone_setup_try", "en", {}, 2}}) {
        SCOPED_TRACE(shot.name);
        PhoneSetupGuide* guide = showGuide(false, QLatin1String(shot.wording), shot.look);
        ASSERT_TRUE(guide);
        // A new guide starts at step 0, so calling next() as many times as the wanted index
        // reaches it: none for the first picture, two for the last.
        for (int step = 0; step < shot.step; ++step)
            guide->next();
        ASSERT_TRUE(waitVisible(QStringLiteral("phone-setup-step")));
        // The shown text is compared with the state before the picture is saved, so the picture
        // cannot show a step the view has not caught up with.
        EXPECT_EQ(shownText(QStringLiteral("phone-setup-step")), guide->stepLine());
        runFrames();
        savePicture(QLatin1String(shot.name));
    }
}

} // namespace
} // namespace brenvik::calls_testing
