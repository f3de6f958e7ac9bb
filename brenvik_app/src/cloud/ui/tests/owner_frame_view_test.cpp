/*
 * Loads the owners' frame as QML in a window and drives it with clicks, Tab and Space, over the
 * fake model and the test host. Tests prepare the fake and the host's permissions, call show, then
 * find controls by their object names. What a control did is read from fake.calls, and what the
 * user sees from item properties, focus and position. Two tests also save pictures of the window.
 */
#include "brenvik_app/src/cloud/ui/owner_frame.h"

#include "brenvik_app/src/cloud/ui/tests/owner_frame_fixture.h"
#include "harlune_ui/state/testing/fake_app_model.h"
#include "harlune_ui/testing/unnamed_icon_buttons.h"
#include "harlune_ui/testing/view_harness.h"
#include "platform/testing/checkout_paths.h"

#include <QDir>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

namespace brenvik::owner_frame_testing {
namespace {

using harlune::ui::testing::FakeAppModel;
using harlune::ui::testing::Look;
using harlune::ui::testing::spokenNameOf;
using harlune::ui::testing::ViewHarness;

class OwnerFrameView : public ::testing::Test {
protected:
    // A test that needs fewer permissions calls holding again before show; that replaces the whole
    // workspace and adds nothing to this one.
    void SetUp() override {
        host.holding(allPermissions());
        fake.userValue =
            harlune::User{7, QStringLiteral("Olivia Owen"), QStringLiteral("olivia"), harlune::Role::owner};
    }

    // The -16 offsets cancel the harness's padding, and the empty outer item takes no room in its
    // column, so the 1100 by 700 frame covers the window of the same size. A failed load is
    // recorded here and returns null; callers assert on the result so that they stop before
    // looking up controls.
    QQuickItem* show(Look look = {}, const QString& language = QStringLiteral("en")) {
        // The harness pads its column; the frame fills the whole window from an empty item.
        const QString body = QStringLiteral("Item { width: 0; height: 0\n"
                                            "  OwnerFrame { x: -16; y: -16; width: 1100; height: 700;"
                                            " model: fake; extras: hostExtras; language: \"%1\" } }")
                                 .arg(language);
        QQuickItem* root = view.load(body, {1100, 700}, look,
                                     {{"fake", QVariant::fromValue<QObject*>(&fake)},
                                      {"hostExtras", QVariant::fromValue<QObject*>(&host.extras)}});
        EXPECT_TRUE(root) << view.errors().toStdString();
        return root;
    }

    // Saving does not create folders, so the folder is made first. Only the writing is checked;
    // the picture is not compared with anything.
    void savePng(const QString& name) {
        const QString folder = platform::testing::buildPath(QStringLiteral(CLOUD_UI_PNG_DIR));
        QDir().mkpath(folder);
        EXPECT_TRUE(view.grab().save(folder + u'/' + name + QStringLiteral(".png")));
    }

    // With nothing focused the name is empty, so lost focus shows up as a gap in a recorded order.
    QString focused() const {
        QQuickItem* item = view.window()->activeFocusItem();
        return item ? item->objectName() : QString();
    }

    // The host needs the view's engine for its page components, so it comes after the view and is
    // destroyed before it. The fake comes first and outlives both.
    FakeAppModel fake;
    ViewHarness view{{"Harlune.Ui", "Harlune.Ui.Extras", "Brenvik.Cloud"}};
    FrameHost host{view.engine()};
};

TEST_F(OwnerFrameView, MenuOpensPagesAndCarriesTheSwitches) {
    ASSERT_TRUE(show());
    for (const char* key : {"nav-home", "nav-management", "nav-calls", "nav-assistant", "nav-settings"})
        ASSERT_TRUE(view.find(QLatin1String(key))) << key;
    EXPECT_TRUE(view.find(QStringLiteral("page-home")));
    EXPECT_TRUE(view.property(QStringLiteral("nav-home"), "selected").toBool());
    savePng(QStringLiteral("owner-frame-light"));

    // One click has to travel the full circle: the entry asks the model for the page, and the
    // model's new page then changes both the shown content and the marked entry.
    view.click(QStringLiteral("nav-calls"));
    EXPECT_EQ(fake.calls, QStringList({"showPage=calls"}));
    EXPECT_TRUE(view.find(QStringLiteral("page-calls")));
    EXPECT_TRUE(view.property(QStringLiteral("nav-calls"), "selected").toBool());
    EXPECT_FALSE(view.property(QStringLiteral("nav-home"), "selected").toBool());

    view.click(QStringLiteral("show-all-features"));
    view.click(QStringLiteral("frame-night"));
    view.click(QStringLiteral("frame-answering"));
    // The log is never cleared in this test, so it also proves that each click made exactly one
    // request, in this order.
    EXPECT_EQ(fake.calls, QStringList({"showPage=calls", "setAdvanced=1", "toggleTheme", "setAnswering=0"}));
}

TEST_F(OwnerFrameView, AnsweringShowsItsStateWithoutTheSettingsPermission) {
    host.holding({QStringLiteral("calls_answer"), QStringLiteral("calls_history")});
    ASSERT_TRUE(show());
    QQuickItem* answering = view.find(QStringLiteral("frame-answering"));
    ASSERT_TRUE(answering);
    EXPECT_TRUE(answering->isVisible());
    // The control stays visible to show the state but is disabled, so the click below reaches no
    // handler.
    EXPECT_FALSE(answering->isEnabled());
    view.click(answering);
    EXPECT_TRUE(fake.calls.isEmpty());
    EXPECT_FALSE(view.find(QStringLiteral("nav-management")));
}

TEST_F(OwnerFrameView, KeyboardReachesEveryControlInOrderWithItsLabel) {
    ASSERT_TRUE(show());
    view.find(QStringLiteral("nav-home"))->forceActiveFocus(Qt::TabFocusReason);
    QStringList order{focused()};
    // The starting entry plus nine Tab presses gives the ten names compared below.
    for (int i = 0; i < 9; ++i) {
        QTest::keyClick(view.window(), Qt::Key_Tab);
        order << focused();
    }
    // The menu's items and its footer, the page (nothing to focus on these pages), then the header and the
    // bottom rows.
    EXPECT_EQ(order, QStringList({"nav-home", "nav-management", "nav-calls", "nav-assistant", "nav-settings",
                                  "show-all-features", "frame-night", "sidebar-accounts", "frame-support",
                                  "frame-answering"}));

    struct Label {
        const char* key;
        const char* name;
    };
    for (const Label& label :
         {Label{"nav-home", "Home"}, Label{"nav-management", "My business"},
          Label{"nav-calls", "Call centre"}, Label{"nav-assistant", "My assistant"},
          Label{"nav-settings", "Settings"}, Label{"show-all-features", "Show all features"}}) {
        QQuickItem* control = view.find(QLatin1String(label.key));
        ASSERT_TRUE(control) << label.key;
        EXPECT_EQ(spokenNameOf(control), QLatin1String(label.name)) << label.key;
    }

    // Space on a focused entry opens its page.
    view.find(QStringLiteral("nav-settings"))->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(view.window(), Qt::Key_Space);
    // The only request in the log, so moving the focus through all the controls above triggered
    // nothing.
    EXPECT_EQ(fake.calls, QStringList({"showPage=settings"}));
}

TEST_F(OwnerFrameView, DarkAndPersianRightToLeft) {
    // The model's dark value and the look given to show are set to match, here and again for the
    // second load.
    fake.darkValue = true;
    fake.pageValue = harlune::ui::PageId::management;
    ASSERT_TRUE(show(Look{true, false}));
    EXPECT_TRUE(view.property(QStringLiteral("nav-management"), "selected").toBool());
    savePng(QStringLiteral("owner-frame-dark"));

    fake.darkValue = false;
    fake.pageValue = harlune::ui::PageId::home;
    ASSERT_TRUE(show(Look{false, true}, QStringLiteral("fa")));
    // Looked up after the second load, so that the checks concern the Persian frame and not the
    // dark one shown before.
    QQuickItem* home = view.find(QStringLiteral("nav-home"));
    QQuickItem* menu = view.find(QStringLiteral("frame-side-menu"));
    ASSERT_TRUE(home && menu);
    // Right to left: the menu stands at the right edge.
    EXPECT_GT(menu->mapToScene({0, 0}).x(), 500);
    EXPECT_EQ(spokenNameOf(home), QStringLiteral("خانه"));
    savePng(QStringLiteral("owner-frame-fa-rtl"));
}

} // namespace
} // namespace brenvik::owner_frame_testing
