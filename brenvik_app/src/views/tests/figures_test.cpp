/*
 * Checks a list of labels and values whose label column takes its width from the room the list is
 * given. The table test asks FigureList::labelWidthFor directly; the others show a Figures list
 * with three rows and measure the label and value items, with a set width, without one, and
 * mirrored.
 */
#include "brenvik_app/src/views/figure_list.h"
#include "brenvik_app/src/views/tests/small_views_fixture.h"
#include "harlune_ui/testing/window_driver.h"

using brenvik::FigureList;
using brenvik::testing::SmallViewsFixture;

namespace {

struct FiguresTest : SmallViewsFixture {
    // A list of the given width (or none: left to size itself in a row).
    void showFigures(std::optional<int> width, bool rtl = false) {
        // Without a width the placeholder becomes an empty line, so the list gets no width of its
        // own and the Row around it sets no limit.
        const QString sized = width ? QStringLiteral("width: %1").arg(*width) : QString();
        const QString body = QStringLiteral(R"(
Row {
    Figures {
        objectName: "figures"
        %1
        rows: [
            {label: "Orders today", value: "12"},
            {label: "A long label that wraps onto a second line", value: "£1,204.50"},
            {label: "Status", view: status}
        ]
    }
    Component { id: status; Rectangle { objectName: "status-view"; implicitWidth: 80; implicitHeight: 30 } }
}
)")
                                 .arg(sized);
        show(body, {1100, 320}, {.dark = false, .rtl = rtl});
    }
    // Each row uses the same item names inside, so the search starts from that row's own holder,
    // figure-0, figure-1 and so on. It gives null when the row is missing.
    QQuickItem* inRow(int row, const QString& name) {
        QQuickItem* holder = item("figure-" + QString::number(row));
        return holder ? harlune::ui::testing::findItem(holder, name) : nullptr;
    }
};

} // namespace

TEST(FiguresLabelColumn, WidthTable) {
    struct Case {
        std::optional<qreal> available;
        qreal label;
    };
    // The results fit 55 percent of the room, held between 120 and 220: 300 gives 165, 1000 stops
    // at 220 and 150 is raised to 120. No limit, whether nullopt or infinity, gives the full 220.
    const Case cases[] = {
        {1000, 220}, {400, 220}, {300, 165},          {218.18, 120},
        {150, 120},  {0, 120},   {std::nullopt, 220}, {qInf(), 220},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(FigureList::labelWidthFor(c.available), c.label, 0.01) << c.available.value_or(-1);
}

TEST_F(FiguresTest, LabelColumnFollowsTheWidthItIsGiven) {
    const std::pair<int, qreal> cases[] = {{1000, 220}, {300, 165}, {150, 120}};
    for (const auto& [width, label] : cases) {
        showFigures(width);
        EXPECT_DOUBLE_EQ(number("figures", "labelWidth"), label) << width;
        // Row 1 has the long label, so it also shows that a wrapping label leaves the value at the
        // top. The value takes all that is left: 300 - 165 = 135.
        QQuickItem* value = inRow(1, "figure-value");
        ASSERT_NE(value, nullptr);
        EXPECT_DOUBLE_EQ(value->x(), label) << width;
        EXPECT_DOUBLE_EQ(value->width(), width - label) << width;
        // Label and value start at the top of their row, however many lines the label takes.
        EXPECT_DOUBLE_EQ(value->y(), 0);
        EXPECT_DOUBLE_EQ(inRow(1, "figure-label")->y(), 0);
    }
}

TEST_F(FiguresTest, UnlimitedRoomGivesTheFullLabelColumn) {
    showFigures(std::nullopt);
    EXPECT_DOUBLE_EQ(number("figures", "labelWidth"), 220);
    EXPECT_FALSE(view.property("figures", "bounded").toBool());
    // The list is as wide as its widest row, and the value views come in.
    EXPECT_GT(number("figures", "width"), 220);
    QQuickItem* status = item("status-view");
    ASSERT_NE(status, nullptr);
    // Mapped into the list's coordinates, because the view's own x is relative to its parent. It
    // has to start where the label column ends.
    EXPECT_DOUBLE_EQ(status->mapToItem(item("figures"), QPointF(0, 0)).x(), 220);
}

TEST_F(FiguresTest, LabelsAreMutedThirteenAndOnTheRightInPersian) {
    showFigures(300, true);
    QQuickItem* label = inRow(0, "figure-label");
    QQuickItem* value = inRow(0, "figure-value");
    ASSERT_TRUE(label && value);
    // Mirrored, the label column of 165 ends at the right edge, so it starts at 135.
    EXPECT_DOUBLE_EQ(label->x(), 300 - 165);
    EXPECT_LT(value->x(), label->x());
    // A Latin value still starts next to its label.
    EXPECT_EQ(value->property("effectiveHorizontalAlignment").toInt(), int(Qt::AlignRight));
    EXPECT_EQ(label->property("color").value<QColor>(), view.theme()->colors().inkMuted);
    // The size is 13 times the theme's pt(), so the check holds at whatever scale the theme uses.
    EXPECT_DOUBLE_EQ(label->property("font").value<QFont>().pointSizeF(), 13 * view.theme()->pt());
    EXPECT_DOUBLE_EQ(value->property("font").value<QFont>().pointSizeF(), 13 * view.theme()->pt());
}
