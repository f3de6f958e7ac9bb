/*
 * Checks the layout functions against blocks, band positions and colours worked out by hand. The
 * shape tables feed one parameterised test that compares complete block lists, and separate tests
 * sweep over widths, heights and empty areas for rules that hold across many sizes. The band and
 * colour tests call their functions directly. No painter or window is involved.
 */
#include "brenvik_skeleton/skeleton_layout.h"

#include <gmock/gmock.h>
#include <ostream>

namespace brenvik {

// GoogleTest finds this through the namespace of SkeletonBlock, so it has to stay outside the
// unnamed namespace; a failed comparison then lists readable coordinates.
void PrintTo(const SkeletonBlock& block, std::ostream* out) {
    *out << "(" << block.rect.x() << ", " << block.rect.y() << ", " << block.rect.width() << ", "
         << block.rect.height() << ", r " << block.radius << ")";
}

namespace {

using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// The default radius repeats the one in Blocks::add(), so expected blocks name a radius only where
// the shape sets its own.
SkeletonBlock block(qreal x, qreal y, qreal w, qreal h, qreal r = 6) {
    return {QRectF(x, y, w, h), r};
}

struct GeometryCase {
    const char* name;
    SkeletonLayout layout;
    QSizeF area;
    qreal hero;
    // In the order the layout code adds them, which is also part of what is checked.
    std::vector<SkeletonBlock> blocks;
};

// Makes GoogleTest show a case by its name when it prints the parameter.
std::ostream& operator<<(std::ostream& out, const GeometryCase& c) {
    return out << c.name;
}

class SkeletonGeometry : public ::testing::TestWithParam<GeometryCase> {};

TEST_P(SkeletonGeometry, DrawsTheShapesBlocks) {
    const GeometryCase& c = GetParam();
    // Needs the same count, order and values. QRectF compares with a small tolerance, so 213.2
    // matches (400 - 72) * 0.65 despite rounding; radii must be exactly equal.
    EXPECT_THAT(skeletonBlocks(c.layout, c.area, c.hero), ElementsAreArray(c.blocks));
}

// Rows start at 8 and repeat every 88 points while they start inside the area; the text sits beside a
// round avatar (list), a square one (orders) or none (settings).
const GeometryCase rowCases[] = {
    {"list_four_rows_in_288",
     SkeletonLayout::list,
     {400, 288},
     210,
     {block(0, 8, 56, 56, 28), block(72, 12, 213.2, 18), block(72, 42, 295.2, 14), block(0, 96, 56, 56, 28),
      block(72, 100, 213.2, 18), block(72, 130, 295.2, 14), block(0, 184, 56, 56, 28),
      block(72, 188, 213.2, 18), block(72, 218, 295.2, 14), block(0, 272, 56, 56, 28),
      block(72, 276, 213.2, 18), block(72, 306, 295.2, 14)}},
    {"settings_rows_have_no_avatar",
     SkeletonLayout::settings,
     {400, 100},
     210,
     {block(0, 12, 260, 18), block(0, 42, 360, 14), block(0, 100, 260, 18), block(0, 130, 360, 14)}},
    {"orders_square_avatar",
     SkeletonLayout::orders,
     {200, 9},
     210,
     {block(0, 8, 56, 56, 8), block(72, 12, 83.2, 18), block(72, 42, 115.2, 14)}},
    {"rows_none_when_the_first_would_start_at_the_bottom", SkeletonLayout::list, {200, 8}, 210, {}},
};
// The heights probe the strict bound on a row's start. At 288 the fourth row, at 8 + 3 * 88 = 272,
// still fits; at 9 a single row does, and at 8 none.
INSTANTIATE_TEST_SUITE_P(Rows, SkeletonGeometry, ::testing::ValuesIn(rowCases));

// Sizes sit on or beside the limits where a shape gains or loses blocks. In the 208 by 160 grid,
// columns start at 16 and 112, below 208 - 48 = 160, while a second row at 112 is not below 160 -
// 48 = 112 and is left out. At a width of 72 a chart bar is 72 / 6 - 12 = 0 wide and disappears.
const GeometryCase shapeCases[] = {
    {"cards_one_column_below_700",
     SkeletonLayout::cards,
     {699, 288},
     210,
     {block(0, 8, 699, 699 / 2.1), block(0, 699 / 2.1 + 18, 699 * 0.65, 20),
      block(0, 699 / 2.1 + 42, 699 * 0.85, 14), block(0, 699 / 2.1 + 66, 699 * 0.45, 14)}},
    {"cards_two_columns_at_700",
     SkeletonLayout::cards,
     {700, 288},
     210,
     {block(0, 8, 342, 342 / 2.1), block(0, 342 / 2.1 + 18, 342 * 0.65, 20),
      block(0, 342 / 2.1 + 42, 342 * 0.85, 14), block(0, 342 / 2.1 + 66, 342 * 0.45, 14),
      block(358, 8, 342, 342 / 2.1), block(358, 342 / 2.1 + 18, 342 * 0.65, 20),
      block(358, 342 / 2.1 + 42, 342 * 0.85, 14), block(358, 342 / 2.1 + 66, 342 * 0.45, 14)}},
    {"grid_one_column_in_100",
     SkeletonLayout::grid,
     {100, 288},
     210,
     {block(16, 16, 56, 56, 18), block(16, 112, 56, 56, 18), block(16, 208, 56, 56, 18)}},
    {"grid_nothing_in_48_high", SkeletonLayout::grid, {400, 48}, 210, {}},
    {"grid_stops_short_of_48_from_the_edges",
     SkeletonLayout::grid,
     {208, 160},
     210,
     {block(16, 16, 56, 56, 18), block(112, 16, 56, 56, 18)}},
    {"chat_alternates_sides",
     SkeletonLayout::chat,
     {400, 288},
     210,
     {block(0, 0, 280, 48, 14), block(180, 66, 220, 48, 14), block(0, 132, 280, 48, 14),
      block(180, 198, 220, 48, 14)}},
    {"article_without_room_for_sections",
     SkeletonLayout::article,
     {400, 288},
     210,
     {block(0, 0, 400, 210), block(16, 230, 202.4, 24), block(16, 270, 294.4, 14)}},
    {"article_sections_every_112",
     SkeletonLayout::article,
     {400, 431},
     210,
     {block(0, 0, 400, 210), block(16, 230, 202.4, 24), block(16, 270, 294.4, 14), block(16, 318, 220.8, 20),
      block(16, 352, 239.2, 14), block(16 + 368 * 0.76, 318, 368 * 0.24, 88), block(16, 430, 220.8, 20),
      block(16, 464, 239.2, 14), block(16 + 368 * 0.76, 430, 368 * 0.24, 88)}},
    {"article_without_a_picture",
     SkeletonLayout::article,
     {400, 100},
     0,
     {block(16, 20, 202.4, 24), block(16, 60, 294.4, 14)}},
    {"steps_four_joined_by_three_connectors",
     SkeletonLayout::steps,
     {400, 288},
     210,
     {block(0, 0, 260, 24), block(0, 54, 24, 24, 12), block(40, 58, 240, 16), block(10, 82, 4, 24, 0),
      block(0, 110, 24, 24, 12), block(40, 114, 240, 16), block(10, 138, 4, 24, 0), block(0, 166, 24, 24, 12),
      block(40, 170, 240, 16), block(10, 194, 4, 24, 0), block(0, 222, 24, 24, 12), block(40, 226, 240, 16)}},
    {"chart_bars_on_the_bottom_edge",
     SkeletonLayout::chart,
     {600, 288},
     210,
     {block(0, 0, 300, 20), block(0, 36, 180, 32), block(0, 238, 88, 50), block(100, 204, 88, 84),
      block(200, 170, 88, 118), block(300, 238, 88, 50), block(400, 204, 88, 84), block(500, 170, 88, 118)}},
    {"chart_tall_bars_start_above_a_low_area",
     SkeletonLayout::chart,
     {600, 40},
     210,
     {block(0, 0, 300, 20), block(0, 36, 180, 32), block(0, -10, 88, 50), block(100, -44, 88, 84),
      block(200, -78, 88, 118), block(300, -10, 88, 50), block(400, -44, 88, 84), block(500, -78, 88, 118)}},
    {"chart_bars_vanish_in_a_narrow_area",
     SkeletonLayout::chart,
     {72, 288},
     210,
     {block(0, 0, 36, 20), block(0, 36, 21.6, 32)}},
};
// Runs the same test body as the rows; the differing prefix keeps the two sets of test names
// apart.
INSTANTIATE_TEST_SUITE_P(Shapes, SkeletonGeometry, ::testing::ValuesIn(shapeCases));

// Takes the widths on both sides of each switch, 700 and 1200, and one far above.
TEST(SkeletonGeometryCards, ColumnCountFollowsTheWidth) {
    const struct {
        qreal width;
        int columns;
    } cases[] = {{699, 1}, {700, 2}, {1199, 2}, {1200, 3}, {2000, 3}};
    for (const auto& c : cases) {
        const auto blocks = skeletonBlocks(SkeletonLayout::cards, {c.width, 288}, 210);
        // Each column adds four blocks: a picture and three lines of text.
        EXPECT_EQ(blocks.size(), size_t(4 * c.columns)) << c.width;
        // The last column ends at the right edge.
        EXPECT_NEAR(blocks[blocks.size() - 4].rect.right(), c.width, 1e-9) << c.width;
    }
}

// Runs each shape, because some blocks have fixed sizes and would show up without the early return
// in skeletonBlocks(). A new shape has to be added to this list by hand.
TEST(SkeletonGeometryEmpty, NothingForAnAreaWithoutWidthOrHeight) {
    const SkeletonLayout layouts[] = {SkeletonLayout::list,  SkeletonLayout::settings, SkeletonLayout::orders,
                                      SkeletonLayout::cards, SkeletonLayout::article,  SkeletonLayout::steps,
                                      SkeletonLayout::chart, SkeletonLayout::grid,     SkeletonLayout::chat};
    // One side at a time is zero or negative while the other is usable, so each half of the check
    // is tested alone.
    const QSizeF areas[] = {{0, 288}, {400, 0}, {-5, 288}, {400, -1}};
    for (SkeletonLayout layout : layouts)
        for (QSizeF area : areas)
            EXPECT_THAT(skeletonBlocks(layout, area, 210), IsEmpty())
                << int(layout) << " " << area.width() << "x" << area.height();
}

TEST(SkeletonGeometryChart, BarsStandOnTheBottomForAnyHeight) {
    // Includes heights below the shortest bar, 50, where bars start above the area: at 20 the
    // first runs from -30 to 20.
    for (qreal height : {20.0, 49.0, 50.0, 180.0, 288.0, 1000.0}) {
        const auto blocks = skeletonBlocks(SkeletonLayout::chart, {600, height}, 210);
        // Two headings and six bars. An ASSERT, since the loop below relies on this count and
        // would be meaningless with another.
        ASSERT_EQ(blocks.size(), 8u);
        // Starts at 2 to skip the headings, which hang from the top.
        for (size_t i = 2; i < blocks.size(); ++i)
            EXPECT_DOUBLE_EQ(blocks[i].rect.bottom(), height) << height << " bar " << i;
    }
}

// Expected band for one moment of the sweep, in points from the left edge.
struct BandCase {
    qreal t;
    qreal start;
    qreal end;
    qreal centre;
};

// At t = 1/6 the band runs from alignment -2 to 0, which over 400 points is (-2 + 1) / 2 * 400 =
// -200 to (0 + 1) / 2 * 400 = 200.
TEST(ShimmerBandTest, MovesFromTwoWidthsLeftOfCentreToBeyondTheRight) {
    // Over a width of 400: alignment −1 is x = 0 and +1 is x = 400.
    const BandCase cases[] = {
        {0, -400, 0, -200},      // centre at alignment −2: off the area
        {1.0 / 6, -200, 200, 0}, // centre on the left edge
        {0.5, 200, 600, 400},    // the still frame: centre on the right edge
        {1, 800, 1200, 1000},    // centre at alignment +4
    };
    for (const BandCase& c : cases) {
        const ShimmerBand band = shimmerBand(c.t, 400);
        // Close rather than equal, because 1.0 / 6 is already rounded.
        EXPECT_NEAR(band.start, c.start, 1e-9) << c.t;
        EXPECT_NEAR(band.end, c.end, 1e-9) << c.t;
        EXPECT_NEAR(band.centre(), c.centre, 1e-9) << c.t;
    }
}

// The highlight's channels are 0xC8 = 200 over black, so the halfway colour is a whole number, 100
// = 0x64. At x = 300 the position is (300 - 200) / 400 = 0.25, halfway up the rising half; 500
// mirrors it on the falling half.
TEST(ShimmerBandTest, ColoursRunBaseHighlightBaseAndContinueBeyondTheEnds) {
    const QColor base = QColor::fromRgba(0xFF000000);
    const QColor highlight = QColor::fromRgba(0xFFC8C8C8);
    const ShimmerBand band = shimmerBand(0.5, 400); // 200 .. 600
    const struct {
        qreal x;
        QRgb colour;
    } cases[] = {{-50, 0xFF000000}, {100, 0xFF000000}, {200, 0xFF000000}, {300, 0xFF646464},
                 {400, 0xFFC8C8C8}, {500, 0xFF646464}, {600, 0xFF000000}, {900, 0xFF000000}};
    // The points at -50, 100 and 900 lie outside the band and depend on the clamp in colourAt();
    // without it the mix would run past the base colour.
    for (const auto& c : cases)
        EXPECT_EQ(band.colourAt(c.x, base, highlight).rgba(), c.colour) << c.x;
}

// Fixes the exact values, opaque alpha included, so a change of palette has to be made here too.
TEST(SkeletonColoursTest, FollowTheBrightness) {
    EXPECT_EQ(skeletonColours(false).base.rgba(), 0xFFE4E6E9);
    EXPECT_EQ(skeletonColours(false).highlight.rgba(), 0xFFF3F4F5);
    EXPECT_EQ(skeletonColours(true).base.rgba(), 0xFF34383E);
    EXPECT_EQ(skeletonColours(true).highlight.rgba(), 0xFF454B53);
}

} // namespace
} // namespace brenvik
