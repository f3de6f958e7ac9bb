/*
 * Checks the hub's layout arithmetic and wording as plain functions, with no window or QML. Most
 * tests run a table of inputs and expected results, and name the failing row through a trace or a
 * message. The grid numbers are those the tile tests measure on real items: a width of 900 gives
 * four columns of 216 with gaps of 12.
 */
#include "brenvik_app/src/cloud/business/hub/hub_grid_flow.h"
#include "brenvik_app/src/cloud/business/hub/hub_views_texts.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

// A step is reached at its exact width and nothing is rounded up: 339.5 still gives one column and
// 340 gives two. Zero width gives one column, and four is the most even at 2000.
TEST(HubGridColumns, FollowTheWidth) {
    const struct {
        double width;
        int columns;
    } cases[] = {{0, 1}, {339, 1}, {339.5, 1}, {340, 2}, {559, 2}, {560, 3}, {899, 3}, {900, 4}, {2000, 4}};
    for (const auto& item : cases)
        EXPECT_EQ(hubGridColumns(item.width), item.columns) << item.width;
}

TEST(HubGridCells, AShortLastRowKeepsItsEmptyCellsAndRowsStretchToTheTallest) {
    // Five tiles on four columns: 216 wide with 12 between; the second row holds one tile of the same width.
    const QList<QRectF> cells = HubGridFlow::cells({120, 180, 120, 130, 120}, 900, 12, false);
    // Ends the test on a wrong count, because the lines below index the list.
    ASSERT_EQ(cells.size(), 5);
    // The second tile's 180 sets the height of the whole first row, so the second row starts at
    // 180 + 12 = 192.
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(cells[i], QRectF(i * 228, 0, 216, 180));
    }
    EXPECT_EQ(cells[4], QRectF(0, 192, 216, 120));

    // Right to left the first tile is at the right edge, and a lone last tile too.
    const QList<QRectF> mirrored = HubGridFlow::cells({120, 120, 120, 120, 150}, 900, 12, true);
    // Mirroring turns x into 900 - 216 - x: the first tile moves from 0 to 684 and the fourth from
    // 684 to 0.
    EXPECT_EQ(mirrored[0], QRectF(684, 0, 216, 120));
    EXPECT_EQ(mirrored[3], QRectF(0, 0, 216, 120));
    EXPECT_EQ(mirrored[4], QRectF(684, 132, 216, 150));

    // No tiles give no cells, not one empty row.
    EXPECT_TRUE(HubGridFlow::cells({}, 900, 12, false).isEmpty());
    // One column below 340: the whole width.
    EXPECT_EQ(HubGridFlow::cells({120, 120}, 339, 12, false)[1], QRectF(0, 132, 339, 120));
}

TEST(HubPageTitleStart, LinesUpWithAWideBody) {
    // The start is the body's side margin less 72 with a back button or 16 without, and never
    // below 0. For 1500 and 1200 the margin is 150, giving 78 and 134; for 1300 it is 50, giving 0
    // instead of -22, and 34. With 2000 and 960 it is 520 - 72 = 448.
    const struct {
        double page;
        double maxWidth;
        bool back;
        double start;
    } cases[] = {
        {1500, 1200, true, 78},
        {1500, 1200, false, 134},
        {1300, 1200, true, 0},
        {1300, 1200, false, 34},
        // At 900 or less the title keeps its usual place.
        {1500, 900, true, 0},
        {1500, 900, false, 0},
        {2000, 960, true, 448},
    };
    for (const auto& item : cases)
        EXPECT_DOUBLE_EQ(hubPageTitleStart(item.page, item.maxWidth, item.back), item.start)
            << item.page << " " << item.maxWidth << " " << item.back;
}

TEST(HubSetupTexts, CountTheDoneStepsAndListTheRestInStepOrder) {
    // `steps` sets the order and the total, and `setup` names the done ones. An unknown step such
    // as "nonsense" still counts and is listed as "Other". No steps at all give the fraction 0, so
    // nothing is divided by zero. "fa" keeps Western digits in the count, while "faDigits" writes
    // Persian ones.
    const struct {
        const char* wording;
        QStringList steps;
        QStringList setup;
        QString count;
        QString todo;
        double fraction;
    } cases[] = {
        {"en", {"type", "menu"}, {"type"}, "1 of 2", "To do: Menu", 0.5},
        {"en", {}, {}, "0 of 0", "To do: ", 0},
        // Done steps that are not among the steps do not count.
        {"en", {"type"}, {"type", "menu"}, "1 of 1", "To do: ", 1},
        {"en",
         {"hours", "nonsense", "type", "payouts"},
         {},
         "0 of 4",
         "To do: opening hours, Other, business type, payment setup",
         0},
        {"fa",
         {"photos", "ordering", "website"},
         {"website"},
         QStringLiteral("1 از 3"),
         QStringLiteral("مانده: عکس‌ها، سفارش‌گیری"),
         1.0 / 3},
        {"faDigits",
         {"place", "details", "x"},
         {"details"},
         QStringLiteral("۱ از ۳"),
         QStringLiteral("مانده: موقعیت، سایر"),
         1.0 / 3},
        // Any other wording is English.
        {"de", {"menu"}, {}, "0 of 1", "To do: Menu", 0},
    };
    // Count, list and fraction are checked from the same two lists, so they have to agree on which
    // steps are done.
    for (const auto& item : cases) {
        SCOPED_TRACE(item.count.toStdString());
        const QString wording = QString::fromLatin1(item.wording);
        // For {"type", "menu"} with "type" done this gives 1 of 2 and a fraction of 0.5.
        const HubSetupProgress progress = hubSetupProgress(item.steps, item.setup);
        EXPECT_EQ(hub_views_texts::setupCount(wording, progress.done, progress.total), item.count);
        EXPECT_EQ(hub_views_texts::setupToDo(wording, item.steps, item.setup), item.todo);
        EXPECT_DOUBLE_EQ(progress.fraction, item.fraction);
    }
}

TEST(HubViewsTexts, BusyLabelAndSwitchTexts) {
    // The title goes into the label unchanged, its number included.
    EXPECT_EQ(hub_views_texts::loadingLabel(QStringLiteral("en"), QStringLiteral("Orders now: 12")),
              QStringLiteral("Loading Orders now: 12"));
    EXPECT_EQ(hub_views_texts::loadingLabel(QStringLiteral("faDigits"), QStringLiteral("منو")),
              QStringLiteral("در حال بارگذاری منو"));
    // The title reads "Use English" in every wording; the subtitle follows the wording.
    for (const char* wording : {"en", "fa", "faDigits"})
        EXPECT_EQ(hub_views_texts::word(QString::fromLatin1(wording), QStringLiteral("useEnglish")),
                  QStringLiteral("Use English"));
    // The English subtitle names the other language in that language's own script, so the expected
    // text mixes both.
    EXPECT_EQ(hub_views_texts::word(QStringLiteral("en"), QStringLiteral("switchSubtitle")),
              QStringLiteral("Turn off to use فارسی for this business."));
    EXPECT_EQ(hub_views_texts::word(QStringLiteral("fa"), QStringLiteral("switchSubtitle")),
              QStringLiteral("برای نمایش فارسی، این گزینه را خاموش کنید."));
}

} // namespace
} // namespace brenvik
