/*
 * Drives a ShellModel against a fake app model and optional host extras, and checks what the shell
 * offers and what it asks of the model. Input reaches the shell through its own setters, through
 * fake.showPage, or by writing a field of the fake and then calling notifyListeners. Commands
 * coming back out are read from fake.calls, a list of strings in call order, so one comparison
 * covers both the commands and their sequence. The built-in page registry lives outside the
 * fixture, which is why it is reset around each test.
 */
#include "harlune_ui/ui/shell/shell_model.h"

#include "harlune_ui/state/testing/fake_app_model.h"
#include "harlune_ui/ui/shell/page_registry.h"
#include "harlune_ui/ui/shell/page_reselect.h"
#include "harlune_ui/ui/shell/tests/shell_test_support.h"
#include "platform/core/user_error.h"

#include <QQmlEngine>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace harlune::ui {
namespace {

using testing::FakeAppModel;
using testing::HostExtras;

// Turns one field of every row into a list of strings, so a single comparison checks content,
// count and order. A row without the field adds an empty string instead of being skipped.
QStringList columnOf(const QVariantList& rows, const char* field) {
    QStringList out;
    for (const QVariant& row : rows)
        out << row.toMap().value(field).toString();
    return out;
}

// Starts each test with a signed-in owner and a shell wide enough for the fixed sidebar. The model
// is not attached here; a test does that through use, after setting up whatever the shell should
// find.
class ShellModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Some tests add or remove built-in pages, so each starts from the same registry and
        // TearDown puts it back for whoever runs next.
        testing::resetBuiltInPages();
        fake.userValue = User{7, "Riya Patel", "riya", Role::owner};
        // 1320 lies above the 900 breakpoint, so tests that do not concern layout run in the wide
        // form.
        shell.setWidth(1320);
        shell.setWindowWidth(1320);
    }
    void TearDown() override { testing::resetBuiltInPages(); }

    // Hands over the extras first, so the host's pages and gate are already in place when the
    // model arrives. Null means a shell without a host.
    void use(UiExtras* extras) {
        shell.setExtras(extras);
        shell.setModel(&fake);
    }

    // Members are destroyed in reverse order, so the shell goes first, while the fake it points to
    // still exists.
    QQmlEngine engine;
    FakeAppModel fake;
    ShellModel shell;
};

// Each expected list is sidebarPages with the pages dropped that have no view or that the gate
// refuses; the order of the rest never changes.
TEST_F(ShellModelTest, sidebarListsTheOfferedPagesInOrder) {
    struct Case {
        const char* name;
        QStringList hostPages;
        // Full gate keys, so a page is refused as "page.calls".
        QStringList refused;
        QStringList items;
    };
    // These pages bring talk but not management, so the second case differs from the first by one
    // item only.
    const QStringList desktop = testing::desktopPages();
    const Case cases[] = {
        {"engine pages only",
         {},
         {},
         {"home", "chat", "calls", "outbound", "assistant", "builder", "lines", "settings"}},
        {"desktop pages",
         desktop,
         {},
         {"home", "chat", "talk", "calls", "outbound", "assistant", "builder", "lines", "settings"}},
        {"gate refuses calls",
         desktop,
         {"page.calls"},
         {"home", "chat", "talk", "outbound", "assistant", "builder", "lines", "settings"}},
        {"gate refuses talk and chat",
         desktop,
         {"page.talk", "page.chat"},
         {"home", "calls", "outbound", "assistant", "builder", "lines", "settings"}},
        {"host adds management",
         {"management"},
         {},
         {"home", "chat", "calls", "outbound", "assistant", "builder", "management", "lines", "settings"}},
    };
    for (const Case& c : cases) {
        HostExtras host(engine, c.hostPages, c.refused);
        use(&host.extras);
        EXPECT_EQ(columnOf(shell.sidebarItems(), "page"), c.items) << c.name;
        // The host ends with this round while the shell lives on, so the shell must let go of its
        // extras first.
        shell.setExtras(nullptr);
    }
    HostExtras host(engine, desktop);
    use(&host.extras);
    EXPECT_EQ(columnOf(shell.sidebarItems(), "label"),
              QStringList({"Home", "Chat", "Talk to Duz", "Calls", "Make a call", "My assistant",
                           "Build an app", "Phone line", "Settings"}));
    // The key is "sidebar-" followed by the page name.
    EXPECT_EQ(columnOf(shell.sidebarItems(), "key").first(), "sidebar-home");
    EXPECT_EQ(columnOf(shell.sidebarItems(), "icon").first(), "space_dashboard");
}

TEST_F(ShellModelTest, hubItemIsSelectedForItsSubPages) {
    struct Case {
        PageId page;
        const char* selected;
    };
    // Agents, logs and contacts are tabs of a hub and light up that hub's item; calls and home
    // belong to no hub and select themselves.
    const Case cases[] = {
        {PageId::agents, "assistant"}, {PageId::assistant, "assistant"}, {PageId::logs, "settings"},
        {PageId::contacts, "lines"},   {PageId::calls, "calls"},         {PageId::home, "home"},
    };
    use(nullptr);
    for (const Case& c : cases) {
        // Unlike a direct write to pageValue, showPage needs no notifyListeners call after it.
        fake.showPage(c.page);
        EXPECT_EQ(shell.selectedPage(), c.selected) << pageName(c.page).toStdString();
        // Only the selection moves to the hub; the current page stays the sub-page itself.
        EXPECT_EQ(shell.currentPage(), pageName(c.page));
    }
}

// Tabs need both the advanced setting and a page that belongs to a hub. Within a hub, a tab whose
// page cannot be opened is left out: without the desktop pages the lines hub keeps two of its four
// tabs.
TEST_F(ShellModelTest, hubTabsOnlyWhenAdvancedOnAHub) {
    struct Case {
        const char* name;
        PageId page;
        bool advanced;
        bool desktop;
        QStringList tabs;
        QString current;
    };
    const Case cases[] = {
        {"advanced off on a sub-page", PageId::agents, false, true, {}, ""},
        {"advanced off on a hub", PageId::settings, false, true, {}, ""},
        {"call flow",
         PageId::agents,
         true,
         false,
         {"Duz", "Call flow", "Skills", "Knowledge", "Tools", "Automations"},
         "agents"},
        {"lines without the desktop pages",
         PageId::lines,
         true,
         false,
         {"Lines", "Contacts & rules"},
         "lines"},
        {"lines with them",
         PageId::devices,
         true,
         true,
         {"Lines", "Contacts & rules", "Voice server", "Paired devices"},
         "devices"},
        {"settings with them",
         PageId::models,
         true,
         true,
         {"General", "Models", "Voice & hearing", "This computer", "Users", "Activity"},
         "models"},
        {"settings without them",
         PageId::settings,
         true,
         false,
         {"General", "Users", "Activity"},
         "settings"},
        {"a page of no hub", PageId::calls, true, true, {}, ""},
        {"home", PageId::home, true, true, {}, ""},
    };
    for (const Case& c : cases) {
        HostExtras host(engine, c.desktop ? testing::desktopPages() : QStringList{});
        fake.advancedValue = c.advanced;
        fake.pageValue = c.page;
        use(&host.extras);
        // The fields above are plain writes, so this call is what tells the shell about them, also
        // in later rounds where setModel gets the same pointer again.
        fake.notifyListeners();
        EXPECT_EQ(shell.hubTabsShown(), !c.tabs.isEmpty()) << c.name;
        EXPECT_EQ(columnOf(shell.hubTabs(), "label"), c.tabs) << c.name;
        // With tabs, the joined keys must hold the current one, such as "hub-tab-agents". Without
        // tabs the joined text is empty and cannot even hold the bare prefix "hub-tab-", so both
        // sides are false.
        EXPECT_EQ(columnOf(shell.hubTabs(), "key").join(",").contains("hub-tab-" + c.current),
                  !c.tabs.isEmpty())
            << c.name;
        shell.setExtras(nullptr);
    }
}

TEST_F(ShellModelTest, aHostPageWithItsOwnTabBarGetsNoHubTabsAboveIt) {
    // The host's settings page draws its own tabs: the settings hub's would stack a second bar above them.
    HostExtras host(engine, {"settings", "users"});
    // This works per page, not per hub: settings loses the bar, while users, a tab of the same
    // hub, keeps it. Its bar lists General, Users and Activity because this host supplies no
    // models, speech or hardware page.
    host.extras.tabbedPages = {QStringLiteral("settings")};
    fake.advancedValue = true;
    use(&host.extras);
    const struct {
        PageId page;
        QStringList tabs;
    } cases[] = {
        {PageId::settings, {}},
        {PageId::users, {"General", "Users", "Activity"}},
        {PageId::agents, {"Duz", "Call flow", "Skills", "Knowledge", "Tools", "Automations"}},
    };
    for (const auto& c : cases) {
        fake.showPage(c.page);
        EXPECT_EQ(shell.hubTabsShown(), !c.tabs.isEmpty()) << pageName(c.page).toStdString();
        EXPECT_EQ(columnOf(shell.hubTabs(), "label"), c.tabs) << pageName(c.page).toStdString();
    }
    // The host is a local and is destroyed before the fixture's shell.
    shell.setExtras(nullptr);
}

// Two widths are at work. The shell's own width picks fixed sidebar or drawer and the page inset,
// while the window's width decides on the menu button. The limit is 900 inclusive: 900 is wide
// with inset 28, 899 is narrow with inset 16. The case of a 950 shell in an 899 window tells the
// two apart, as it has a fixed sidebar and a menu button together.
TEST_F(ShellModelTest, breakpointsAndLeadingView) {
    struct Case {
        const char* name;
        qreal width;
        qreal window;
        bool withSidebar;
        // The host's menu button appears only in a narrow layout without the shell's own sidebar.
        bool hostMenu;
        bool fixedSidebar, drawer, menuButton, hostMenuButton;
        qreal inset;
    };
    const Case cases[] = {
        {"900 wide", 900, 900, true, false, true, false, false, false, 28},
        {"899 wide", 899, 899, true, false, false, true, true, false, 16},
        {"1320 wide", 1320, 1320, true, false, true, false, false, false, 28},
        {"wide shell in a narrow window", 950, 899, true, false, true, false, true, false, 28},
        {"no sidebar, host menu, narrow", 600, 600, false, true, false, false, false, true, 16},
        {"no sidebar, host menu, wide", 1000, 1000, false, true, false, false, false, false, 28},
        {"no sidebar, no host menu", 600, 600, false, false, false, false, false, false, 16},
    };
    use(nullptr);
    for (const Case& c : cases) {
        shell.setWidth(c.width);
        shell.setWindowWidth(c.window);
        shell.setWithSidebar(c.withSidebar);
        shell.setHasHostMenu(c.hostMenu);
        EXPECT_EQ(shell.fixedSidebar(), c.fixedSidebar) << c.name;
        EXPECT_EQ(shell.drawer(), c.drawer) << c.name;
        EXPECT_EQ(shell.menuButton(), c.menuButton) << c.name;
        EXPECT_EQ(shell.hostMenuButton(), c.hostMenuButton) << c.name;
        // The leading slot is in use as soon as either button is shown.
        EXPECT_EQ(shell.leading(), c.menuButton || c.hostMenuButton) << c.name;
        EXPECT_EQ(shell.pageInset(), c.inset) << c.name;
    }
}

// The title is the sidebar label of the hub, not the label of a tab: devices gives "Phone line",
// although the hub's first tab reads "Lines". A page of no hub gives its own sidebar label.
TEST_F(ShellModelTest, hubTitleIsTheHubsLabel) {
    use(nullptr);
    const std::pair<PageId, const char*> cases[] = {
        {PageId::agents, "My assistant"},
        {PageId::logs, "Settings"},
        {PageId::calls, "Calls"},
        {PageId::devices, "Phone line"},
    };
    for (const auto& [page, title] : cases) {
        fake.showPage(page);
        EXPECT_EQ(shell.hubTitle(), title);
    }
    // Without a sidebar the title is empty, whatever page is open.
    shell.setWithSidebar(false);
    EXPECT_EQ(shell.hubTitle(), "");
}

// Walks the fallback chain step by step: the requested page, then home, then no page at all. The
// steps build on each other, as home stays unregistered from the middle of the test on.
TEST_F(ShellModelTest, pageResolutionFallsBackToHomeThenNothing) {
    HostExtras refusing(engine, {}, {"page.calls"});
    fake.pageValue = PageId::calls;
    use(&refusing.extras);
    EXPECT_EQ(shell.shownPage(), "home");
    EXPECT_EQ(shell.pageSource(), QUrl("qrc:/Harlune/Ui/Shell/StandInPage.qml"));
    EXPECT_EQ(shell.pageProperties().value("title"), "Home");
    // The view receives the app model itself, not the shell model.
    EXPECT_EQ(shell.pageProperties().value("model").value<QObject*>(), &fake);

    // With calls refused and home gone, nothing is left to fall back to. The notification after it
    // makes the shell resolve the page again.
    unregisterBuiltInPage(PageId::home);
    fake.notifyListeners();
    EXPECT_FALSE(shell.hasPage());
    EXPECT_EQ(shell.shownPage(), "");

    // A page only the host has; the host's view wins over a built-in one.
    HostExtras host(engine, {"talk", "calls"});
    shell.setExtras(&host.extras);
    fake.showPage(PageId::talk);
    EXPECT_EQ(shell.shownPage(), "talk");
    EXPECT_EQ(shell.pageComponent(), host.extras.page("talk"));
    fake.showPage(PageId::calls);
    EXPECT_EQ(shell.pageComponent(), host.extras.page("calls"));
    // A host page arrives as a component and a built-in one as a source URL, so the URL must be
    // empty once the host's view wins.
    EXPECT_TRUE(shell.pageSource().isEmpty());
    // A gate answering nothing allows.
    EXPECT_EQ(pageFor(&host.extras, PageId::calls)->component, host.extras.page("calls"));
    // pageFor answers for one page and does not fall back; the step to home is the shell's.
    EXPECT_FALSE(pageFor(&refusing.extras, PageId::calls));
    EXPECT_FALSE(pageFor(nullptr, PageId::talk));
}

TEST_F(ShellModelTest, theChatAndPagesThatScrollThemselvesAreFullHeightOnlyWhenTheyHaveAView) {
    // Kept so that the builder page can be put back as it was before the later checks run.
    const auto before = builtInPage(PageId::builder);
    // The last value marks a view that does its own scrolling, which is what gives builder the
    // full height below.
    registerBuiltInPage(PageId::builder, PageView{QUrl(QStringLiteral("qrc:/scrolls.qml")), {}, true});
    use(nullptr);
    fake.showPage(PageId::chat);
    EXPECT_TRUE(shell.fullHeight());
    fake.showPage(PageId::calls);
    EXPECT_FALSE(shell.fullHeight());
    fake.showPage(PageId::builder);
    EXPECT_TRUE(shell.fullHeight());
    // If nothing was registered before, removing the test's page is what restores the earlier
    // state.
    if (before)
        registerBuiltInPage(PageId::builder, *before);
    else
        unregisterBuiltInPage(PageId::builder);
    HostExtras refusing(engine, {}, {"page.chat"});
    shell.setExtras(&refusing.extras);
    fake.showPage(PageId::chat);
    EXPECT_EQ(shell.shownPage(), "home");
    // Full height follows the page that is shown, not the one asked for: the refused chat ends up
    // as home, which is not full height.
    EXPECT_FALSE(shell.fullHeight());

    // A host's page scrolls itself only when the host says so.
    HostExtras host(engine, {"models", "hardware"});
    // Both pages come from the host, but only models is listed, so hardware keeps the normal
    // height.
    host.extras.fullHeightPages = {QStringLiteral("models")};
    shell.setExtras(&host.extras);
    fake.showPage(PageId::models);
    EXPECT_TRUE(shell.fullHeight());
    fake.showPage(PageId::hardware);
    EXPECT_FALSE(shell.fullHeight());
}

TEST_F(ShellModelTest, shownPageChangesOnlyWithThePage) {
    use(nullptr);
    // The spies are attached after use, so the signals of the first setup are not counted.
    QSignalSpy shown(&shell, &ShellModel::shownPageChanged);
    QSignalSpy items(&shell, &ShellModel::sidebarItemsChanged);
    QSignalSpy tabs(&shell, &ShellModel::hubTabsChanged);
    fake.advancedValue = true;
    fake.notifyListeners();
    fake.showPage(PageId::home);
    // Neither a change of another setting nor showing home again counts as a new page.
    EXPECT_EQ(shown.count(), 0);
    fake.showPage(PageId::calls);
    EXPECT_EQ(shown.count(), 1);
    // The lists change only when what they offer does, so views keep their items.
    fake.showPage(PageId::agents);
    // Agents brought up the assistant hub's tabs, the one change counted below; skills belongs to
    // the same hub and has the same list.
    fake.showPage(PageId::skills);
    EXPECT_EQ(items.count(), 0);
    EXPECT_EQ(tabs.count(), 1);
    // One refusal hits the sidebar and the other the open assistant hub, so each list changes
    // exactly once more: items go from 0 to 1 and tabs from 1 to 2.
    HostExtras refusing(engine, {}, {"page.calls", "page.tools"});
    shell.setExtras(&refusing.extras);
    EXPECT_EQ(items.count(), 1);
    EXPECT_EQ(tabs.count(), 2);
    EXPECT_FALSE(columnOf(shell.sidebarItems(), "page").contains("calls"));
    shell.setExtras(nullptr);
}

TEST_F(ShellModelTest, tappingTheOpenPageAnnouncesItBeforeOpening) {
    use(nullptr);
    // The listener writes into the same log as the fake, which is what makes the order of
    // announcement and opening visible.
    auto listener = QObject::connect(&PageReselect::instance(), &PageReselect::taps,
                                     [this](PageId page) { fake.calls << "reselect=" + pageName(page); });
    QSignalSpy closeDrawer(&shell, &ShellModel::drawerCloseRequested);
    fake.pageValue = PageId::agents;
    // Agents is open, so its hub item counts as the open one and the tap is announced as
    // assistant.
    shell.tapItem("assistant");
    EXPECT_EQ(fake.calls, QStringList({"reselect=assistant", "showPage=assistant"}));
    // The first tap only opens calls; the second finds it open and announces it first.
    shell.tapItem("calls");
    shell.tapItem("calls");
    EXPECT_EQ(fake.calls, QStringList({"reselect=assistant", "showPage=assistant", "showPage=calls",
                                       "reselect=calls", "showPage=calls"}));
    // One request for each of the three item taps, including those on the page already open.
    EXPECT_EQ(closeDrawer.count(), 3);
    fake.calls.clear();
    shell.tapBrand();
    shell.tapTab("skills");
    // A name that is no page is dropped without any call to the model.
    shell.tapItem("nowhere");
    EXPECT_EQ(fake.calls, QStringList({"showPage=home", "showPage=skills"}));
    // The announcer is a single shared instance that outlives the test, and the listener captures
    // the fixture, so it has to be cut off here.
    QObject::disconnect(listener);
}

// Label and colour follow the answering state even when the gate hides the switch. A refused
// setAnswering must not reach the model at all, so hiding the control is not the only barrier.
TEST_F(ShellModelTest, switchesGoThroughTheModel) {
    // This gate key carries no "page." prefix, since it guards an action and not a page.
    HostExtras refusing(engine, {}, {"answering"});
    struct Case {
        const char* name;
        UiExtras* extras;
        bool answering;
        bool switchShown;
        QString label;
        QColor color;
        QStringList calls;
    };
    const Case cases[] = {
        {"allowed, on", nullptr, true, true, "Answering", QColor("#5BE39A"), {"setAnswering=0"}},
        {"allowed, off", nullptr, false, true, "Not answering", QColor("#C9D6E6"), {"setAnswering=1"}},
        {"refused", &refusing.extras, true, false, "Answering", QColor("#5BE39A"), {}},
    };
    for (const Case& c : cases) {
        fake.calls.clear();
        fake.answeringValue = c.answering;
        use(c.extras);
        fake.notifyListeners();
        EXPECT_EQ(shell.answeringSwitch(), c.switchShown) << c.name;
        EXPECT_EQ(shell.answeringLabel(), c.label) << c.name;
        EXPECT_EQ(shell.answeringColor(), c.color) << c.name;
        // Asks for the opposite of the current state, so the case that is on logs
        // "setAnswering=0".
        shell.setAnswering(!c.answering);
        EXPECT_EQ(fake.calls, c.calls) << c.name;
    }
    fake.calls.clear();
    shell.setAdvanced(true);
    shell.toggleTheme();
    EXPECT_EQ(fake.calls, QStringList({"setAdvanced=1", "toggleTheme"}));
    EXPECT_TRUE(shell.advanced());
    EXPECT_TRUE(shell.dark());
}

TEST_F(ShellModelTest, signsOutOnlyOnYes) {
    use(nullptr);
    // An answer counts only while the question is open; otherwise a stray yes would end the
    // session.
    shell.answerSignOut(true);
    EXPECT_TRUE(fake.calls.isEmpty()) << "no answer without a question";
    shell.confirmSignOut();
    EXPECT_TRUE(shell.askingSignOut());
    // A no closes the question and leaves the user signed in.
    shell.answerSignOut(false);
    EXPECT_FALSE(shell.askingSignOut());
    EXPECT_TRUE(fake.calls.isEmpty());
    EXPECT_TRUE(fake.userValue.has_value());
    shell.confirmSignOut();
    shell.answerSignOut(true);
    EXPECT_EQ(fake.calls, QStringList({"signOut"}));
    EXPECT_FALSE(fake.userValue.has_value());
    // Once the user is gone, the name and initials turn empty instead of keeping the last values.
    EXPECT_EQ(shell.userName(), "");
    EXPECT_EQ(shell.userInitials(), "");
}

TEST_F(ShellModelTest, aFailedSignOutShowsItsSentence) {
    use(nullptr);
    // The co_return is never reached, but it makes the lambda a coroutine. The error is then
    // carried by the returned task instead of being thrown straight out of the call.
    fake.signOutHook = []() -> QCoro::Task<void> {
        throw platform::UserError("The engine could not sign you out.");
        co_return;
    };
    shell.confirmSignOut();
    shell.answerSignOut(true);
    // Checked without running an event loop, so the failure must have been handled by the time
    // answerSignOut returns.
    EXPECT_EQ(fake.toasts, QStringList({"The engine could not sign you out."}));
    EXPECT_TRUE(fake.userValue.has_value());
}

// Offsets are kept per page name and the latest one wins: calls goes from 420 to 500 without
// touching home. A page never remembered, such as logs, starts at 0.
TEST_F(ShellModelTest, userRowAndScrollOffsets) {
    use(nullptr);
    EXPECT_EQ(shell.userName(), "Riya Patel");
    EXPECT_EQ(shell.userInitials(), "RP");
    EXPECT_EQ(shell.userRole(), "owner");
    shell.rememberScroll("calls", 420);
    shell.rememberScroll("home", 0);
    shell.rememberScroll("calls", 500);
    EXPECT_EQ(shell.scrollOffset("calls"), 500);
    EXPECT_EQ(shell.scrollOffset("home"), 0);
    EXPECT_EQ(shell.scrollOffset("logs"), 0);
}

} // namespace
} // namespace harlune::ui
