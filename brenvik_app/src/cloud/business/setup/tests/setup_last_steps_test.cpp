// The payouts, website and done steps over the stand-in and a hosted engine: the payment state and the way to
// the provider's pages, the website's level chosen on its step, and what the done step says about being
// listed.

#include "brenvik_app/src/cloud/business/setup/setup_last_steps.h"
#include "brenvik_app/src/cloud/business/setup/tests/setup_flow_fixture.h"
#include "brenvik_app/src/cloud/purchase/external_link.h"

#include <QDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace brenvik::setup_testing {
namespace {

// Runs the last steps with the app's link opener replaced by one that only records, so that no
// browser starts and a test can count the links. Each test signs in and opens the flow, then makes
// its step state, which reads its data once it is given the flow.
class SetupLastStepsTest : public SetupFlowTest {
protected:
    // The recording opener holds a pointer to this fixture, so the former one is put back before
    // the fixture's members go.
    ~SetupLastStepsTest() override { setExternalLinkOpener(_openerBefore); }

    void SetUp() override {
        // Setting an opener returns the one it replaces, which is kept for the destructor.
        _openerBefore = setExternalLinkOpener([this](const QUrl& link) {
            opened << link;
            return true;
        });
    }
    // Makes the step in the caller's pointer, so the step lives on after the call and the caller
    // owns it. The wait ends as soon as the step leaves "loading", and that may also be a failure,
    // so callers check for "ready" themselves.
    template <typename State>
    State& show(std::unique_ptr<State>& state) {
        state = std::make_unique<State>();
        state->setFlow(flow.get());
        EXPECT_TRUE(waitUntil([&] { return state->state() != u"loading"; }, std::chrono::seconds(30)));
        return *state;
    }

    // The links the steps asked to open, in their order.
    QList<QUrl> opened;
    platform::UrlOpener _openerBefore{};
};

TEST_F(SetupLastStepsTest, PayoutsShowTheStateAndOpenTheProvidersPagesOnce) {
    serveCheckoutPages();
    signIn(kOwner);
    openFlow(false);
    std::unique_ptr<SetupPayoutsState> payouts;
    SetupPayoutsState& step = show(payouts);
    ASSERT_EQ(step.state(), QStringLiteral("ready")) << step.errorText().toStdString();
    QVariantMap view = step.view();
    EXPECT_EQ(view.value("pill"), QStringLiteral("Not set up"));
    EXPECT_EQ(view.value("tone"), QStringLiteral("neutral"));
    EXPECT_EQ(view.value("button"), QStringLiteral("Set up card payments"));
    EXPECT_TRUE(view.value("canPress").toBool());

    // A second press while the link is fetched sends nothing more.
    step.connectPayments();
    // Read straight after the press with no wait between: the step has to be marked as opening
    // before connectPayments returns, or a quick second press would get through.
    EXPECT_EQ(step.view().value("button"), QStringLiteral("Opening…"));
    EXPECT_FALSE(step.view().value("canPress").toBool());
    step.connectPayments();
    ASSERT_TRUE(waitUntil([&] { return !step.opening(); }, std::chrono::seconds(20)));
    // Two presses, one link: the press made while opening was dropped and not put off until later.
    ASSERT_EQ(opened.size(), 1) << step.errorText().toStdString();
    // The prefix fits both http and https.
    EXPECT_TRUE(opened.front().scheme().startsWith(u"http"));
    // Opening the pages does not change the payment state, so the button goes back to its first
    // label and can be used again.
    EXPECT_EQ(step.view().value("button"), QStringLiteral("Set up card payments"));
}

TEST_F(SetupLastStepsTest, AnOnboardingLinkThatDoesNotComeShowsWhyAndTheButtonWorksAgain) {
    // Without its payment pages the stand-in refuses the link.
    signIn(kOwner);
    openFlow(false);
    std::unique_ptr<SetupPayoutsState> payouts;
    SetupPayoutsState& step = show(payouts);
    step.connectPayments();
    // opening() has to end on a failure too, or the button would stay disabled and this wait would
    // run out.
    ASSERT_TRUE(waitUntil([&] { return !step.opening(); }, std::chrono::seconds(20)));
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(step.hasError());
    EXPECT_TRUE(step.view().value("canPress").toBool());
}

TEST_F(SetupLastStepsTest, ThePayoutsPillAndButtonFollowTheState) {
    // The pill and the label are chosen separately. "restricted" has the pill of an account that
    // is not set up, yet its button continues what was begun, while "none" and an empty state
    // start from the beginning. The label of the "ready" row is not compared, as that row shows no
    // button.
    const struct {
        const char* state;
        const char* pill;
        const char* tone;
        bool button;
        const char* label;
    } cases[] = {
        {"ready", "Ready", "green", false, "Continue on Stripe"},
        {"pending", "Waiting for Stripe", "neutral", true, "Continue on Stripe"},
        {"none", "Not set up", "neutral", true, "Set up card payments"},
        {"", "Not set up", "neutral", true, "Set up card payments"},
        {"restricted", "Not set up", "neutral", true, "Continue on Stripe"},
    };
    // A member who may not manage payments.
    signIn(QStringLiteral("sam.kitchen@example.test"));
    openFlow(false);
    for (const auto& one : cases) {
        cloud->control("POST", QStringLiteral("/_standin/payments"),
                       Json{{"business", "biz_bakery"}, {"account", {{"state", one.state}}}});
        // A new step for each row; all of them share the one flow.
        SetupPayoutsState step;
        step.setFlow(flow.get());
        ASSERT_TRUE(waitUntil([&] { return step.state() != u"loading"; }, std::chrono::seconds(30)));
        ASSERT_EQ(step.state(), QStringLiteral("ready")) << step.errorText().toStdString();
        const QVariantMap view = step.view();
        EXPECT_EQ(view.value("pill"), QString::fromUtf8(one.pill)) << one.state;
        EXPECT_EQ(view.value("tone"), QString::fromLatin1(one.tone)) << one.state;
        // showButton and canPress are separate answers: this member sees the button for four of
        // the five states but can press it for none.
        EXPECT_EQ(view.value("showButton").toBool(), one.button) << one.state;
        if (one.button) {
            EXPECT_EQ(view.value("button"), QString::fromUtf8(one.label)) << one.state;
        }
        // One who may not manage payments has the button disabled.
        EXPECT_FALSE(view.value("canPress").toBool()) << one.state;
    }
}

TEST_F(SetupLastStepsTest, ListingReasonsAreWordedAndJoinedInTheirOrder) {
    // A reason without wording of its own comes back unchanged in both languages, as "surprise"
    // shows, so a new reason from the engine is still visible to the owner. The table needs
    // neither a flow nor a step, since the wording depends on the two arguments alone.
    const struct {
        const char* wording;
        const char* reason;
        const char* text;
    } cases[] = {
        {"en", "menu", "add your menu"},
        {"en", "place", "put your place on the map"},
        {"en", "open", "open your business (it’s paused)"},
        {"en", "hidden", "you chose not to be listed"},
        {"en", "surprise", "surprise"},
        {"fa", "menu", "منوی خود را اضافه کنید"},
        {"fa", "surprise", "surprise"},
    };
    for (const auto& one : cases)
        EXPECT_EQ(listingReasonText(QString::fromLatin1(one.wording), QString::fromLatin1(one.reason)),
                  QString::fromUtf8(one.text))
            << one.wording << " " << one.reason;
}

TEST_F(SetupLastStepsTest, DoneSaysWhatIsMissingAndShowMeAroundFinishes) {
    signIn(kOwner);
    hostEngine();
    makeApp();
    openFlow(true);
    bool finished = false;
    // Takes over the value the flow is finished with, so finished turns true only for done(true)
    // and not for a mere leaving.
    flow->setOnDone([&finished](bool done) { finished = done; });
    std::unique_ptr<SetupDoneState> done;
    SetupDoneState& step = show(done);
    ASSERT_EQ(step.state(), QStringLiteral("ready")) << step.errorText().toStdString();
    // A new app has no menu yet, so it is not listed.
    const QVariantMap view = step.view();
    EXPECT_FALSE(view.value("listed").toBool());
    EXPECT_EQ(view.value("title"), QStringLiteral("Almost there"));
    // The sentence is built around the reason's own text: "menu" becomes "add your menu", set
    // between "To be listed: " and the full stop.
    EXPECT_EQ(view.value("line"), QStringLiteral("To be listed: add your menu."));
    // The wording can change after the step has loaded: view() words its texts at the moment of
    // the call, with no new request. The map taken above keeps its English texts.
    flow->setWording(QStringLiteral("fa"));
    EXPECT_EQ(step.view().value("line"), QStringLiteral("برای نمایش داده شدن: منوی خود را اضافه کنید."));
    step.showMeAround();
    // No wait is needed, as showMeAround finishes the flow within the call.
    EXPECT_TRUE(finished);
}

TEST_F(SetupLastStepsTest, DoneWithNothingMissingSaysNoEmptyListOfReasons) {
    signIn(kOwner);
    hostEngine();
    makeApp();
    openFlow(true);
    // With a dish on its menu the engine names nothing missing, though the business is not listed yet.
    engineCall(QStringLiteral("standin.seedMenu"), Json{{"count", 1}});
    // The step is made after the dish is seeded because it reads the reasons when it opens.
    std::unique_ptr<SetupDoneState> done;
    SetupDoneState& step = show(done);
    ASSERT_EQ(step.state(), QStringLiteral("ready")) << step.errorText().toStdString();
    // With no reasons the line has to be empty in both languages, not an opening with nothing
    // after it, while the title stays.
    for (const char* wording : {"en", "fa"}) {
        flow->setWording(QString::fromLatin1(wording));
        const QVariantMap view = step.view();
        EXPECT_FALSE(view.value("listed").toBool()) << wording;
        EXPECT_FALSE(view.value("title").toString().isEmpty()) << wording;
        EXPECT_EQ(view.value("line"), QString()) << wording;
    }
    // The loop ended on Persian; the texts compared below are English.
    flow->setWording(QStringLiteral("en"));
    ASSERT_TRUE(showBody(QStringLiteral("SetupDoneBody"), kStepLooks[0], 520));
    ASSERT_TRUE(waitShown(QStringLiteral("setup-done-state")));
    EXPECT_EQ(textOf(QStringLiteral("setup-done-state")), QStringLiteral("Almost there"));
    // An empty line hides its item instead of leaving a blank row.
    EXPECT_FALSE(shown(QStringLiteral("setup-done-line")));
    EXPECT_TRUE(shown(QStringLiteral("setup-tour")));
}

TEST_F(SetupLastStepsTest, TheWebsiteStepOffersTheLevelsOfTheBusinesssWebsite) {
    signIn(kOwner);
    hostEngine();
    makeApp();
    openFlow(true);
    // Both the overview and its app are dereferenced below, so the test has to stop here if either
    // is absent.
    ASSERT_TRUE(flow->overview() && flow->overview()->app);
    for (const StepLook& one : kStepLooks) {
        SCOPED_TRACE(one.name);
        ASSERT_TRUE(showBody(QStringLiteral("SetupWebsiteBody"), one, 520));
        ASSERT_TRUE(waitShown(QStringLiteral("website-level-picker")));
        // Looked up again for each look, because showBody puts up a new view each time.
        QQuickItem* picker = item(QStringLiteral("website-level-picker"));
        EXPECT_EQ(picker->property("tenant").toString(), QStringLiteral("biz_bakery"));
        EXPECT_EQ(picker->property("app").toLongLong(), *flow->overview()->app);
        EXPECT_EQ(picker->property("wording").toString(), QString::fromLatin1(one.wording));
        // The choice itself, once the level of this business's website is read.
        EXPECT_TRUE(waitShown(QStringLiteral("website-level-2")));
        EXPECT_TRUE(waitShown(QStringLiteral("website-level-3")));
        // Waited for before the checks below: that no error shows means little while the level is
        // still being read.
        EXPECT_TRUE(waitUntil([&] { return !shown(QStringLiteral("website-level-loading")); },
                              std::chrono::seconds(20)));
        EXPECT_FALSE(shown(QStringLiteral("website-level-error")));
        // Either level will do. What counts is that the picker shows one as chosen once it has
        // read the website.
        EXPECT_TRUE(item(QStringLiteral("website-level-2"))->property("checked").toBool() ||
                    item(QStringLiteral("website-level-3"))->property("checked").toBool());
        EXPECT_FALSE(shown(QStringLiteral("setup-website-ready")));
        savePicture(QStringLiteral("setup_website_levels_") + QLatin1String(one.name));
    }
}

TEST_F(SetupLastStepsTest, TheWebsiteIsSwitchedOnByNextOnlyAndOnlyWhenItIsOff) {
    signIn(kOwner);
    hostEngine();
    makeApp();
    // Switched off before the flow opens, so that the overview the flow keeps says "off". The step
    // decides by that copy.
    engineCall(QStringLiteral("business.setWebsite"), Json{{"on", false}});
    openFlow(true);
    ASSERT_TRUE(flow->overview());
    ASSERT_FALSE(flow->overview()->website);
    SetupWebsiteState step;
    step.setFlow(flow.get());
    EXPECT_TRUE(step.hasApp());
    // "Continue later" leaves it off.
    runTask(step.saveForLater(), std::chrono::seconds(30));
    // Asked of the engine itself, as the flow's copy would not show a change that was sent by
    // mistake.
    EXPECT_FALSE(engineCall(QStringLiteral("business.overview"))["website"].get<bool>());
    EXPECT_TRUE(runTask(step.save(), std::chrono::seconds(30)));
    EXPECT_TRUE(engineCall(QStringLiteral("business.overview"))["website"].get<bool>());
    // The step also updates the flow's copy. The last part depends on it: the copy says "on" while
    // the engine is off, so save() succeeds without sending anything.
    EXPECT_TRUE(flow->overview()->website);
    // Once the flow knows it is on, Next sends nothing: an engine turned off meanwhile stays off.
    engineCall(QStringLiteral("business.setWebsite"), Json{{"on", false}});
    EXPECT_TRUE(runTask(step.save(), std::chrono::seconds(30)));
    EXPECT_FALSE(engineCall(QStringLiteral("business.overview"))["website"].get<bool>());
}

// True as soon as one character lies in the Arabic block, U+0600 to U+06FF. Persian text with a
// Latin name in it therefore still counts as Persian; an empty text does not.
bool inPersianScript(const QString& text) {
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.unicode() >= 0x0600 && c.unicode() <= 0x06FF; });
}

TEST_F(SetupLastStepsTest, TheLastBodiesShowWhatTheyReadInEveryLook) {
    signIn(kOwner);
    hostEngine();
    makeApp();
    openFlow(true);
    // One row for each body: the items that must show a text, and the error item that must stay
    // hidden. The picture's name gets the look's name added, so the looks do not overwrite each
    // other.
    const struct {
        const char* body;
        const char* picture;
        QStringList texts;
        const char* error;
    } bodies[] = {
        {"SetupPayoutsBody",
         "setup_payouts",
         {"setup-payouts-state", "setup-payouts"},
         "setup-payouts-error"},
        // With the business's app the website's level is chosen here.
        {"SetupWebsiteBody",
         "setup_website",
         {"website-level-title", "website-level-2"},
         "setup-website-error"},
        {"SetupDoneBody",
         "setup_done",
         {"setup-done-state", "setup-done-line", "setup-tour"},
         "setup-done-error"},
    };
    for (const auto& body : bodies) {
        for (const StepLook& one : kStepLooks) {
            SCOPED_TRACE(std::string(body.body) + " " + one.name);
            QQuickItem* view = showBody(QLatin1String(body.body), one, 520);
            ASSERT_TRUE(view);
            const bool persian = QString::fromLatin1(one.wording) == u"fa";
            for (const QString& key : body.texts) {
                ASSERT_TRUE(waitShown(key)) << key.toStdString();
                const QString text = textOf(key);
                EXPECT_FALSE(text.isEmpty()) << key.toStdString();
                // Compared both ways: an English text left in the Persian look fails, and so does
                // a Persian one in an English look.
                EXPECT_EQ(inPersianScript(text), persian) << key.toStdString() << ": " << text.toStdString();
            }
            // Checked after the texts have appeared, when the body has read its data.
            EXPECT_FALSE(shown(QLatin1String(body.error)));
            savePicture(QLatin1String(body.picture) + u'_' + QLatin1String(one.name));
        }
    }
    // With the business's app the host's level picker takes the ready line's place.
    ASSERT_TRUE(showBody(QStringLiteral("SetupWebsiteBody"), kStepLooks[0], 520,
                         QStringLiteral("levelPicker: Component { Item { objectName: \"level-stand-in\"; "
                                        "implicitHeight: 40 } }")));
    EXPECT_TRUE(waitShown(QStringLiteral("level-stand-in")));
    EXPECT_FALSE(shown(QStringLiteral("setup-website-ready")));
    // The payouts pill ends its row inside the body: on the right, and on the left when mirrored.
    for (const StepLook& one : kStepLooks) {
        SCOPED_TRACE(one.name);
        QQuickItem* view = showBody(QStringLiteral("SetupPayoutsBody"), one, 520);
        ASSERT_TRUE(view);
        ASSERT_TRUE(waitShown(QStringLiteral("setup-payouts-state")));
        // Laid out as drawn.
        harness->grab();
        QQuickItem* pill = item(QStringLiteral("setup-payouts-state"));
        // The pill's box in the coordinates of the body, so that the comparisons hold however
        // deeply the pill is nested.
        const QRectF box = pill->mapRectToItem(view, QRectF(0, 0, pill->width(), pill->height()));
        // One comparison for both directions: in a body 400 wide a centre at 350 gives false, as
        // it should unmirrored, and a centre at 50 gives true, as it should when mirrored.
        EXPECT_EQ(box.center().x() < view->width() / 2, one.look.rtl) << box.center().x();
        EXPECT_GE(box.left(), 0);
        EXPECT_LE(box.right(), view->width());
    }
}

} // namespace
} // namespace brenvik::setup_testing
