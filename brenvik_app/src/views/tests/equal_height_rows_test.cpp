/*
 * Checks a layout that places cells in rows where each cell is as tall as the tallest in its row.
 * The table test calls the pure calculation, EqualHeightFlow::cells, with plain numbers; the other
 * tests load EqualHeightRows in a scene and compare where its cells end up, also when mirrored and
 * after a cell has grown.
 */
#include "brenvik_app/src/views/equal_height_flow.h"
#include "brenvik_app/src/views/tests/small_views_fixture.h"

using brenvik::EqualHeightFlow;
using brenvik::testing::SmallViewsFixture;

namespace {

struct EqualHeightRowsTest : SmallViewsFixture {
    // Five cells of different natural heights, two to a row.
    void showRows(bool rtl) {
        show(QStringLiteral(R"(
EqualHeightRows {
    objectName: "rows"
    width: 400
    columns: 2
    gap: 16
    Repeater {
        model: [30, 50, 20, 20, 40]
        Rectangle {
            required property int index
            required property int modelData
            objectName: "cell-" + index
            implicitHeight: modelData
            implicitWidth: 60
            color: "#d0d8e0"
        }
    }
}
)"),
             {440, 200}, {.dark = false, .rtl = rtl});
    }
    // Position and size are relative to the cell's parent, so the expected numbers don't depend on
    // where the rows sit in the window.
    QRectF cell(int index) {
        QQuickItem* found = item("cell-" + QString::number(index));
        return found ? QRectF(found->position(), found->size()) : QRectF();
    }
};

} // namespace

TEST(EqualHeightCells, LayoutTable) {
    struct Case {
        const char* name;
        QList<qreal> heights;
        qreal width;
        int columns;
        qreal gap;
        bool mirrored;
        QList<QRectF> cells;
    };
    // In 210 of width, two columns with a gap of 10 get (210 - 10) / 2 = 100 each, and a lone last
    // cell gets all 210. Zero columns act as one, so the second cell starts at 10 + 4 = 14. A gap
    // of 10 in a width of 4 would make the cells negative, so their width is held at 0.
    const Case cases[] = {
        {"none", {}, 300, 2, 10, false, {}},
        {"one row", {10, 30}, 210, 2, 10, false, {{0, 0, 100, 30}, {110, 0, 100, 30}}},
        {"short last row spreads",
         {10, 30, 5},
         210,
         2,
         10,
         false,
         {{0, 0, 100, 30}, {110, 0, 100, 30}, {0, 40, 210, 5}}},
        {"mirrored", {10, 30}, 210, 2, 10, true, {{110, 0, 100, 30}, {0, 0, 100, 30}}},
        {"no columns counts as one", {10, 20}, 50, 0, 4, false, {{0, 0, 50, 10}, {0, 14, 50, 20}}},
        {"gap wider than the room", {10, 10}, 4, 2, 10, false, {{0, 0, 0, 10}, {10, 0, 0, 10}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EqualHeightFlow::cells(c.heights, c.width, c.columns, c.gap, c.mirrored), c.cells)
            << c.name;
}

TEST_F(EqualHeightRowsTest, FiveCellsInTwoColumnsMakeThreeRowsOfEqualHeights) {
    showRows(false);
    EXPECT_EQ(view.property("rows", "rowCount").toInt(), 3);
    // Each column is (400 - 16) / 2 = 192 wide. The rows are 50, 20 and 40 tall, so they start at
    // 0, 66 and 102 and end at 142.
    EXPECT_EQ(cell(0), QRectF(0, 0, 192, 50));
    EXPECT_EQ(cell(1), QRectF(208, 0, 192, 50));
    EXPECT_EQ(cell(2), QRectF(0, 66, 192, 20));
    EXPECT_EQ(cell(3), QRectF(208, 66, 192, 20));
    // The last row's one cell takes the full width.
    EXPECT_EQ(cell(4), QRectF(0, 102, 400, 40));
    EXPECT_DOUBLE_EQ(number("rows", "implicitHeight"), 142);
    view.savePng("equal_height_rows_light");
}

TEST_F(EqualHeightRowsTest, RightToLeftStartsAtTheRightEdge) {
    showRows(true);
    EXPECT_EQ(cell(0), QRectF(208, 0, 192, 50));
    EXPECT_EQ(cell(1), QRectF(0, 0, 192, 50));
    EXPECT_EQ(cell(4), QRectF(0, 102, 400, 40));
}

TEST_F(EqualHeightRowsTest, ACellGrowingTallerStretchesItsRow) {
    showRows(false);
    item("cell-3")->setImplicitHeight(70);
    view.grab();
    // Cell 2 keeps its natural height of 20 but is stretched to 70 with its neighbour, and the
    // last row moves down to 66 + 70 + 16 = 152.
    EXPECT_EQ(cell(2), QRectF(0, 66, 192, 70));
    EXPECT_EQ(cell(4), QRectF(0, 152, 400, 40));
}
