/*
 * Checks the owners' frame as an object, without drawing it: which entries it offers and in what
 * order, which one is marked, and what a pick or a switch asks of the model. One fixture gives the
 * frame no session; the other adds a real session, whose current workspace decides when the phone
 * check is asked. Tests change the host's workspace, its refused keys or the fake's fields, and
 * notify the fake's listeners where the frame has to rebuild from them. Results come back through
 * the frame's getters and through fake.calls, the log of requests that reached the model.
 */
#include "brenvik_app/src/cloud/ui/owner_frame.h"

#include "brenvik_app/l10n/localization_scope.h"
#include "brenvik_app/src/cloud/tests/session_fixture.h"
#include "brenvik_app/src/cloud/ui/tests/owner_frame_fixture.h"
#include "harlune_ui/state/testing/fake_app_model.h"
#include "harlune_ui/ui/shell/page_reselect.h"

#include <QQmlEngine>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>

namespace brenvik::owner_frame_testing {
namespace {

using harlune::ui::PageId;
using harlune::ui::testing::FakeAppModel;

// Keeps the frame's order, so comparing the result with a list checks the sequence as well as the
// membership.
QStringList keysOf(const OwnerFrame& frame) {
    QStringList keys;
    for (const NavItem& item : frame.navItems())
        keys << item.id;
    return keys;
}

// An index equal to the number of entries means that nothing is marked; the bounds test turns it
// into "none" instead of reading past the end.
QString markedKey(const OwnerFrame& frame) {
    const int at = frame.currentIndex();
    return at < frame.navItems().size() ? frame.navItems()[at].id : QStringLiteral("none");
}

// The frame without a session: the phone counts as ready.
class OwnerFrameAlone : public ::testing::Test {
protected:
    // Permissions are set first, so the gate already allows everything when the frame receives the
    // extras. The gate reads the host's workspace and refused keys at each call, so a test can
    // change them later without setting the extras again.
    void SetUp() override {
        host.holding(allPermissions());
        frame.setExtras(&host.extras);
        frame.setModel(&fake);
    }

    // The order matters: the host builds its page components with the engine, and the frame comes
    // last so that it is destroyed first, while the host and the model it was given still exist.
    QQmlEngine engine;
    FrameHost host{engine};
    FakeAppModel fake;
    OwnerFrame frame;
};

TEST_F(OwnerFrameAlone, EveryAllowedPageInTheFrameOrder) {
    EXPECT_EQ(keysOf(frame), QStringList({"home", "management", "calls", "assistant", "settings"}));
    QStringList labels;
    for (const NavItem& item : frame.navItems()) {
        labels << item.label;
        EXPECT_EQ(item.icon, item.selectedIcon);
        EXPECT_FALSE(item.icon.isEmpty());
    }
    EXPECT_EQ(labels, QStringList({"Home", "My business", "Call centre", "My assistant", "Settings"}));
    // Five entries with settings last, so its zero-based position is 4.
    EXPECT_EQ(frame.settingsPosition(), 4);
    EXPECT_EQ(frame.bottomBarMost(), 4);
}

// The entry for the business is second, not tied to home: with home refused, calls moves to the
// front and management comes right after it.
TEST_F(OwnerFrameAlone, MyBusinessFollowsWhicheverPageComesFirst) {
    host.refused = {QStringLiteral("page.home")};
    fake.notifyListeners();
    EXPECT_EQ(keysOf(frame), QStringList({"calls", "management", "assistant", "settings"}));

    // This replaces the refused list, so home is allowed again. With settings refused and only
    // contacts held, calls and the assistant drop out as well.
    host.refused = {QStringLiteral("page.settings")};
    host.holding({QStringLiteral("contacts")});
    fake.notifyListeners();
    EXPECT_EQ(keysOf(frame), QStringList({"home", "management"}));
    // A missing settings entry is reported in two ways: an empty optional here and -1 from
    // settingsIndex.
    EXPECT_EQ(frame.settingsPosition(), std::nullopt);
    EXPECT_EQ(frame.settingsIndex(), -1);
}

TEST_F(OwnerFrameAlone, MarksTheHubOfTheCurrentPage) {
    struct Case {
        PageId page;
        const char* marked;
    };
    // A page without an entry of its own marks the hub it belongs to, as lines marks calls and
    // users marks settings. Contacts, chat and talk belong to no entry, so nothing is marked for
    // them even though every permission is held.
    const Case cases[] = {
        {PageId::home, "home"},           {PageId::calls, "calls"},
        {PageId::outbound, "calls"},      {PageId::lines, "calls"},
        {PageId::contacts, "none"},       {PageId::agents, "assistant"},
        {PageId::knowledge, "assistant"}, {PageId::models, "settings"},
        {PageId::users, "settings"},      {PageId::management, "management"},
        {PageId::chat, "none"},           {PageId::talk, "none"},
    };
    for (const Case& c : cases) {
        fake.pageValue = c.page;
        fake.notifyListeners();
        EXPECT_EQ(markedKey(frame), QLatin1String(c.marked)) << harlune::ui::pageName(c.page).toStdString();
    }
    // None marked: the frame receives the entry count.
    fake.pageValue = PageId::contacts;
    // The five entries take indexes 0 to 4, so the value here is 5.
    EXPECT_EQ(frame.currentIndex(), frame.navItems().size());
}

TEST_F(OwnerFrameAlone, PickingTheOpenHubScrollsItBackFirst) {
    struct Case {
        const char* name;
        PageId open;
        const char* chosen;
        bool reselected;
    };
    // The outbound page marks the calls entry, yet picking calls from there counts as going to
    // another page: no tap is sent, only the page request. A sub-page such as skills does send the
    // tap, under its hub's key.
    const Case cases[] = {
        {"calls page open", PageId::calls, "calls", true},
        {"sub-page of the assistant", PageId::skills, "assistant", true},
        {"making a call is no hub of its own", PageId::outbound, "calls", false},
        {"another page", PageId::home, "settings", false},
    };
    for (const Case& c : cases) {
        fake.pageValue = c.open;
        fake.calls.clear();
        fake.notifyListeners();
        // PageReselect is one shared instance, so each case gets a fresh spy and counts only its
        // own taps.
        QSignalSpy taps(&harlune::ui::PageReselect::instance(), &harlune::ui::PageReselect::tapped);
        frame.select(int(keysOf(frame).indexOf(QLatin1String(c.chosen))));
        EXPECT_EQ(taps.count(), c.reselected ? 1 : 0) << c.name;
        if (c.reselected && !taps.isEmpty()) {
            EXPECT_EQ(taps.first().first().toString(), QLatin1String(c.chosen)) << c.name;
        }
        // The page is requested in every case, reselected or not; the tap comes in addition to it
        // and does not replace it.
        EXPECT_EQ(fake.calls, QStringList({QStringLiteral("showPage=") + c.chosen})) << c.name;
    }
    fake.calls.clear();
    // Positions just outside both ends are ignored. The upper one matters because currentIndex
    // itself returns the entry count when nothing is marked.
    frame.select(-1);
    frame.select(int(frame.navItems().size()));
    EXPECT_TRUE(fake.calls.isEmpty());
}

// The right to answer calls is enough to see the state but not to change it. The item then carries
// no onChanged handler, and a direct changeAnswering call stops before it reaches the model.
TEST_F(OwnerFrameAlone, AnsweringChangesOnlyWithTheSettingsPermission) {
    fake.answeringValue = true;
    host.holding({QStringLiteral("calls_answer")});
    fake.notifyListeners();
    ASSERT_TRUE(frame.answeringItem());
    EXPECT_TRUE(frame.answeringItem()->on);
    EXPECT_FALSE(frame.answeringItem()->onChanged);
    EXPECT_FALSE(frame.answeringChangeable());
    frame.changeAnswering(false);
    EXPECT_TRUE(fake.calls.isEmpty());
    EXPECT_TRUE(fake.answeringValue);

    host.holding({QStringLiteral("settings")});
    fake.notifyListeners();
    // The item is a copy taken before the change, so the new state is read from the frame below
    // and not from item->on.
    const std::optional<FrameAnswering> item = frame.answeringItem();
    ASSERT_TRUE(item && item->onChanged);
    item->onChanged(false);
    EXPECT_EQ(fake.calls, QStringList({"setAnswering=0"}));
    EXPECT_FALSE(frame.answering());
    EXPECT_EQ(frame.answeringText(), QStringLiteral("Not answering"));
}

// The frame passes both switches on to the model and reads them back from it. night() is called
// again after the toggle because the value returned earlier describes the state before it.
TEST_F(OwnerFrameAlone, NightAndAllFeaturesAreTheModels) {
    EXPECT_FALSE(frame.night().on);
    frame.night().toggle();
    EXPECT_TRUE(frame.dark());
    EXPECT_TRUE(frame.night().on);
    frame.changeAdvanced(true);
    EXPECT_TRUE(frame.advanced());
    EXPECT_EQ(fake.calls, QStringList({"toggleTheme", "setAdvanced=1"}));
}

TEST_F(OwnerFrameAlone, AccountTabLeavesOutTheMenuButton) {
    struct Case {
        PageId page;
        bool accountTab;
        bool button;
    };
    // Both conditions are needed to drop the button: the settings page and its open account tab.
    // The models page keeps the button although it marks the settings entry, so the page itself
    // counts, not its hub.
    const Case cases[] = {{PageId::settings, true, false},
                          {PageId::settings, false, true},
                          {PageId::models, true, true},
                          {PageId::home, true, true}};
    for (const Case& c : cases) {
        fake.pageValue = c.page;
        frame.setAccountTabOpen(c.accountTab);
        EXPECT_EQ(frame.menuButtonShown(), c.button) << harlune::ui::pageName(c.page).toStdString();
    }
}

TEST_F(OwnerFrameAlone, PersianWordingFromTheFrameOrFromAbove) {
    frame.setLanguage(QStringLiteral("fa"));
    EXPECT_EQ(frame.navItems().first().label, QStringLiteral("خانه"));
    EXPECT_EQ(frame.showAllText(), QStringLiteral("نمایش همه امکانات"));

    LocalizationScope scope;
    scope.setLocale(QStringLiteral("fa"));
    // This frame gets no language of its own and takes the wording from the scope passed to it.
    // Being declared after the scope, it is also destroyed before it.
    OwnerFrame below(&scope);
    below.setExtras(&host.extras);
    below.setModel(&fake);
    EXPECT_EQ(below.navItems().at(1).label, QStringLiteral("کسب‌وکار من"));
    EXPECT_EQ(keysOf(below), keysOf(frame));
}

// The frame over a real session on the cloud stand-in: the phone is asked for each workspace.
class OwnerFrameSession : public session_testing::SessionTest {
protected:
    // The sign-in has to be stored before the session is restored from it. A failed assertion here
    // keeps the test body from running, since the later checks rely on starting in the bakery.
    void SetUp() override {
        storeSignIn(QStringLiteral("acct_owner"));
        makeSession();
        restore();
        ASSERT_EQ(session->workspaceId(), QStringLiteral("biz_bakery"));
        // The gate judges by the host's own workspace, not by the session's, so permissions stay
        // the same when the session switches workspaces.
        host.holding(allPermissions());
    }

    // The session goes in last because a phone check receives the model too, which is then already
    // in place.
    void open(OwnerFrame& frame) {
        frame.setExtras(&host.extras);
        frame.setModel(&fake);
        frame.setSession(session.get());
    }

    QQmlEngine engine;
    FrameHost host{engine};
    FakeAppModel fake;
};

TEST_F(OwnerFrameSession, PagesFollowPermissionsAndTheReadyPhone) {
    struct Case {
        const char* name;
        QSet<QString> permissions;
        bool phone;
        QStringList keys;
        bool answering;
    };
    // The phone decides only the assistant and the answering item; other entries stay when it is
    // missing. It is not enough for the assistant, though: website orders has a phone but no
    // assistant entry. Home and settings appear in every row, whatever the permission.
    const Case cases[] = {
        {"owner", allPermissions(), true, {"home", "management", "calls", "assistant", "settings"}, true},
        {"owner without a phone",
         allPermissions(),
         false,
         {"home", "management", "calls", "settings"},
         false},
        {"settings only", {"settings"}, true, {"home", "assistant", "settings"}, true},
        {"settings only without a phone", {"settings"}, false, {"home", "settings"}, false},
        {"website orders", {"website_orders"}, true, {"home", "management", "settings"}, true},
        {"call history", {"calls_history"}, true, {"home", "calls", "settings"}, true},
        {"phone numbers", {"numbers"}, false, {"home", "calls", "settings"}, false},
    };
    for (const Case& c : cases) {
        host.holding(c.permissions);
        // Installed before the frame opens, so the check is there when the session is set, and
        // removed again at the end of each round. This answer never suspends, so the entries can
        // be compared without turning the event loop.
        InstalledPhoneCheck installed(phoneAnswer(c.phone));
        OwnerFrame frame;
        open(frame);
        EXPECT_EQ(keysOf(frame), c.keys) << c.name;
        EXPECT_EQ(frame.answeringItem().has_value(), c.answering) << c.name;
        EXPECT_EQ(frame.answeringShown(), c.answering) << c.name;
    }
}

// Unlike a frame without a session, which counts the phone as ready, a session with no check
// installed counts it as missing.
TEST_F(OwnerFrameSession, NoCheckInstalledMeansNoPhone) {
    OwnerFrame frame;
    open(frame);
    EXPECT_FALSE(frame.phoneReady());
    EXPECT_FALSE(keysOf(frame).contains(QStringLiteral("assistant")));
}

TEST_F(OwnerFrameSession, AnotherWorkspaceAsksAgainAndTheLateAnswerIsDropped) {
    // Declared before the frame, since the waiting checks live in this object and must outlast the
    // frame that asked.
    PhoneChecks checks;
    InstalledPhoneCheck installed(checks.check());
    OwnerFrame frame;
    open(frame);
    EXPECT_EQ(checks.asked, QStringList({"biz_bakery"}));
    // Until the answer comes the phone is not ready.
    EXPECT_FALSE(frame.phoneReady());
    EXPECT_FALSE(keysOf(frame).contains(QStringLiteral("assistant")));
    // The session's own changes do not ask again for the same workspace.
    session->notifyChanged();
    EXPECT_EQ(checks.asked.size(), 1);

    // A local copy of the list, so the iterator into it stays valid while the session switches
    // workspace.
    const std::vector<Workspace> managed = session->managedWorkspaces();
    const auto cafe = std::find_if(managed.begin(), managed.end(),
                                   [](const Workspace& workspace) { return workspace.id == "biz_cafe"; });
    ASSERT_NE(cafe, managed.end());
    session_testing::runTask(session->openWorkspace(*cafe, std::nullopt));
    EXPECT_EQ(checks.asked, QStringList({"biz_bakery", "biz_cafe"}));

    // The bakery's answer comes after the switch: it is not the cafe's. An answer resumes its check on
    // the next turn of the event loop.
    checks.answer(0, true);
    QCoreApplication::processEvents();
    // Ask 0 said ready, but it belonged to the bakery. Taking it would show the assistant in the
    // cafe before ask 1 is answered.
    EXPECT_FALSE(frame.phoneReady());
    EXPECT_FALSE(keysOf(frame).contains(QStringLiteral("assistant")));

    checks.answer(1, true);
    QCoreApplication::processEvents();
    EXPECT_TRUE(frame.phoneReady());
    EXPECT_EQ(keysOf(frame), QStringList({"home", "management", "calls", "assistant", "settings"}));
}

TEST_F(OwnerFrameSession, FailedCheckLeavesThePhoneNotReady) {
    // The co_return after the throw is never reached, but it makes the lambda a coroutine. The
    // exception is therefore held in the task and comes out where the frame awaits it, not from
    // the call itself.
    InstalledPhoneCheck installed([](CloudSession&, harlune::ui::AppModel&) -> QCoro::Task<bool> {
        throw SessionStateError();
        co_return true;
    });
    OwnerFrame frame;
    open(frame);
    EXPECT_FALSE(frame.phoneReady());
    EXPECT_FALSE(frame.answeringItem());
}

} // namespace
} // namespace brenvik::owner_frame_testing
