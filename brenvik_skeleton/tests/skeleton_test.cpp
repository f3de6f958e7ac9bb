/*
 * Loads the Skeleton item into a QML window and checks when its sweep runs, what it paints, how
 * wide it becomes, what it announces and that taps pass through. The tests find the item by the
 * object name "sk", which the snippets set. Reduced motion, the accessibility flag and the
 * animation driver belong to the whole process, so a test that changes one has to put it back.
 * Tests that read pixels reduce motion first: a still item stays at shimmer 0.5 and gives
 * repeatable frames.
 */
#include "brenvik_skeleton/skeleton.h"

#include "brenvik_skeleton/reduced_motion.h"
#include "harlune_ui/testing/view_harness.h"

#include <QAccessible>
#include <QAnimationDriver>
#include <QSignalSpy>
#include <QVariantAnimation>

#include <gmock/gmock.h>

namespace brenvik {
namespace {

using harlune::ui::testing::Look;
using harlune::ui::testing::ViewHarness;

// Drives every animation of the process from a time the test sets, in place of the wall clock.
class ManualClock : public QAnimationDriver {
public:
    // Qt takes one installed driver at a time, so two of these must not be alive together.
    ManualClock() { install(); }
    ~ManualClock() override { uninstall(); }
    // The time is stored first because advance() makes Qt read elapsed() at once and step the
    // running animations to it.
    void advanceTo(qint64 ms) {
        _ms = ms;
        advance();
    }
    qint64 elapsed() const override { return _ms; }

private:
    qint64 _ms{0};
};

// Leaves the process-wide switch as it found it.
class MotionSwitch {
public:
    // A failed ASSERT returns from the test, and the destructor still runs then, so the next test
    // does not inherit reduced motion. It always sets false, so guards are not to be nested.
    explicit MotionSwitch(bool reduce) { ReducedMotion::instance().setRequested(reduce); }
    ~MotionSwitch() { ReducedMotion::instance().setRequested(false); }
};

// The height fills %1 first; the two-argument arg() then fills %2 and %3 in one pass, so a percent
// sign inside `extra` is left alone. `layout` must be the exact enumerator name, such as "List".
QString skeletonBody(const QString& layout, int height = 288, const QString& extra = {}) {
    return QStringLiteral(
               "Skeleton { objectName: \"sk\"; width: parent.width; height: %1; layout: Skeleton.%2;"
               " label: \"Loading\"; heroHeight: 210; %3 }")
        .arg(height)
        .arg(layout, extra);
}

// The colour the window shows at a point of the item.
QRgb pixelOf(ViewHarness& view, QQuickItem* item, QPointF at) {
    // Scene coordinates serve directly as image pixels, which needs a grab with one pixel per
    // scene unit. Each call grabs a new frame, so it sees changes made just before.
    const QPoint scene = item->mapToScene(at).toPoint();
    return view.grab().pixel(scene);
}

// Counts the item itself and everything below it, so an item without children gives 1.
int itemCount(QQuickItem* item) {
    int count = 1;
    for (QQuickItem* child : item->childItems())
        count += itemCount(child);
    return count;
}

// Goes depth first and leaves out the name of the node it starts from. Unnamed nodes add nothing
// but are still searched below.
void collectNames(QAccessibleInterface* node, QStringList& names) {
    for (int i = 0; node && i < node->childCount(); ++i) {
        QAccessibleInterface* child = node->child(i);
        if (!child)
            continue;
        const QString name = child->text(QAccessible::Name);
        if (!name.isEmpty())
            names << name;
        collectNames(child, names);
    }
}

TEST(SkeletonItemTest, StandsStillAtTheSweepsMiddleWhileMotionIsReduced) {
    MotionSwitch reduce(true);
    ViewHarness view({QStringLiteral("Brenvik.Skeleton")});
    ASSERT_TRUE(view.load(skeletonBody(QStringLiteral("List")), {520, 320})) << view.errors().toStdString();
    auto* skeleton = view.findAs<Skeleton>(QStringLiteral("sk"));
    ASSERT_TRUE(skeleton);
    EXPECT_FALSE(skeleton->shimmering());
    EXPECT_EQ(skeleton->shimmer(), 0.5);
    const QImage first = view.grab();
    // The signal must not come here: false after 200 ms means the value never changed, and the
    // equal grabs show that the picture did not either.
    QSignalSpy moved(skeleton, &Skeleton::shimmerChanged);
    EXPECT_FALSE(moved.wait(200));
    EXPECT_EQ(view.grab(), first);

    // Allowing motion again starts the sweep on the same item, with no page rebuilt.
    const int items = itemCount(view.root());
    ReducedMotion::instance().setRequested(false);
    EXPECT_TRUE(skeleton->shimmering());
    // Each wait needs a new change, so a single jump away from 0.5 is not enough to pass.
    ASSERT_TRUE(moved.wait(2000));
    ASSERT_TRUE(moved.wait(2000));
    EXPECT_EQ(view.findAs<Skeleton>(QStringLiteral("sk")), skeleton);
    EXPECT_EQ(itemCount(view.root()), items);
    // The item paints its blocks itself instead of making a child item for each.
    EXPECT_TRUE(skeleton->childItems().isEmpty());
}

TEST(SkeletonItemTest, SweepRunsZeroToOneInEighteenHundredMillisecondsAndStartsAgain) {
    // Declared first so that it is destroyed last, after the view and the animation that run on
    // it.
    ManualClock clock;
    // Qt starts its animation clock at the real time that has passed since it last ran: on a loaded machine
    // that put the sweep's first step several milliseconds ahead. With an animation already running and one
    // tick made, the clock moves on the test's time alone and the sweep counts from the tick it joins at.
    QVariantAnimation running;
    running.setDuration(1000);
    // Looping without end keeps this animation, and with it the driver, running through the whole
    // test, although one loop lasts only 1000 ms.
    running.setLoopCount(-1);
    running.start();
    QCoreApplication::processEvents();
    ASSERT_TRUE(clock.isRunning());
    clock.advanceTo(0);
    ViewHarness view({QStringLiteral("Brenvik.Skeleton")});
    ASSERT_TRUE(view.load(skeletonBody(QStringLiteral("Chart")), {520, 320})) << view.errors().toStdString();
    auto* skeleton = view.findAs<Skeleton>(QStringLiteral("sk"));
    ASSERT_TRUE(skeleton && skeleton->shimmering());
    // Time past one sweep wraps round: 2250 - 1800 = 450 gives 450 / 1800 = 0.25 again, and 3150 -
    // 1800 = 1350 gives 0.75. The tolerance of 0.005 amounts to 9 ms.
    const struct {
        qint64 ms;
        qreal t;
    } steps[] = {{450, 0.25}, {900, 0.5}, {1350, 0.75}, {2250, 0.25}, {3150, 0.75}};
    // A started animation joins the timer from the event loop.
    QCoreApplication::processEvents();
    for (const auto& step : steps) {
        clock.advanceTo(step.ms);
        EXPECT_NEAR(skeleton->shimmer(), step.t, 0.005) << step.ms;
    }
}

TEST(SkeletonItemTest, AssistiveTechnologyAndTheThemesSettingStillTheSweep) {
    ViewHarness view({QStringLiteral("Brenvik.Skeleton")});
    ASSERT_TRUE(view.load(skeletonBody(QStringLiteral("Orders")), {520, 320})) << view.errors().toStdString();
    auto* skeleton = view.findAs<Skeleton>(QStringLiteral("sk"));
    ASSERT_TRUE(skeleton && skeleton->shimmering());

    // The checks before the reset are EXPECTs, which carry on after a failure, so the flag is
    // cleared for later tests in any case.
    QAccessible::setActive(true);
    EXPECT_FALSE(skeleton->shimmering());
    EXPECT_EQ(skeleton->shimmer(), 0.5);
    QAccessible::setActive(false);
    EXPECT_TRUE(skeleton->shimmering());

    // The theme has a setting of its own; the process-wide request is not touched in this test.
    view.theme()->setReducedMotion(true);
    EXPECT_FALSE(skeleton->shimmering());
    EXPECT_EQ(skeleton->shimmer(), 0.5);
    view.theme()->setReducedMotion(false);
    EXPECT_TRUE(skeleton->shimmering());
}

TEST(SkeletonItemTest, StandsStillWhileHiddenOrItsWindowIsNotShown) {
    ViewHarness view({QStringLiteral("Brenvik.Skeleton")});
    // The first piece leaves its brace open and the last one closes it, which makes the skeleton a
    // child of the box.
    ASSERT_TRUE(
        view.load(QStringLiteral("Item { id: box; objectName: \"box\"; width: parent.width; height: 288\n") +
                      skeletonBody(QStringLiteral("Cards")) + QStringLiteral("\n}"),
                  {520, 320}))
        << view.errors().toStdString();
    auto* skeleton = view.findAs<Skeleton>(QStringLiteral("sk"));
    ASSERT_TRUE(skeleton && skeleton->shimmering());

    // Hiding an ancestor hides the skeleton too.
    view.find(QStringLiteral("box"))->setVisible(false);
    EXPECT_FALSE(skeleton->shimmering());
    EXPECT_EQ(skeleton->shimmer(), 0.5);
    view.find(QStringLiteral("box"))->setVisible(true);
    EXPECT_TRUE(skeleton->shimmering());

    view.window()->hide();
    EXPECT_FALSE(skeleton->shimmering());
    EXPECT_EQ(skeleton->shimmer(), 0.5);
    view.window()->show();
    EXPECT_TRUE(skeleton->shimmering());

    // A minimised QWindow still reports isVisible() as true, so this case depends on the window's
    // state and not on its visible flag. It comes last because the window is not shown again.
    view.window()->showMinimized();
    EXPECT_FALSE(skeleton->shimmering());
}

TEST(SkeletonItemTest, TakesTwoHundredEightyWhereTheWidthIsUnbounded) {
    MotionSwitch reduce(true);
    ViewHarness view({QStringLiteral("Brenvik.Skeleton")});
    ASSERT_TRUE(
        view.load(QStringLiteral("Row { Skeleton { objectName: \"sk\"; height: 180; layout: Skeleton.List;"
                                 " label: \"Loading\" } }"),
                  {520, 240}))
        << view.errors().toStdString();
    auto* skeleton = view.findAs<Skeleton>(QStringLiteral("sk"));
    ASSERT_TRUE(skeleton);
    // A Row takes its width from its children and gives them none, so the item has to supply its
    // own.
    EXPECT_EQ(skeleton->width(), 280);
    EXPECT_EQ(skeleton->height(), 180);
    // The second bar ends at 72 + 0.9 * 208 = 259.2: drawn at 255, the page's background at 265.
    const QRgb background = pixelOf(view, skeleton, {20, 80});
    EXPECT_NE(pixelOf(view, skeleton, {255, 48}), background);
    EXPECT_EQ(pixelOf(view, skeleton, {265, 48}), background);
}

TEST(SkeletonItemTest, ColoursFollowTheThemesBrightness) {
    MotionSwitch reduce(true);
    const struct {
        bool dark;
        QRgb base;
    } cases[] = {{false, 0xFFE4E6E9}, {true, 0xFF34383E}};
    for (const auto& c : cases) {
        // A new view for each starting brightness means the switch below is tested both from light
        // to dark and from dark to light.
        ViewHarness view({QStringLiteral("Brenvik.Skeleton")});
        ASSERT_TRUE(view.load(skeletonBody(QStringLiteral("List")), {520, 320}, Look{c.dark}))
            << view.errors().toStdString();
        auto* skeleton = view.findAs<Skeleton>(QStringLiteral("sk"));
        ASSERT_TRUE(skeleton);
        // The still frame paints base colour over the left half: the first avatar's middle.
        EXPECT_EQ(pixelOf(view, skeleton, {28, 36}), c.base) << c.dark;
        EXPECT_EQ(skeleton->colours(), skeletonColours(c.dark));

        // A change of brightness repaints in the other colours.
        view.theme()->setDark(!c.dark);
        EXPECT_EQ(pixelOf(view, skeleton, {28, 36}), skeletonColours(!c.dark).base.rgba()) << c.dark;
    }
}

TEST(SkeletonItemTest, AnnouncesOneElementNamedByItsLabel) {
    ViewHarness view({QStringLiteral("Brenvik.Skeleton")});
    ASSERT_TRUE(view.load(skeletonBody(QStringLiteral("Chat")), {520, 320})) << view.errors().toStdString();
    auto* skeleton = view.findAs<Skeleton>(QStringLiteral("sk"));
    ASSERT_TRUE(skeleton);
    QAccessibleInterface* own = QAccessible::queryAccessibleInterface(skeleton);
    ASSERT_TRUE(own);
    EXPECT_EQ(own->text(QAccessible::Name), QStringLiteral("Loading"));
    EXPECT_EQ(own->childCount(), 0);

    QStringList names;
    collectNames(QAccessible::queryAccessibleInterface(view.window()), names);
    // Comparing the whole list also catches a label announced twice or a block that has a name.
    EXPECT_EQ(names, QStringList{QStringLiteral("Loading")});

    skeleton->setLabel(QStringLiteral("Loading orders"));
    // The interface fetched before the change is asked again, so the name must follow the label
    // and not be fixed when the interface is made.
    EXPECT_EQ(own->text(QAccessible::Name), QStringLiteral("Loading orders"));
}

TEST(SkeletonItemTest, TapsReachWhatLiesBeneath) {
    ViewHarness view({QStringLiteral("Brenvik.Skeleton")});
    ASSERT_TRUE(view.load(QStringLiteral("MouseArea { objectName: \"below\"; property int taps: 0; width: "
                                         "parent.width; height: 288; onClicked: taps++\n") +
                              skeletonBody(QStringLiteral("Grid")) + QStringLiteral("\n}"),
                          {520, 320}))
        << view.errors().toStdString();
    // The skeleton is a child of the MouseArea and so lies on top of it; the count rises only if
    // the skeleton lets the press through.
    view.click(QStringLiteral("sk"));
    EXPECT_EQ(view.property(QStringLiteral("below"), "taps").toInt(), 1);
}

TEST(SkeletonItemTest, PicturesOfEveryShapeLightAndDark) {
    MotionSwitch reduce(true);
    // The order must match the values of the layout enum, because the index is compared with the
    // item's layout. A new layout needs an entry here and a higher loop bound.
    const char* layouts[] = {"List",  "Settings", "Orders", "Cards", "Article",
                             "Steps", "Chart",    "Grid",   "Chat"};
    for (bool dark : {false, true}) {
        for (int i = 0; i < 9; ++i) {
            const char* layout = layouts[i];
            ViewHarness view({QStringLiteral("Brenvik.Skeleton")});
            ASSERT_TRUE(view.load(skeletonBody(QLatin1String(layout)), {720, 320}, Look{dark}))
                << layout << view.errors().toStdString();
            auto* skeleton = view.findAs<Skeleton>(QStringLiteral("sk"));
            ASSERT_TRUE(skeleton);
            EXPECT_EQ(int(skeleton->layout()), i) << layout;
            // Names come out like "skeleton-list-dark". Reading the file back proves that an image
            // was written.
            const QString path =
                view.savePng(QStringLiteral("skeleton-%1-%2")
                                 .arg(QString::fromLatin1(layout).toLower(),
                                      dark ? QStringLiteral("dark") : QStringLiteral("light")));
            EXPECT_FALSE(QImage(path).isNull()) << path.toStdString();
        }
    }
}

} // namespace
} // namespace brenvik
