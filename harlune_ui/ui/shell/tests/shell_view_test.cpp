/*
 * Loads the shell's QML into a window at a chosen size, drives it with clicks and keys, and checks
 * both the items that appear and the requests that reach a fake app model. A test sets values on
 * the fake first, then calls `show`, which builds the QML around that fake and an optional host
 * record. Items are then looked up by object name from the window's root item. The fake writes
 * requests to `calls` as text in order, so one list comparison proves both what was asked and that
 * nothing else was. Table tests call `show` again on the same fixture, so state left in the fake
 * carries into the next case unless the loop resets it.
 */
#include "harlune_ui/testing/view_harness.h"

#include "harlune_ui/state/testing/fake_app_model.h"
#include "harlune_ui/ui/shell/page_reselect.h"
#include "harlune_ui/ui/shell/shell_model.h"
#include "harlune_ui/ui/shell/tests/shell_test_support.h"

#include <QElapsedTimer>
#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace harlune::ui::testing {
namespace {

// Popups and the drawer live in the window's overlay, outside the loaded view.
QQuickItem* findOnScreen(QQuickItem* item, const QString& name) {
    // Depth first, with the item itself before its children, so the first match wins when a name
    // occurs twice. Visibility plays no part: a hidden item is found too. A null result therefore
    // means the item does not exist, which is a stronger claim than `onScreen` being false.
    if (item->objectName() == name)
        return item;
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = findOnScreen(child, name))
            return found;
    }
    return nullptr;
}

// Null counts as not on screen, so a lookup can be passed straight in. `isVisible` already takes
// hidden ancestors into account, but `opacity` is the item's own value only.
bool onScreen(QQuickItem* item) {
    return item && item->isVisible() && item->opacity() > 0;
}

// Runs the event loop until the condition holds or two seconds pass.
bool settleFor(const std::function<bool()>& done) {
    QElapsedTimer timer;
    timer.start();
    // The condition is tested before any waiting, so one that already holds returns without
    // running the event loop.
    while (!done()) {
        if (timer.elapsed() > 2000)
            return false;
        QTest::qWait(5);
    }
    return true;
}

class ShellView : public ::testing::Test {
public:
    void SetUp() override {
        // The page registry lives outside the fixture, so it is reset on both sides of a test: no
        // test sees pages left by an earlier one or leaves its own behind.
        resetBuiltInPages();
        fake.userValue = User{7, "Riya Patel", "riya", Role::owner};
    }
    void TearDown() override { resetBuiltInPages(); }

    // The shell alone in a window of the given size, under the host's record (none when null).
    QQuickItem* show(QSize size, UiExtras* extras = nullptr, Look look = {}, const QString& more = {}) {
        // `more` is inserted last, so a percent sign followed by a digit inside it is not taken
        // for a placeholder. It lands within the braces of `Shell` and can set further properties
        // there.
        const QString body =
            QStringLiteral("Item { width: 0; height: 0; UiExtras.extras: hostExtras\n"
                           "  Shell { objectName: \"shell\"; x: -16; y: -16; width: %1; height: %2;"
                           " model: fake; %3 } }")
                .arg(size.width())
                .arg(size.height())
                .arg(more);
        // Both objects are handed over as plain pointers and stay owned by the test. Without a
        // host record, `hostExtras` is a null object rather than an undefined name, so the binding
        // in the QML still resolves.
        QQuickItem* root = view.load(body, size, look,
                                     {{"fake", QVariant::fromValue<QObject*>(&fake)},
                                      {"hostExtras", QVariant::fromValue<QObject*>(extras)}});
        // This expectation records the QML errors but does not stop the test, which is why callers
        // wrap `show` in `ASSERT_TRUE`: later lookups need a loaded view.
        EXPECT_TRUE(root) << view.errors().toStdString();
        return root;
    }

    QQuickItem* any(const QString& name) const { return findOnScreen(view.window()->contentItem(), name); }

    // A drawer is a popup, which is a QObject and not an item, so the walk in `findOnScreen`
    // cannot return it. Its content items can still be found with `any`.
    QObject* drawer() const { return view.root()->findChild<QObject*>("shell-drawer"); }

    void clickAt(QPoint point) {
        QTest::mouseClick(view.window(), Qt::LeftButton, {}, point);
        view.grab();
    }

    // Declared before the view so that it is destroyed after it: the loaded QML keeps a pointer to
    // this model.
    FakeAppModel fake;
    ViewHarness view{{"Harlune.Ui", "Harlune.Ui.Extras", "Harlune.Ui.Shell"}};
};

TEST_F(ShellView, wideShowsTheFixedSidebarAndOpensPagesThroughTheModel) {
    HostExtras host(view.engine(), desktopPages());
    ASSERT_TRUE(show({1320, 800}, &host.extras));
    // Checked by existence, not visibility: a wide window has no menu button at all.
    EXPECT_FALSE(any("shell-menu"));
    QQuickItem* sidebar = any("shell-sidebar");
    ASSERT_TRUE(sidebar);
    EXPECT_EQ(sidebar->width(), 236);
    EXPECT_TRUE(onScreen(any("sidebar-talk")));
    EXPECT_TRUE(onScreen(any("stand-in-home")));
    EXPECT_EQ(any("stand-in-home")->property("title").toString(), "Home");
    view.savePng("shell-wide-light");

    view.click(any("sidebar-calls"));
    // Comparing the whole list shows that one click makes exactly one request. The later brand
    // click uses `last()` because this entry is still in the log.
    EXPECT_EQ(fake.calls, QStringList({"showPage=calls"}));
    EXPECT_TRUE(onScreen(any("stand-in-calls")));
    // The page left behind is gone from the item tree, not merely hidden under the new one.
    EXPECT_FALSE(any("stand-in-home"));
    EXPECT_TRUE(any("sidebar-calls")->property("selected").toBool());
    EXPECT_FALSE(any("sidebar-home")->property("selected").toBool());

    view.click(any("sidebar-brand"));
    EXPECT_EQ(fake.calls.last(), "showPage=home");
}

TEST_F(ShellView, breakpoint) {
    struct Case {
        int width;
        bool menu;
        bool fixedSidebar;
    };
    // The two widths sit on either side of the switch: 899 still gets the menu button, while 900
    // is the first width with the fixed sidebar.
    const Case cases[] = {{899, true, false}, {900, false, true}};
    for (const Case& c : cases) {
        ASSERT_TRUE(show({c.width, 700}));
        EXPECT_EQ(onScreen(any("shell-menu")), c.menu) << c.width;
        EXPECT_EQ(onScreen(any("shell-sidebar")), c.fixedSidebar) << c.width;
    }
}

TEST_F(ShellView, hostWithItsOwnNavigationGetsItsMenuButtonOnNarrowWindows) {
    struct Case {
        int width;
        bool hostMenu;
    };
    const Case cases[] = {{600, true}, {899, true}, {900, false}, {1320, false}};
    for (const Case& c : cases) {
        // With `withSidebar` off, the host's own button takes the place of the shell's menu
        // button, and it follows the same limit: shown at 899, absent from the screen at 900. The
        // shell's own menu and sidebar entries must not exist at either width, so these are
        // checked with `any` alone.
        ASSERT_TRUE(
            show({c.width, 700}, nullptr, {},
                 "withSidebar: false; hostMenuButton: Component { Rectangle { objectName: \"host-menu\";"
                 " width: 30; height: 30 } }"));
        EXPECT_EQ(onScreen(any("host-menu")), c.hostMenu) << c.width;
        EXPECT_FALSE(onScreen(any("shell-sidebar"))) << c.width;
        EXPECT_FALSE(any("shell-menu")) << c.width;
        EXPECT_FALSE(any("sidebar-home")) << c.width;
        EXPECT_FALSE(onScreen(any("shell-hub-title"))) << c.width;
        EXPECT_TRUE(onScreen(any("stand-in-home"))) << c.width;
    }
}

TEST_F(ShellView, drawerOpensFromTheMenuAndClosesAfterATap) {
    // The agents page belongs to the assistant hub, so the title reads "My assistant" and the
    // sidebar entry marked below is the assistant's, not one for agents.
    fake.pageValue = PageId::agents;
    ASSERT_TRUE(show({899, 700}));
    EXPECT_EQ(any("shell-hub-title")->property("text").toString(), "My assistant");
    EXPECT_TRUE(onScreen(any("shell-hub-title")));
    view.savePng("shell-narrow-899");
    QObject* panel = drawer();
    ASSERT_TRUE(panel);
    EXPECT_FALSE(panel->property("opened").toBool());
    view.click(any("shell-menu"));
    // `opened` turns true only once the opening transition has finished. Clicking an entry earlier
    // could hit a panel that is still moving.
    ASSERT_TRUE(settleFor([&] { return panel->property("opened").toBool(); }));
    QQuickItem* calls = any("sidebar-calls");
    ASSERT_TRUE(onScreen(calls));
    EXPECT_TRUE(any("sidebar-assistant")->property("selected").toBool());
    view.savePng("shell-drawer-899");
    view.click(calls);
    EXPECT_EQ(fake.calls, QStringList({"showPage=calls"}));
    // Closing is animated as well, so the test waits for `visible` to drop instead of reading it
    // right after the click.
    EXPECT_TRUE(settleFor([&] { return !panel->property("visible").toBool(); }));
    EXPECT_EQ(any("shell-hub-title")->property("text").toString(), "Calls");
}

TEST_F(ShellView, hubTabsFollowTheAdvancedSwitch) {
    fake.pageValue = PageId::agents;
    ASSERT_TRUE(show({1320, 800}));
    // The model already stands on a sub-page here, so it is the switch alone that keeps the tabs
    // away.
    EXPECT_FALSE(any("hub-tab-agents")) << "no tabs while advanced is off";

    view.click(any("sidebar-advanced"));
    EXPECT_EQ(fake.calls, QStringList({"setAdvanced=1"}));
    QQuickItem* callFlow = any("hub-tab-agents");
    ASSERT_TRUE(onScreen(callFlow));
    // The hub opens on the tab of the page the model is on, not on its first tab, while the
    // sidebar goes on marking the hub as a whole.
    EXPECT_TRUE(callFlow->property("current").toBool());
    EXPECT_FALSE(any("hub-tab-assistant")->property("current").toBool());
    EXPECT_TRUE(any("sidebar-assistant")->property("selected").toBool());
    view.savePng("shell-hub-tabs");

    view.click(any("hub-tab-skills"));
    EXPECT_EQ(fake.calls.last(), "showPage=skills");
    EXPECT_TRUE(any("hub-tab-skills")->property("current").toBool());

    // Turning it off leaves the model on the sub-page's hub.
    view.click(any("sidebar-advanced"));
    // The last entry is still the switch itself, so the move from skills to the assistant page
    // happened without a separate `showPage` request from the shell.
    EXPECT_EQ(fake.calls.last(), "setAdvanced=0");
    EXPECT_EQ(fake.pageValue, PageId::assistant);
    EXPECT_FALSE(any("hub-tab-skills"));
}

TEST_F(ShellView, refusedCallsPageLeavesTheSidebarAndShowsHome) {
    // The gate refuses only this key and gives no opinion on others, so the talk entry stays. The
    // model starts on the refused page, to cover a page that becomes forbidden while it is the
    // current one.
    HostExtras host(view.engine(), desktopPages(), {"page.calls"});
    fake.pageValue = PageId::calls;
    ASSERT_TRUE(show({1320, 800}, &host.extras));
    EXPECT_FALSE(any("sidebar-calls"));
    EXPECT_TRUE(onScreen(any("sidebar-talk")));
    EXPECT_TRUE(onScreen(any("stand-in-home")));
}

TEST_F(ShellView, answeringRow) {
    struct Case {
        const char* name;
        QStringList refused;
        bool switchShown;
        QStringList calls;
    };
    // Answering starts on, so a tap on the allowed row asks for 0. When refused, the row keeps its
    // label but loses its switch, and a tap on it must leave the log empty.
    const Case cases[] = {
        {"allowed", {}, true, {"setAnswering=0"}},
        {"refused", {"answering"}, false, {}},
    };
    for (const Case& c : cases) {
        HostExtras host(view.engine(), {}, c.refused);
        // Both cases share one fake, and the first one asks to turn answering off, so the log and
        // the value are set again before each load.
        fake.calls.clear();
        fake.answeringValue = true;
        ASSERT_TRUE(show({1320, 800}, &host.extras));
        EXPECT_EQ(any("sidebar-answering-label")->property("text").toString(), "Answering") << c.name;
        EXPECT_EQ(onScreen(any("sidebar-answering-switch")), c.switchShown) << c.name;
        view.click(any("sidebar-answering"));
        EXPECT_EQ(fake.calls, c.calls) << c.name;
    }
    EXPECT_EQ(any("sidebar-answering-label")->property("text").toString(), "Answering");

    fake.calls.clear();
    view.click(any("sidebar-night"));
    EXPECT_EQ(fake.calls, QStringList({"toggleTheme"}));
    // Exactly one more entry is expected: a tap on the switch inside the row must not count once
    // for the switch and again for the row.
    view.click(any("sidebar-night-switch"));
    EXPECT_EQ(fake.calls, QStringList({"toggleTheme", "toggleTheme"}));
}

TEST_F(ShellView, reselectIsAnnouncedBeforeTheModelOpensThePage) {
    fake.pageValue = PageId::knowledge;
    ASSERT_TRUE(show({1320, 800}));
    // The listener writes to the same list as the fake, which puts the signal and the model's
    // calls in one order. Knowledge lies in the assistant hub, so tapping that entry is a
    // reselect; home is not selected, so its tap gives only `showPage=home`.
    auto listener = QObject::connect(&PageReselect::instance(), &PageReselect::taps,
                                     [this](PageId page) { fake.calls << "reselect=" + pageName(page); });
    view.click(any("sidebar-assistant"));
    view.click(any("sidebar-home"));
    // `PageReselect::instance()` outlives the fixture that the lambda captures, so the connection
    // must end within the test.
    QObject::disconnect(listener);
    EXPECT_EQ(fake.calls, QStringList({"reselect=assistant", "showPage=assistant", "showPage=home"}));
}

TEST_F(ShellView, signOutAsksFirst) {
    struct Case {
        const char* name;
        std::function<void(ShellView&)> answer;
        bool signedOut;
    };
    // Three ways to back out and one to confirm. Each must close the dialog, but only the last may
    // reach the model.
    const Case cases[] = {
        {"Cancel", [](ShellView& t) { t.view.click(t.any("cancel-sign-out")); }, false},
        {"Escape",
         [](ShellView& t) {
             QTest::keyClick(t.view.window(), Qt::Key_Escape);
             t.view.grab();
         },
         false},
        {"a tap outside",
         [](ShellView& t) {
             // Close to the top right corner of the 1320 by 800 window, away from the dialog and
             // the sidebar.
             t.clickAt({1300, 20});
         },
         false},
        {"Sign out", [](ShellView& t) { t.view.click(t.any("confirm-sign-out")); }, true},
    };
    for (const Case& c : cases) {
        fake.calls.clear();
        // Confirming clears the user in the fake, so each case signs in again; otherwise the
        // result would depend on the order of the table.
        fake.userValue = User{7, "Riya Patel", "riya", Role::owner};
        ASSERT_TRUE(show({1320, 800}));
        view.click(any("sidebar-sign-out"));
        // Looked up after each load, since `show` builds a new view with a dialog of its own.
        QObject* dialog = view.root()->findChild<QObject*>("sign-out-dialog");
        ASSERT_TRUE(dialog);
        ASSERT_TRUE(settleFor([&] { return dialog->property("opened").toBool(); })) << c.name;
        EXPECT_EQ(any("sign-out-title")->property("text").toString(), "Sign out?");
        if (c.signedOut)
            view.savePng("shell-sign-out");
        c.answer(*this);
        EXPECT_TRUE(settleFor([&] { return !dialog->property("visible").toBool(); })) << c.name;
        EXPECT_EQ(fake.calls.contains("signOut"), c.signedOut) << c.name;
        EXPECT_EQ(fake.userValue.has_value(), !c.signedOut) << c.name;
    }
}

TEST_F(ShellView, eachPageKeepsItsScrollOffset) {
    // At 3000 high, the pages are far taller than the 800 high window, so offsets of 400 and 120
    // are within the scroll range. They declare `model` because the shell hands its model to host
    // pages.
    HostExtras host(view.engine(), {"calls", "logs"}, {},
                    "import QtQuick\nItem { property QtObject model; implicitHeight: 3000 }\n");
    fake.pageValue = PageId::calls;
    ASSERT_TRUE(show({1320, 800}, &host.extras));
    QQuickItem* scroll = any("shell-scroll");
    ASSERT_TRUE(scroll);
    scroll->setProperty("contentY", 400);
    fake.showPage(PageId::logs);
    view.grab();
    // The scroll view is looked up again after each page change, because the earlier pointer may
    // belong to a view that has been replaced.
    ASSERT_TRUE(any("shell-scroll"));
    EXPECT_EQ(any("shell-scroll")->property("contentY").toReal(), 0);
    any("shell-scroll")->setProperty("contentY", 120);
    fake.showPage(PageId::calls);
    view.grab();
    // Each page gets back its own offset: calls returns to 400 although logs was moved to 120 in
    // between, and logs then returns to 120.
    EXPECT_EQ(any("shell-scroll")->property("contentY").toReal(), 400);
    fake.showPage(PageId::logs);
    view.grab();
    EXPECT_EQ(any("shell-scroll")->property("contentY").toReal(), 120);
}

TEST_F(ShellView, hostPagesGetTheModelAndChatGetsTheLeadingView) {
    HostExtras host(view.engine());
    host.supply("chat", "import QtQuick\nimport Harlune.Ui.Shell\n"
                        "Item { objectName: \"host-chat\"; property QtObject model\n"
                        "  readonly property bool hasLeading: PageLeading.leading !== null }\n");
    fake.pageValue = PageId::chat;
    ASSERT_TRUE(show({899, 700}, &host.extras));
    QQuickItem* chat = any("host-chat");
    ASSERT_TRUE(chat);
    // Chat is not wrapped in the shell's scroll view. It gets the height directly, so more than
    // 600 of the 700 must reach it.
    EXPECT_FALSE(any("shell-scroll")) << "chat fills the height";
    EXPECT_EQ(chat->property("model").value<QObject*>(), &fake);
    EXPECT_TRUE(chat->property("hasLeading").toBool());
    EXPECT_GT(chat->height(), 600);

    view.window()->resize(1320, 700);
    // The shell's width was written into the QML as a number, so resizing the window alone would
    // leave it at 899 and in the narrow layout.
    any("shell")->setWidth(1320);
    QObject* shell = view.root()->findChild<QObject*>("shell-model");
    ASSERT_TRUE(settleFor([&] { return !shell->property("leading").toBool(); }));
    EXPECT_FALSE(chat->property("hasLeading").toBool()) << "no leading view on a wide window";
}

TEST_F(ShellView, userNamesShowAsTextAndNeverOverflow) {
    struct Case {
        const char* name;
        QString user;
        QString initials;
    };
    // Initials are the first letters of the first and last word in upper case, so a long run of
    // "w" followed by "Long" gives "WL". Markup gets no special treatment: both words begin with
    // "<", which gives "<<".
    const Case cases[] = {
        {"empty", "", ""},
        {"very long", QString(300, u'w') + " Long", "WL"},
        {"right to left", QString::fromUtf8("سارا احمدی"), QString::fromUtf8("سا")},
        {"markup", "<b>Bold</b> <i>x</i>", "<<"},
    };
    for (const Case& c : cases) {
        fake.userValue = User{7, c.user, "riya", Role::admin};
        ASSERT_TRUE(show({1320, 800}));
        QQuickItem* name = any("sidebar-user-name");
        ASSERT_TRUE(name);
        // The property must hold the full name, even at 305 characters; shortening may affect only
        // what is painted.
        EXPECT_EQ(name->property("text").toString(), c.user) << c.name;
        EXPECT_EQ(any("sidebar-initials")->property("text").toString(), c.initials) << c.name;
        // The name's right edge is converted to sidebar coordinates, so it can be compared with
        // the sidebar's width of 236 however deeply the label is nested.
        const QPointF right = name->mapToItem(any("shell-sidebar"), QPointF(name->width(), 0));
        EXPECT_LE(right.x(), 236) << c.name;
        // One pixel of slack allows for rounding in text measurement.
        EXPECT_LE(name->property("contentWidth").toReal(), name->width() + 1) << c.name;
    }
    // No user at all is a different case from a user with an empty name: the role must be blank
    // too.
    fake.userValue.reset();
    ASSERT_TRUE(show({1320, 800}));
    EXPECT_EQ(any("sidebar-user-name")->property("text").toString(), "");
    EXPECT_EQ(any("sidebar-user-role")->property("text").toString(), "");
}

TEST_F(ShellView, shots) {
    HostExtras host(view.engine(), desktopPages());
    // A sub-page with advanced on brings the hub tabs into the pictures. The two looks are saved
    // as dark and right to left, and apart from loading, only the initials are asserted.
    fake.pageValue = PageId::agents;
    fake.advancedValue = true;
    ASSERT_TRUE(show({1320, 800}, &host.extras, {true, false}));
    view.savePng("shell-wide-dark");
    fake.userValue = User{7, QString::fromUtf8("سارا احمدی"), "sara", Role::owner};
    ASSERT_TRUE(show({1320, 800}, &host.extras, {false, true}));
    EXPECT_EQ(any("sidebar-initials")->property("text").toString(), QString::fromUtf8("سا"));
    view.savePng("shell-wide-rtl");
}

} // namespace
} // namespace harlune::ui::testing
