/*
 * Prepares a signed-out session and offers two ways to test sign-in over it: started() builds a
 * SignInScreenState alone, and mount() loads the whole screen in a ViewHarness and picks up the
 * state it made. Call signedOut() first, since both take the session it creates. The two states
 * are separate objects, state and viewState, that share one session and one set of preferences.
 */
#pragma once

// The sign-in screen's state, and the screen itself offscreen, over a real signed-out session on the cloud
// stand-in.

#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/sign_in/sign_in_screen_state.h"
#include "brenvik_app/src/cloud/sign_in/tests/sign_in_pictures.h"
#include "brenvik_app/src/cloud/sign_in_records.h"
#include "brenvik_app/src/cloud/tests/session_fixture.h"
#include "harlune_ui/testing/view_harness.h"

#include <QDir>
#include <QQuickItem>
#include <QSignalSpy>
#include <QVariant>

#include <functional>
#include <memory>

namespace brenvik::sign_in_testing {

using harlune::ui::testing::Look;
using harlune::ui::testing::ViewHarness;
using session_testing::CloudStandin;
using session_testing::runTask;

inline const QString ownerEmail = QStringLiteral("olivia.owen@example.test");
inline const QString ownerPassword = QStringLiteral("owner-test-password");
inline const QString twoStepEmail = QStringLiteral("tara.twostep@example.test");
inline const QString twoStepPassword = QStringLiteral("twostep-test-password");

// Only what the screen reads of the root view's state.
class WordingStandIn : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString locale MEMBER locale CONSTANT)

public:
    // Exposed as CONSTANT, so QML gets no change signal for it; mount() therefore sets it before
    // loading the page.
    QString locale = QStringLiteral("en");
};

class SignInTest : public session_testing::SessionTest {
protected:
    // Both the state and the mounted page use the session, so they are removed while the base
    // fixture still holds it. Sending the DeferredDelete events finishes objects that were queued
    // with deleteLater().
    ~SignInTest() override {
        state.reset();
        delete view.root();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A signed-out session; `before` may set what an earlier run left (prefs, notice, invite).
    CloudSession& signedOut(const std::function<void(CloudSession&)>& before = {}) {
        makeSession();
        restore();
        EXPECT_EQ(session->stage(), CloudStage::signedOut);
        // Runs after the restore, so what it sets is not touched by it, and before any screen
        // state exists to read it.
        if (before)
            before(*session);
        return *session;
    }

    // The state alone, started as the view starts it.
    SignInScreenState& started(const QString& locale = QStringLiteral("en")) {
        // The former state is destroyed here, so references to it end. Calling started() again
        // acts like reopening the screen.
        state = std::make_unique<SignInScreenState>();
        state->setLocale(locale);
        state->setSession(session.get());
        state->componentComplete();
        return *state;
    }

    // Waits on the state's changes until `done` holds; false after 10 s.
    bool waitState(SignInScreenState& on, const std::function<bool()>& done) {
        // The spy is in place before the first check, so a change between the check and the wait
        // is not lost. The 10 s count anew after each change, and a timeout makes one last check.
        QSignalSpy spy(&on, &SignInScreenState::changed);
        while (!done()) {
            if (!spy.wait(10'000))
                return done();
        }
        return true;
    }

    // Runs the write to its end, so a state started next already sees the value.
    void setPref(const QString& key, const QString& value) { runTask(prefs.server().setString(key, value)); }

    // The screen offscreen over the session.
    QQuickItem* mount(Look look = {}, const QString& locale = QStringLiteral("en")) {
        wording.locale = locale;
        QQuickItem* page = view.load(
            QStringLiteral(
                "SignInScreen { width: 868; height: 640; session: shownSession; appState: rootWording }"),
            {900, 680}, look,
            {{QStringLiteral("shownSession"), QVariant::fromValue<QObject*>(session.get())},
             {QStringLiteral("rootWording"), QVariant::fromValue<QObject*>(&wording)}});
        EXPECT_NE(page, nullptr) << view.errors().toStdString();
        if (!page)
            return nullptr;
        QQuickItem* screen = view.find(QStringLiteral("sign-in-screen"));
        // Stays null when the screen or its state cannot be found, which the expectation below
        // reports.
        viewState = screen
                        ? qobject_cast<SignInScreenState*>(screen->property("screenState").value<QObject*>())
                        : nullptr;
        EXPECT_NE(viewState, nullptr);
        view.grab();
        return page;
    }

    QString savePng(const QString& name) { return sign_in_pictures::savePngOf(view, name); }

    std::unique_ptr<SignInScreenState> state;
    WordingStandIn wording;
    ViewHarness view{{QStringLiteral("Harlune.Ui"), QStringLiteral("Brenvik.SignIn")}};
    // Borrowed from the mounted screen and not owned here; null until mount() has run.
    SignInScreenState* viewState = nullptr;
};

} // namespace brenvik::sign_in_testing
