/*
 * Checks the bar that lets a person leave business set-up by signing out, switching account or
 * continuing later. SetupExitTest drives a SetupExitState directly over a signed-in session, and
 * SetupExitView mounts the real SetupExit component around a small child and reaches the same kind
 * of state through its exitState property. In both, signedInAs comes first, then the state or view
 * is created, a button or method is pressed, and the test waits until the state is no longer busy
 * before reading results. The session, preferences, secure store and test cloud are shared with
 * the base fixture, so loops that repeat a case reset what the previous round left.
 */
#include "brenvik_app/src/cloud/sign_in/setup_exit.h"

#include "brenvik_app/src/cloud/sign_in/tests/business_agreement_fixture.h"
#include "brenvik_app/src/cloud/sign_in/tests/sign_in_pictures.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <stdexcept>

namespace brenvik::onboarding_exit_testing {
namespace {

// What a sign-out leaves on the device: the preferences it clears and the secure store as a whole.
struct LeftBehind {
    std::optional<QString> tenant;
    std::optional<QString> setupDraft;
    QMap<QString, QString> secrets;
    bool tokens = false;
    CloudStage stage = CloudStage::restoring;
    int logouts = 0;

    // Compares all the fields, so a field added here joins the comparison of the two ways out
    // without further code.
    bool operator==(const LeftBehind&) const = default;
};

// The co_return after the throw is unreachable but makes this a coroutine. The exception is
// therefore kept in the task and rethrown where it is awaited, as with a real save, instead of
// leaving the call itself.
QCoro::Task<void> failingSave() {
    throw std::runtime_error("disk full");
    co_return;
}

class SetupExitTest : public OnboardingExitTest {
protected:
    // The state was handed a raw pointer to the session, so it goes before the base fixture tears
    // the session down.
    ~SetupExitTest() override { exit.reset(); }

    // Reads the signed-in account's id, so it needs a session whose me() is filled. Take the key
    // before a sign-out.
    QString setupKey() { return QStringLiteral("brenvik.business.setup.") + session->me()->account.id; }

    // Replaces any earlier state, so a reference from a previous call dangles after the next one.
    // The session is set last, when the language is already known.
    SetupExitState& started(const QString& locale = QStringLiteral("en")) {
        exit = std::make_unique<SetupExitState>();
        exit->setLocale(locale);
        exit->setSession(session.get());
        return *exit;
    }

    // The key is an argument because setupKey() needs the account that a sign-out has just
    // removed. The logout count covers the requests recorded since the last clearRequests().
    LeftBehind leftBehind(const QString& key) {
        LeftBehind left;
        left.tenant = prefs.tenant();
        left.setupDraft = prefs.server().getString(key);
        left.secrets = secrets->items;
        left.tokens = auth->tokens().has_value();
        left.stage = session->stage();
        left.logouts = countOf("POST", "/api/auth/logout");
        return left;
    }

    // Built by started(); empty in the view tests, where the mounted component supplies its own
    // state.
    std::unique_ptr<SetupExitState> exit;
};

// Runs both buttons from the same starting point and compares the two snapshots, besides checking
// each one by itself.
TEST_F(SetupExitTest, SwitchingAccountSignsOutExactlyAsSigningOut) {
    struct Case {
        const char* name;
        void (SetupExitState::*press)();
    };
    const std::vector<Case> cases{{"sign out", &SetupExitState::signOut},
                                  {"switch account", &SetupExitState::switchAccount}};
    std::vector<LeftBehind> results;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Whatever the first round left in the secure store would otherwise show up in the second
        // snapshot and spoil the comparison.
        secrets->items.clear();
        signedInAs(ownerAccount);
        const QString key = setupKey();
        // Without a stored draft, the later check that the draft is gone would pass even if
        // nothing had been cleared.
        setPref(key, QStringLiteral("{\"at\":2}"));
        ASSERT_TRUE(prefs.tenant().has_value());
        ASSERT_FALSE(secrets->items.isEmpty()) << "the sign-in is kept in the secure store";
        // Forgets the requests made while signing in, so the expected count of 1 is about this
        // press alone.
        cloud->clearRequests();
        SetupExitState& bar = started();
        (bar.*c.press)();
        ASSERT_TRUE(waitFor([&] { return session->stage() == CloudStage::signedOut; }));
        // The session reaching signedOut does not by itself say that the bar has finished, so the
        // snapshot waits for both.
        ASSERT_TRUE(waitOn(bar, [&] { return !bar.signingOut(); }));
        results.push_back(leftBehind(key));
        const LeftBehind& left = results.back();
        EXPECT_EQ(left.tenant, std::nullopt);
        EXPECT_EQ(left.setupDraft, std::nullopt);
        EXPECT_FALSE(left.tokens);
        EXPECT_EQ(left.logouts, 1);
        // Entries under the "trusted." prefix may outlive a sign-out; a key with any other prefix
        // fails here and is named in the message.
        for (auto item = left.secrets.cbegin(); item != left.secrets.cend(); ++item)
            EXPECT_TRUE(item.key().startsWith(u"trusted.")) << item.key().toStdString() << " stayed";
    }
    // Stops the test before the indexing below if a round is missing.
    ASSERT_EQ(results.size(), 2u);
    EXPECT_TRUE(results[0] == results[1]) << "both ways out leave the same behind";
}

// Follows one press through saving, paused and resumed, with a second press landing in the middle
// of the save.
TEST_F(SetupExitTest, ContinueLaterSavesThenPausesAndResumes) {
    signedInAs(ownerAccount);
    SetupExitState& bar = started();
    int saves = 0;
    // A save that takes a real round trip: the person's record with a delayed answer.
    bar.onPause = [&]() -> QCoro::Task<void> {
        ++saves;
        auto load = session->loadMe();
        co_await std::move(load);
    };
    // The 300 ms delay keeps the save running while the checks on saving() and the second pause()
    // are made.
    cloud->fault(holdAnswers(QStringLiteral("/api/me"), std::chrono::milliseconds(300)));
    QSignalSpy released(&bar, &SetupExitState::releaseFocus);
    bar.pause();
    // Checked with no wait in between: pause() must already have marked the state as saving when
    // it returns.
    EXPECT_TRUE(bar.saving());
    EXPECT_EQ(bar.laterLabel(), QStringLiteral("Saving…"));
    bar.pause();
    ASSERT_TRUE(waitOn(bar, [&] { return !bar.saving(); }));
    EXPECT_EQ(saves, 1) << "a second press while saving saves nothing";
    EXPECT_TRUE(bar.paused());
    EXPECT_EQ(released.count(), 1);
    EXPECT_EQ(bar.error(), std::nullopt);
    EXPECT_EQ(bar.cardTitle(), QStringLiteral("Finish setting up your business"));
    bar.resume();
    EXPECT_FALSE(bar.paused());
    EXPECT_EQ(bar.laterLabel(), QStringLiteral("Continue later"));
}

// Each row gives a save, a language and the expected end: a throwing save leaves the set-up open
// with a worded error, while an empty function pauses with no error.
TEST_F(SetupExitTest, AFailedSaveKeepsTheSetupAndAWaitingOneAbsentPausesAtOnce) {
    struct Case {
        const char* name;
        std::function<QCoro::Task<void>()> save;
        QString locale;
        bool paused;
        std::optional<QString> error;
    };
    const std::vector<Case> cases{
        {"failing", failingSave, "en", false, QStringLiteral("Could not save progress. Please try again.")},
        {"failing, Persian", failingSave, "fa", false,
         QString::fromUtf16(u"پیشرفت ذخیره نشد. لطفاً دوباره امتحان کنید.")},
        {"no save", {}, "en", true, std::nullopt},
    };
    signedInAs(ownerAccount);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetupExitState& bar = started(c.locale);
        bar.onPause = c.save;
        // Runs the pause task to its end, so the result can be read at once, without the waiting
        // that pause() needs.
        runTask(bar._pause());
        EXPECT_EQ(bar.paused(), c.paused);
        EXPECT_EQ(bar.error(), c.error);
        EXPECT_FALSE(bar.saving()) << "the later button works again";
    }
    // A title that was set replaces the default wording of the card.
    SetupExitState& titled = started();
    titled.setPausedTitle(QStringLiteral("Finish your menu"));
    EXPECT_EQ(titled.cardTitle(), QStringLiteral("Finish your menu"));
}

// The set-up flow is not part of this build: a stand-in set-up with one input.
const QString setupStandIn =
    QStringLiteral("SetupExit { width: 900; height: 680; session: shownSession; appState: rootWording; "
                   "child: Component { Item { property bool paused: false; objectName: \"setup-stand-in\"; "
                   "TextInput { objectName: \"setup-stand-in-input\"; width: 300; height: 30; y: 60; x: 60; "
                   "focus: true } } } }");

class SetupExitView : public SetupExitTest {
protected:
    QQuickItem* mount(Look look = {}, const QString& locale = QStringLiteral("en")) {
        return mountScreen(setupStandIn, look, locale);
    }
    // Dereferences the item it finds, so call it only after a successful mount(). Fetch it again
    // after each mount, as a new screen brings a new state.
    SetupExitState* viewState() {
        return qobject_cast<SetupExitState*>(
            view.find(QStringLiteral("setup-exit"))->property("exitState").value<QObject*>());
    }
};

// Goes through the real buttons: type, pause, resume. The typed text must survive, which shows
// that the child is hidden and kept, not built anew.
TEST_F(SetupExitView, PausingHidesTheSetupAndResumeShowsWhatWasTyped) {
    signedInAs(ownerAccount);
    ASSERT_NE(mount(), nullptr);
    SetupExitState* bar = viewState();
    ASSERT_NE(bar, nullptr);
    QQuickItem* input = view.find(QStringLiteral("setup-stand-in-input"));
    ASSERT_NE(input, nullptr);
    input->forceActiveFocus();
    view.type(QStringLiteral("setup-stand-in-input"), QStringLiteral("Harbour Cafe"));
    // Confirms that the input really had the keyboard; otherwise the later check that it lost it
    // would prove nothing.
    ASSERT_EQ(focused(), input);
    EXPECT_EQ(view.property(QStringLiteral("setup-later"), "label").toString(),
              QStringLiteral("Continue later"));

    view.click(QStringLiteral("setup-later"));
    ASSERT_TRUE(waitOn(*bar, [&] { return bar->paused(); }));
    view.grab();
    EXPECT_NE(focused(), input) << "the covered set-up lets go of the keyboard";
    EXPECT_FALSE(shows(QStringLiteral("setup-stand-in-input")));
    EXPECT_FALSE(shows(QStringLiteral("setup-later")));
    EXPECT_TRUE(shows(QStringLiteral("setup-paused-card")));
    // The child declares paused as false, so true here means the component passed its own state
    // down to it.
    EXPECT_TRUE(view.property(QStringLiteral("setup-stand-in"), "paused").toBool());
    EXPECT_EQ(text(QStringLiteral("setup-paused-title")), QStringLiteral("Finish setting up your business"));

    view.click(QStringLiteral("setup-resume"));
    view.grab();
    EXPECT_TRUE(shows(QStringLiteral("setup-stand-in-input")));
    EXPECT_EQ(text(QStringLiteral("setup-stand-in-input")), QStringLiteral("Harbour Cafe"));
    EXPECT_TRUE(shows(QStringLiteral("setup-later")));
}

TEST_F(SetupExitView, TheBarTabsThroughItsButtonsWithTheirLabels) {
    signedInAs(ownerAccount);
    ASSERT_NE(mount(), nullptr);
    const QStringList order{QStringLiteral("setup-sign-out"), QStringLiteral("setup-switch-account"),
                            QStringLiteral("setup-later")};
    const QStringList labels{QStringLiteral("Sign out"), QStringLiteral("Switch account"),
                             QStringLiteral("Continue later")};
    view.find(order[0])->forceActiveFocus();
    // Checks the focused button first and then presses Tab, so the focus set above is the starting
    // point for index 0. The Tab after the last button is not checked.
    for (int at = 0; at < order.size(); ++at) {
        SCOPED_TRACE(order[at].toStdString());
        EXPECT_EQ(focused(), view.find(order[at]));
        EXPECT_EQ(view.property(order[at], "label").toString(), labels[at]);
        press(Qt::Key_Tab);
    }
}

// Saves two pictures for each look, for example setup_exit_light.png and
// setup_exit_light_paused.png, so six in all.
TEST_F(SetupExitView, LightDarkAndPersian) {
    signedInAs(ownerAccount);
    for (const sign_in_pictures::Shot& shot : sign_in_pictures::lightDarkPersian()) {
        ASSERT_NE(mount(shot.look, QString::fromLatin1(shot.locale)), nullptr);
        const QString base = QStringLiteral("setup_exit_") + QString::fromLatin1(shot.name);
        EXPECT_TRUE(QFileInfo::exists(sign_in_pictures::savePngOf(view, base)));
        SetupExitState* bar = viewState();
        ASSERT_NE(bar, nullptr);
        // No onPause is set here, so the pause takes effect without a save.
        runTask(bar->_pause());
        view.grab();
        EXPECT_TRUE(QFileInfo::exists(sign_in_pictures::savePngOf(view, base + QStringLiteral("_paused"))));
    }
    // Relies on Persian being the last entry of lightDarkPersian(): after the loop the view still
    // shows that screen, paused.
    EXPECT_EQ(text(QStringLiteral("setup-paused-title")),
              QString::fromUtf16(u"راه\u200cاندازی کسب\u200cوکارتان را تمام کنید"));
    EXPECT_EQ(view.property(QStringLiteral("setup-switch-account"), "label").toString(),
              QString::fromUtf16(u"تغییر حساب"));
}

} // namespace
} // namespace brenvik::onboarding_exit_testing
