/*
 * Mounts the app frame at chosen window widths and checks what it shows and how it answers to
 * presses, the Tab key and calls on its state. Item keys tell the two places apart: "nav-" marks a
 * row of the side menu or drawer, "tab-" a button of the bottom bar. A choice travels from the
 * pressed item through the frame's select signal into the fixture's owner object, where picks()
 * reads it back. Each mount starts with an empty list of picks. On a narrow window the drawer has
 * to be opened before its rows can be checked.
 */
#include "brenvik_app/src/frame/app_frame_state.h"

#include "brenvik_app/src/frame/tests/frame_fixture.h"
#include "harlune_ui/testing/window_driver.h"
#include "platform/testing/checkout_paths.h"

#include <QDir>
#include <QQuickWindow>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using namespace harlune::ui::testing;
using namespace std::chrono_literals;
using frame_testing::FrameTest;
using frame_testing::itemsQml;

class AppFrameView : public FrameTest {
protected:
    // True when the lookup finds the item as shown; tests that need the item itself call shown()
    // and keep the pointer.
    bool isShown(const char* name) { return shown(view, QString::fromLatin1(name)) != nullptr; }
    // Probes the ids i0 up to i11, so a frame with more than twelve items needs a larger count.
    // "settings" has no number and is tried on every pass; the contains check keeps it from being
    // added twice. The result follows the probing order, not the order on screen: a shown
    // "settings" comes right after i0.
    QStringList shownKeys(const QString& prefix, int most = 12) {
        QStringList keys;
        for (int i = 0; i < most; ++i) {
            for (const QString& id : {QStringLiteral("i%1").arg(i), QStringLiteral("settings")}) {
                if (shown(view, prefix + id) && !keys.contains(prefix + id))
                    keys << prefix + id;
            }
        }
        return keys;
    }
    // Opens the drawer with the account switcher folded and returns once the slide has ended. The
    // assertion inside leaves just this helper, so a calling test runs on after a failure here.
    void openDrawer() {
        frameState()->open(false);
        ASSERT_TRUE(waitShown(view, QStringLiteral("frame-drawer")));
        // The drawer slides in from the leading edge; it stands once it touches it.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                // Looked up afresh on every poll, because the drawer may not be there at a given
                // moment.
                QQuickItem* drawer = shown(view, QStringLiteral("frame-drawer"));
                if (!drawer)
                    return false;
                const qreal x = drawer->mapToScene(QPointF(0, 0)).x();
                // Either edge counts, since the leading edge is on the right in a right-to-left
                // layout. A drawer 300 wide in a window of 600 stands at x = 0 or at x = 300; half
                // a pixel is allowed for rounding.
                return qAbs(x) < 0.5 || qAbs(x + drawer->width() - view.window()->width()) < 0.5;
            },
            3000));
        view.grab();
    }
    void savePng(const QString& name) {
        // Saving an image does not create missing folders, so the folder is made first.
        QDir().mkpath(platform::testing::buildPath(QStringLiteral(FRAME_PNG_DIR)));
        view.grab().save(platform::testing::buildPath(QStringLiteral(FRAME_PNG_DIR)) + u'/' + name +
                         QStringLiteral(".png"));
    }
};

// Pins both sides of the width limit with the same six items. At 900 all six are rows beside the
// page; at 899 the first four become tabs and i4 and i5 move to the drawer.
TEST_F(AppFrameView, NineHundredIsWideAndOneLessIsNarrow) {
    mount(900, itemsQml(6), 0);
    ASSERT_TRUE(frameState());
    EXPECT_TRUE(frameState()->wide());
    QQuickItem* menu = shown(view, QStringLiteral("frame-side-menu"));
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->width(), 248);
    // Every item beside the page, no tabs.
    EXPECT_EQ(shownKeys(QStringLiteral("nav-")).size(), 6);
    EXPECT_TRUE(shownKeys(QStringLiteral("tab-")).isEmpty());
    EXPECT_FALSE(isShown("frame-menu-caption"));
    EXPECT_TRUE(isShown("frame-content-pages"));

    // Mounting again builds another frame, so the state and the items are looked up anew from here
    // on.
    mount(899, itemsQml(6), 0);
    EXPECT_FALSE(frameState()->wide());
    EXPECT_EQ(shownKeys(QStringLiteral("tab-")), (QStringList{"tab-i0", "tab-i1", "tab-i2", "tab-i3"}));
    EXPECT_FALSE(isShown("frame-side-menu"));
    EXPECT_FALSE(isShown("frame-content-pages"));
    openDrawer();
    QQuickItem* drawer = shown(view, QStringLiteral("frame-drawer"));
    ASSERT_TRUE(drawer);
    EXPECT_EQ(drawer->width(), 300);
    EXPECT_EQ(shownKeys(QStringLiteral("nav-")), (QStringList{"nav-i4", "nav-i5"}));
    EXPECT_TRUE(isShown("frame-menu-caption"));
}

TEST_F(AppFrameView, ItemCountsOnANarrowWindow) {
    // One row gives the number of items and the current index, then the tabs and drawer rows
    // expected from them. tabSelected is true when the current item is one of the tabs: index 1 of
    // five is, index 5 of seven is not. A single item has no tab at all, so it is false there even
    // though index 0 is current.
    struct Case {
        const char* name;
        int items;
        int selected;
        QStringList tabs;
        QStringList listed;
        bool tabSelected;
    };
    const std::vector<Case> cases = {
        {"one item: no bar, the drawer lists it", 1, 0, {}, {"nav-i0"}, false},
        {"five items: four tabs, the fifth in the drawer",
         5,
         1,
         {"tab-i0", "tab-i1", "tab-i2", "tab-i3"},
         {"nav-i4"},
         true},
        {"seven with the sixth current: no tab selected",
         7,
         5,
         {"tab-i0", "tab-i1", "tab-i2", "tab-i3"},
         {"nav-i4", "nav-i5", "nav-i6"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mount(600, itemsQml(c.items), c.selected);
        EXPECT_EQ(shownKeys(QStringLiteral("tab-")), c.tabs);
        EXPECT_EQ(isShown("frame-tab-bar"), !c.tabs.isEmpty());
        EXPECT_EQ(frameState()->tabSelected(), c.tabSelected);
        for (const QString& tab : c.tabs) {
            // With five items and index 1 current, tab-i1 alone must be marked. With index 5 of
            // seven, no tab may be marked.
            QQuickItem* button = shown(view, tab);
            // Only a selected tab is marked for assistive technology.
            EXPECT_EQ(button->property("current").toBool(),
                      c.tabSelected && tab == QStringLiteral("tab-i%1").arg(c.selected))
                << tab.toStdString();
        }
        openDrawer();
        EXPECT_EQ(shownKeys(QStringLiteral("nav-")), c.listed);
    }
}

// With six items i2 is a tab and i5 is a drawer row, so both ways of choosing are covered. The
// picks add up across the two presses, from 2 to 2, 5.
TEST_F(AppFrameView, ChoosingATabOrAMenuItemOpensItsPage) {
    mount(600, itemsQml(6), 0);
    ASSERT_TRUE(press(view, QStringLiteral("tab-i2")));
    EXPECT_EQ(picks(), (QVariantList{2}));
    openDrawer();
    ASSERT_TRUE(press(view, QStringLiteral("nav-i5")));
    EXPECT_EQ(picks(), (QVariantList{2, 5}));
    // The drawer closed before the page opened.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !shown(view, QStringLiteral("frame-drawer")); }, 3000));
}

TEST_F(AppFrameView, WidePageAreaStacksPagesAndResetsOnAPageChange) {
    mount(1100, itemsQml(3), 0);
    QQuickItem* pages = view.find(QStringLiteral("frame-content-pages"));
    ASSERT_TRUE(pages);
    // A pushed page: the stack holds two.
    QQmlComponent pushed(&view.engine());
    // The page is built from inline text, hence the empty URL; nothing in it is resolved against a
    // base address.
    pushed.setData("import QtQuick\nItem { objectName: \"pushed-page\" }", QUrl());
    QVariant returned;
    // The call is matched by name and argument types. A QML function with untyped parameters takes
    // and returns QVariant, so the component and the property map are both wrapped.
    QMetaObject::invokeMethod(pages, "push", Q_RETURN_ARG(QVariant, returned),
                              Q_ARG(QVariant, QVariant::fromValue(&pushed)), Q_ARG(QVariant, QVariantMap()));
    settle();
    EXPECT_GE(pages->property("pageCount").toInt(), 2);
    // The press makes the owner change its selected index, and that page change must drop the
    // pushed page. The count falls from at least two to exactly one.
    ASSERT_TRUE(press(view, QStringLiteral("nav-i1")));
    settle();
    EXPECT_EQ(pages->property("pageCount").toInt(), 1);
    EXPECT_EQ(picks(), (QVariantList{1}));
}

// Reads the layout the way a page does, through the scope found from its own item, and checks that
// calls on that scope reach the frame's state.
TEST_F(AppFrameView, FrameScopeTellsThePagesTheLayout) {
    mount(1000, itemsQml(3), 0);
    QQuickItem* body = view.find(QStringLiteral("page-body"));
    ASSERT_TRUE(body);
    FrameScope* scope = FrameScope::of(body);
    ASSERT_TRUE(scope);
    EXPECT_TRUE(scope->wide());
    // In the wide frame open only expands the switcher.
    scope->open(true);
    EXPECT_TRUE(frameState()->accountsOpen());
    scope->open(false);
    EXPECT_FALSE(frameState()->accountsOpen());

    mount(700, itemsQml(3), 0);
    // The page and its scope are fetched again, as the earlier pointers belong to the first frame.
    body = view.find(QStringLiteral("page-body"));
    scope = FrameScope::of(body);
    ASSERT_TRUE(scope);
    EXPECT_FALSE(scope->wide());
    // On a narrow window the same call has two effects: it shows the drawer and expands the
    // switcher in it.
    scope->open(true);
    ASSERT_TRUE(waitShown(view, QStringLiteral("frame-drawer")));
    EXPECT_TRUE(frameState()->accountsOpen());
    // Closing the drawer folds the switcher.
    QMetaObject::invokeMethod(frameState(), "drawerClosed");
    EXPECT_FALSE(frameState()->accountsOpen());
}

TEST_F(AppFrameView, SettingsRowOnlyWhenSettingsIsATab) {
    // settingsAt is used twice: it gives that item the id "settings", and it is passed to the
    // frame as settingsIndex. In the last row index 2 of three is a tab, so the drawer offers a
    // separate row for it.
    struct Case {
        const char* name;
        int width;
        int items;
        int settingsAt;
        bool settingsRow;
        bool settingsListed;
    };
    const std::vector<Case> cases = {
        {"beside the page: never", 1000, 5, 4, false, true},
        {"drawer, settings the fifth of five: listed, no row", 700, 5, 4, false, true},
        {"drawer, settings the third of three: a tab, so the row", 700, 3, 2, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mount(c.width, itemsQml(c.items, c.settingsAt), 0,
              QStringLiteral("settingsIndex: %1").arg(c.settingsAt));
        // A wide frame shows no drawer, so waiting for one there would fail.
        if (c.width < 900)
            openDrawer();
        EXPECT_EQ(isShown("frame-settings"), c.settingsRow);
        EXPECT_EQ(isShown("nav-settings"), c.settingsListed);
        EXPECT_TRUE(isShown("frame-support"));
        // With three items all are tabs: no caption over an empty list.
        if (c.items == 3) {
            EXPECT_FALSE(isShown("frame-menu-caption"));
        }
        if (c.settingsRow) {
            ASSERT_TRUE(press(view, QStringLiteral("frame-settings")));
            // The separate row reports the item's own index, 2 here, just as its tab would.
            EXPECT_EQ(picks(), (QVariantList{c.settingsAt}));
        }
    }
}

TEST_F(AppFrameView, TheSideMenuShowsTheHostsBrandWhereTheHostPlacedOne) {
    struct Case {
        const char* name;
        QString extra;
        bool own;
    };
    // The three rows cover no record, a record that leaves the brand out and a record with one.
    // The first two must both fall back to the built-in brand.
    const Case cases[] = {
        {"no host record", QString(), false},
        {"a record without a brand", QStringLiteral("UiExtras.extras: UiExtras {}"), false},
        {"the host's brand", QStringLiteral(R"(UiExtras.extras: UiExtras { brand: Component {
             Text { objectName: "own-brand"; property string wording: "en"; text: "Own " + wording } } })"),
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The line break ends the first QML binding before the next one starts. The own brand's
        // default wording is "en", so "Own fa" can appear only if the menu passes its wording on.
        mount(1000, itemsQml(3), 0, c.extra + QStringLiteral("\nwording: \"fa\""));
        QQuickItem* menu = shown(view, QStringLiteral("frame-side-menu"));
        ASSERT_TRUE(menu);
        QQuickItem* own = shown(view, QStringLiteral("own-brand"));
        EXPECT_EQ(own != nullptr, c.own);
        EXPECT_EQ(shown(view, QStringLiteral("brenvik-brand")) != nullptr, !c.own);
        if (own) {
            // It takes the menu's wording.
            EXPECT_EQ(own->property("text").toString(), QStringLiteral("Own fa"));
        }
    }
}

TEST_F(AppFrameView, MenuRowKeysAndFocusRings) {
    mount(1000, itemsQml(3), 1);
    for (const char* key : {"nav-i0", "nav-i1", "nav-i2", "rail-ring-i0", "rail-ring-i1", "rail-ring-i2",
                            "frame-support", "frame-night", "sidebar-accounts", "brenvik-brand"})
        EXPECT_TRUE(view.find(QString::fromLatin1(key))) << key;
    // No answering row without answering; no sign-out row without an account in use.
    EXPECT_FALSE(isShown("frame-answering"));
    EXPECT_FALSE(isShown("frame-sign-out"));
    // Nobody signed in to a session: no release row.
    EXPECT_FALSE(isShown("frame-whats-new"));
    // The parentheses make QML read an object; bare braces after the colon would be read as a
    // block of statements.
    mount(1000, itemsQml(3), 1, QStringLiteral("answering: ({ on: true })"));
    EXPECT_TRUE(isShown("frame-answering"));
}

TEST_F(AppFrameView, KeyboardOrderListThenPageThenHeaderAndBottom) {
    // Signing in first gives the menu its sign-out row, which is one of the stops checked.
    useOwner();
    mount(1000, itemsQml(3), 0);
    QQuickWindow* window = view.window();
    window->requestActivate();
    QQuickItem* first = view.find(QStringLiteral("nav-i0"));
    ASSERT_TRUE(first);
    first->forceActiveFocus(Qt::TabFocusReason);
    QStringList order;
    // The focused item is noted before each Tab, so entry 0 is the starting row and entry 2 is
    // reached after two presses.
    for (int i = 0; i < 14; ++i) {
        QQuickItem* focused = window->activeFocusItem();
        order << (focused ? focused->objectName() : QStringLiteral("(none)"));
        QTest::keyClick(window, Qt::Key_Tab);
    }
    // indexOf takes the first match, so focus coming round again does no harm. A stop that was not
    // reached gives -1 and fails its comparison.
    const qsizetype lastNav = order.indexOf(QStringLiteral("nav-i2"));
    const qsizetype page = order.indexOf(QStringLiteral("page-button"));
    const qsizetype header = order.indexOf(QStringLiteral("sidebar-accounts"));
    const qsizetype support = order.indexOf(QStringLiteral("frame-support"));
    const qsizetype signOut = order.indexOf(QStringLiteral("frame-sign-out"));
    SCOPED_TRACE(order.join(QLatin1Char(' ')).toStdString());
    ASSERT_EQ(order.first(), QStringLiteral("nav-i0"));
    EXPECT_EQ(lastNav, 2);
    EXPECT_GT(page, lastNav);
    EXPECT_GT(header, page);
    EXPECT_GT(support, header);
    EXPECT_GT(signOut, support);
}

// Saves one picture per look for people to view; no picture is compared with another. The check
// made here is the wording of the support row.
TEST_F(AppFrameView, ScreenshotsInEachLook) {
    useOwner();
    struct Shot {
        const char* name;
        int width;
        Look look;
        const char* wording;
        bool drawer;
    };
    const std::vector<Shot> shots = {
        {"wide-light", 1100, {}, "en", false},
        {"wide-dark", 1100, {true, false}, "en", false},
        {"wide-persian", 1100, {false, true}, "fa", false},
        {"narrow-light", 600, {}, "en", false},
        {"narrow-drawer-dark", 600, {true, false}, "en", true},
        {"narrow-drawer-persian", 600, {false, true}, "faDigits", true},
    };
    for (const Shot& shot : shots) {
        SCOPED_TRACE(shot.name);
        mount(shot.width, itemsQml(6, 5), 1,
              QStringLiteral("settingsIndex: 5; wording: \"%1\"; answering: ({ on: true, change: v => {} }); "
                             "night: ({ on: %2, toggle: () => {} })")
                  .arg(QString::fromLatin1(shot.wording), shot.look.dark ? "true" : "false"),
              shot.look, 720);
        if (shot.drawer)
            openDrawer();
        QQuickItem* support = shown(view, QStringLiteral("frame-support"));
        // A narrow window with its drawer closed has no support row to read. Both "fa" and
        // "faDigits" start with "fa" and expect the Persian label.
        if (shot.width >= 900 || shot.drawer) {
            ASSERT_TRUE(support);
            const bool persian = QString::fromLatin1(shot.wording).startsWith(QStringLiteral("fa"));
            EXPECT_EQ(support->property("label").toString(),
                      persian ? QStringLiteral("راهنما و پشتیبانی") : QStringLiteral("Help & support"));
        }
        savePng(QStringLiteral("app-frame-") + QString::fromLatin1(shot.name));
    }
}

} // namespace
} // namespace brenvik
