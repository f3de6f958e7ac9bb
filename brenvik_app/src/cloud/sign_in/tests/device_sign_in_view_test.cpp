/*
 * Loads the device sign-in views from QML offscreen and checks what a person sees and clicks
 * against the state behind them. A test makes a session, mounts a page that reaches it by name,
 * waits on the view's state until its asynchronous work has settled, then draws a frame before it
 * reads items or saves a picture. The offer and the settings row need a signed-in session; the
 * button is tested while signed out. A failure or hold for the first passkey attempt must be
 * arranged before the screen is mounted, since its first frame starts it.
 */
#include "brenvik_app/src/cloud/sign_in/tests/device_views_fixture.h"

#include "brenvik_app/src/cloud/sign_in/device_sign_in_button.h"
#include "brenvik_app/src/cloud/sign_in/device_sign_in_offer.h"
#include "brenvik_app/src/cloud/sign_in/device_sign_in_setting.h"
#include "brenvik_app/src/cloud/sign_in/sign_in_screen_state.h"
#include "brenvik_app/src/cloud/sign_in/tests/sign_in_fixture.h"
#include "brenvik_app/src/cloud/sign_in/tests/sign_in_pictures.h"
#include "harlune_ui/testing/view_harness.h"

#include <QQuickItem>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <vector>

namespace brenvik::device_views_testing {
namespace {

using harlune::ui::testing::Look;
using harlune::ui::testing::ViewHarness;
using sign_in_pictures::Shot;

const std::vector<Shot>& shots = sign_in_pictures::lightDarkPersian();

class DeviceSignInViews : public DeviceViewsTest {
protected:
    ~DeviceSignInViews() override {
        // The page is deleted while the session it points to still exists, since the base fixture
        // goes after this destructor. Objects released with deleteLater wait for an event loop
        // that no longer runs, so their deletion is sent by hand.
        delete view.root();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A session signed in as the account, as the app holds it once a sign-in went through.
    void signedInSession(const QString& account) {
        makeSession();
        restore();
        runTask(session->signIn().signInWithToken(cloud->loginLinkToken(account)), std::chrono::seconds(20));
        ASSERT_TRUE(session->me());
    }

    // `body` offscreen, reaching the session as `shownSession`; its view's state by the view's objectName.
    template <typename State>
    State* mount(const QString& body, const Shot& shot, QSize size = {680, 420}) {
        QQuickItem* page =
            view.load(body.arg(QString::fromLatin1(shot.locale)), size, shot.look,
                      {{QStringLiteral("shownSession"), QVariant::fromValue<QObject*>(session.get())}});
        // A function that returns a value cannot use ASSERT, so the steps below go on with null,
        // and the test asserts on the returned state instead.
        EXPECT_NE(page, nullptr) << view.errors().toStdString();
        QQuickItem* shown = page ? view.find(QStringLiteral("shown")) : nullptr;
        State* state = shown ? qobject_cast<State*>(shown->property("model").value<QObject*>()) : nullptr;
        EXPECT_NE(state, nullptr);
        return state;
    }

    // Visibility and layout may be stale until a frame is drawn. An item that was never created
    // counts as not shown.
    bool shows(const QString& name) {
        view.grab();
        QQuickItem* item = view.find(name);
        return item && item->isVisible();
    }

    QString textOf(const QString& name) { return view.property(name, "text").toString(); }

    ViewHarness view{{QStringLiteral("Harlune.Ui"), QStringLiteral("Brenvik.SignIn")}};
};

TEST_F(DeviceSignInViews, OfferStripAboveItsChild) {
    signedInSession(ownerId);
    for (const Shot& shot : shots) {
        SCOPED_TRACE(shot.name);
        runTask(prefs.server().remove(QStringLiteral("brenvik.device_signin.") + ownerId));
        auto* offer = mount<DeviceSignInOfferState>(
            QStringLiteral(
                "DeviceSignInOffer { objectName: \"shown\"; width: 640; height: 360; locale: \"%1\";"
                " session: shownSession;"
                " Rectangle { objectName: \"offer-child\"; color: Theme.colors.surface } }"),
            shot);
        ASSERT_NE(offer, nullptr);
        ASSERT_TRUE(waitOn(*offer, [&] { return offer->visible(); }));
        ASSERT_TRUE(shows(QStringLiteral("device-signin-offer")));
        QQuickItem* strip = view.find(QStringLiteral("device-signin-offer"));
        QQuickItem* child = view.find(QStringLiteral("offer-child"));
        EXPECT_EQ(child->mapToItem(strip, {0, 0}).y(), strip->height()) << "the child starts below the strip";
        // The strip takes its height from the child: in a view of 360, a strip of 80 leaves the
        // child 280.
        EXPECT_EQ(child->height(), 360 - strip->height());
        EXPECT_EQ(textOf(QStringLiteral("device-signin-title")),
                  device_sign_in_texts::word(QStringLiteral("title"), QString::fromLatin1(shot.locale)));
        EXPECT_EQ(
            textOf(QStringLiteral("device-signin-line")),
            device_sign_in_texts::word(QStringLiteral("explanation"), QString::fromLatin1(shot.locale)));
        sign_in_pictures::savePngOf(view,
                                    QStringLiteral("device_signin_offer_") + QString::fromLatin1(shot.name));

        view.click(QStringLiteral("device-signin-skip"));
        EXPECT_FALSE(offer->visible());
        EXPECT_FALSE(shows(QStringLiteral("device-signin-offer")));
        // The frame drawn by shows() above lets the layout settle before the height is read.
        EXPECT_EQ(child->height(), 360) << "hidden, the view is exactly its child";
    }
}

TEST_F(DeviceSignInViews, OfferTurnOnWithItsFailureInPlaceOfTheLine) {
    signedInSession(ownerId);
    auto* offer = mount<DeviceSignInOfferState>(
        QStringLiteral("DeviceSignInOffer { objectName: \"shown\"; width: 640; locale: \"%1\";"
                       " session: shownSession }"),
        shots.front());
    ASSERT_NE(offer, nullptr);
    ASSERT_TRUE(waitOn(*offer, [&] { return offer->visible(); }));
    biometrics->enrolled = false;
    view.click(QStringLiteral("device-signin-enable"));
    ASSERT_TRUE(waitOn(*offer, [&] { return !offer->busy(); }));
    EXPECT_EQ(textOf(QStringLiteral("device-signin-line")), failureText);
    sign_in_pictures::savePngOf(view, QStringLiteral("device_signin_offer_failed"));

    // The failed strip stays clickable: the same offer, not a new one, succeeds once the cause is
    // gone.
    biometrics->enrolled = true;
    view.click(QStringLiteral("device-signin-enable"));
    ASSERT_TRUE(waitOn(*offer, [&] { return !offer->visible(); }));
    EXPECT_TRUE(device().isSetUp(ownerId));
    EXPECT_FALSE(shows(QStringLiteral("device-signin-offer")));
}

TEST_F(DeviceSignInViews, SettingRowSwitchesOnThroughTheDeviceSignIn) {
    signedInSession(ownerId);
    for (const Shot& shot : shots) {
        SCOPED_TRACE(shot.name);
        // The previous picture left device sign-in on and a passkey registered; both are undone so
        // that the switch starts off again.
        runTask(device().forget(ownerId));
        passkeys->forget(QStringLiteral("brenvik.test"));
        auto* setting = mount<DeviceSignInSettingState>(
            QStringLiteral("DeviceSignInSetting { objectName: \"shown\"; width: 480; locale: \"%1\";"
                           " session: shownSession }"),
            shot, {520, 160});
        ASSERT_NE(setting, nullptr);
        ASSERT_TRUE(waitOn(*setting, [&] { return setting->rowShown(); }));
        EXPECT_FALSE(view.property(QStringLiteral("device-signin-setting-switch"), "checked").toBool());
        EXPECT_EQ(textOf(QStringLiteral("device-signin-setting-title")),
                  device_sign_in_texts::word(QStringLiteral("title"), QString::fromLatin1(shot.locale)));

        // The click goes to the whole row and not to the switch, whose checked value must come
        // from on() once turning on has finished.
        view.click(QStringLiteral("device-signin-setting"));
        ASSERT_TRUE(waitOn(*setting, [&] { return setting->on() && !setting->busy(); }));
        view.grab();
        EXPECT_TRUE(view.property(QStringLiteral("device-signin-setting-switch"), "checked").toBool());
        sign_in_pictures::savePngOf(view, QStringLiteral("device_signin_setting_") +
                                              QString::fromLatin1(shot.name));
    }
}

TEST_F(DeviceSignInViews, WithoutBiometricsTheSettingShowsOnlyToTurnItOff) {
    signedInSession(ownerId);
    runTask(device().setFlag(ownerId, QStringLiteral("biometric")));
    biometrics->enrolled = false;
    auto* setting = mount<DeviceSignInSettingState>(
        QStringLiteral("DeviceSignInSetting { objectName: \"shown\"; width: 480; locale: \"%1\";"
                       " session: shownSession }"),
        shots.front(), {520, 160});
    ASSERT_NE(setting, nullptr);
    // Awaited so that the checks below rest on the answer that biometrics are missing, not on the
    // state before it was known. The row then shows only because the stored kind is set up.
    runTask(setting->_askAvailable());
    ASSERT_TRUE(shows(QStringLiteral("device-signin-setting")));
    EXPECT_TRUE(view.property(QStringLiteral("device-signin-setting-switch"), "checked").toBool());

    view.click(QStringLiteral("device-signin-setting"));
    ASSERT_TRUE(waitOn(*setting, [&] { return !setting->on() && !setting->busy(); }));
    EXPECT_FALSE(shows(QStringLiteral("shown"))) << "turned off, nothing is left to show here";
}

class DeviceSignInScreenButton : public DeviceSignInViews {
protected:
    // The sign-in screen over a signed-out session.
    QQuickItem* mountScreen(const Shot& shot) {
        // The screen takes its locale from this object and not from a %1 in the QML, so it is set
        // before loading.
        wording.locale = QString::fromLatin1(shot.locale);
        QQuickItem* page = view.load(
            QStringLiteral(
                "SignInScreen { width: 868; height: 640; session: shownSession; appState: rootWording }"),
            {900, 680}, shot.look,
            {{QStringLiteral("shownSession"), QVariant::fromValue<QObject*>(session.get())},
             {QStringLiteral("rootWording"), QVariant::fromValue<QObject*>(&wording)}});
        EXPECT_NE(page, nullptr) << view.errors().toStdString();
        // Draws the first frame, which starts the quiet attempt when an account is remembered. A
        // test that watches or breaks that attempt sets it up before calling this.
        view.grab();
        return page;
    }

    DeviceSignInButtonState* buttonState() {
        QQuickItem* button = view.find(QStringLiteral("device-signin"));
        // The named item need not own the model, so the search climbs its parents until a model of
        // the right type turns up. Without the button the loop does not run and the result is
        // null.
        for (QQuickItem* item = button; item; item = item->parentItem()) {
            if (auto* state =
                    qobject_cast<DeviceSignInButtonState*>(item->property("model").value<QObject*>()))
                return state;
        }
        return nullptr;
    }

    SignInScreenState* screenState() {
        QQuickItem* screen = view.find(QStringLiteral("sign-in-screen"));
        return screen ? qobject_cast<SignInScreenState*>(screen->property("screenState").value<QObject*>())
                      : nullptr;
    }

    bool heldAt(QSignalSpy& held, int count) {
        // The count is looked at first because the wanted signal may already have come, and wait()
        // would then stand idle for another. A wait has its own ten seconds, so reaching 2 from 0
        // can take up to twenty.
        while (held.count() < count) {
            if (!held.wait(10'000))
                return false;
        }
        return true;
    }

    sign_in_testing::WordingStandIn wording;
};

TEST_F(DeviceSignInScreenButton, NoRememberedAccountNoButton) {
    makeSession();
    restore();
    ASSERT_NE(mountScreen(shots.front()), nullptr);
    EXPECT_EQ(view.find(QStringLiteral("device-signin")), nullptr) << "not made while it would not show";
    EXPECT_TRUE(shows(QStringLiteral("email")));
}

TEST_F(DeviceSignInScreenButton, SignsInAfterThePressReplacesTheQuietAttempt) {
    setUpDevice(ownerId);
    makeSession();
    restore();
    // Requests stay pending until released, which keeps the quiet and the explicit attempt on
    // screen long enough to examine.
    passkeys->holdAssertions = true;
    QSignalSpy held(passkeys.get(), &SoftwarePasskeyAuthenticator::assertionHeld);
    ASSERT_NE(mountScreen(shots.front()), nullptr);
    ASSERT_TRUE(shows(QStringLiteral("device-signin")));
    DeviceSignInButtonState* button = buttonState();
    ASSERT_NE(button, nullptr);

    // The first frame starts the quiet attempt; the button keeps its label and icon meanwhile.
    ASSERT_TRUE(heldAt(held, 1));
    EXPECT_TRUE(button->waitingForPasskey());
    EXPECT_TRUE(view.find(QStringLiteral("device-signin"))->isEnabled());
    EXPECT_FALSE(shows(QStringLiteral("device-signin-spinner")));
    sign_in_pictures::savePngOf(view, QStringLiteral("device_signin_button_waiting"));

    view.click(QStringLiteral("device-signin"));
    // The second request arrives while the first is still held, so the press cannot have waited
    // for the quiet attempt to end.
    ASSERT_TRUE(heldAt(held, 2));
    view.grab();
    EXPECT_FALSE(view.find(QStringLiteral("device-signin"))->isEnabled()) << "the explicit attempt spins";
    EXPECT_TRUE(shows(QStringLiteral("device-signin-spinner")));
    sign_in_pictures::savePngOf(view, QStringLiteral("device_signin_button_busy"));

    // Holding ends before the release, so a request made afterwards is not kept waiting.
    passkeys->holdAssertions = false;
    passkeys->release();
    ASSERT_TRUE(waitFor([&] { return session->stage() != CloudStage::signedOut; }));
    EXPECT_EQ(session->me()->account.id, ownerId);
}

// The attempt belongs to the e-mail step, whether the button shows or not: the password step makes none and
// has no button, and each return to the e-mail step tries once more after the step's first frame.
TEST_F(DeviceSignInScreenButton, EachOpeningOfTheEmailStepTriesOnceAfterItsFirstFrame) {
    setUpDevice(ownerId);
    makeSession();
    restore();
    DeviceSignIn& sessionDevice = session->auth().deviceSignIn();
    passkeys->failNext = QStringLiteral("CANCELED");
    ASSERT_NE(mountScreen(shots.front()), nullptr);
    DeviceSignInButtonState* first = buttonState();
    ASSERT_NE(first, nullptr);
    // Waiting for the error means the first attempt is over, so the number read below is steady.
    ASSERT_TRUE(waitOn(*first, [&] { return first->error().has_value(); })) << "the first opening's attempt";
    SignInScreenState* screen = screenState();
    ASSERT_NE(screen, nullptr);

    const int attempts = sessionDevice.attempt();
    screen->emailInput()->setText(ownerEmail);
    screen->continueSignIn();
    ASSERT_EQ(screen->step(), SignInStep::password);
    // An attempt is started by a drawn frame, so frames are drawn to give a wrong one the chance
    // to appear.
    view.grab();
    view.grab();
    EXPECT_EQ(view.find(QStringLiteral("device-signin")), nullptr) << "the password step has no button";
    EXPECT_EQ(sessionDevice.attempt(), attempts) << "nor an attempt";

    passkeys->holdAssertions = true;
    QSignalSpy held(passkeys.get(), &SoftwarePasskeyAuthenticator::assertionHeld);
    screen->backToEmail();
    ASSERT_TRUE(shows(QStringLiteral("device-signin")));
    ASSERT_TRUE(heldAt(held, 1)) << "the step opened again";
    // Conditional mediation is the quiet kind, which waits without a modal prompt, so the reopened
    // step did not act as if pressed.
    EXPECT_EQ(passkeys->lastAssertion->mediation, platform::PasskeyMediation::conditional);
    // The button was removed on the password step, so its state is looked up again and the earlier
    // pointer is not reused.
    DeviceSignInButtonState* again = buttonState();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->waitingForPasskey());
    EXPECT_FALSE(shows(QStringLiteral("device-signin-error")))
        << "a fresh opening starts without the failure";
    view.grab();
    view.grab();
    EXPECT_EQ(held.count(), 1) << "once for each opening, not for each frame";
    // If the number was 1 after the first opening, it stays 1 through the password step and
    // becomes 2 here.
    EXPECT_EQ(sessionDevice.attempt(), attempts + 1);
}

TEST_F(DeviceSignInScreenButton, TheFailureStandsUnderTheButton) {
    for (const Shot& shot : shots) {
        SCOPED_TRACE(shot.name);
        // A cancelled attempt need not remove the remembered account, so setup is done only when
        // there is none.
        if (!device().hasUser())
            setUpDevice(ownerId);
        makeSession();
        restore();
        passkeys->failNext = QStringLiteral("CANCELED");
        ASSERT_NE(mountScreen(shot), nullptr);
        DeviceSignInButtonState* button = buttonState();
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(waitOn(*button, [&] { return button->error().has_value(); }));
        ASSERT_TRUE(shows(QStringLiteral("device-signin-error")));
        EXPECT_EQ(textOf(QStringLiteral("device-signin-error")),
                  deviceSignInFailureText(QString::fromLatin1(shot.locale)));
        sign_in_pictures::savePngOf(view, QStringLiteral("device_signin_button_failed_") +
                                              QString::fromLatin1(shot.name));
        // The page goes first and its deferred deletions are carried out, since it holds a plain
        // pointer to the session that is reset next.
        delete view.root();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        session.reset();
    }
}

} // namespace
} // namespace brenvik::device_views_testing
