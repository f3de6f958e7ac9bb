/*
 * Checks when a focus ring is drawn: its item must hold the focus itself, and the last input must
 * have been a key or a mouse, not a touch. FocusHighlight keeps that mode in one shared instance,
 * and its modeAfter decides from a single event whether the mode changes, which the table test
 * covers without a scene. The scene tests send real keys, clicks and touches to a window and read
 * both the ring's flag and the drawn item.
 */
#include "brenvik_app/src/views/focus_highlight.h"
#include "brenvik_app/src/views/tests/small_views_fixture.h"
#include "harlune_ui/testing/window_driver.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <QTouchEvent>

using brenvik::FocusHighlight;
using brenvik::testing::SmallViewsFixture;
using Mode = brenvik::FocusHighlight::Mode;
using harlune::ui::testing::pressKey;

namespace {

// Two side-menu style rows and a box whose focus sits on a field inside it.
const QString rows = QStringLiteral(R"(
Column {
    spacing: 8
    Repeater {
        model: ["one", "two"]
        Rectangle {
            required property string modelData
            objectName: "row-" + modelData
            width: 220; height: 40
            color: "transparent"
            activeFocusOnTab: true
            InnerFocusRing {
                objectName: "ring-" + modelData
                anchors.fill: parent
                radius: 6
                Text { anchors.centerIn: parent; text: modelData }
            }
        }
    }
    FocusScope {
        objectName: "box"
        width: 220; height: 40
        InnerFocusRing {
            objectName: "ring-box"
            anchors.fill: parent
            outset: 3
            TextInput { objectName: "box-field"; anchors.fill: parent; focus: true; text: "field" }
        }
    }
}
)");

QPointingDevice* touchScreen() {
    // One device is made on first use and kept, so the table test and every touch in the scene
    // tests share it.
    static QPointingDevice* device = QTest::createTouchDevice();
    return device;
}

struct FocusRingTest : SmallViewsFixture {
    void SetUp() override {
        // The mode lives in an instance that outlasts each test, so it is set before the scene is
        // shown; a touch in an earlier test could otherwise leave the rings hidden.
        FocusHighlight::instance()->setMode(Mode::Traditional);
        show(rows, {520, 220});
    }
    bool ringShown(const QString& ring) {
        QQuickItem* holder = item(ring);
        if (!holder)
            return false;
        // What a person sees: the drawn ring, not only the flag.
        QQuickItem* drawn = harlune::ui::testing::findItem(holder, "inner-focus-ring");
        const bool flag = holder->property("ringShown").toBool();
        // Checks that the drawn ring agrees with the flag on every call, so a caller that tests
        // only the returned flag also covers what is painted.
        EXPECT_EQ(drawn && drawn->isVisible(), flag) << ring.toStdString();
        return flag;
    }
    void touch(QPoint at) {
        // Each touchEvent sequence is sent when its temporary ends with the statement, so press
        // and release arrive as two events. Both use point 0, which makes them one finger.
        QTest::touchEvent(view.window(), touchScreen()).press(0, at);
        QTest::touchEvent(view.window(), touchScreen()).release(0, at);
        view.grab();
    }
};

} // namespace

TEST(FocusHighlightMode, InputEventsTable) {
    const QPointF at(5, 5);
    QKeyEvent keyPress(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QKeyEvent keyRelease(QEvent::KeyRelease, Qt::Key_Tab, Qt::NoModifier);
    QMouseEvent mousePress(QEvent::MouseButtonPress, at, at, at, Qt::LeftButton, Qt::LeftButton,
                           Qt::NoModifier);
    // A system may turn a touch into a mouse press as well. Its source marks it as synthesized, so
    // it must give Touch; read as a plain mouse press, it would bring the ring back right after
    // the touch.
    QMouseEvent fromTouch(QEvent::MouseButtonPress, at, at, at, Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier, Qt::MouseEventSynthesizedBySystem);
    QMouseEvent mouseMove(QEvent::MouseMove, at, at, at, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QTouchEvent touchBegin(QEvent::TouchBegin, touchScreen());
    QEvent paint(QEvent::UpdateRequest);
    struct Case {
        const char* name;
        const QEvent* event;
        // No value means that the event leaves the mode as it is.
        std::optional<Mode> mode;
    };
    const Case cases[] = {
        {"key press", &keyPress, Mode::Traditional},
        {"key release", &keyRelease, std::nullopt},
        {"mouse press", &mousePress, Mode::Traditional},
        {"press made from a touch", &fromTouch, Mode::Touch},
        {"mouse move", &mouseMove, std::nullopt},
        {"touch", &touchBegin, Mode::Touch},
        {"repaint", &paint, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FocusHighlight::modeAfter(*c.event), c.mode) << c.name;
}

TEST(FocusHighlightMode, RingLooksLikeTheAmberTwoAndAHalf) {
    // rgba() puts alpha first, so the leading FF means that the ring is fully opaque.
    EXPECT_EQ(FocusHighlight::ringColor().rgba(), 0xFFF2A93Bu);
    EXPECT_DOUBLE_EQ(FocusHighlight::ringWidth(), 2.5);
}

TEST_F(FocusRingTest, ShownForTheKeyboardGoneAfterATouchWithoutAFocusChange) {
    EXPECT_FALSE(ringShown("ring-one"));
    item("row-one")->forceActiveFocus();
    // Shift is a key press that moves no focus, so it changes only the mode. Tab would carry the
    // focus to the next row.
    pressKey(view.window(), Qt::Key_Shift);
    view.grab();
    EXPECT_TRUE(ringShown("ring-one"));
    EXPECT_FALSE(ringShown("ring-two"));
    view.savePng("focus_ring_keyboard");

    // A touch somewhere that takes no focus.
    touch(QPoint(400, 200));
    // The point (400, 200) lies beyond the 220 wide column, so the row keeps its focus and the
    // ring can only have gone because of the mode.
    EXPECT_EQ(FocusHighlight::instance()->mode(), Mode::Touch);
    EXPECT_TRUE(item("row-one")->hasActiveFocus());
    EXPECT_FALSE(ringShown("ring-one"));

    // Keys bring it back; a mouse press keeps it.
    pressKey(view.window(), Qt::Key_Shift);
    view.grab();
    EXPECT_TRUE(ringShown("ring-one"));
    QTest::mouseClick(view.window(), Qt::LeftButton, {}, QPoint(400, 200));
    view.grab();
    EXPECT_TRUE(ringShown("ring-one"));
}

TEST_F(FocusRingTest, TabMovesTheRingToTheNextRow) {
    item("row-one")->forceActiveFocus();
    pressKey(view.window(), Qt::Key_Tab);
    view.grab();
    EXPECT_TRUE(item("row-two")->hasActiveFocus());
    EXPECT_FALSE(ringShown("ring-one"));
    EXPECT_TRUE(ringShown("ring-two"));
}

TEST_F(FocusRingTest, NotShownWhenTheFocusIsOnSomethingInside) {
    // The box is a focus scope, so it reports active focus whenever an item inside has it. The
    // ring needs more than that: the box has to be the window's focus item itself.
    item("box-field")->forceActiveFocus();
    pressKey(view.window(), Qt::Key_Shift);
    view.grab();
    ASSERT_TRUE(item("box")->hasActiveFocus());
    EXPECT_FALSE(ringShown("ring-box"));
    // Focus on the box itself shows its ring, reaching out by the outset on each side.
    item("box")->setFocus(false);
    // Forcing focus on a scope hands it on to the item inside that holds the scope's focus.
    // Clearing the field's focus afterwards leaves the box itself as the focus item, which the
    // assertion below confirms.
    item("box")->forceActiveFocus();
    item("box-field")->setFocus(false);
    view.grab();
    ASSERT_EQ(view.window()->activeFocusItem(), item("box"));
    EXPECT_TRUE(ringShown("ring-box"));
    QQuickItem* drawn = harlune::ui::testing::findItem(item("ring-box"), "inner-focus-ring");
    ASSERT_NE(drawn, nullptr);
    // An outset of 3 on every side of the 220 by 40 box gives 226 by 46, starting at -3.
    EXPECT_EQ(QRectF(drawn->x(), drawn->y(), drawn->width(), drawn->height()), QRectF(-3, -3, 226, 46));
}
