/*
 * Drives the account header, the place switcher, the answering and night rows, the menu button and
 * the avatars as QML items in a test window. A test puts accounts and roles into the fixture,
 * mounts a piece of QML that reads the controller, roles and wording, then presses, holds or types
 * and reads properties back by object name. In the menu tests a host item plays the frame: it
 * keeps the open flag the header asks to change and logs what the switcher requests. Account
 * changes show in the controller's current account and in resets, place changes in roles.onSelect.
 */
#include "brenvik_app/src/frame/tests/header_fixture.h"

#include "brenvik_app/src/frame/account_header_state.h"
#include "brenvik_app/src/frame/frame_menu_button_state.h"

#include "brenvik_environment/api_exception.h"
#include "harlune_ui/testing/view_tasks.h"
#include "harlune_ui/testing/window_driver.h"
#include "platform/testing/signal_wait.h"

#include <QCoroFuture>
#include <QPromise>
#include <QQuickItem>
#include <QTcpServer>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace brenvik {
namespace {

using namespace harlune::ui::testing;
using header_testing::driverEmail;
using header_testing::driverId;
using header_testing::HeaderTest;
using header_testing::ownerEmail;
using header_testing::ownerId;
using header_testing::runTask;
using platform::testing::CloudStandin;

// Object names of switcher rows: "place-", the account, "-", the business id, ":" and the section.
// A place without a section ends in the bare colon, as the bakery does, so the whole cafe and its
// kitchen get different names.
const QString bakeryKey = QStringLiteral("place-acct_owner-biz_bakery:");
const QString cafeKey = QStringLiteral("place-acct_owner-biz_cafe:kitchen");

// Builds a role held as owner. Without a section the header and switcher show the role word,
// "Bakery (Owner)"; a section takes its place, "Cafe (Kitchen)".
AppRole place(const char* id, const char* name, std::optional<QString> section) {
    Workspace workspace;
    workspace.id = QString::fromLatin1(id);
    workspace.name = QString::fromLatin1(name);
    workspace.role = QStringLiteral("owner");
    return AppRole{workspace, std::move(section)};
}
AppRole bakery() {
    return place("biz_bakery", "Bakery", std::nullopt);
}
AppRole cafeKitchen() {
    return place("biz_cafe", "Cafe", QStringLiteral("kitchen"));
}

// The header above the switcher, as the side menu stacks them, inside a snack bar messenger. The host keeps
// the frame's accountsOpen and logs what the switcher asks of the frame.
const QString menuHost = QStringLiteral(R"(
SnackMessenger {
    id: host
    objectName: "snacks"
    width: 380; height: 560
    RoleScope.scope: shownRoles
    property bool open: false
    // The frame's own reaction to done: the switcher goes.
    property bool collapses: true
    property bool inDrawer: false
    property var log: []
    Column {
        width: parent.width
        AccountHeader {
            width: parent.width
            controller: shownController
            accountsOpen: host.open
            wording: shownWording
            onAccountsOpenRequested: (open) => host.open = open
        }
        Loader {
            width: parent.width
            height: 420
            active: host.open
            sourceComponent: PlaceSwitcher {
                controller: shownController
                drawer: host.inDrawer
                wording: shownWording
                onDone: { host.log.push("done"); if (host.collapses) host.open = false; }
                onDrawerCloseRequested: host.log.push("drawer")
            }
        }
    }
}
)");

// Adds mounting, lookup and long presses to the header fixture. The helpers that use host() need a
// mounted page whose root is named "snacks", which both the menu host and the menu button page
// have.
class HeaderViews : public HeaderTest {
protected:
    // Loads a body with the three names it may read: shownController, shownRoles and shownWording.
    // A failed load is recorded with the QML errors and returns null. It can't be an ASSERT, which
    // needs a function returning void, so callers that depend on the page check the result
    // themselves.
    QQuickItem* mount(const QString& body, QObject* withController,
                      const QString& wording = QStringLiteral("en")) {
        // Both objects are passed as QObject pointers, so a null controller reaches QML as null,
        // which is how the case without a controller is made.
        QQuickItem* page =
            view.load(body, {420, 620}, {},
                      {{QStringLiteral("shownController"), QVariant::fromValue(withController)},
                       {QStringLiteral("shownRoles"), QVariant::fromValue<QObject*>(&roles)},
                       {QStringLiteral("shownWording"), wording}});
        EXPECT_NE(page, nullptr) << view.errors().toStdString();
        view.grab();
        return page;
    }
    QQuickItem* mountMenu(QObject* withController, const QString& wording = QStringLiteral("en")) {
        return mount(menuHost, withController, wording);
    }
    // Besides open and log, this item's text property holds the snack message on show, which the
    // failure tests read.
    QObject* host() { return view.find(QStringLiteral("snacks")); }
    // An item that isn't shown gives a marker instead of an empty string, so it can't be mistaken
    // for an empty text. It also lets a polling condition call this before the item appears.
    QString textOf(const QString& name) {
        QQuickItem* item = shown(view, name);
        return item ? item->property("text").toString() : QStringLiteral("<not shown>");
    }
    // Opens the switcher through the host's flag rather than by pressing the header, so tests of
    // the rows don't depend on the header's tap.
    void expand() {
        host()->setProperty("open", true);
        view.grab();
    }
    // Presses the item until `held` holds (the hold has run), then lets go.
    bool hold(QQuickItem* item, const std::function<bool()>& held) {
        // Lets a failed lookup be passed straight in: ASSERT_TRUE(hold(shown(...), ...)) then
        // fails instead of crashing on null.
        if (!item)
            return false;
        view.grab();
        const QPoint centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
        QTest::mousePress(view.window(), Qt::LeftButton, {}, centre);
        // The wait runs the event loop, without which the hold's timer could not fire. The button
        // is released even after the ten seconds run out, so no press is left over for later
        // steps.
        const bool done = QTest::qWaitFor(held, 10'000);
        QTest::mouseRelease(view.window(), Qt::LeftButton, {}, centre);
        view.grab();
        return done;
    }
    QStringList logged() { return host()->property("log").toStringList(); }
};

TEST_F(HeaderViews, TheHeaderShowsWhoAndWhere) {
    useAccount(ownerId, ownerEmail, QStringLiteral("Olivia Owen"));
    roles.setRoles({bakery(), cafeKitchen()}, cafeKitchen());
    ASSERT_TRUE(mountMenu(controller.get()));
    EXPECT_EQ(textOf(QStringLiteral("sidebar-account-name")), QStringLiteral("Olivia Owen"));
    // The section key "kitchen" is shown as a word of the current wording, while the business name
    // is kept: the Persian page below shows "Cafe (آشپزخانه)".
    EXPECT_EQ(textOf(QStringLiteral("sidebar-role")), QStringLiteral("Cafe (Kitchen)"));
    EXPECT_EQ(textOf(QStringLiteral("avatar-initial")), QStringLiteral("O"));
    QQuickItem* header = shown(view, QStringLiteral("sidebar-accounts"));
    ASSERT_TRUE(header);
    EXPECT_EQ(shown(view, QStringLiteral("sidebar-accounts-chevron"))->property("name").toString(),
              QStringLiteral("frame_unfold"));
    EXPECT_EQ(header->findChild<AccountHeaderState*>()->accessibleLabel(),
              QStringLiteral("Olivia Owen, Cafe (Kitchen). Switch account"));
    view.savePng(QStringLiteral("account-header"));

    // In Persian the label joins with the Persian comma; the switcher's state is part of it.
    ASSERT_TRUE(mountMenu(controller.get(), QStringLiteral("fa")));
    // Each mounted host starts with open false, so the new page has to be opened again. That
    // changes both the chevron, from frame_unfold to expand_less, and the last part of the label,
    // from switching accounts to closing the list.
    expand();
    QQuickItem* persianHeader = shown(view, QStringLiteral("sidebar-accounts"));
    ASSERT_TRUE(persianHeader);
    EXPECT_TRUE(persianHeader->property("accountsOpen").toBool());
    EXPECT_EQ(persianHeader->findChild<AccountHeaderState*>()->accessibleLabel(),
              QStringLiteral("Olivia Owen، Cafe (آشپزخانه). بستن فهرست حساب\u200cها"));
    EXPECT_EQ(shown(view, QStringLiteral("sidebar-accounts-chevron"))->property("name").toString(),
              QStringLiteral("expand_less"));
}

TEST_F(HeaderViews, TheHeaderWithoutAnAccountOrAPlace) {
    struct Case {
        const char* label;
        bool withController;
        QString title;
        QString place;
    };
    // Neither row sets roles, so the place falls back to the word "Business" in both. Only the
    // title tells a null controller, "Menu", from a controller with no current account, "Not
    // signed in".
    const Case cases[] = {
        {"no controller", false, QStringLiteral("Menu"), QStringLiteral("Business")},
        {"a controller without a session", true, QStringLiteral("Not signed in"), QStringLiteral("Business")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_TRUE(mountMenu(c.withController ? controller.get() : nullptr));
        EXPECT_EQ(textOf(QStringLiteral("sidebar-account-name")), c.title);
        EXPECT_EQ(textOf(QStringLiteral("sidebar-role")), c.place);
        // The person outline instead of an initial.
        EXPECT_FALSE(shown(view, QStringLiteral("avatar-initial")));
    }
}

// The header follows the cloud session's own sign-in, not a saved account a test put in place: a sign-in
// made now, one restored at start, and one restored for the account this device saved on an earlier run
// (which the store already holds, so only the new session tells the header).
struct SessionSignIn {
    // Becomes the last part of the test's name, so it must be unique among the rows and hold only
    // letters, digits and underscores.
    std::string name;
    // An earlier run kept its sign-in; without one the person signs in with a link now.
    bool stored = false;
    // That run also saved the account as the one in use.
    bool savedBefore = false;
};

// HeaderViews is already a test fixture, so the parameter is added through WithParamInterface
// rather than TestWithParam, which would bring in a second Test base.
class HeaderSignIns : public HeaderViews, public ::testing::WithParamInterface<SessionSignIn> {};

TEST_P(HeaderSignIns, TheHeaderShowsTheAccountTheSessionSignedIn) {
    const SessionSignIn& row = GetParam();
    if (row.stored)
        storeSignIn(ownerId);
    if (row.savedBefore) {
        Account saved;
        saved.id = ownerId;
        saved.email = ownerEmail;
        saved.name = QStringLiteral("Olivia Owen");
        runTask(auth->accounts().remember(saved));
    }
    // The order matters. What an earlier run left behind is stored before the session is made, and
    // the header is mounted before anyone signs in. The check for "Not signed in" then proves that
    // the later name comes from the session and not from the header's first reading, even in the
    // row with a saved account.
    makeSession();
    ASSERT_TRUE(mountMenu(controller.get()));
    ASSERT_EQ(textOf(QStringLiteral("sidebar-account-name")), QStringLiteral("Not signed in"));

    if (row.stored)
        restore();
    else
        runTask(session->signIn().signInWithToken(cloud->loginLinkToken(ownerId)));
    ASSERT_EQ(session->stage(), CloudStage::ready);

    const QString shownName = QStringLiteral("sidebar-account-name");
    // The session can be ready before the header has caught up, so the name is polled while events
    // run, for up to ten seconds. On a timeout the text last shown is printed.
    EXPECT_TRUE(platform::testing::runEventsUntil(
        [&] { return textOf(shownName) == QStringLiteral("Olivia Owen"); }, std::chrono::seconds(10)))
        << textOf(shownName).toStdString();
    EXPECT_EQ(textOf(QStringLiteral("avatar-initial")), QStringLiteral("O"));
    ASSERT_TRUE(controller->current());
    EXPECT_EQ(controller->current()->id, ownerId);
}

// Flags left out keep their default of false: the first row signs in with a link, the second
// restores a stored sign-in, and the third also has the account saved beforehand.
INSTANTIATE_TEST_SUITE_P(Sessions, HeaderSignIns,
                         ::testing::Values(SessionSignIn{"ALinkSignIn"},
                                           SessionSignIn{"ARestoredSignIn", true},
                                           SessionSignIn{"ARestoreOfTheSavedAccount", true, true}),
                         [](const ::testing::TestParamInfo<SessionSignIn>& tested) {
                             return tested.param.name;
                         });

// The header only asks for the change through accountsOpenRequested. The host stores the answer in
// open, and its Loader builds or drops the switcher, so the flag and the switcher are checked
// separately.
TEST_F(HeaderViews, TappingTheHeaderTogglesTheSwitcher) {
    useAccount(ownerId, ownerEmail, QStringLiteral("Olivia Owen"));
    roles.setRoles({bakery()}, bakery());
    ASSERT_TRUE(mountMenu(controller.get()));
    ASSERT_TRUE(press(view, QStringLiteral("sidebar-accounts")));
    ASSERT_TRUE(waitShown(view, QStringLiteral("place-switcher")));
    EXPECT_TRUE(host()->property("open").toBool());
    view.savePng(QStringLiteral("place-switcher"));
    ASSERT_TRUE(press(view, QStringLiteral("sidebar-accounts")));
    view.grab();
    EXPECT_FALSE(host()->property("open").toBool());
    EXPECT_FALSE(shown(view, QStringLiteral("place-switcher")));
}

TEST_F(HeaderViews, AHoldWithoutAnotherAccountExpandsTheSwitcher) {
    useAccount(ownerId, ownerEmail, QStringLiteral("Olivia Owen"));
    ASSERT_TRUE(mountMenu(controller.get()));
    ASSERT_TRUE(hold(shown(view, QStringLiteral("sidebar-accounts")),
                     [&] { return host()->property("open").toBool(); }));
    // Letting go after the hold is no tap: the switcher stays open.
    EXPECT_TRUE(host()->property("open").toBool());
    // With no other account saved the hold has nothing to switch to, so it must neither reset
    // anything nor change the current account.
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(controller->current()->id, ownerId);
}

TEST_F(HeaderViews, AHoldSwitchesBackToThePreviousAccount) {
    // The driver is parked before the owner comes into use, which leaves the owner current and the
    // driver as the other saved account for the hold to find.
    parkAccount(driverId, driverEmail, QStringLiteral("Dina Driver"));
    useAccount(ownerId, ownerEmail, QStringLiteral("Olivia Owen"));
    ASSERT_TRUE(mountMenu(controller.get()));
    ASSERT_TRUE(hold(shown(view, QStringLiteral("sidebar-accounts")), [&] { return resets == 1; }));
    ASSERT_TRUE(controller->current());
    EXPECT_EQ(controller->current()->id, driverId);
    EXPECT_FALSE(host()->property("open").toBool());
    // The account just left is recorded as the previous one, so the two have traded places.
    EXPECT_EQ(prefs.previousAccount(), ownerId);
}

TEST_F(HeaderViews, ASwitchWithoutAnAnswerShowsItsMessage) {
    parkAccount(driverId, driverEmail, QStringLiteral("Dina Driver"));
    useAccount(ownerId, ownerEmail, QStringLiteral("Olivia Owen"));
    ASSERT_TRUE(mountMenu(controller.get()));
    // Set after mounting, so that requests made by the hold meet it. It matches every method on
    // paths under /api/auth/ and resets the connection, so the switch gets no HTTP reply at all,
    // unlike a refusal with a status.
    CloudStandin::Fault dropped;
    dropped.method = "*";
    dropped.path = QStringLiteral("/api/auth/*");
    dropped.kind = CloudStandin::FaultKind::reset;
    cloud->fault(dropped);
    // Waits for a message of any wording; the test pins that one appears, not what it says. The
    // checks after it show that the failed switch neither reset anything nor opened the switcher,
    // which a hold does when there is no other account.
    ASSERT_TRUE(hold(shown(view, QStringLiteral("sidebar-accounts")),
                     [&] { return !host()->property("text").toString().isEmpty(); }));
    EXPECT_EQ(resets, 0);
    EXPECT_FALSE(host()->property("open").toBool());
}

TEST_F(HeaderViews, OneBusinessWithoutSectionsTicksItsPlace) {
    useAccount(ownerId, ownerEmail, QStringLiteral("Olivia Owen"));
    roles.setRoles({bakery()}, bakery());
    ASSERT_TRUE(mountMenu(controller.get()));
    expand();
    // The tick belongs to the place when the role in use is among the listed places, so the
    // account row is shown without one.
    EXPECT_TRUE(shown(view, QStringLiteral("switch-account")));
    EXPECT_FALSE(shown(view, QStringLiteral("switch-account-in-use")));
    EXPECT_FALSE(shown(view, QStringLiteral("switch-sign-in")));
    QQuickItem* place = shown(view, bakeryKey);
    ASSERT_TRUE(place);
    EXPECT_EQ(place->property("label").toString(), QStringLiteral("Bakery (Owner)"));
    EXPECT_TRUE(shown(view, QStringLiteral("place-in-use")));
}

// The counterpart of the test above: with no places listed, the account row itself carries the
// tick and its name is bold.
TEST_F(HeaderViews, NoRolesTickTheAccountRow) {
    useAccount(ownerId, ownerEmail, QStringLiteral("Olivia Owen"));
    ASSERT_TRUE(mountMenu(controller.get()));
    expand();
    EXPECT_TRUE(shown(view, QStringLiteral("switch-account-in-use")));
    EXPECT_EQ(shown(view, QStringLiteral("switch-account-name"))->property("font").value<QFont>().weight(),
              700);
    EXPECT_FALSE(shown(view, QStringLiteral("place-in-use")));
    // Uses find rather than shown: the row must not exist, where a hidden one would satisfy shown
    // as well.
    EXPECT_FALSE(view.find(bakeryKey));
}

TEST_F(HeaderViews, TheAccountRowsLines) {
    struct Case {
        const char* label;
        QString name;
        bool signedIn;
        QString first;
        QString second;
    };
    // A blank name moves the e-mail up to the first line and leaves no second one. That holds for
    // a signed-out account too, which then has no "sign in again" hint, as the last row shows.
    const Case cases[] = {
        {"a name of spaces only", QStringLiteral("   "), true, ownerEmail, QString()},
        {"a name, signed in", QStringLiteral("Olivia Owen"), true, QStringLiteral("Olivia Owen"), ownerEmail},
        {"a name, not signed in", QStringLiteral("Olivia Owen"), false, QStringLiteral("Olivia Owen"),
         ownerEmail + QStringLiteral(" · sign in again")},
        {"no name, not signed in", QString(), false, ownerEmail, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        useAccount(ownerId, ownerEmail, c.name);
        SavedAccount::Changes changes;
        changes.signedIn = c.signedIn;
        // Only signedIn is set in the changes, so the copy keeps the name and e-mail that
        // useAccount has just put in place for this row.
        auth->accounts().put(auth->accounts().current()->copyWith(changes));
        runTask(auth->accounts().save());
        ASSERT_TRUE(mountMenu(controller.get()));
        expand();
        EXPECT_EQ(textOf(QStringLiteral("sidebar-account-name")), c.first);
        EXPECT_EQ(textOf(QStringLiteral("switch-account-name")), c.first);
        if (c.second.isEmpty())
            EXPECT_FALSE(shown(view, QStringLiteral("switch-account-email")));
        else
            EXPECT_EQ(textOf(QStringLiteral("switch-account-email")), c.second);
        // The initial is the e-mail's when the name is blank.
        EXPECT_EQ(textOf(QStringLiteral("avatar-initial")), c.first.left(1).toUpper());
    }
}

TEST_F(HeaderViews, TappingTheCurrentPlaceDoesNothing) {
    useAccount(ownerId, ownerEmail, QStringLiteral("Olivia Owen"));
    int selected = 0;
    // The co_return makes this lambda a coroutine, as the Task return type needs, though it awaits
    // nothing. It counts through a reference to a local, so it must not run after the test body
    // ends.
    roles.onSelect = [&](AppRole) -> QCoro::Task<void> {
        ++selected;
        co_return;
    };
    roles.setRoles({bakery(), cafeKitchen()}, bakery());
    ASSERT_TRUE(mountMenu(controller.get()));
    expand();
    ASSERT_TRUE(press(view, bakeryKey));
    view.grab();
    EXPECT_EQ(selected, 0);
    EXPECT_TRUE(host()->property("open").toBool());
    EXPECT_TRUE(logged().isEmpty());
}

TEST_F(HeaderViews, AnotherPlaceCollapsesClosesTheDrawerThenChangesPlace) {
    useAccount(ownerId, ownerEmail, QStringLiteral("Olivia Owen"));
    // Copies the host's log at the moment the place change begins. Reading the log afterwards
    // would show the same two entries but not that both came before the change.
    QStringList seenBeforeSelect;
    QStringList selected;
    roles.onSelect = [&](AppRole role) -> QCoro::Task<void> {
        seenBeforeSelect = logged();
        selected.append(role.id());
        co_return;
    };
    roles.setRoles({bakery(), cafeKitchen()}, bakery());
    ASSERT_TRUE(mountMenu(controller.get()));
    // The switcher's drawer property is bound to this flag. Left false, no close request is
    // logged, as the next test shows.
    host()->setProperty("inDrawer", true);
    expand();
    ASSERT_TRUE(press(view, cafeKey));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !selected.isEmpty(); }, 5000));
    // A role's id is the business id, a colon and the section, the same form that ends the row's
    // object name.
    EXPECT_EQ(selected, QStringList{QStringLiteral("biz_cafe:kitchen")});
    EXPECT_EQ(seenBeforeSelect, (QStringList{QStringLiteral("drawer"), QStringLiteral("done")}));
    view.grab();
    EXPECT_FALSE(host()->property("open").toBool());
    EXPECT_FALSE(shown(view, QStringLiteral("place-switcher")));
}

TEST_F(HeaderViews, EveryRowIsInertWhileAnActionRuns) {
    useAccount(ownerId, ownerEmail, QStringLiteral("Olivia Owen"));
    // The same business as the cafe's kitchen but without a section. It is a place of its own,
    // with its own row and key.
    const AppRole third = place("biz_cafe", "Cafe", std::nullopt);
    // Each place change is held until the test opens its gate.
    std::vector<std::shared_ptr<QPromise<void>>> gates;
    QStringList selected;
    // Captures live in the lambda stored in roles.onSelect, not in the suspended coroutine.
    // Replacing onSelect while a change is held would therefore leave the coroutine with dead
    // captures. The role is taken by value and so stays in the coroutine's own frame.
    roles.onSelect = [&](AppRole role) -> QCoro::Task<void> {
        selected.append(role.id());
        // A QPromise can be moved but not copied, so it is shared between the vector, where the
        // test finishes it, and the coroutine waiting on its future.
        auto gate = std::make_shared<QPromise<void>>();
        gate->start();
        gates.push_back(gate);
        QFuture<void> opened = gate->future();
        co_await opened;
    };
    roles.setRoles({bakery(), cafeKitchen(), third}, bakery());
    ASSERT_TRUE(mountMenu(controller.get()));
    // A frame that keeps the switcher shown while the place changes.
    host()->setProperty("collapses", false);
    expand();
    const QString thirdKey = QStringLiteral("place-acct_owner-biz_cafe:");
    ASSERT_TRUE(press(view, cafeKey));
    ASSERT_TRUE(QTest::qWaitFor([&] { return selected.size() == 1; }, 5000));
    view.grab();
    // Beside the page there is no drawer to close.
    EXPECT_EQ(logged(), QStringList{QStringLiteral("done")});
    EXPECT_TRUE(shown(view, QStringLiteral("place-busy")));
    // The whole list is disabled, the current place and the untouched third one included, not just
    // the row that was pressed.
    for (const QString& key : {bakeryKey, cafeKey, thirdKey})
        EXPECT_FALSE(shown(view, key)->isEnabled()) << key.toStdString();
    // The press is still delivered at the row's position; what counts is that selected stays at
    // one entry.
    ASSERT_TRUE(press(view, thirdKey));
    view.grab();
    EXPECT_EQ(selected.size(), 1);

    // Finishing the promise lets the awaiting change complete. The rows are enabled again once
    // events have run, hence the wait before the same row is pressed a second time.
    gates.back()->finish();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown(view, thirdKey)->isEnabled(); }, 5000));
    EXPECT_FALSE(shown(view, QStringLiteral("place-busy")));
    ASSERT_TRUE(press(view, thirdKey));
    ASSERT_TRUE(QTest::qWaitFor([&] { return selected.size() == 2; }, 5000));
    // Opens the second gate too; a QPromise destroyed unfinished would cancel its future instead.
    gates.back()->finish();
}

TEST_F(HeaderViews, ARefusedPlaceChangeShowsItsMessage) {
    useAccount(ownerId, ownerEmail, QStringLiteral("Olivia Owen"));
    // The co_return after the throw is never reached but is needed: it makes the lambda a
    // coroutine, so the exception is kept in the Task and comes out where it is awaited. Without
    // it the throw would leave the call itself.
    roles.onSelect = [](AppRole) -> QCoro::Task<void> {
        throw ApiException(403, QStringLiteral("forbidden"), QStringLiteral("You no longer work here."));
        co_return;
    };
    roles.setRoles({bakery(), cafeKitchen()}, bakery());
    ASSERT_TRUE(mountMenu(controller.get()));
    // Keeps the switcher on screen after done, so that the rows can be checked once the refusal
    // has been shown.
    host()->setProperty("collapses", false);
    expand();
    ASSERT_TRUE(press(view, cafeKey));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return host()->property("text").toString() == QStringLiteral("You no longer work here."); },
        5000));
    // The rows are usable again.
    EXPECT_TRUE(shown(view, cafeKey)->isEnabled());
}

TEST_F(HeaderViews, TheSignInPromptStartsANewSignIn) {
    useAccount(ownerId, ownerEmail, QStringLiteral("Olivia Owen"));
    // Parking leaves no account in use. The switcher then offers the sign-in prompt in place of
    // the account row, and lists no places although the roles still hold the bakery.
    runTask(auth->park());
    roles.setRoles({bakery()}, bakery());
    ASSERT_TRUE(mountMenu(controller.get()));
    expand();
    ASSERT_TRUE(shown(view, QStringLiteral("switch-sign-in")));
    EXPECT_EQ(textOf(QStringLiteral("switch-sign-in-caption")),
              QStringLiteral("Save favourites, track orders, earn rewards"));
    EXPECT_FALSE(shown(view, QStringLiteral("switch-account")));
    // With no account the middle part of the key would be empty, hence the two hyphens in a row.
    EXPECT_FALSE(view.find(QStringLiteral("place--biz_bakery:")));
    ASSERT_TRUE(press(view, QStringLiteral("switch-sign-in")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return resets == 1; }, 10'000));
    EXPECT_FALSE(host()->property("open").toBool());
}

TEST_F(HeaderViews, KeyboardFocusReachesTheHeaderThenTheSwitcher) {
    useAccount(ownerId, ownerEmail, QStringLiteral("Olivia Owen"));
    roles.setRoles({bakery(), cafeKitchen()}, bakery());
    ASSERT_TRUE(mountMenu(controller.get()));
    expand();
    pressKey(view.window(), Qt::Key_Tab);
    EXPECT_TRUE(shown(view, QStringLiteral("sidebar-accounts"))->hasActiveFocus());
    pressKey(view.window(), Qt::Key_Tab);
    // The current place has no action and takes no stop: the next place is the first.
    EXPECT_TRUE(shown(view, cafeKey)->hasActiveFocus());
    // Space acts on the focused row as a press would: the switcher reports done and the host,
    // which collapses by default, closes it.
    pressKey(view.window(), Qt::Key_Space);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !host()->property("open").toBool(); }, 5000));
}

TEST_F(HeaderViews, TheAnsweringRowWithoutAChangeOnlyShowsItsState) {
    // No change function is given, which makes the row display only: it has a lamp where the
    // switch would be, and a click leaves the state alone.
    mount(QStringLiteral(R"(
Item {
    id: box
    objectName: "box"
    width: 300; height: 120
    property int changes: 0
    property bool answering: true
    Column {
        AnsweringRow { objectName: "fixed"; width: 280; on: box.answering }
    }
}
)"),
          nullptr);
    QQuickItem* row = shown(view, QStringLiteral("fixed"));
    ASSERT_TRUE(row);
    EXPECT_TRUE(shown(view, QStringLiteral("frame-answering-lamp")));
    EXPECT_EQ(textOf(QStringLiteral("frame-answering-label")), QStringLiteral("Answering calls"));
    EXPECT_FALSE(shown(view, QStringLiteral("frame-answering-switch")));
    view.click(row);
    view.grab();
    EXPECT_TRUE(view.find(QStringLiteral("box"))->property("answering").toBool());
    EXPECT_EQ(textOf(QStringLiteral("frame-answering-label")), QStringLiteral("Answering calls"));
}

TEST_F(HeaderViews, TheAnsweringRowAndItsSwitchChangeTheState) {
    // The row doesn't keep the state. It calls change with the value it wants, the box stores it,
    // and the new value comes back through the binding of on.
    mount(QStringLiteral(R"(
Item {
    id: box
    objectName: "box"
    width: 300; height: 120
    property var values: []
    property bool answering: false
    AnsweringRow {
        width: 280
        on: box.answering
        change: (value) => { box.values.push(value); box.answering = value; }
    }
}
)"),
          nullptr);
    EXPECT_EQ(textOf(QStringLiteral("frame-answering-label")), QStringLiteral("Not answering"));
    ASSERT_TRUE(press(view, QStringLiteral("frame-answering")));
    EXPECT_EQ(textOf(QStringLiteral("frame-answering-label")), QStringLiteral("Answering calls"));
    ASSERT_TRUE(press(view, QStringLiteral("frame-answering-switch")));
    EXPECT_EQ(textOf(QStringLiteral("frame-answering-label")), QStringLiteral("Not answering"));
    // One press on the row asks for true and one on the switch asks for false. If the switch's
    // press also reached the row there would be a third entry.
    EXPECT_EQ(view.find(QStringLiteral("box"))->property("values").toList(), (QVariantList{true, false}));
}

TEST_F(HeaderViews, TheNightSwitchTogglesFromTheRowAndTheSwitch) {
    mount(QStringLiteral(R"(
Item {
    id: box
    objectName: "box"
    width: 300; height: 120
    property int toggles: 0
    property bool dark: false
    NightSwitch { on: box.dark; toggle: () => { box.toggles++; box.dark = !box.dark; } }
}
)"),
          nullptr);
    // Unlike the answering row's change, toggle gets no value, so the box flips its own flag and
    // the icon and tooltip follow through on.
    QQuickItem* night = shown(view, QStringLiteral("frame-night"));
    ASSERT_TRUE(night);
    // The row must offer a touch target of at least 44 by 44, however small its icon and switch
    // are drawn.
    EXPECT_GE(night->width(), 44);
    EXPECT_GE(night->height(), 44);
    EXPECT_EQ(night->property("tooltip").toString(), QStringLiteral("Night mode off"));
    EXPECT_EQ(shown(view, QStringLiteral("frame-night-icon"))->property("name").toString(),
              QStringLiteral("frame_light_mode"));
    view.click(night);
    view.grab();
    EXPECT_EQ(shown(view, QStringLiteral("frame-night-icon"))->property("name").toString(),
              QStringLiteral("dark_mode"));
    EXPECT_EQ(night->property("tooltip").toString(), QStringLiteral("Night mode on"));
    ASSERT_TRUE(press(view, QStringLiteral("frame-night-switch")));
    // Two presses make two toggles and end where they began, at false. A switch press counted
    // twice would give three and leave dark true.
    EXPECT_EQ(view.find(QStringLiteral("box"))->property("toggles").toInt(), 2);
    EXPECT_FALSE(view.find(QStringLiteral("box"))->property("dark").toBool());
}

// The menu button in a page head, with the frame scope and the accounts controller placed above it.
QString menuButtonPage(const char* scope) {
    return QStringLiteral(R"(
SnackMessenger {
    id: host
    objectName: "snacks"
    width: 300; height: 120
    AccountsController.controller: shownController
    %1
    Row {
        FrameMenuButton { objectName: "menu-slot"; wording: shownWording }
        Rectangle { objectName: "after"; width: 20; height: 20 }
    }
}
)")
        .arg(QString::fromLatin1(scope));
}

TEST_F(HeaderViews, TheMenuButtonTakesNoSpaceOutsideANarrowFrame) {
    // A wide frame and no frame scope at all must look the same: no button is created and the slot
    // is zero wide, so the next item starts at 0.
    for (const char* scope : {"FrameScope.wide: true", ""}) {
        SCOPED_TRACE(scope);
        mount(menuButtonPage(scope), controller.get());
        EXPECT_FALSE(view.find(QStringLiteral("frame-menu")));
        EXPECT_EQ(view.find(QStringLiteral("menu-slot"))->width(), 0);
        EXPECT_EQ(view.find(QStringLiteral("after"))->x(), 0);
    }
    mount(menuButtonPage("FrameScope.wide: false"), controller.get());
    QQuickItem* button = shown(view, QStringLiteral("frame-menu"));
    ASSERT_TRUE(button);
    // 16 of radius and 8 of padding on each side.
    EXPECT_EQ(button->width(), 48);
    // The Row sets no spacing, so the next item starts exactly where the button ends: 2 × (16 + 8)
    // = 48.
    EXPECT_EQ(view.find(QStringLiteral("after"))->x(), 48);
}

TEST_F(HeaderViews, TheMenuButtonOpensTheMenuOrSwitchesBack) {
    useAccount(ownerId, ownerEmail, QStringLiteral("Olivia Owen"));
    mount(menuButtonPage("FrameScope.wide: false"), controller.get());
    FrameScope* scope = FrameScope::of(view.find(QStringLiteral("snacks")));
    ASSERT_TRUE(scope);
    QList<bool> opens;
    // The argument says whether the menu should open with the switcher expanded: a tap sends
    // false, a hold with no other account sends true.
    scope->setOnOpen([&](bool accounts) { opens.append(accounts); });
    QQuickItem* button = shown(view, QStringLiteral("frame-menu"));
    ASSERT_TRUE(button);
    EXPECT_EQ(view.find(QStringLiteral("menu-slot"))->findChild<FrameMenuButtonState*>()->tooltip(),
              QStringLiteral("Olivia Owen · menu (hold: previous account)"));
    EXPECT_EQ(textOf(QStringLiteral("avatar-initial")), QStringLiteral("O"));
    view.click(button);
    EXPECT_EQ(opens, QList<bool>{false});

    // No other saved account: the menu opens with the switcher expanded.
    ASSERT_TRUE(hold(button, [&] { return opens.size() == 2; }));
    // Still two entries after the button is let go. A release taken for a tap would have added
    // another false.
    EXPECT_EQ(opens, (QList<bool>{false, true}));
    EXPECT_EQ(resets, 0);
}

TEST_F(HeaderViews, TheMenuButtonsHoldSwitchesToThePreviousAccount) {
    parkAccount(driverId, driverEmail, QStringLiteral("Dina Driver"));
    useAccount(ownerId, ownerEmail, QStringLiteral("Olivia Owen"));
    mount(menuButtonPage("FrameScope.wide: false"), controller.get());
    QList<bool> opens;
    // Listens only to prove silence: when the hold can switch accounts, the menu must not be asked
    // to open as well.
    FrameScope::of(view.find(QStringLiteral("snacks")))->setOnOpen([&](bool accounts) {
        opens.append(accounts);
    });
    ASSERT_TRUE(hold(shown(view, QStringLiteral("frame-menu")), [&] { return resets == 1; }));
    EXPECT_EQ(controller->current()->id, driverId);
    EXPECT_TRUE(opens.isEmpty());
}

TEST_F(HeaderViews, AvatarsShowTheInitialOrTheOutline) {
    struct Case {
        const char* label;
        // QML source pasted into the page. The parentheses make the braces an object literal;
        // after a property's colon, bare braces would be read as a block of statements.
        const char* account;
        QString initial;
    };
    const Case cases[] = {
        {"a blank name: the e-mail's first letter", "({initial: \"D\", avatarUrl: \"\"})",
         QStringLiteral("D")},
        {"no account: the outline", "({})", QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        mount(QStringLiteral("AccountAvatar { radius: 20; account: %1 }").arg(QString::fromLatin1(c.account)),
              nullptr);
        if (c.initial.isEmpty())
            EXPECT_FALSE(shown(view, QStringLiteral("avatar-initial")));
        else
            EXPECT_EQ(textOf(QStringLiteral("avatar-initial")), c.initial);
    }
}

TEST_F(HeaderViews, AnUnsafeAvatarAddressIsNeverLoaded) {
    // A local server that counts connections, so a request for the picture is noticed even if
    // nothing on the page changes.
    QTcpServer pictures;
    ASSERT_TRUE(pictures.listen(QHostAddress::LocalHost));
    int connections = 0;
    QObject::connect(&pictures, &QTcpServer::newConnection, [&] {
        ++connections;
        // One signal may stand for several waiting connections, so they are taken until none is
        // left, and each is closed unanswered.
        while (QTcpSocket* socket = pictures.nextPendingConnection())
            socket->close();
    });
    // Fails on both counts, as its scheme is http and its host is not the accepted one. Listening
    // without a given port lets the system pick a free one, which is why the address is built
    // here.
    const QString local = QStringLiteral("http://127.0.0.1:%1/face.png").arg(pictures.serverPort());
    mount(QStringLiteral("ProfileAvatar { radius: 20; initial: \"Q\"; avatarUrl: \"%1\" }").arg(local),
          nullptr);
    // Long enough for a request to arrive had one been made.
    QTest::qWait(200);
    view.grab();
    EXPECT_EQ(connections, 0);
    // The image item must not exist at all, so nothing is left that could start loading later.
    EXPECT_FALSE(view.find(QStringLiteral("avatar-image")));
    EXPECT_EQ(textOf(QStringLiteral("avatar-initial")), QStringLiteral("Q"));

    // A safe address is loaded; until its picture is there the initial shows.
    const QString safe = QStringLiteral("https://lh3.googleusercontent.com/a/face");
    mount(QStringLiteral("ProfileAvatar { radius: 20; initial: \"Q\"; avatarUrl: \"%1\" }").arg(safe),
          nullptr);
    QQuickItem* image = view.find(QStringLiteral("avatar-image"));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->property("source").toUrl(), QUrl(safe));
    // Read straight after mounting, with no wait in between, while the picture is still expected
    // to be on its way. The image item already exists, and the initial stays visible until ready
    // turns true.
    EXPECT_FALSE(image->property("ready").toBool());
    EXPECT_EQ(textOf(QStringLiteral("avatar-initial")), QStringLiteral("Q"));
}

} // namespace
} // namespace brenvik
