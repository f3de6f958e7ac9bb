/*
 * Drives the sign-in page and the set-up wizard as loaded QML, by clicks and key presses, and
 * checks both what is shown and what reaches the accounts, the database and the fake engine model.
 * A test loads a page through show(), acts on items by name and polls with settle() where account
 * work has to finish on the event loop. The database lasts for one whole test, so a test that
 * loads several pages meets the accounts it made earlier.
 */
#include "harlune_ui/testing/view_harness.h"

#include "harlune_ui/ui/auth_pages/setup_wizard_model.h"
#include "harlune_ui/ui/auth_pages/tests/auth_fixture.h"
#include "harlune_ui/ui/extras/ui_extras.h"
#include "platform/testing/run_task.h"

#include <QJSValue>
#include <QQmlComponent>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace harlune::ui::testing::auth {
namespace {

class AuthPagesViewTest : public AccountsTest {
protected:
    void SetUp() override {
        AccountsTest::SetUp();
        view = std::make_unique<ViewHarness>(
            QStringList{"Harlune.Ui", "Harlune.Ui.Extras", "Harlune.Ui.AuthPages"});
    }
    void TearDown() override {
        // The page holds the fake engine model through a context property, so the view has to go
        // before the base class destroys that model.
        view.reset();
        AccountsTest::TearDown();
    }

    // One of the two pages at the given size, under the host's record when there is one.
    QQuickItem* show(const QString& page, QSize size, Look look = {}, UiExtras* host = nullptr) {
        // The first two arg() calls fill %1 and %2, and the last one fills %3 and %4 together.
        // Without a host %3 is empty, so no record is attached above the page.
        const QString body =
            QStringLiteral("Item {\n width: %1; height: %2\n%3\n %4 { objectName: \"page\"; anchors.fill: "
                           "parent; model: app }\n}")
                .arg(size.width())
                .arg(size.height())
                .arg(host ? QStringLiteral(" UiExtras.extras: host") : QString(), page);
        QVariantMap context{{"app", QVariant::fromValue<QObject*>(app.get())}};
        if (host)
            context.insert("host", QVariant::fromValue<QObject*>(host));
        // The harness gets 32 more than the page each way, 932 by 732 for a page of 900 by 700;
        // the Item above fixes the page's own size, which is what the layout depends on.
        QQuickItem* root = view->load(body, size + QSize(32, 32), look, context);
        EXPECT_TRUE(root) << view->errors().toStdString();
        return root;
    }
    bool shows(const QString& name) {
        QQuickItem* item = view->find(name);
        // An item may exist but be hidden, itself or through a parent, so both absence and
        // invisibility count as not shown.
        return item && item->isVisible();
    }
    // The step the rail marks as current.
    int step() {
        // The item names count from 0 like the model's step, not from 1 like the numbers people
        // see. The result is -1 when no entry is current.
        for (int n = 0; n <= 4; ++n) {
            if (view->property("wizard-step-" + QString::number(n), "phase") == "current")
                return n;
        }
        return -1;
    }
    // Creating the account finishes on the event loop, so the step cannot be read straight after
    // the click. False means that the time ran out first.
    bool waitForStep(int wanted) {
        return settle([&] {
            view->grab();
            return step() == wanted;
        });
    }
    // The text controller behind an input: the view model's field.
    QObject* controllerOf(const QString& input) {
        QQuickItem* item = view->find(input);
        // Setting this object's text property replaces the field's content in one go, without a
        // key press per character.
        QObject* controller = item ? item->property("controller").value<QObject*>() : nullptr;
        EXPECT_TRUE(controller) << input.toStdString();
        return controller;
    }
    // Returns without waiting, so a caller can look at the running state first and then wait for
    // the next step or for an error. Typing adds to what the fields already hold.
    void createOwner(const QString& name, const QString& login, const QString& password) {
        view->type("wizard-name", name);
        view->type("wizard-login", login);
        view->type("wizard-password", password);
        view->click("wizard-create");
    }

    std::unique_ptr<ViewHarness> view;
};

// One page width with the layout expected from it; inset is the space on one side of the content,
// so it counts twice in the width.
struct Breakpoint {
    const char* page;
    int width;
    bool side;
    qreal inset;
    qreal contentWidth;
};

TEST_F(AuthPagesViewTest, theSidePanelShowsOnlyAboveNineHundred) {
    // At 901 the side panel takes 400 of the width, and two insets of 64 leave 373 of the
    // remaining 501. At 900 there is no panel, and 900 less 44 is 856, which the content limit
    // cuts to 720. At 500, the 456 that remain are under the limit and used in full.
    const Breakpoint cases[] = {
        {"SetupWizard", 900, false, 22, 720}, {"SetupWizard", 901, true, 64, 373},
        {"SignInPage", 900, false, 22, 720},  {"SignInPage", 901, true, 64, 373},
        {"SetupWizard", 1400, true, 64, 720}, {"SignInPage", 500, false, 22, 456},
    };
    for (const Breakpoint& at : cases) {
        SCOPED_TRACE(std::string(at.page) + " at " + std::to_string(at.width));
        ASSERT_TRUE(show(at.page, {at.width, 700}));
        EXPECT_EQ(shows("fullscreen-side"), at.side);
        if (at.side) {
            EXPECT_EQ(view->find("fullscreen-side")->width(), 400);
        }
        QQuickItem* main = view->find("fullscreen-main");
        QQuickItem* content = view->find("fullscreen-content");
        // The main area starts where the panel ends, or at 0 without one, and takes the rest of
        // the width.
        EXPECT_EQ(main->x(), at.side ? 400 : 0);
        EXPECT_EQ(main->width(), at.width - (at.side ? 400 : 0));
        EXPECT_EQ(content->x(), at.inset);
        EXPECT_EQ(content->y(), 48);
        EXPECT_EQ(content->width(), at.contentWidth);
    }
}

TEST_F(AuthPagesViewTest, rightToLeftPutsTheSidePanelOnTheRight) {
    ASSERT_TRUE(show("SetupWizard", {1200, 700}, {.rtl = true}));
    // 1200 less the panel's 400 puts its left edge at 800. The main area then spans 0 to 800, and
    // its content ends one inset short of that, at 736.
    EXPECT_EQ(view->find("fullscreen-side")->x(), 800);
    QQuickItem* content = view->find("fullscreen-content");
    EXPECT_EQ(content->x() + content->width(), 800 - 64);
}

TEST_F(AuthPagesViewTest, theWizardRunsThroughEveryStepToHome) {
    ASSERT_TRUE(show("SetupWizard", {1100, 760}));
    EXPECT_EQ(step(), 0);
    // No host record was given, so there is no pairing component and neither the button nor its
    // note is offered.
    EXPECT_FALSE(shows("wizard-connect"));
    EXPECT_FALSE(shows("wizard-pair-note"));
    view->click("wizard-start");
    ASSERT_EQ(step(), 1);
    EXPECT_TRUE(shows("wizard-back"));
    createOwner("Sam Rivera", " Sam@Example.com", "correct horse battery");
    // Read before any wait for the result, while the attempt is still running.
    EXPECT_EQ(view->property("wizard-create", "label"), "Creating\u2026");
    EXPECT_FALSE(view->property("wizard-create", "enabled").toBool());
    ASSERT_TRUE(waitForStep(2));
    EXPECT_EQ(view->property("wizard-step-0", "phase"), "done");
    EXPECT_EQ(view->property("wizard-step-1", "phase"), "done");
    EXPECT_EQ(view->property("wizard-step-3", "phase"), "later");
    // Once the owner exists there is no way back to the welcome, and the button is absent, not
    // just hidden.
    EXPECT_FALSE(view->find("wizard-back"));
    view->click("wizard-continue");
    ASSERT_EQ(step(), 3);
    view->click("wizard-connect-line");
    ASSERT_EQ(step(), 4);
    view->click("wizard-home");
    ASSERT_TRUE(settle([&] { return app->calls.contains("finishSetup done"); }));
    // Comparing the whole list also catches a repeated call, or a finish that comes before the
    // owner is named.
    EXPECT_EQ(app->calls,
              (QStringList{"setUser=sam@example.com", "finishSetup=sam@example.com", "finishSetup done"}));
    EXPECT_EQ(app->gateValue, Gate::app);
}

TEST_F(AuthPagesViewTest, accountErrorsShowUnderTheFieldsAndEnterCreatesTheAccount) {
    ASSERT_TRUE(show("SetupWizard", {1100, 760}));
    view->click("wizard-start");
    // Nine characters, one short of the ten that the account service asks for.
    createOwner("Sam", "sam", "123456789");
    ASSERT_TRUE(settle([&] { return shows("wizard-error"); }));
    EXPECT_EQ(view->property("wizard-error", "text"), "Use at least 10 characters for the password.");
    EXPECT_EQ(step(), 1);
    EXPECT_EQ(view->property("wizard-create", "label"), "Create account");
    // Another character, then Enter twice in a row: both presses reach the wizard, which runs one attempt
    // (the wizard's own tests show the second is ignored).
    QSignalSpy accepted(view->find("wizard-password"), SIGNAL(accepted()));
    // The added 0 brings the password to ten characters, so this attempt is accepted.
    view->type("wizard-password", "0\r\r");
    EXPECT_EQ(accepted.count(), 2);
    ASSERT_TRUE(waitForStep(2));
    auto* wizard = view->find("page")->findChild<SetupWizardModel*>();
    ASSERT_TRUE(wizard);
    ASSERT_TRUE(settle([&] { return !wizard->busy(); }));
    EXPECT_EQ(wizard->error(), "");
    // One user and one seeding show that the refused attempt left no account behind and ended
    // before the database was seeded.
    EXPECT_EQ(rows("users"), 1);
    EXPECT_EQ(seeding->seedCalls, 1);
    EXPECT_EQ(app->calls, QStringList{"setUser=sam"});
}

TEST_F(AuthPagesViewTest, theHostSlotFillsTheAiStep) {
    UiExtras host;
    QQmlComponent panel(&view->engine());
    panel.setData(
        "import QtQuick\nRectangle { objectName: \"engine-panel\"; implicitWidth: 300; implicitHeight: "
        "120; color: \"#DDE6F0\" }",
        QUrl("qrc:/test/EnginePanel.qml"));
    // The wizard looks up the component by this slot name. The component comes from the inline
    // text, so its URL serves as a base address and needs no file behind it.
    host.slotViews.insert("engine.setup", QVariant::fromValue<QObject*>(&panel));
    ASSERT_TRUE(show("SetupWizard", {1100, 760}, {}, &host));
    view->click("wizard-start");
    createOwner("Sam", "sam", "correct horse battery");
    ASSERT_TRUE(waitForStep(2));
    EXPECT_TRUE(shows("engine-panel"));
    EXPECT_TRUE(shows("wizard-continue"));
}

TEST_F(AuthPagesViewTest, pairModeStartsOnTheHostsScreenAndItsDoneActionShowsTheWelcome) {
    UiExtras host;
    host.productName = "Brenvik Business";
    QQmlComponent pairing(&view->engine());
    pairing.setData(
        "import QtQuick\nRectangle { objectName: \"pair-view\"; color: \"#10233A\"; property var done "
        "}",
        QUrl("qrc:/test/PairView.qml"));
    host.pairScreen = &pairing;
    host.pairMode = true;
    ASSERT_TRUE(show("SetupWizard", {1100, 760}, {}, &host));
    ASSERT_TRUE(shows("pair-view"));
    EXPECT_EQ(view->find("pair-view")->width(), 1100);
    EXPECT_FALSE(shows("wizard-start"));
    // The pairing screen declares an empty done property. The page has to fill it with a function,
    // which the test then calls as the screen itself would.
    QJSValue done = view->property("pair-view", "done").value<QJSValue>();
    ASSERT_TRUE(done.isCallable());
    done.call();
    // Objects released with deleteLater() go when their delete events are delivered; without this
    // the old screen could still be found below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    view->grab();
    EXPECT_FALSE(view->find("pair-view"));
    // The host's pairMode is still true at this point, so the welcome appears because the stored
    // choice wins over it.
    EXPECT_TRUE(shows("wizard-start"));
    EXPECT_EQ(step(), 0);
    ASSERT_TRUE(shows("wizard-connect"));
    EXPECT_EQ(view->property("wizard-connect", "label"), "Connect to my Brenvik Business computer");
    EXPECT_TRUE(shows("wizard-pair-note"));
    // Choosing to connect sets that choice to true again, which brings back the host's screen.
    view->click("wizard-connect");
    EXPECT_TRUE(shows("pair-view"));
}

TEST_F(AuthPagesViewTest, signInShowsTheRefusalAndEnterTwiceSignsInOnce) {
    // Run to its end through the adapter, so the account exists before the page is loaded.
    platform::testing::runTask(accounts->createUser("Sam", "correct horse battery", Role::owner, "sam"));
    app->gateValue = Gate::signIn;
    ASSERT_TRUE(show("SignInPage", {1100, 700}));
    EXPECT_TRUE(view->find("signin-login")->hasActiveFocus());
    // Empty fields are refused like any other wrong pair.
    view->click("signin-submit");
    ASSERT_TRUE(settle([&] {
        view->grab();
        return shows("signin-error");
    }));
    EXPECT_EQ(view->property("signin-error", "text"), refused);
    EXPECT_EQ(view->property("signin-submit", "label"), "Sign in");
    // Spaces and capitals do not matter in the login: the engine is told sam in the end.
    view->type("signin-login", " SAM ");
    view->type("signin-password", "correct horse battery");
    // Enter twice in a row: the second press comes while the first attempt runs.
    QSignalSpy accepted(view->find("signin-password"), SIGNAL(accepted()));
    view->type("signin-password", "\r\r");
    // Two signals show that both presses arrived, so the single signedIn call further down means
    // the second one was ignored and not lost.
    EXPECT_EQ(accepted.count(), 2);
    EXPECT_EQ(view->property("signin-submit", "label"), "Signing in\u2026");
    EXPECT_FALSE(view->property("signin-submit", "enabled").toBool());
    // signIn() clears the last refusal as it starts, so the old error goes before the new result
    // is known.
    EXPECT_FALSE(shows("signin-error"));
    ASSERT_TRUE(settle([&] { return app->gateValue == Gate::app; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(app->calls.count("signedIn=sam"), 1);
    // The list is compared as a whole, so neither the refused attempt nor the creation of the
    // account may add a line here.
    EXPECT_EQ(auditLines(), QStringList{"Sam:Signed in"});
}

TEST_F(AuthPagesViewTest, longAndRightToLeftInputStaysInsideTheForm) {
    // A right-to-left name with markup in it, a 10 KB password, then a sign-in with that password.
    const QString name = QString::fromUtf8("سارا رضایی ") + QString(300, u'x') + "<b>not bold</b>";
    const QString password = QString(10 * 1024, u'p');
    ASSERT_TRUE(show("SetupWizard", {1100, 760}, {.rtl = true}));
    view->click("wizard-start");
    view->type("wizard-name", QString::fromUtf8("سارا"));
    // Replaces the typed name with the long one, so the field is tested with text that mixes both
    // directions.
    controllerOf("wizard-name")->setProperty("text", name);
    view->type("wizard-login", "sara");
    controllerOf("wizard-password")->setProperty("text", password);
    view->grab();
    // The fields keep to their width limit of 420 however long their text is.
    for (const char* item : {"wizard-name", "wizard-login", "wizard-password"})
        EXPECT_LE(view->find(item)->width(), 420) << item;
    view->savePng("wizard-long-input-rtl");
    view->click("wizard-create");
    ASSERT_TRUE(waitForStep(2));
    // The stored name equals the input in full, so the markup is kept as plain characters and
    // nothing is cut off.
    EXPECT_EQ(db->query(QStringLiteral("users"))[0].text("name"), name);

    ASSERT_TRUE(show("SignInPage", {1000, 700}, {.rtl = true}));
    view->type("signin-login", "l");
    controllerOf("signin-login")->setProperty("text", QString(2000, u'l'));
    controllerOf("signin-password")->setProperty("text", QString(10 * 1024, u'q'));
    // A lone Enter submits what the controllers hold. No account has this login, so the page has
    // to show the refusal beside very long texts.
    view->type("signin-password", "\r");
    ASSERT_TRUE(settle([&] {
        view->grab();
        return shows("signin-error");
    }));
    for (const char* item : {"signin-login", "signin-password", "signin-error", "signin-submit"})
        EXPECT_LE(view->find(item)->width(), 360) << item;
    view->savePng("signin-long-input-rtl");

    ASSERT_TRUE(show("SignInPage", {1000, 700}, {.rtl = true}));
    view->type("signin-login", "sara");
    // The same 10240 characters as in set-up; getting in shows that such a password is accepted at
    // creation and recognised again at sign-in.
    controllerOf("signin-password")->setProperty("text", password);
    view->type("signin-password", "\r");
    ASSERT_TRUE(settle([&] { return app->gateValue == Gate::app; }));
    EXPECT_EQ(app->calls.last(), "signedIn=sara");
}

struct Shot {
    const char* name;
    Look look;
};

TEST_F(AuthPagesViewTest, shotsOfEveryStepAndTheSignInPage) {
    const Shot looks[] = {{"light", {}}, {"dark", {.dark = true}}, {"rtl", {.rtl = true}}};
    int run = 0;
    for (const Shot& shot : looks) {
        SCOPED_TRACE(shot.name);
        UiExtras host;
        QQmlComponent pairing(&view->engine());
        pairing.setData("import QtQuick\nItem {}", QUrl("qrc:/test/Pair.qml"));
        // With a pairing component but no pair mode set, the wizard still comes first and its
        // welcome includes the offer to connect.
        host.pairScreen = &pairing;
        ASSERT_TRUE(show("SetupWizard", {1180, 780}, shot.look, &host));
        const QString suffix = QStringLiteral("-") + shot.name;
        view->savePng("wizard-step0" + suffix);
        view->click("wizard-start");
        view->savePng("wizard-step1" + suffix);
        // The three looks share one database, so the counter gives each run its own login: owner1,
        // owner2 and owner3. The five-character password is refused, which produces the error
        // state for the next picture.
        createOwner("Sam Rivera", "owner" + QString::number(++run), "short");
        ASSERT_TRUE(settle([&] { return shows("wizard-error"); }));
        view->savePng("wizard-step1-error" + suffix);
        // Added to the five characters already in the field, this makes 21, and the closing Enter
        // submits them.
        view->type("wizard-password", " and long enough\r");
        ASSERT_TRUE(waitForStep(2));
        view->savePng("wizard-step2" + suffix);
        view->click("wizard-continue");
        view->savePng("wizard-step3" + suffix);
        // Leads from the phone-line step to the last one, as wizard-connect-line does in the run
        // through all steps.
        view->click("wizard-skip");
        ASSERT_EQ(step(), 4);
        view->savePng("wizard-step4" + suffix);

        ASSERT_TRUE(show("SignInPage", {1180, 780}, shot.look));
        view->click("signin-submit");
        ASSERT_TRUE(settle([&] {
            view->grab();
            return shows("signin-error");
        }));
        view->savePng("signin" + suffix);
        // 640 is under the breakpoint of 900, so this picture shows the page without its side
        // panel.
        ASSERT_TRUE(show("SignInPage", {640, 700}, shot.look));
        view->savePng("signin-narrow" + suffix);
    }
}

} // namespace
} // namespace harlune::ui::testing::auth
