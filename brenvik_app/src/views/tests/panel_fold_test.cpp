/*
 * Drives a folding panel by mouse and keyboard and reads back its state, its height and whether
 * its children exist. Each test first loads a page whose panel is named "fold", because the
 * helpers look it up by that name; clicks go to the title row, which is found by the panel's key.
 * The later tests put the panel inside a Loader and a scrolled list, to check what a rebuild
 * resets and what folding must leave alone.
 */
#include "brenvik_app/src/views/tests/small_views_fixture.h"
#include "harlune_ui/testing/window_driver.h"

using brenvik::testing::SmallViewsFixture;

namespace {

struct PanelFoldTest : SmallViewsFixture {
    void showFold(bool initiallyOpen) {
        show(QStringLiteral(R"(
PanelFold {
    objectName: "fold"
    width: 400
    title: "Opening hours"
    key: "fold-hours"
    initiallyOpen: %1
    Column {
        objectName: "fold-children"
        Text { text: "Mon–Fri 9–17" }
        Text { text: "Sat 10–14" }
    }
}
)")
                 .arg(initiallyOpen ? "true" : "false"),
             {440, 240});
    }
    bool open() { return view.property("fold", "open").toBool(); }
    // Asks the harness directly rather than through item(), which would record a test failure for
    // a missing item; in a folded panel a missing item is the expected answer.
    bool childrenMade() { return view.find("fold-children") != nullptr; }
};

} // namespace

TEST_F(PanelFoldTest, OpensAsItsFlagSaysAndTheTitleRowToggles) {
    for (const bool initiallyOpen : {false, true}) {
        showFold(initiallyOpen);
        ASSERT_NE(view.find("fold-hours"), nullptr);
        EXPECT_EQ(view.property("fold-title", "text").toString(), "Opening hours");
        EXPECT_EQ(open(), initiallyOpen);
        EXPECT_EQ(childrenMade(), initiallyOpen);
        // Taken in the starting state, so one comparison serves both runs: after the first click
        // "taller than before" must be true for a panel that started folded and false for one that
        // started open.
        const qreal heightBefore = number("fold", "height");
        view.click("fold-hours");
        EXPECT_EQ(open(), !initiallyOpen);
        EXPECT_EQ(childrenMade(), !initiallyOpen);
        // The panel grows with what it shows and shrinks back when folded.
        EXPECT_EQ(number("fold", "height") > heightBefore, !initiallyOpen);
        view.click("fold-hours");
        EXPECT_EQ(open(), initiallyOpen);
        EXPECT_DOUBLE_EQ(number("fold", "height"), heightBefore);
    }
}

TEST_F(PanelFoldTest, TheKeyboardTogglesTheFocusedTitleRow) {
    showFold(false);
    // The key presses are sent to the window, so the title row must hold the focus first. Space
    // then has to open the panel and Return to fold it again.
    item("fold-hours")->forceActiveFocus();
    harlune::ui::testing::pressKey(view.window(), Qt::Key_Space);
    EXPECT_TRUE(open());
    harlune::ui::testing::pressKey(view.window(), Qt::Key_Return);
    EXPECT_FALSE(open());
}

TEST_F(PanelFoldTest, BuiltAnewItOpensAsItsFlagSaysAgain) {
    show(QStringLiteral(R"(
Item {
    objectName: "host"
    width: 400; height: 200
    property bool shown: true
    Loader {
        active: parent.shown
        width: 400
        sourceComponent: PanelFold { objectName: "fold"; title: "Hours"; key: "fold-hours"; Item { implicitHeight: 20 } }
    }
}
)"),
         {440, 240});
    view.click("fold-hours");
    ASSERT_TRUE(open());
    // An inactive Loader destroys its item and an active one builds a new one, so the opened state
    // of the first panel goes with it and the second starts from its flag, which is not set here.
    item("host")->setProperty("shown", false);
    item("host")->setProperty("shown", true);
    view.grab();
    EXPECT_FALSE(open());
}

TEST_F(PanelFoldTest, FoldingInsideAScrolledListLeavesItsPosition) {
    show(QStringLiteral(R"(
Flickable {
    objectName: "list"
    width: 400; height: 200
    contentWidth: 400
    contentHeight: column.implicitHeight
    Column {
        id: column
        width: 400
        spacing: 8
        Repeater { model: 8; Rectangle { width: 400; height: 60; color: "#e0e4e8" } }
        PanelFold {
            objectName: "fold"
            width: 400
            title: "More"
            key: "fold-more"
            initiallyOpen: true
            Rectangle { implicitHeight: 120; color: "#c0c8d0" }
        }
        Repeater { model: 4; Rectangle { width: 400; height: 60; color: "#e0e4e8" } }
    }
}
)"),
         {440, 240});
    // The eight rows above take 8 * (60 + 8) = 544, so at 420 the 200 high view shows 420 to 620
    // and the title row is in sight to be clicked. Folded, the content is still at least 544 + 8 +
    // 4 * 60 + 3 * 8 = 816 high, so 420 stays within the scroll range and nothing forces the list
    // to move.
    item("list")->setProperty("contentY", 420);
    view.grab();
    view.click("fold-more");
    ASSERT_FALSE(open());
    EXPECT_DOUBLE_EQ(number("list", "contentY"), 420);
    view.click("fold-more");
    ASSERT_TRUE(open());
    EXPECT_DOUBLE_EQ(number("list", "contentY"), 420);
}
