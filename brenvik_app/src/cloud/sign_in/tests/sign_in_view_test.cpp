/*
 * Drives the sign-in screen by keys, clicks and its state object, then reads the controls back to
 * check focus, visibility, labels, wording and pictures. Most tests follow one order: signedOut()
 * prepares the session, a preference or pending token is set if needed, mount() builds the screen
 * from them, and view.grab() draws a frame before the controls are read. viewState and view show
 * the same screen, so a test may act through one and check through the other. The last three tests
 * need no session: they load single controls from QML text into a ViewHarness of their own.
 */
#include "brenvik_app/src/cloud/sign_in/tests/sign_in_fixture.h"
#include "brenvik_app/src/cloud/sign_in/tests/sign_in_pictures.h"
#include "harlune_ui/testing/shown_texts.h"

#include <QFileInfo>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

namespace brenvik::sign_in_testing {
namespace {

// Adds the keyboard to the shared fixture. Both helpers go through the window, so they need a
// mounted screen, and they follow the focus rather than a named control.
class SignInView : public SignInTest {
protected:
    QQuickItem* focused() { return view.window()->activeFocusItem(); }
    // The key goes to the window, which hands it to the item in focus. A Return therefore does
    // different things depending on what was typed into or tabbed to just before.
    void press(Qt::Key key) { QTest::keyClick(view.window(), key); }
};

TEST_F(SignInView, FocusGoesFromEmailToContinueToPasswordToSignIn) {
    signedOut();
    ASSERT_NE(mount(), nullptr);
    ASSERT_EQ(focused(), view.find(QStringLiteral("email"))) << "an empty address takes the focus";
    view.type(QStringLiteral("email"), ownerEmail);
    press(Qt::Key_Tab);
    EXPECT_EQ(focused(), view.find(QStringLiteral("submit")));
    // The focus is on the button here, so this checks that Return works on the button itself. The
    // next test presses Return inside the inputs.
    press(Qt::Key_Return);
    view.grab();
    // Stops the test on failure, because the focus checks below only make sense once the password
    // step is up.
    ASSERT_EQ(viewState->step(), SignInStep::password);
    ASSERT_EQ(focused(), view.find(QStringLiteral("password")));
    press(Qt::Key_Tab);
    EXPECT_EQ(focused(), view.find(QStringLiteral("submit")));
}

TEST_F(SignInView, EnterInThePasswordSignsInAndTheInputEmptiesAfterAVerdict) {
    signedOut();
    ASSERT_NE(mount(), nullptr);
    view.type(QStringLiteral("email"), ownerEmail);
    // typed into the e-mail last, so Return goes to that input and must move on without a Tab to
    // the button. The password input is needed on the next line but one.
    press(Qt::Key_Return);
    view.grab();
    view.type(QStringLiteral("password"), QStringLiteral("not-the-password"));
    // Shows that the typed password reached the state, so the empty input checked further down is
    // a real clearing and not text that never arrived.
    EXPECT_TRUE(viewState->hasPassword());
    press(Qt::Key_Return);
    // The answer comes later than the key press. Reading the input before the error is set would
    // still find the password in it.
    ASSERT_TRUE(waitState(*viewState, [&] { return viewState->error().has_value(); }));
    view.grab();
    EXPECT_EQ(view.property(QStringLiteral("password"), "text").toString(), QString());
    EXPECT_TRUE(view.find(QStringLiteral("error"))->isVisible());
    EXPECT_FALSE(view.find(QStringLiteral("sign-in-retry"))->isVisible()) << "a 401 offers no retry";
}

TEST_F(SignInView, ControlsCarryTheirLabels) {
    signedOut();
    // Set before mount(), so the screen already finds a remembered address when it is built and
    // opens with the tile instead of an empty input.
    setPref(QStringLiteral("brenvik.email"), ownerEmail);
    ASSERT_NE(mount(), nullptr);
    QQuickItem* tile = view.find(QStringLiteral("remembered"));
    ASSERT_NE(tile, nullptr);
    EXPECT_TRUE(tile->isVisible());
    EXPECT_EQ(tile->property("accessibleLabel").toString(), QStringLiteral("Continue as ") + ownerEmail);
    EXPECT_EQ(view.property(QStringLiteral("account-initial"), "text").toString(), QStringLiteral("O"));
    EXPECT_FALSE(view.find(QStringLiteral("or-divider"))->isVisible()) << "no providers before the answer";
    view.click(QStringLiteral("remembered"));
    view.grab();
    EXPECT_EQ(viewState->step(), SignInStep::password);
    // Password managers use these hints to tell which input takes the account name and which the
    // password. Both lists are compared whole, so an added, dropped or reordered hint fails.
    EXPECT_EQ(view.property(QStringLiteral("email"), "autofillHints").toStringList(),
              (QStringList{QStringLiteral("username"), QStringLiteral("email")}));
    EXPECT_EQ(view.property(QStringLiteral("password"), "autofillHints").toStringList(),
              QStringList{QStringLiteral("password")});
    EXPECT_EQ(view.property(QStringLiteral("submit"), "shownLabel").toString(), QStringLiteral("Sign in"));
    EXPECT_FALSE(view.find(QStringLiteral("password-rule"))->isVisible()) << "only for a new password";
}

TEST_F(SignInView, EachStepInLightDarkAndPersian) {
    signedOut();
    // Each look mounts the screen twice: once for the e-mail and password steps, and once more for
    // the code step, which is chosen when the screen is built.
    for (const sign_in_pictures::Shot& shot : sign_in_pictures::lightDarkPersian()) {
        ASSERT_NE(mount(shot.look, QString::fromLatin1(shot.locale)), nullptr);
        const QString base = QStringLiteral("sign_in_") + QString::fromLatin1(shot.name);
        // Only the existence of the file is checked. The pictures are not compared with earlier
        // ones, so a changed look does not fail here.
        EXPECT_TRUE(QFileInfo::exists(savePng(base + QStringLiteral("_email"))));
        viewState->emailInput()->setText(ownerEmail);
        viewState->continueSignIn();
        view.grab();
        if (QString::fromLatin1(shot.locale) == u"fa") {
            EXPECT_EQ(view.property(QStringLiteral("title"), "text").toString(),
                      QString::fromUtf16(u"رمز عبور خود را وارد کنید"));
        }
        EXPECT_TRUE(QFileInfo::exists(savePng(base + QStringLiteral("_password"))));
        // Set on the session before the second mount(): a pending token makes the new screen open
        // at the code step, with no password sent.
        session->signIn().pendingTotpToken = QStringLiteral("link:shot");
        ASSERT_NE(mount(shot.look, QString::fromLatin1(shot.locale)), nullptr);
        EXPECT_EQ(viewState->step(), SignInStep::code);
        EXPECT_TRUE(QFileInfo::exists(savePng(base + QStringLiteral("_code"))));
        // Without this the next look would also open at the code step, and its e-mail and password
        // pictures would show the wrong page.
        session->signIn().pendingTotpToken.reset();
    }
}

// In Persian each step shows Persian only: the Latin left is addresses and the names of other products.
TEST_F(SignInView, InPersianEachStepShowsNoEnglish) {
    signedOut();
    // Latin texts that may stay in the Persian screen. latinTexts() gets this list and must return
    // nothing else, so a new Latin name on the page has to be added here on purpose.
    const QStringList addresses{ownerEmail, QStringLiteral("name@example.com"),
                                QStringLiteral("support@brenvik.ir"), QStringLiteral("ChatGPT"),
                                QStringLiteral("Claude")};
    // Each entry takes a freshly mounted screen to one step. The e-mail step is where a screen
    // opens, so its function does nothing.
    const struct {
        const char* step;
        std::function<void(SignInScreenState&)> reach;
    } steps[] = {
        {"email", [](SignInScreenState&) {}},
        {"password",
         [](SignInScreenState& screen) {
             screen.emailInput()->setText(ownerEmail);
             screen.continueSignIn();
         }},
        {"sign-up", [](SignInScreenState& screen) { screen.toggleSignUp(); }},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        ASSERT_NE(mount({}, QStringLiteral("fa")), nullptr);
        s.reach(*viewState);
        view.grab();
        EXPECT_EQ(harlune::ui::testing::latinTexts(view.root(), addresses), QStringList());
    }
    // The code step has no entry in the table above because it is not reached from a mounted
    // screen: the token must be in the session before mount().
    session->signIn().pendingTotpToken = QStringLiteral("link:persian");
    ASSERT_NE(mount({}, QStringLiteral("fa")), nullptr);
    ASSERT_EQ(viewState->step(), SignInStep::code);
    EXPECT_EQ(harlune::ui::testing::latinTexts(view.root(), addresses), QStringList());
}

// The back arrow points the way the page reads: left in English, right in Persian.
TEST_F(SignInView, TheBackArrowFollowsTheReadingDirection) {
    signedOut();
    // Direction and language are separate inputs to mount(), so each case has to set both to
    // match.
    const struct {
        bool rtl;
        const char* locale;
        const char* arrow;
    } cases[] = {{false, "en", "arrow_back"}, {true, "fa", "arrow_forward"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        ASSERT_NE(mount({.rtl = c.rtl}, QString::fromLatin1(c.locale)), nullptr);
        viewState->emailInput()->setText(ownerEmail);
        viewState->continueSignIn();
        view.grab();
        ASSERT_EQ(viewState->step(), SignInStep::password);
        EXPECT_EQ(view.property(QStringLiteral("back"), "iconName").toString(), QString::fromLatin1(c.arrow));
    }
}

// Each step shows its own controls, and the password step its own again after a return to the e-mail step.
TEST_F(SignInView, EachStepShowsItsOwnControls) {
    signedOut();
    setPref(QStringLiteral("brenvik.email"), ownerEmail);
    ASSERT_NE(mount(), nullptr);
    const QStringList emailStep{QStringLiteral("remembered"), QStringLiteral("use-another"),
                                QStringLiteral("submit"), QStringLiteral("toggle")};
    const QStringList passwordStep{QStringLiteral("email"),    QStringLiteral("change-email"),
                                   QStringLiteral("password"), QStringLiteral("password-eye"),
                                   QStringLiteral("forgot"),   QStringLiteral("email-link"),
                                   QStringLiteral("back"),     QStringLiteral("submit")};
    // The visible flag alone is not enough: a control squeezed to no width or height counts as not
    // shown. So does one that is not found, which lets the same check serve for controls that a
    // step does not create.
    const auto shown = [&](const QString& name) {
        QQuickItem* item = view.find(name);
        return item && item->isVisible() && item->width() > 0 && item->height() > 0;
    };
    // The first round starts from a fresh screen, the second from the e-mail step reached by the
    // back button. A control that is lost on the way back fails only in the second round.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        for (const QString& name : emailStep)
            EXPECT_TRUE(shown(name)) << name.toStdString() << " at the e-mail step";
        for (const QString& name : {QStringLiteral("change-email"), QStringLiteral("forgot"),
                                    QStringLiteral("email-link"), QStringLiteral("back")})
            EXPECT_FALSE(shown(name)) << name.toStdString() << " at the e-mail step";
        view.click(QStringLiteral("remembered"));
        view.grab();
        ASSERT_EQ(viewState->step(), SignInStep::password);
        for (const QString& name : passwordStep)
            EXPECT_TRUE(shown(name)) << name.toStdString() << " at the password step";
        for (const QString& name : {QStringLiteral("remembered"), QStringLiteral("use-another")})
            EXPECT_FALSE(shown(name)) << name.toStdString() << " at the password step";
        // Going back must bring the remembered tile up again, since the next round clicks it to
        // move on.
        view.click(QStringLiteral("back"));
        view.grab();
        ASSERT_EQ(viewState->step(), SignInStep::email);
    }
    view.click(QStringLiteral("use-another"));
    view.grab();
    EXPECT_FALSE(shown(QStringLiteral("remembered"))) << "another account: no tile";
    EXPECT_TRUE(shown(QStringLiteral("email")));
}

TEST_F(SignInView, ADisabledBusinessPasswordFieldCannotBeRevealed) {
    ViewHarness kit{{QStringLiteral("Harlune.Ui"), QStringLiteral("Brenvik.SignIn")}};
    ASSERT_NE(kit.load(QStringLiteral("BusinessPasswordField { objectName: \"field\"; width: 300; "
                                      "enabled: false; text: \"secret\" }")),
              nullptr)
        << kit.errors().toStdString();
    QQuickItem* field = kit.find(QStringLiteral("field"));
    // Clicks while the field is disabled. The same click is repeated below once it is enabled and
    // must then work, which proves that this one was refused and did not just miss the button.
    kit.click(QStringLiteral("password-eye"));
    EXPECT_FALSE(field->property("revealed").toBool());
    field->setProperty("enabled", true);
    kit.grab();
    kit.click(QStringLiteral("password-eye"));
    EXPECT_TRUE(field->property("revealed").toBool());
    EXPECT_EQ(field->property("tooltip").toString(), QStringLiteral("Hide password"));
    // Revealing changes only how the text is drawn; the text itself stays as it was.
    EXPECT_EQ(field->property("text").toString(), QStringLiteral("secret"));
}

TEST_F(SignInView, WithoutAModeControllerTheOrderFoodLinkTakesNoRoom) {
    ViewHarness kit{{QStringLiteral("Harlune.Ui"), QStringLiteral("Brenvik.SignIn")}};
    // Placed by anchors, where only its size keeps the next item away.
    QQuickItem* row =
        kit.load(QStringLiteral("Item { OrderFoodLink { id: link } Rectangle { objectName: \"after\"; "
                                "anchors.left: link.right; anchors.top: link.bottom; width: 10; "
                                "height: 10 } }"));
    ASSERT_NE(row, nullptr) << kit.errors().toStdString();
    kit.grab();
    EXPECT_FALSE(kit.find(QStringLiteral("order-food"))->isVisible());
    // The rectangle hangs on the link's right and bottom edges, so it sits at (0, 0) only if the
    // link is 0 wide and 0 high. A hidden link that kept a width of 120 would push it to x = 120.
    EXPECT_EQ(kit.find(QStringLiteral("after"))->position(), QPointF(0, 0));
}

TEST_F(SignInView, TheSharedControlsReadPersianInEitherPersianWording) {
    struct Case {
        const char* wording;
        const char* orderFood;
        const char* showPassword;
        const char* hidePassword;
    };
    // faDigits expects the same words as fa. A control that compared the wording with "fa" alone
    // would fall back to other words in the third case.
    const Case cases[] = {
        {"en", "Order food instead", "Show password", "Hide password"},
        {"fa", "به جای آن غذا سفارش دهید", "نمایش رمز عبور", "پنهان کردن رمز عبور"},
        {"faDigits", "به جای آن غذا سفارش دهید", "نمایش رمز عبور", "پنهان کردن رمز عبور"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wording);
        ViewHarness kit{{QStringLiteral("Harlune.Ui"), QStringLiteral("Brenvik.SignIn")}};
        // arg() replaces every %1, so one call gives both controls the same wording.
        ASSERT_NE(kit.load(QStringLiteral("Column { OrderFoodLink { wording: \"%1\" } "
                                          "BusinessPasswordField { objectName: \"field\"; width: 300; "
                                          "wording: \"%1\" } }")
                               .arg(QLatin1String(c.wording))),
                  nullptr)
            << kit.errors().toStdString();
        EXPECT_EQ(kit.find(QStringLiteral("order-food"))->property("label").toString(),
                  QString::fromUtf8(c.orderFood));
        QQuickItem* field = kit.find(QStringLiteral("field"));
        EXPECT_EQ(field->property("tooltip").toString(), QString::fromUtf8(c.showPassword));
        // Set directly, without a click, as only the tooltip is tested: it names what the next
        // press would do, so it changes with the state.
        field->setProperty("revealed", true);
        EXPECT_EQ(field->property("tooltip").toString(), QString::fromUtf8(c.hidePassword));
    }
}

} // namespace
} // namespace brenvik::sign_in_testing
