/*
 * Loads small QML snippets into a ViewHarness, drives them with clicks, keys, typed text and
 * property changes, and reads back geometry, properties and model calls. A FakeModel reaches a
 * snippet under the name "fake", so a handler written in QML ends as a string in fake.calls, and a
 * value bound to the fake shows whether the answer came back. Items are found by their objectName,
 * which ties the names in the snippets to the lookups after them. Some tests at the end also
 * collect QML warnings with QmlFaults, since a binding loop fails nothing by itself.
 */
#include "harlune_ui/testing/fake_model.h"
#include "harlune_ui/testing/qml_faults.h"
#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/testing/window_driver.h"

#include "harlune_ui/ui/widgets/text_controller.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace harlune::ui::testing {
namespace {

// Builds the name-to-object map that load() takes. The parameter type makes the variant hold a
// plain QObject*, which QML accepts as an object, whatever class the fake has. The map does not
// own the fake.
QVariantMap with(QObject* fake) {
    return {{QStringLiteral("fake"), QVariant::fromValue(fake)}};
}

// Reads one colour at a point given in the item's own coordinates. Each call grabs a new image, so
// it sees the present state. The scene point is used directly as an image position, which holds as
// long as one scene unit is one image pixel.
QColor pixel(ViewHarness& view, QQuickItem* item, QPointF at) {
    const QPointF scene = item->mapToScene(at);
    return view.grab().pixelColor(scene.toPoint());
}

TEST(KitView, btnPressCallsTheModelAndADisabledBtnDoesNot) {
    ViewHarness view;
    FakeModel fake;
    // The second button has no press handler, and that alone disables it; the snippet sets no
    // enabled flag.
    ASSERT_TRUE(view.load(R"(
        Btn { objectName: "go"; label: "Go"; press: () => fake.record("go") }
        Btn { objectName: "off"; label: "Off"; kind: "green" }
    )",
                          {520, 240}, {}, with(&fake)))
        << view.errors().toStdString();
    view.click("go");
    view.click("off");
    EXPECT_EQ(fake.calls, QStringList{"go"});
    EXPECT_FALSE(view.property("off", "enabled").toBool());
    EXPECT_EQ(view.find("off")->height(), 34); // disabled keeps its full size
}

TEST(KitView, btnSizesFollowTheFlags) {
    ViewHarness view;
    ASSERT_TRUE(view.load(R"(
        Row {
            Btn { objectName: "both"; label: "A"; small: true; big: true; press: () => {} }
            Btn { objectName: "big"; label: "A"; big: true; press: () => {} }
            Btn { objectName: "iconOnly"; iconName: "add"; press: () => {} }
        }
    )")) << view.errors().toStdString();
    // With both flags set, small wins: 28 and not 42.
    EXPECT_EQ(view.find("both")->height(), 28);
    EXPECT_EQ(view.find("big")->height(), 42);
    EXPECT_EQ(view.find("iconOnly")->width(), 16 + 2 * 14); // the icon alone, no gap
}

TEST(KitView, longLabelsAreCutNotOverflowing) {
    ViewHarness view;
    // Sixteen characters repeated forty times make 640, too long for one line in any of the three
    // items.
    const QString longText = QString("Very long label ").repeated(40);
    // A single arg() call fills every %1 in the snippet, so title and subtitle of the tile both
    // get the long text.
    ASSERT_TRUE(view.load(QStringLiteral(R"(
        Pill { objectName: "pill"; width: 200; label: "%1"; tone: "amber" }
        Tile { objectName: "tile"; width: parent.width; title: "%1"; subtitle: "%1" }
        Btn { objectName: "btn"; width: 180; label: "%1"; press: () => {} }
    )")
                              .arg(longText)))
        << view.errors().toStdString();
    for (const char* name : {"pill", "tile", "btn"}) {
        QQuickItem* item = view.find(name);
        ASSERT_TRUE(item) << name;
        // The bound of 488 matters for the tile, which takes its parent's width; the pill and the
        // button are fixed at 200 and 180.
        EXPECT_LE(item->width(), 520 - 32) << name;
        for (QQuickItem* text : item->findChildren<QQuickItem*>()) {
            // The class behind a QML Text is private to Qt, so it is recognised by name. QML can
            // append a suffix to that name for its own types, hence startsWith() and not an equal
            // test.
            if (QByteArray(text->metaObject()->className()).startsWith("QQuickText") && text->isVisible()) {
                EXPECT_TRUE(text->property("truncated").toBool() || text->width() <= item->width()) << name;
                // A text can be narrow enough and still stick out if it starts too far right, so
                // its right edge is checked as well, with half a unit for rounding.
                EXPECT_LE(text->mapToItem(item, QPointF(text->width(), 0)).x(), item->width() + 0.5) << name;
            }
        }
    }
    // Shows that the title really was cut; the checks above would also pass for a text that fits.
    EXPECT_TRUE(view.find("tile")->findChild<QQuickItem*>("tile-title")->property("truncated").toBool());
}

TEST(KitView, aTileTitleWrapsToItsLinesAndItsBelowViewFollowsTheSubtitle) {
    ViewHarness view;
    const QString longText = QString("Very long label ").repeated(40);
    ASSERT_TRUE(view.load(QStringLiteral(R"(
        Tile {
            objectName: "tile"; width: parent.width; title: "%1"; titleLines: 4; subtitle: "Sub"
            below: Component { Text { objectName: "below"; text: "Below" } }
        }
    )")
                              .arg(longText)))
        << view.errors().toStdString();
    QQuickItem* title = view.find("tile")->findChild<QQuickItem*>("tile-title");
    ASSERT_TRUE(title);
    // The title uses all four lines it is allowed and still has text left over, so it is both
    // wrapped and cut.
    EXPECT_EQ(title->property("lineCount").toInt(), 4);
    EXPECT_TRUE(title->property("truncated").toBool());
    QQuickItem* below = view.find("below");
    ASSERT_TRUE(below);
    EXPECT_TRUE(below->isVisible());
    // Both positions are mapped into the tile: the top of the below view may not lie higher than
    // the bottom edge of the title.
    EXPECT_GE(below->mapToItem(view.find("tile"), QPointF(0, 0)).y(),
              title->mapToItem(view.find("tile"), QPointF(0, title->height())).y());
}

TEST(KitView, tileMovesItsTrailingViewUnderTheRowBelow520) {
    ViewHarness view;
    // The tile's own width at the switch is 40 more than the breakpoint: at 559 it stacks, at 560
    // it does not. The sums keep the 520 visible.
    for (int width : {519 + 40, 520 + 40}) {
        ASSERT_TRUE(view.load(QStringLiteral(R"(
            Tile { objectName: "tile"; width: %1; title: "Title"; trailing: Component { Pill { label: "On" } } }
        )")
                                  .arg(width),
                              {640, 200}))
            << view.errors().toStdString();
        EXPECT_EQ(view.property("tile", "stacked").toBool(), width == 559) << width;
    }
}

TEST(KitView, aTileLaidOutInAColumnKeepsItsTrailingViewAtTheEnd) {
    ViewHarness view;
    // Inside a layout a row is made narrow and gets its width later.
    ASSERT_TRUE(view.load(QStringLiteral(R"(
        ColumnLayout {
            width: parent.width
            Tile {
                objectName: "tile"
                Layout.fillWidth: true
                title: "Title"
                subtitle: "A subtitle"
                leading: Component { Rectangle { implicitWidth: 38; implicitHeight: 38 } }
                trailing: Component { Btn { objectName: "end"; label: "Delete"; small: true } }
            }
        }
    )"),
                          {760, 200}))
        << view.errors().toStdString();
    // Drawing a frame lets pending layout work finish, so the tile has its final width before
    // anything is measured.
    view.grab();
    QQuickItem* tile = view.find("tile");
    QQuickItem* end = view.find("end");
    ASSERT_TRUE(tile && end);
    // In a stacked tile the trailing view sits under the row, and the positions below would say
    // nothing about the row's end.
    ASSERT_FALSE(tile->property("stacked").toBool());
    const qreal left = end->mapToItem(tile, QPointF(0, 0)).x();
    const qreal right = end->mapToItem(tile, QPointF(end->width(), 0)).x();
    EXPECT_GT(left, tile->width() / 2) << "the trailing view sits at the row's end, not over the texts";
    EXPECT_LE(right, tile->width() + 0.5);
}

TEST(KitView, tileTapReachesTheModelOnlyWithAnAction) {
    ViewHarness view;
    FakeModel fake;
    // Tile b has no tap handler, so the click on it must leave no trace in the fake's calls.
    ASSERT_TRUE(view.load(R"(
        Tile { objectName: "a"; width: parent.width; title: "A"; tap: () => fake.record("a") }
        Tile { objectName: "b"; width: parent.width; title: "B" }
    )",
                          {520, 240}, {}, with(&fake)));
    view.click("a");
    view.click("b");
    EXPECT_EQ(fake.calls, QStringList{"a"});
}

TEST(KitView, pageHeadStacksAtExactly760) {
    ViewHarness view;
    // The edge belongs to the stacked side here: 760 stacks and 761 is a row. The tile and
    // InfoActions switch the other way round, with their edge value still in a row.
    for (int width : {760, 761}) {
        ASSERT_TRUE(view.load(QStringLiteral(R"(
            PageHead { objectName: "head"; width: %1; title: "Calls"; Btn { label: "New"; press: () => {} } }
        )")
                                  .arg(width),
                              {800, 200}));
        EXPECT_EQ(view.property("head", "inRow").toBool(), width == 761);
    }
    ASSERT_TRUE(view.load(R"(PageHead { objectName: "head"; width: 400; title: "Calls" })", {480, 200}));
    // A head without buttons hides its actions area, and the height checked next must not keep
    // room for it.
    EXPECT_FALSE(view.find("page-actions")->isVisible());
    EXPECT_EQ(view.find("head")->implicitHeight(), view.find("page-title")->height() + 22); // no gap of 12
}

TEST(KitView, infoActionsStacksBelowItsBreakpoint) {
    ViewHarness view;
    // 519 is the last width that stacks; 520, the breakpoint itself, keeps information and actions
    // side by side.
    for (int width : {519, 520}) {
        ASSERT_TRUE(view.load(QStringLiteral(R"(
            InfoActions { objectName: "ia"; width: %1; breakpoint: 520
                info: Component { Text { text: "Info" } }
                actions: Component { Btn { label: "Go"; press: () => {} } } }
        )")
                                  .arg(width),
                              {600, 160}));
        EXPECT_EQ(view.property("ia", "stacked").toBool(), width == 519);
        const qreal actionsY = view.find("info-actions")->y();
        // Comparing two booleans checks both directions at once: y must be over 10 at 519 and must
        // not be at 520.
        EXPECT_EQ(actionsY > 10, width == 519) << width; // under the information, or beside it
    }
}

TEST(KitView, aWholeModuleFileLoadsAsAPage) {
    ViewHarness view;
    // The look asks for dark and right to left, and the file's root item is expected to fill the
    // view's width of 400.
    ASSERT_TRUE(view.loadFile("SnackHost.qml", {400, 300}, {true, true})) << view.errors().toStdString();
    EXPECT_EQ(view.root()->width(), 400);
    EXPECT_TRUE(view.theme()->dark());
    // No snack has been shown yet, so the bar must start hidden.
    EXPECT_FALSE(view.find("snack-bar")->isVisible());
}

TEST(KitView, outsideTextShowsAsWrittenNeverAsMarkup) {
    // A caller's name or a transcript may hold tags: each kit text must show them as typed.
    const QString markup = QStringLiteral("<b>Bob</b> <font color='red'>x</font>");
    struct Case {
        const char* view;
    };
    // The width of 2000 leaves room for the markup on one line, so its full length can be
    // measured. Eyebrow is set to mixed case because its usual capitals would change that length.
    const Case cases[] = {
        {R"(Muted { width: 2000; text: fake.choice })"},
        {R"(Mono { width: 2000; text: fake.choice })"},
        {R"(Eyebrow { width: 2000; font.capitalization: Font.MixedCase; text: fake.choice })"},
        {R"(Pill { width: 2000; label: fake.choice })"},
        {R"(Tile { width: 2000; title: fake.choice; subtitle: fake.choice })"},
        {R"(EmptyState { width: 2000; title: fake.choice; text: fake.choice })"},
        {R"(PageHead { width: 2000; title: fake.choice; subtitle: fake.choice })"},
        {R"(Section { width: 2000; title: fake.choice })"},
        {R"(SwitchRow { width: 2000; label: fake.choice })"},
        {R"(Field { width: 2000; label: fake.choice })"},
        {R"(Btn { label: fake.choice })"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.view);
        ViewHarness view;
        FakeModel fake;
        // Set before the load, because the snippets read fake.choice as they are created.
        fake.choice = markup;
        ASSERT_TRUE(view.load(QString::fromUtf8(c.view), {2100, 400}, {}, with(&fake)))
            << view.errors().toStdString();
        int shown = 0;
        for (QQuickItem* item : view.root()->findChildren<QQuickItem*>()) {
            // The text property returns the string as it was set, whether or not tags are
            // interpreted, so this finds the right items but proves nothing about how they are
            // drawn.
            if (!item->inherits("QQuickText") || item->property("text").toString() != markup)
                continue;
            ++shown;
            const QFont font = item->property("font").value<QFont>();
            // The length of the markup with its tags spelled out. Read as markup, just "Bob x"
            // would be laid out, far below nine tenths of this; the missing tenth is slack for
            // differences in measuring.
            const qreal written = QFontMetricsF(font).horizontalAdvance(markup);
            EXPECT_GE(item->property("contentWidth").toReal(), written * 0.9);
        }
        // Without this a snippet in which no text matched would pass with nothing checked.
        EXPECT_GT(shown, 0);
    }
}

TEST(KitView, eyebrowShowsCapitals) {
    ViewHarness view;
    ASSERT_TRUE(view.load(R"(Eyebrow { objectName: "e"; text: "today's calls" })"));
    // The capitals come from the font setting, so the check is on the font and not on the text.
    EXPECT_EQ(view.property("e", "font").value<QFont>().capitalization(), QFont::AllUppercase);
}

TEST(KitView, dropdownChoiceCallsTheChangeAction) {
    ViewHarness view;
    FakeModel fake;
    fake.choice = "a";
    ASSERT_TRUE(view.load(R"(
        Dropdown { objectName: "dd"; width: 200; value: fake.choice; change: v => fake.choose(v)
            items: [{value: "a", label: "Alpha"}, {value: "b", label: "Beta"}] }
    )",
                          {520, 240}, {}, with(&fake)));
    QQuickItem* dropdown = view.find("dd");
    // Raises the signal by name with index 1, the second entry, without opening the list.
    QMetaObject::invokeMethod(dropdown, "activated", Q_ARG(int, 1));
    EXPECT_EQ(fake.calls, QStringList{"choose=b"});
    // The value is bound to fake.choice, which starts as "a", so the label has to have moved on
    // from "Alpha".
    EXPECT_EQ(view.property("dd", "displayText").toString(), "Beta");
}

TEST(KitView, gridCellsTakeTheirShareOfTheWidth) {
    ViewHarness view;
    ASSERT_TRUE(view.load(R"(
        Grid { objectName: "grid"; width: 640; columns: 3
            Rectangle { objectName: "c1"; implicitHeight: 20 }
            Rectangle { objectName: "c2"; implicitHeight: 20 }
            Rectangle { objectName: "c3"; implicitHeight: 40 }
            Rectangle { objectName: "c4"; implicitHeight: 20 }
        }
    )",
                          {700, 200}));
    // Three columns share what two gaps leave: (640 - 2 * 16) / 3 = 202.67.
    EXPECT_NEAR(view.find("c1")->width(), 202.67, 0.01);
    EXPECT_NEAR(view.find("c2")->x(), 202.67 + 16, 0.01);
    // The fourth cell opens the second row. That row starts below the tallest cell of the first,
    // which is c3 with 40, plus a gap of 16: y is 56, and the whole grid is 56 + 20 = 76 high.
    EXPECT_EQ(view.find("c4")->y(), 40 + 16);
    EXPECT_EQ(view.find("grid")->height(), 40 + 16 + 20);
}

TEST(KitView, gridFlowsFromTheRightWhenMirrored) {
    ViewHarness view;
    ASSERT_TRUE(view.load(R"(
        Grid { width: 700; columns: 2
            Rectangle { objectName: "first"; implicitHeight: 20 }
            Rectangle { implicitHeight: 20 }
        }
    )",
                          {760, 120}, {false, true}));
    // A cell is (700 - 16) / 2 = 342 wide, so the first child starts at 700 - 342 = 358 when the
    // order runs from the right; unmirrored it would start at 0.
    EXPECT_EQ(view.find("first")->x(), 700 - (700 - 16) / 2.0);
}

TEST(KitView, segmentedReportsEveryTapAlsoOnTheSelectedSegment) {
    ViewHarness view;
    FakeModel fake;
    fake.choice = "day";
    ASSERT_TRUE(view.load(R"(
        Segmented { value: fake.choice; change: v => fake.choose(v)
            items: [{value: "day", label: "Day"}, {value: "week", label: "Week"}] }
    )",
                          {520, 120}, {}, with(&fake)));
    // "day" is already the value, yet the tap on it has to be reported like any other.
    view.click("segment-day");
    view.click("segment-week");
    EXPECT_EQ(fake.calls, QStringList({"choose=day", "choose=week"}));
    // selected follows fake.choice, so this shows that the second choice came back through the
    // value binding.
    EXPECT_EQ(view.find("segment-week")->property("selected").toBool(), true);
}

TEST(KitView, segmentsAreReachedWithTabAndChosenWithSpace) {
    ViewHarness view;
    FakeModel fake;
    fake.choice = "day";
    ASSERT_TRUE(view.load(R"(
        Segmented { value: fake.choice; change: v => fake.choose(v)
            items: [{value: "day", label: "Day"}, {value: "week", label: "Week"}] }
    )",
                          {520, 120}, {}, with(&fake)));
    // Focus is put on the first segment by hand, so that a single Tab has a known starting point.
    view.find("segment-day")->forceActiveFocus();
    pressKey(view.window(), Qt::Key_Tab);
    // The Space goes to whatever item holds the focus, so the test stops here if Tab led
    // elsewhere.
    ASSERT_TRUE(view.find("segment-week")->hasActiveFocus());
    pressKey(view.window(), Qt::Key_Space);
    // The list holds the Space press alone: moving the focus onto a segment reports nothing.
    EXPECT_EQ(fake.calls, QStringList({"choose=week"}));
}

TEST(KitView, switchRowReportsTheWishAndFollowsTheModel) {
    ViewHarness view;
    FakeModel fake;
    ASSERT_TRUE(view.load(R"(
        SwitchRow { objectName: "row"; label: "Answering"; value: fake.flag; change: v => fake.setFlag(v) }
        SwitchRow { objectName: "still"; label: "Fixed"; value: true }
    )",
                          {520, 160}, {}, with(&fake)));
    // Both rows hold an item called "switch", so it is looked up inside its own row and not in the
    // whole view.
    view.click(view.find("row")->findChild<QQuickItem*>("switch"));
    EXPECT_EQ(fake.calls, QStringList{"setFlag=true"});
    // The row's value is bound to fake.flag, so the switch must stand where the model now is.
    EXPECT_TRUE(view.find("row")->findChild<QQuickItem*>("switch")->property("checked").toBool());
    // A row without a change handler shows its value but cannot be switched.
    EXPECT_FALSE(view.find("still")->findChild<QQuickItem*>("switch")->isEnabled());
}

TEST(KitView, dropdownShowsTheFirstLabelForAnUnknownValue) {
    ViewHarness view;
    ASSERT_TRUE(view.load(R"(
        Dropdown { objectName: "dd"; value: "nope"; change: v => {}
            items: [{value: "a", label: "Alpha"}, {value: "b", label: "Beta"}] }
    )"));
    // "nope" matches no item, so the first entry's label is shown in place of an empty box.
    EXPECT_EQ(view.property("dd", "displayText").toString(), "Alpha");
    EXPECT_EQ(view.find("dd")->height(), 38);
}

TEST(KitView, meterClampsItsBar) {
    ViewHarness view;
    ASSERT_TRUE(view.load(R"(
        Meter { objectName: "full"; width: 200; value: 1.4 }
        Meter { objectName: "empty"; width: 200; value: -0.2 }
    )"));
    // 1.4 counts as 1, so the bar is 200 wide and not 280.
    EXPECT_EQ(view.find("full")->findChild<QQuickItem*>("meter-fill")->width(), 200);
    // -0.2 counts as 0, and at 0 the bar is hidden altogether.
    EXPECT_FALSE(view.find("empty")->findChild<QQuickItem*>("meter-fill")->isVisible());
}

TEST(KitView, neutralPillHasABorderAndToneColoursDraw) {
    ViewHarness view;
    ASSERT_TRUE(view.load(R"(
        Pill { objectName: "n"; label: "Idle" }
        Pill { objectName: "g"; label: "Live"; tone: "green" }
    )"));
    // border is a grouped property, an object of its own, so its width is read in two steps.
    EXPECT_EQ(view.find("n")->property("border").value<QObject*>()->property("width").toInt(), 1);
    EXPECT_EQ(view.find("g")->property("border").value<QObject*>()->property("width").toInt(), 0);
    EXPECT_EQ(pixel(view, view.find("g"), {4, 10}), QColor("#E3F6EC"));
}

TEST(KitView, lampBlinksOnlyWhenRingingAndMotionIsAllowed) {
    ViewHarness view;
    ASSERT_TRUE(view.load(R"(
        Lamp { objectName: "ring"; lampState: "ring" }
        Lamp { objectName: "off"; lampState: "off" }
    )"));
    QQuickItem* ring = view.find("ring");
    EXPECT_TRUE(ring->property("blinking").toBool());
    QSignalSpy dimmed(ring, SIGNAL(opacityChanged()));
    // The lamp starts at full opacity and first changes half-way through its one-second loop, so
    // 1500 ms covers that change with time to spare.
    ASSERT_TRUE(dimmed.wait(1500));
    EXPECT_DOUBLE_EQ(ring->opacity(), 0.3);
    // Switched while the lamp stands at 0.3. No events are processed between this line and the
    // checks, so the clock must stop and the opacity return to 1 within the call itself.
    view.theme()->setReducedMotion(true);
    EXPECT_FALSE(ring->property("blinking").toBool());
    EXPECT_DOUBLE_EQ(ring->opacity(), 1.0);
    EXPECT_EQ(
        view.find("off")->findChild<QQuickItem*>("lamp-glow")->property("color").value<QColor>().alpha(), 0);
}

TEST(KitView, passwordFieldStartsHiddenAndTheEyeRevealsIt) {
    ViewHarness view;
    TextController controller;
    FakeModel fake;
    // Both objects are wrapped as QObject* by naming the type; left to deduction, the variants
    // would hold pointers to the concrete classes.
    ASSERT_TRUE(view.load(R"(
        PasswordField { objectName: "pw"; controller: ctl; submit: t => fake.record("submit", t) }
    )",
                          {520, 120}, {},
                          {{"fake", QVariant::fromValue<QObject*>(&fake)},
                           {"ctl", QVariant::fromValue<QObject*>(&controller)}}))
        << view.errors().toStdString();
    QQuickItem* field = view.find("pw");
    EXPECT_EQ(field->property("echoMode").toInt(), 2); // TextInput.Password
    EXPECT_EQ(field->property("tooltip").toString(), "Show password");
    // The final \r acts as the Return key: it triggers submit and does not become part of the
    // text.
    view.type("pw", "s3cret\r");
    EXPECT_EQ(controller.text(), "s3cret");
    EXPECT_EQ(fake.calls, QStringList{"submit=s3cret"});
    // Six typed characters appear as six bullets, while the controller above already holds the
    // plain text.
    EXPECT_EQ(field->property("displayText").toString(), QString(6, QChar(0x2022)));
    view.click("password-eye");
    // 0 is TextInput.Normal, which shows the characters as typed.
    EXPECT_EQ(field->property("echoMode").toInt(), 0);
    EXPECT_EQ(field->property("displayText").toString(), "s3cret");
    EXPECT_EQ(field->property("tooltip").toString(), "Hide password");
}

TEST(KitView, aBtnWhoseLabelGrowsLaysItOutOnceWithoutABindingLoop) {
    struct Case {
        const char* name;
        const char* before;
        const char* after;
        bool rtl;
    };
    const Case cases[] = {
        {"a longer Persian label", "ادامه", "ذخیره و ادامه", true},
        {"after a different short one", "بعدی", "ذخیره و ادامه", true},
        {"an English label", "Next", "Save and continue", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made before the view, so that it is already collecting when the snippet loads.
        QmlFaults faults;
        ViewHarness view;
        // The empty filler item takes the spare width, so the button sits at its natural size and
        // has to grow when its label does.
        ASSERT_TRUE(view.load(QStringLiteral(R"(RowLayout {
            width: parent.width
            Item { Layout.fillWidth: true }
            Btn { objectName: "next"; kind: "primary"; label: "%1"; press: () => {} }
        })")
                                  .arg(QString::fromUtf8(c.before)),
                              {520, 240}, Look{false, c.rtl}))
            << view.errors().toStdString();
        // This frame settles the layout with the first label. The change after it then meets a
        // finished layout, and the second frame works the new sizes out.
        view.grab();
        view.find("next")->setProperty("label", QString::fromUtf8(c.after));
        view.grab();
        // Qt reports a binding loop as a warning and carries on, so the collected lines are where
        // one would be seen. They are printed on failure.
        EXPECT_TRUE(faults.lines.isEmpty()) << faults.lines.join(u'\n').toStdString();
        // With room to spare the label keeps its one line at its full size.
        auto* label = view.find("next")->findChild<QQuickItem*>(QStringLiteral("btn-label"));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->property("lineCount").toInt(), 1);
        EXPECT_FALSE(label->property("truncated").toBool());
        // A label narrower than its implicit width would have to wrap or be cut; the 0.01 allows
        // for rounding.
        EXPECT_GE(label->width() + 0.01, label->implicitWidth());
    }
}

TEST(KitView, aTextAtItsNaturalWidthUpToALimitFollowsItsTextWithoutABindingLoop) {
    struct Case {
        const char* name;
        const char* before;
        const char* after;
        bool wraps;
        bool rtl;
    };
    // The two flags say whether the second text must wrap and whether the view runs right to left.
    // The cases cover growing below the limit, growing past it, a change of script, and shrinking.
    const Case cases[] = {
        {"grows and still fits", "Ready", "Ready to download", false, false},
        {"grows past the limit", "Ready",
         "Needs 4 GB of memory; this device has about 2 GB and cannot load it", true, false},
        {"Persian that grows past the limit", "آماده",
         "به ۴ گیگابایت حافظه نیاز دارد؛ این دستگاه حدود ۲ گیگابایت دارد", true, true},
        {"Persian, then English", "آماده", "Ready to download", false, true},
        {"shrinks", "Needs 4 GB of memory; this device has about 2 GB and cannot load it", "Ready", false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QmlFaults faults;
        ViewHarness view;
        // The width comes from a NaturalWidth helper pointed at the line, capped at 200. Binding a
        // wrapping text's width to its own implicitWidth is a known way into a binding loop,
        // because a new width lays the text out again.
        ASSERT_TRUE(view.load(QStringLiteral(R"(Item {
            width: parent.width
            height: 200
            Muted {
                id: line
                objectName: "line"
                anchors.centerIn: parent
                horizontalAlignment: Text.AlignHCenter
                width: Math.min(natural.implicitWidth, 200)
                text: "%1"
                NaturalWidth { id: natural; of: line }
            }
        })")
                                  .arg(QString::fromUtf8(c.before)),
                              {520, 240}, Look{false, c.rtl}))
            << view.errors().toStdString();
        view.grab();
        QQuickItem* line = view.find("line");
        line->setProperty("text", QString::fromUtf8(c.after));
        view.grab();
        EXPECT_TRUE(faults.lines.isEmpty()) << faults.lines.join(u'\n').toStdString();
        const QFontMetricsF metrics(line->property("font").value<QFont>());
        // The length of the new text on one line in the line's own font, worked out independently
        // of the item's layout.
        const double natural = metrics.horizontalAdvance(QString::fromUtf8(c.after));
        EXPECT_EQ(line->property("lineCount").toInt() > 1, c.wraps);
        // A short text is as wide as its own length and a long one stops at the cap: a length of
        // 120 gives 120, one of 450 gives 200. The 2 units absorb rounding between the two ways of
        // measuring.
        EXPECT_NEAR(line->width(), std::min(natural, 200.0), 2.0);
        EXPECT_FALSE(line->property("truncated").toBool());
    }
}

TEST(KitView, aPanelOnAPageThatGoesLogsNoScriptErrors) {
    // The page's body is made from a component of its host, as the hub makes its pages' bodies, so the
    // panel's shadow rings outlive the panel for a moment, without a parent.
    struct Case {
        const char* name;
        const char* open;
        const char* close;
    };
    // The last two strings of a row are script statements, pasted as %1 and %2 into the host's
    // open() and close(). One row takes the page off a StackView, the other creates it under the
    // host and destroys it directly.
    const Case cases[] = {
        {"popped off its stack", "stack.push(frame)", "stack.pop(stack.get(0), StackView.Immediate)"},
        {"destroyed", "host.loose = frame.createObject(host)", "host.loose.destroy()"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QmlFaults faults;
        // StackView comes from Qt Quick Controls, so that module is named beside the kit's own.
        ViewHarness view({QStringLiteral("Harlune.Ui"), QStringLiteral("QtQuick.Controls.Basic")});
        ASSERT_TRUE(view.load(QStringLiteral(R"(Item {
            id: host
            objectName: "host"
            width: parent.width
            height: 200
            property Item loose: null
            Component { id: body; Column { Panel { objectName: "card"; width: 200; Text { text: "Today" } } } }
            Component { id: frame; Item { id: page; Component.onCompleted: body.createObject(page) } }
            StackView { id: stack; anchors.fill: parent; initialItem: Item {} }
            function open() { %1 }
            function close() { %2 }
        })")
                                  .arg(QLatin1String(c.open), QLatin1String(c.close))))
            << view.errors().toStdString();
        QMetaObject::invokeMethod(view.find("host"), "open");
        view.grab();
        // Proves the panel was there; otherwise its absence at the end would mean nothing.
        ASSERT_NE(view.find("card"), nullptr);
        QMetaObject::invokeMethod(view.find("host"), "close");
        // Deferred deletes normally wait for the event loop, which does not run by itself in a
        // test. Sending them here makes the page really go before the next frame.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // One more frame after the deletion gives leftover bindings the chance to run, so that
        // their errors are collected before the check.
        view.grab();
        EXPECT_EQ(view.find("card"), nullptr);
        EXPECT_TRUE(faults.lines.isEmpty()) << faults.lines.join(u'\n').toStdString();
    }
}

} // namespace
} // namespace harlune::ui::testing
