/*
 * Tests the app frame's state, first alone for its layout numbers and then mounted through a
 * shared fixture. The mounted tests cover reopening the remembered page, writing the offered roles
 * into the saved account, signing out, and the help and release entries. Time in the restore tests
 * is driven by hand through the fixture's clock and timers, whereas saves and network effects are
 * awaited by polling. Remembered paths, roles and accounts are usually prepared before mounting,
 * because the frame acts on them as it comes up.
 */
#include "brenvik_app/src/frame/app_frame_state.h"

#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/frame/tests/frame_fixture.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using namespace harlune::ui::testing;
using namespace std::chrono_literals;
using frame_testing::FrameTest;
using frame_testing::itemsQml;
using frame_testing::ownerId;
using frame_testing::runTask;

// Leaving out the section gives a role for the whole workspace. The tests below expect the id
// "t1:" for that and "t1:kitchen" with a section.
AppRole placeRole(const QString& id, const QString& name, const QString& role,
                  std::optional<QString> section = std::nullopt) {
    Workspace workspace;
    workspace.id = id;
    workspace.name = name;
    workspace.role = role;
    return AppRole{workspace, std::move(section)};
}

TEST(AppFrameLayout, TabsStartAndAccentPerSide) {
    struct Case {
        const char* name;
        qreal width;
        int items;
        int selected;
        int tabs;
        int start;
        int tabIndex;
        bool tabSelected;
    };
    // Widths 900 and 899 sit on either side of the wide threshold. Narrow frames show at most four
    // tabs, and start is the first item left for the menu: five items give four tabs and start 4.
    // A single item gets no bar, so start stays 0. When the selected index is not among the tabs,
    // tabIndex falls back to 0 and only tabSelected tells that apart from the first tab. The last
    // case selects 3 of three items, one past the end.
    const std::vector<Case> cases = {
        {"wide lists from the first item", 900, 6, 5, 4, 0, 0, false},
        {"narrow, one item: no bar", 899, 1, 0, 0, 0, 0, false},
        {"narrow, two items: both tabs", 899, 2, 1, 2, 2, 1, true},
        {"narrow, five items", 899, 5, 3, 4, 4, 3, true},
        {"narrow, the current page is no tab", 899, 7, 5, 4, 4, 0, false},
        {"narrow, no current page", 899, 3, 3, 3, 3, 0, false},
    };
    for (const Case& c : cases) {
        // Names the failing row in the output, since the cases share the same expectations.
        SCOPED_TRACE(c.name);
        AppFrameState state;
        QList<NavItem> items;
        for (int i = 0; i < c.items; ++i)
            items.append(NavItem{QStringLiteral("home"), QStringLiteral("home"), QStringLiteral("Item"),
                                 QStringLiteral("i%1").arg(i)});
        state.setNavItems(items);
        state.setSelected(c.selected);
        state.setWidth(c.width);
        EXPECT_EQ(state.wide(), c.width >= 900);
        EXPECT_EQ(state.tabs(), c.tabs);
        EXPECT_EQ(state.start(), c.start);
        EXPECT_EQ(state.tabIndex(), c.tabIndex);
        EXPECT_EQ(state.tabSelected(), c.tabSelected);
    }
    // A fresh state starts as business and light. The dark setting made next still holds when the
    // side changes, hence customerDark at the end.
    AppFrameState state;
    EXPECT_EQ(state.accent(), harlune::ui::HLAccent::businessLight());
    state.setDark(true);
    EXPECT_EQ(state.accent(), harlune::ui::HLAccent::businessDark());
    state.setSideText(QStringLiteral("customer"));
    EXPECT_EQ(state.accent(), harlune::ui::HLAccent::customerDark());
}

class AppFrameRestore : public FrameTest {
protected:
    // The clock moves first so that timers due at the new time can fire, and settling afterwards
    // lets their effects reach the view.
    void advance(std::chrono::milliseconds by) {
        clock.advance(by);
        timers.fireDue();
        settle();
    }
    void setItems(const QString& items) {
        // The text is evaluated as a JavaScript expression in the view's own engine, so it must be
        // a complete array literal.
        owner()->setProperty("items", view.engine().evaluate(items).toVariant());
        settle();
    }
};

TEST_F(AppFrameRestore, AnItemArrivingWithinEightSecondsIsOpened) {
    place->setPath(QStringLiteral("/calls/today"));
    // The mounted items are i0 and i1, so "calls" cannot be opened yet and stays pending.
    mount(1000, itemsQml(2), 0);
    EXPECT_EQ(frameState()->pending(), QStringLiteral("calls"));
    // While the restore waits the frame keeps the remembered path.
    EXPECT_EQ(place->path(), QStringLiteral("/calls/today"));
    advance(3s);
    setItems(
        QStringLiteral(R"([{id: "i0", label: "Home", icon: "home"}, {id: "i1", label: "Orders", icon: "home"},
                                {id: "calls", label: "Calls", icon: "call"}])"));
    // The pick is the position of "calls" in the new list, not in the old one.
    EXPECT_EQ(picks(), (QVariantList{2}));
    EXPECT_FALSE(frameState()->pending().has_value());
    // Once the page is open the path is rewritten from its id, so the "/today" part is gone.
    EXPECT_EQ(place->path(), QStringLiteral("/calls"));
}

TEST_F(AppFrameRestore, AfterEightSecondsTheRestoreIsDropped) {
    place->setPath(QStringLiteral("/calls"));
    mount(1000, itemsQml(2), 0);
    // One millisecond short of the limit the restore must still wait; the single millisecond added
    // later reaches exactly eight seconds.
    advance(7999ms);
    EXPECT_TRUE(frameState()->pending().has_value());
    EXPECT_EQ(place->path(), QStringLiteral("/calls"));
    advance(1ms);
    EXPECT_FALSE(frameState()->pending().has_value());
    // From then on the host's page is remembered.
    EXPECT_EQ(place->path(), QStringLiteral("/i0"));
    setItems(QStringLiteral(
        R"([{id: "i0", label: "Home", icon: "home"}, {id: "calls", label: "Calls", icon: "call"}])"));
    // The awaited item has now arrived, but too late: nothing is opened.
    EXPECT_TRUE(picks().isEmpty());
}

TEST_F(AppFrameRestore, EmptyPartsBeforeTheIdAreSkipped) {
    struct Case {
        const char* name;
        QString path;
        std::optional<QString> pending;
    };
    // In "//i1/more" the two empty parts are skipped, i1 is taken as the id and the rest is
    // ignored. A path without any non-empty part names no page, so the host's own page i0 is kept.
    const std::vector<Case> cases = {
        {"two slashes before the id", "//i1/more", QString("i1")},
        {"the root only", "/", std::nullopt},
        {"empty parts only", "///", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A restore happens once per process, so without this reset only the first case would
        // exercise it.
        AppFrameState::resetRestoreForTests();
        place->setPath(c.path);
        mount(1000, itemsQml(3), 0);
        settle();
        // Here pending holds the id expected to be found, and i1 sits at index 1 of the mounted
        // items.
        if (c.pending) {
            // Found at once: opened after the frame, nothing left pending.
            EXPECT_EQ(picks(), (QVariantList{1}));
        } else {
            EXPECT_TRUE(picks().isEmpty());
            EXPECT_EQ(place->path(), QStringLiteral("/i0"));
        }
        EXPECT_FALSE(frameState()->pending().has_value());
    }
}

TEST_F(AppFrameRestore, OnlyTheFirstFrameOfTheProcessRestores) {
    place->setPath(QStringLiteral("/i2"));
    mount(1000, itemsQml(3), 0);
    settle();
    EXPECT_EQ(picks(), (QVariantList{2}));
    // There is no reset before this second mount, so the new path must be ignored and then
    // replaced by that of the host's page.
    place->setPath(QStringLiteral("/i1"));
    mount(1000, itemsQml(3), 0);
    settle();
    EXPECT_TRUE(picks().isEmpty());
    EXPECT_EQ(place->path(), QStringLiteral("/i0"));
}

TEST_F(AppFrameRestore, ChoosingAPageDropsThePendingRestore) {
    place->setPath(QStringLiteral("/calls"));
    mount(1000, itemsQml(3), 0);
    // "calls" is not among i0 to i2, so the restore is still waiting when the choice is made.
    frameState()->choose(1);
    settle();
    EXPECT_FALSE(frameState()->pending().has_value());
    EXPECT_EQ(place->path(), QStringLiteral("/i1"));
    // Dropping the restore must also stop its timer, or it would fire later for a page nobody
    // awaits.
    EXPECT_EQ(timers.activeCount(), 0);
}

class AppFramePlaces : public FrameTest {
protected:
    // An empty list can mean no account in use or an account without places.
    QList<SavedPlace> storedPlaces() {
        const std::optional<SavedAccount> account = auth->accounts().current();
        return account ? account->places : QList<SavedPlace>();
    }
    void storePlaces(QList<SavedPlace> places) {
        // Dereferences the account in use, so useOwner has to run before this helper.
        SavedAccount account = *auth->accounts().current();
        account.places = std::move(places);
        auth->accounts().put(account);
        // The save is run to its end here, so a spy attached afterwards does not count it.
        runTask(auth->accounts().save());
    }
};

TEST_F(AppFramePlaces, TheRolesAreWrittenIntoTheAccountInUse) {
    useOwner();
    roles.setRoles({placeRole("t1", "Cafe", "owner"), placeRole("t1", "Cafe", "owner", QString("kitchen"))},
                   placeRole("t1", "Cafe", "owner"));
    // Attached before mounting so that the write made as the frame comes up is counted.
    QSignalSpy saves(&auth->accounts(), &platform::Notifier::changed);
    mount(1000, itemsQml(2), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return storedPlaces().size() == 2; }, 5000));
    EXPECT_EQ(storedPlaces()[0].id(), "t1:");
    EXPECT_EQ(storedPlaces()[0].label, "Cafe (Owner)");
    EXPECT_EQ(storedPlaces()[1].id(), "t1:kitchen");
    EXPECT_EQ(storedPlaces()[1].side, "business");
    // Both places go out in one save, not one save each.
    EXPECT_EQ(saves.size(), 1);

    // A change of the scope that lists another place: written again.
    roles.setRoles({placeRole("t1", "Cafe", "owner"), placeRole("t2", "Deli", "member")},
                   placeRole("t1", "Cafe", "owner"));
    // value(1) yields a default place while the list is too short, so polling never reads out of
    // range.
    ASSERT_TRUE(QTest::qWaitFor([&] { return storedPlaces().value(1).id() == "t2:"; }, 5000));
}

TEST_F(AppFramePlaces, EqualPlacesWriteNothingAndALabelAloneIsAChange) {
    useOwner();
    const QList<AppRole> cafe{placeRole("t1", "Cafe", "owner")};
    // Stores exactly what the frame would derive from the role, so its first comparison finds no
    // difference.
    storePlaces({SavedPlace::fromRole(cafe.first())});
    roles.setRoles(cafe, cafe.first());
    QSignalSpy saves(&auth->accounts(), &platform::Notifier::changed);
    mount(1000, itemsQml(2), 0);
    settle();
    // The controller notifies: the frame compares again and still writes nothing.
    emit controller->changed();
    settle();
    EXPECT_EQ(saves.size(), 0);

    // The business renamed: the same ids, another label.
    roles.setRoles({placeRole("t1", "Cafe Nova", "owner")}, placeRole("t1", "Cafe Nova", "owner"));
    mount(1000, itemsQml(2), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return storedPlaces().value(0).label == "Cafe Nova (Owner)"; }, 5000));
    // The spy has been counting since before the first mount: none for the equal places, one for
    // the new label.
    EXPECT_EQ(saves.size(), 1);
}

TEST_F(AppFramePlaces, NothingIsWrittenWithoutRolesOrAnAccount) {
    // No account in use.
    roles.setRoles({placeRole("t1", "Cafe", "owner")}, std::nullopt);
    mount(1000, itemsQml(2), 0);
    // An empty optional means there is nothing to write, as opposed to an empty list of places.
    EXPECT_FALSE(frameState()->placesToRemember().has_value());
    // An account, but the scope offers no role.
    useOwner();
    roles.setRoles({}, std::nullopt);
    QSignalSpy saves(&auth->accounts(), &platform::Notifier::changed);
    mount(1000, itemsQml(2), 0);
    settle();
    EXPECT_FALSE(frameState()->placesToRemember().has_value());
    EXPECT_EQ(saves.size(), 0);
    EXPECT_TRUE(storedPlaces().isEmpty());
}

class AppFrameSignOut : public FrameTest {};

TEST_F(AppFrameSignOut, TheSessionSignsOutBeforeTheAccountsAuth) {
    // Both a cloud session and an account are in use here, so the sign-out has two things to deal
    // with.
    CloudSession& signedIn = signedInAs(ownerId);
    useOwner();
    mount(1000, itemsQml(2), 0);
    // The session is not in the harness's context: hand it over directly.
    frameState()->setSession(&signedIn);
    ASSERT_TRUE(shown(view, QStringLiteral("frame-sign-out")));
    ASSERT_TRUE(press(view, QStringLiteral("frame-sign-out")));
    ASSERT_TRUE(waitFor([&] { return signedIn.stage() == CloudStage::signedOut; }));
}

TEST_F(AppFrameSignOut, WhatsNewOpensTheReleasesOverTheWindow) {
    CloudSession& signedIn = signedInAs(ownerId);
    mount(1000, itemsQml(2), 0);
    frameState()->setSession(&signedIn);
    ASSERT_TRUE(waitShown(view, QStringLiteral("frame-whats-new")));
    // Taken before the page opens, so the check at the end needs two further reads after this
    // point; more are tolerated.
    const int reads = countOf("GET", QStringLiteral("/api/releases/business"));
    ASSERT_TRUE(press(view, QStringLiteral("frame-whats-new")));
    ASSERT_TRUE(waitShown(view, QStringLiteral("whats-new-page")));
    ASSERT_TRUE(press(view, QStringLiteral("page-back")));
    // Closing the page reads the feed again for the dot.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return countOf("GET", QStringLiteral("/api/releases/business")) >= reads + 2; }, 10000));
}

TEST_F(AppFrameSignOut, WithoutASessionTheAccountsAuthSignsOut) {
    useOwner();
    mount(1000, itemsQml(2), 0);
    ASSERT_TRUE(shown(view, QStringLiteral("frame-sign-out")));
    // Checked first, so that the missing tokens later show a sign-out and not an account that
    // never had any.
    ASSERT_TRUE(auth->tokens().has_value());
    ASSERT_TRUE(press(view, QStringLiteral("frame-sign-out")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !auth->tokens().has_value(); }, 10000));
    // No account in use any more: the row goes.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !shown(view, QStringLiteral("frame-sign-out")); }, 5000));
}

TEST_F(AppFrameSignOut, WithNeitherTheSignOutDoesNothing) {
    // A bare state, not the mounted one, so it has neither a session nor accounts. The task must
    // still finish.
    AppFrameState state;
    runTask(state.runSignOut());
    EXPECT_FALSE(state.signOutShown());
}

TEST_F(AppFrameSignOut, HelpOpensSupportAboutTheCurrentPage) {
    mount(1000, itemsQml(3), 1);
    QStringList topics;
    // Stands in for opening support and records the topic. It captures the local list by
    // reference, so it may run only while this test is active.
    frameState()->setSupport([&topics](QQuickItem*, CloudSession*, QString topic) -> QCoro::Task<void> {
        topics << topic;
        co_return;
    });
    ASSERT_TRUE(press(view, QStringLiteral("frame-support")));
    settle();
    // Index 3 is one past the three items, so no page is current and the topic falls back to the
    // app menu's name, in Persian after the wording change below.
    owner()->setProperty("selected", 3);
    settle();
    frameState()->setWording(QStringLiteral("fa"));
    ASSERT_TRUE(press(view, QStringLiteral("frame-support")));
    settle();
    EXPECT_EQ(topics, (QStringList{QStringLiteral("Item 1"), QStringLiteral("فهرست برنامه")}));
}

} // namespace
} // namespace brenvik
