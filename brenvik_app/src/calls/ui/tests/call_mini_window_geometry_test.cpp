/*
 * Checks how big a call's mini window is and where it sits, using numbers alone. A test builds a
 * geometry from an area and a video size, drives it with long presses, gestures and taps, then
 * reads back size, position and edge. Windows share one piece of state, the corner in
 * PipSessionPosition: the end of a drag writes it and a new window starts from it. A gesture runs
 * gestureStart, gestureMove, gestureEnd, and snapping or tucking comes with the last step.
 */
#include "brenvik_app/src/calls/ui/call_mini_window_geometry.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

// Every window starts in the process's corner; each test starts from the first call's.
class CallMiniWindowGeometryTest : public ::testing::Test {
protected:
    // The corner outlives a single test, so it is set before the test builds a window and put back
    // afterwards for whatever runs next in the process.
    void SetUp() override { PipSessionPosition::setCorner(PipCorner::topRight); }
    void TearDown() override { PipSessionPosition::setCorner(PipCorner::topRight); }

    // std::nullopt stands for a video whose size is not known. No press or pinch has happened yet,
    // so the window has size index 0.
    static CallMiniWindowGeometry miniWindowOn(QSizeF area, std::optional<QSize> video) {
        CallMiniWindowGeometry window;
        window.setArea(area);
        window.setVideoDimensions(video);
        return window;
    }
};

// 400 wide, 800 + 96 high: the window moves in 400 by 800.
constexpr QSizeF kMiniArea{400, 896};

TEST_F(CallMiniWindowGeometryTest, TakesItsShapeFromTheLargeVideo) {
    // The area loses 96 of its height before the window is fitted: 196 leaves 100, and the width
    // follows at 56.25, while 50 leaves nothing and gives 0 by 0, not a negative size. A narrow
    // area cuts the width alone, so 100 by 90 no longer has the video's shape.
    const struct {
        const char* what = "";
        std::optional<QSize> video{};
        QSizeF area{};
        int longPresses = 0;
        QSizeF size{};
    } cases[] = {
        {"landscape 16:9 at 160", QSize(1280, 720), kMiniArea, 0, {160, 90}},
        {"portrait 9:16 at 160", QSize(720, 1280), kMiniArea, 0, {90, 160}},
        {"unknown size", std::nullopt, kMiniArea, 0, {90, 160}},
        {"height 0", QSize(640, 0), kMiniArea, 0, {90, 160}},
        {"very wide, clamped to 1.9", QSize(4000, 1000), kMiniArea, 0, {160, 160 / 1.9}},
        {"very tall, clamped to 0.5", QSize(100, 1000), kMiniArea, 0, {80, 160}},
        {"square", QSize(500, 500), kMiniArea, 0, {160, 160}},
        {"second size", QSize(720, 1280), kMiniArea, 1, {220 * 0.5625, 220}},
        {"third size", QSize(1280, 720), kMiniArea, 2, {280, 280 / (1280.0 / 720.0)}},
        {"back to the first", QSize(720, 1280), kMiniArea, 3, {90, 160}},
        {"short layer: the height shrinks to the area",
         QSize(720, 1280),
         QSizeF(400, 96 + 100),
         0,
         {100 * 0.5625, 100}},
        {"layer shorter than the reserve", QSize(720, 1280), QSizeF(400, 50), 0, {0, 0}},
        {"narrow layer: the width shrinks to it", QSize(1280, 720), QSizeF(100, 896), 0, {100, 90}},
    };
    for (const auto& shape : cases) {
        SCOPED_TRACE(shape.what);
        CallMiniWindowGeometry window = miniWindowOn(shape.area, shape.video);
        for (int press = 0; press < shape.longPresses; ++press)
            window.longPress();
        // Ratios such as 160 / 1.9 have no exact binary value, so sizes are compared within 0.01.
        EXPECT_NEAR(window.windowSize().width(), shape.size.width(), 0.01);
        EXPECT_NEAR(window.windowSize().height(), shape.size.height(), 0.01);
    }
}

TEST_F(CallMiniWindowGeometryTest, StartsSixteenInFromTheRememberedCorner) {
    const struct {
        PipCorner corner = PipCorner::topRight;
        QPointF position{};
    } cases[] = {
        {PipCorner::topRight, {400 - 90 - 16, 16}},
        {PipCorner::topLeft, {16, 16}},
        {PipCorner::bottomLeft, {16, 800 - 160 - 16}},
        {PipCorner::bottomRight, {400 - 90 - 16, 800 - 160 - 16}},
    };
    for (const auto& start : cases) {
        SCOPED_TRACE(pipCornerText(start.corner).toStdString());
        // Set before the window is built, because a new window takes its place from the remembered
        // corner.
        PipSessionPosition::setCorner(start.corner);
        const CallMiniWindowGeometry window = miniWindowOn(kMiniArea, QSize(720, 1280));
        EXPECT_EQ(window.position(), start.position);
        EXPECT_EQ(window.edge(), PipEdge::none);
    }
}

// During the drag the window stays where it was moved to; gestureEnd then picks the corner from
// the half of the 400 by 800 region its centre is in, across and down.
TEST_F(CallMiniWindowGeometryTest, ADropInTheBottomLeftQuadrantSnapsThereAndTheNextWindowStartsThere) {
    CallMiniWindowGeometry window = miniWindowOn(kMiniArea, QSize(720, 1280));
    // The sums below start from this position, so a wrong start ends the test here.
    ASSERT_EQ(window.position(), QPointF(294, 16));
    window.gestureStart();
    EXPECT_TRUE(window.dragging());
    // Centre ends at (294 - 200 + 45, 16 + 500 + 80) = (139, 596): left half, bottom half, away from the
    // edge.
    window.gestureMove({-200, 500}, 1);
    EXPECT_EQ(window.position(), QPointF(94, 516));
    window.gestureEnd();
    EXPECT_FALSE(window.dragging());
    EXPECT_EQ(window.edge(), PipEdge::none);
    EXPECT_EQ(PipSessionPosition::corner(), PipCorner::bottomLeft);
    EXPECT_EQ(window.position(), QPointF(16, 800 - 160 - 16));

    // Nothing is passed from the first window to this one; the corner travels through
    // PipSessionPosition alone.
    const CallMiniWindowGeometry next = miniWindowOn(kMiniArea, QSize(720, 1280));
    EXPECT_EQ(next.position(), QPointF(16, 624));
    EXPECT_EQ(next.sizeIndex(), 0);
}

// The centre decides: at 12 % of the width or less, or 88 % or more, the window tucks in and
// leaves 26 showing, at x = -64 or 374. It keeps its height until the tap, yet the corner is
// already remembered. In the right edge case the centre is at y = 316 + 80 = 396, just above the
// middle at 400, hence topRight.
TEST_F(CallMiniWindowGeometryTest, ADropNearAnEdgeTucksItInAndATapBringsItBackToTheCorner) {
    const struct {
        const char* what = "";
        QPointF move{};
        PipEdge edge = PipEdge::none;
        qreal x = 0;
        PipCorner corner = PipCorner::topRight;
    } cases[] = {
        // Centre x = 294 + 45 - 291 = 48, exactly 12 % of 400.
        {"left edge", {-291, 100}, PipEdge::left, 26 - 90, PipCorner::topLeft},
        // Centre x = 339 + 13 = 352, exactly 88 % of 400.
        {"right edge", {13, 300}, PipEdge::right, 400 - 26, PipCorner::topRight},
        // Centre x = 49: just past 12 %.
        {"just off the left edge", {-290, 100}, PipEdge::none, 16, PipCorner::topLeft},
    };
    for (const auto& drop : cases) {
        SCOPED_TRACE(drop.what);
        // SetUp runs once for the whole test, so without this reset the second case would start
        // from the topLeft that the first one left behind.
        PipSessionPosition::setCorner(PipCorner::topRight);
        CallMiniWindowGeometry window = miniWindowOn(kMiniArea, QSize(720, 1280));
        window.gestureStart();
        window.gestureMove(drop.move, 1);
        window.gestureEnd();
        EXPECT_EQ(window.edge(), drop.edge);
        EXPECT_EQ(window.position().x(), drop.x);
        EXPECT_EQ(PipSessionPosition::corner(), drop.corner);
        if (drop.edge != PipEdge::none) {
            EXPECT_EQ(window.position().y(), 16 + drop.move.y());
            EXPECT_FALSE(window.tap()) << "a tap untucks, it does not restore";
            EXPECT_EQ(window.edge(), PipEdge::none);
            EXPECT_EQ(window.position().y(), 16);
        }
        EXPECT_TRUE(window.tap()) << "an untucked window's tap restores the call screen";
    }
}

// The pick is the size nearest to the starting size times the scale, and a tie goes to the larger.
// From 160, a scale of 1.18 gives 188.8 and stays; 1.1875 gives 190, midway to 220, and moves up;
// 1.5625 gives 250, midway between 220 and 280, and picks the third. From 280, 0.7 gives 196 and
// picks 220.
TEST_F(CallMiniWindowGeometryTest, APinchPicksTheSizeFromTheScaleOfTheSizeItBeganWith) {
    const struct {
        int startIndex = 0;
        qreal scale = 1;
        int index = 0;
    } cases[] = {
        {0, 1.0, 0}, {0, 1.18, 0}, {0, 1.1875, 1}, {0, 1.25, 1}, {0, 1.5625, 2},
        {0, 1.6, 2}, {2, 0.5, 0},  {2, 0.7, 1},    {1, 1.0, 1},
    };
    for (const auto& pinch : cases) {
        SCOPED_TRACE(pinch.scale);
        CallMiniWindowGeometry window = miniWindowOn(kMiniArea, QSize(720, 1280));
        for (int press = 0; press < pinch.startIndex; ++press)
            window.longPress();
        window.gestureStart();
        window.gestureMove({}, pinch.scale);
        EXPECT_EQ(window.sizeIndex(), pinch.index);
        window.gestureEnd();
        EXPECT_EQ(window.sizeIndex(), pinch.index);
    }
}

// A drag may reach the very edge, without the 16 margin of a snapped window. The limits are 0 and
// 400 - 90 = 310 across, 0 and 800 - 160 = 640 down.
TEST_F(CallMiniWindowGeometryTest, ADragOffTheAreaIsHeldInsideIt) {
    CallMiniWindowGeometry window = miniWindowOn(kMiniArea, QSize(720, 1280));
    window.gestureStart();
    window.gestureMove({500, -300}, 1);
    EXPECT_EQ(window.position(), QPointF(310, 0));
    window.gestureMove({-900, 2000}, 1);
    EXPECT_EQ(window.position(), QPointF(0, 640));
}

// The type name is part of the text, not just the value.
TEST_F(CallMiniWindowGeometryTest, NamesItsCornersAndEdges) {
    EXPECT_EQ(pipCornerText(PipCorner::topLeft), QStringLiteral("PipCorner.topLeft"));
    EXPECT_EQ(pipCornerText(PipCorner::bottomRight), QStringLiteral("PipCorner.bottomRight"));
    EXPECT_EQ(pipEdgeText(PipEdge::none), QStringLiteral("PipEdge.none"));
    EXPECT_EQ(pipEdgeText(PipEdge::left), QStringLiteral("PipEdge.left"));
}

} // namespace
} // namespace brenvik
