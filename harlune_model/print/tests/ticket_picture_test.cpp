/*
 * Draws small tickets and checks the packed one-bit picture that comes back, dot by dot. The tests
 * for packing feed hand-made images straight to TicketPicture::pack, while the others go through
 * rasterOf, which runs the drawing task to its end, and read the result through Dots. Expected
 * heights come from arithmetic on fractional row heights, so they are exact. Checks on where ink
 * lies allow a few dots of slack, because a glyph rarely fills its box to the edge.
 */
#include "harlune_model/print/ticket_picture.h"

#include "platform/core/user_error.h"
#include "platform/testing/run_task.h"

#include <QImage>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <optional>

namespace harlune::testing::ticket_picture_test {
namespace {

using platform::testing::runTask;

// The default of 80 mm matches the 576 dots that Dots assumes; a test that draws on another roll
// has to hand Dots that roll's width as well.
TicketRaster rasterOf(const Ticket& ticket, int mm = 80) {
    const TicketPicture picture(Paper::of(mm));
    return runTask(picture.raster(ticket));
}

// Dots of a packed picture.
struct Dots {
    // Held by reference, so the raster has to outlive this view; the tests keep it in a local
    // variable first.
    const TicketRaster& raster;
    // Has to be the paper's dot count and a multiple of 8, since black() steps width / 8 bytes per
    // row.
    int width = 576;

    // Rows follow each other without padding, and the high bit is the leftmost dot. With width 16,
    // the dot (9, 1) is in byte 1 * 2 + 9 / 8 = 3 under the mask 0x80 >> 1 = 0x40.
    bool black(int x, int y) const {
        const auto byte = static_cast<uchar>(raster.image[qsizetype(y) * (width / 8) + x / 8]);
        return (byte & (0x80 >> (x % 8))) != 0;
    }
    int count() const {
        int total = 0;
        // std::popcount takes only unsigned types, hence the cast of each char.
        for (const char byte : raster.image)
            total += std::popcount(static_cast<uchar>(byte));
        return total;
    }
    bool rowBlank(int y) const {
        for (int x = 0; x < width; ++x)
            if (black(x, y))
                return false;
        return true;
    }
    bool rowFull(int y) const {
        for (int x = 0; x < width; ++x)
            if (!black(x, y))
                return false;
        return true;
    }
    // The leftmost and rightmost black columns within [fromX, toX), or nothing.
    std::optional<std::pair<int, int>> inkColumns(int fromX = 0, std::optional<int> toX = {}) const {
        // Columns are scanned from left to right: the first one with ink sets both ends and later
        // ones move only the right end, so blank columns between letters stay inside the span.
        std::optional<std::pair<int, int>> span;
        for (int x = fromX; x < toX.value_or(width); ++x)
            for (int y = 0; y < raster.height; ++y)
                if (black(x, y)) {
                    // One black dot settles a column, so the scan leaves it and goes on to the
                    // next.
                    span = span ? std::pair{span->first, x} : std::pair{x, x};
                    break;
                }
        return span;
    }
    std::optional<std::pair<int, int>> inkRows() const {
        std::optional<std::pair<int, int>> span;
        for (int y = 0; y < raster.height; ++y)
            if (!rowBlank(y))
                span = span ? std::pair{span->first, y} : std::pair{y, y};
        return span;
    }
};

Ticket ticketOf(std::vector<TicketLine> lines) {
    Ticket ticket;
    ticket.lines = std::move(lines);
    return ticket;
}

TEST(TicketPicturePack, ThresholdAndBitOrder) {
    struct Case {
        const char* name;
        QRgb pixel;
        bool black;
    };
    // A pixel is black when red + green + blue is below 384, which is 3 * 128; alpha plays no
    // part. So 128 + 128 + 127 = 383 is black, and 255 + 129 + 0 = 384 is white.
    const Case cases[] = {
        {"mid grey 128 (sum 384) is white", qRgb(128, 128, 128), false},
        {"grey 127 (sum 381) is black", qRgb(127, 127, 127), true},
        {"sum 383 is black", qRgb(128, 128, 127), true},
        {"sum 384 from unequal channels is white", qRgb(255, 129, 0), false},
        {"white", qRgb(255, 255, 255), false},
        {"transparent black still counts as black", qRgba(0, 0, 0, 0), true},
        {"white with alpha 0 stays white", qRgba(255, 255, 255, 0), false},
    };
    for (const Case& c : cases) {
        // A 16 x 2 picture with the pixel under test at (9, 1): byte 1 of row 1, second bit from the left.
        QImage image(16, 2, QImage::Format_ARGB32);
        image.fill(qRgb(255, 255, 255));
        image.setPixel(9, 1, c.pixel);
        const QByteArray packed = TicketPicture::pack(image);
        // Two rows of 16 / 8 = 2 bytes make 4 bytes. The pixel falls in the last one, and the
        // first three have to stay zero because the rest of the image is white.
        ASSERT_EQ(packed.size(), 4) << c.name;
        EXPECT_EQ(static_cast<uchar>(packed[3]), c.black ? 0x40 : 0x00) << c.name;
        EXPECT_EQ(packed.left(3), QByteArray(3, '\0')) << c.name;
    }
}

TEST(TicketPicturePack, GreyLevelsCountAsEqualRedGreenAndBlue) {
    struct Case {
        int grey;
        bool black;
    };
    for (const Case c : {Case{128, false}, Case{127, true}, Case{0, true}, Case{255, false}}) {
        QImage image(8, 1, QImage::Format_Grayscale8);
        image.fill(255);
        // Writes the grey byte straight into column 3, whose bit is 0x80 >> 3 = 0x10. A grey of
        // 128 counts as 3 * 128 = 384 and stays white, while 127 gives 381 and turns black.
        image.scanLine(0)[3] = uchar(c.grey);
        EXPECT_EQ(static_cast<uchar>(TicketPicture::pack(image).at(0)), c.black ? 0x10 : 0x00) << c.grey;
    }
}

TEST(TicketPicturePack, LeftmostDotIsTheHighBitAndColumnsPastTheLastByteAreDropped) {
    QImage image(12, 1, QImage::Format_RGB32);
    image.fill(Qt::white);
    image.setPixel(0, 0, qRgb(0, 0, 0));
    image.setPixel(7, 0, qRgb(0, 0, 0));
    image.setPixel(10, 0, qRgb(0, 0, 0)); // past the last whole byte
    const QByteArray packed = TicketPicture::pack(image);
    // 12 / 8 leaves one whole byte, so columns 8 to 11 vanish. Columns 0 and 7 set 0x80 and 0x01,
    // together 0x81.
    ASSERT_EQ(packed.size(), 1);
    EXPECT_EQ(static_cast<uchar>(packed[0]), 0x81);
}

TEST(TicketPicture, EmptyTicketIs24WhiteRows) {
    for (const int mm : {58, 80}) {
        const TicketRaster raster = rasterOf(Ticket{}, mm);
        // 576 dots are 72 bytes a row and 384 dots are 48, so the empty pictures are 1728 and 1152
        // bytes long.
        const int bytesPerRow = Paper::of(mm).dots / 8;
        EXPECT_EQ(raster.height, 24) << mm;
        EXPECT_EQ(raster.image, QByteArray(24 * bytesPerRow, '\0')) << mm;
    }
}

TEST(TicketPicture, HeightsOfLines) {
    const TicketText normal{"Table 4"};
    const TicketText tall{"Table 4", TicketAlign::left, false, TicketSize::tall};
    const TicketText big{"Table 4", TicketAlign::left, false, TicketSize::big};
    const TicketItem twoNotes{2, "Margherita", "£9.50", {"no basil", "extra cheese"}};
    // Has to need exactly two rows at 576 dots; a change to its length or to the font can break
    // the case that expects 79.
    const QString longText =
        "A long note that has to wrap onto a second row because it is far wider than the roll of paper.";
    struct Case {
        const char* name;
        std::vector<TicketLine> lines;
        int height;
    };
    // Text rows are 1.25 times the font size (22, 30.8, 41.8); 24 rows close every picture.
    const std::vector<Case> cases = {
        {"a gap adds 22", {TicketGap{}}, 46},
        {"two gaps", {TicketGap{}, TicketGap{}}, 68},
        {"a rule adds 12", {TicketRule{}}, 36},
        {"a heavy rule adds 12", {TicketRule{true}}, 36},
        {"normal text, 27.5 rounded up", {normal}, 52},
        {"tall text, 38.5 rounded up", {tall}, 63},
        {"big text, 52.25 rounded up", {big}, 77},
        {"two tall lines sum to a whole row", {tall, tall}, 101},
        {"a text that wraps takes two rows", {TicketText{longText}}, 79},
        {"a line feed starts a row", {TicketText{"one\ntwo\r\nthree"}}, 107},
        {"an empty text still takes a row", {TicketText{""}}, 52},
        {"a pair", {TicketPair{"Total", "£12.50"}}, 52},
        {"a big pair", {TicketPair{"Total", "£12.50", false, TicketSize::big}}, 77},
        {"an item and its notes", {twoNotes}, 107},
        {"everything: 27.5 + 12 + 22 + 82.5 + 24", {normal, TicketRule{}, TicketGap{}, twoNotes}, 168},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rasterOf(ticketOf(c.lines)).height, c.height) << c.name;
}

TEST(TicketPicture, RuleLiesSixRowsBelowItsTopAcrossTheWholeWidth) {
    struct Case {
        const char* name;
        std::vector<TicketLine> lines;
        std::vector<int> blackRows; // every dot of these rows black, every other row white
    };
    // The line is centred 6 below the rule's top: on a row boundary after a gap (top 22, line at 28), in
    // the middle of row 33 after a normal text (top 27.5). The heavy rule is always the thicker one.
    const std::vector<Case> cases = {
        {"light after a gap", {TicketGap{}, TicketRule{false}}, {27, 28}},
        {"heavy after a gap", {TicketGap{}, TicketRule{true}}, {27, 28, 29}},
        {"light after a text", {TicketText{"."}, TicketRule{false}}, {33}},
        {"heavy after a text", {TicketText{"."}, TicketRule{true}}, {32, 33, 34}},
    };
    for (const Case& c : cases) {
        const TicketRaster raster = rasterOf(ticketOf(c.lines));
        const Dots dots{raster};
        // Rows from 20 down: above them only the text's full stop may be black.
        for (int y = 20; y < raster.height; ++y) {
            // The loop runs to the last row, so the closing 24 rows have to be blank too, and a
            // rule drawn one row too thick or too low fails.
            const bool expected = std::find(c.blackRows.begin(), c.blackRows.end(), y) != c.blackRows.end();
            if (expected)
                EXPECT_TRUE(dots.rowFull(y)) << c.name << " row " << y;
            else
                EXPECT_TRUE(dots.rowBlank(y)) << c.name << " row " << y;
        }
    }
}

TEST(TicketPicture, PaperWidthSetsDotsAndRowBytes) {
    struct Case {
        int mm;
        int dots;
    };
    // The dots do not scale with the millimetres: 576 / 80 is 7.2 per millimetre but 240 / 40 is
    // 6. A width therefore can't be worked out from another roll's.
    for (const Case c : {Case{58, 384}, Case{80, 576}, Case{40, 240}, Case{112, 832}}) {
        const TicketRaster raster = rasterOf(ticketOf({TicketRule{true}}), c.mm);
        // Here the rule is the first line, so its top is 0 instead of 22 and the heavy line's
        // first row moves from 27 to 27 - 22 = 5.
        EXPECT_EQ(raster.image.size(), qsizetype(raster.height) * c.dots / 8) << c.mm;
        // The rule spans the paper: its last dot is black.
        EXPECT_TRUE((Dots{raster, c.dots}.black(c.dots - 1, 27 - 22))) << c.mm;
    }
}

// A pair whose left text is right-to-left is mirrored: the label goes to the right edge and the
// amount to the left one. The test lays out both texts itself to learn their widths, then looks
// for ink where those widths say it should be.
TEST(TicketPicture, PairPlacementFollowsTheLeftTextsDirection) {
    const TicketPicture picture(Paper::of(80));
    const int width = 576;
    struct Case {
        const char* name;
        QString left;
        QString right;
        bool mirrored;
    };
    const Case cases[] = {
        {"Persian label, Latin amount", "جمع کل", "£12.50", true},
        {"Persian label after digits", "12 پیتزا", "£9.50", true},
        // The "x" of an item's quantity is a Latin letter: the line keeps the left-to-right placement.
        {"item-style label, Persian name", "2 x پیتزا", "£9.50", false},
        {"English label", "Total", "£12.50", false},
        {"label starting with Latin, then Persian", "Pizza پیتزا", "£9.50", false},
    };
    for (const Case& c : cases) {
        // The right text comes first because the left one gets only what remains: 576 less the
        // right text's width and less 22 dots between them.
        TicketTextPainter right = picture.painter(c.right, false, TicketSize::normal);
        right.layout(0, width / 2.0);
        TicketTextPainter left = picture.painter(c.left, false, TicketSize::normal);
        left.layout(0, width - right.width() - 22);
        // These are the inner edges of the two blocks. With a label 80 wide and an amount 60 wide
        // they are 80 and 516, or 60 and 496 when mirrored.
        const double leftEdge = c.mirrored ? right.width() : left.width();
        const double rightEdge = width - (c.mirrored ? left.width() : right.width());
        ASSERT_LT(leftEdge + 20, rightEdge) << c.name; // the texts leave a gap between them

        const TicketRaster raster = rasterOf(ticketOf({TicketPair{c.left, c.right}}));
        const Dots dots{raster};
        const auto all = dots.inkColumns();
        // Stops the test here if nothing was drawn, since the next checks dereference the
        // optional.
        ASSERT_TRUE(all) << c.name;
        EXPECT_LE(all->first, 4) << c.name;
        EXPECT_GE(all->second, width - 5) << c.name;
        // No ink in the gap, and ink on both sides of it right up to the texts' boxes.
        EXPECT_FALSE(dots.inkColumns(int(leftEdge) + 2, int(rightEdge) - 2)) << c.name;
        // The windows meet without overlap: up to leftEdge + 2, the gap, then from rightEdge - 2.
        // The 2 dots let ink that spills slightly over a computed edge still count as its block's.
        const auto leftInk = dots.inkColumns(0, int(leftEdge) + 2);
        const auto rightInk = dots.inkColumns(int(rightEdge) - 2);
        ASSERT_TRUE(leftInk && rightInk) << c.name;
        EXPECT_GE(leftInk->second, int(leftEdge) - 5) << c.name;
        EXPECT_LE(rightInk->first, int(rightEdge) + 5) << c.name;
    }
}

TEST(TicketPicture, PersianPairAmountIsAtTheLeftEdge) {
    // The amount alone (after an empty, left-to-right label) sits at the right edge; in the Persian pair
    // the ink block at the left edge has the amount's width, and the label's block ends at the right edge.
    const TicketRaster amount = rasterOf(ticketOf({TicketPair{"", "12.50"}}));
    const auto amountInk = Dots{amount}.inkColumns();
    ASSERT_TRUE(amountInk);
    EXPECT_GE(amountInk->second, 570);
    // This is last minus first, one less than the number of columns; the Persian pair's block is
    // measured the same way, so the two compare directly.
    const int amountWidth = amountInk->second - amountInk->first;

    const TicketRaster pair = rasterOf(ticketOf({TicketPair{"جمع کل", "12.50"}}));
    const Dots dots{pair};
    // The window is 20 dots wider than the amount, enough for its small offset from the edge yet
    // short of the label, which has to start more than 40 dots after the amount.
    const auto leftBlock = dots.inkColumns(0, amountWidth + 20);
    ASSERT_TRUE(leftBlock);
    EXPECT_LE(leftBlock->first, 4);
    EXPECT_NEAR(leftBlock->second - leftBlock->first, amountWidth, 2);
    const auto rightBlock = dots.inkColumns(leftBlock->second + 2);
    ASSERT_TRUE(rightBlock);
    EXPECT_GT(rightBlock->first, leftBlock->second + 40);
    EXPECT_GE(rightBlock->second, 571);
}

TEST(TicketPicture, TextAlignmentFollowsTheTextDirection) {
    const int width = 576;
    enum class Edge { left, centre, right };
    struct Case {
        const char* name;
        QString text;
        TicketAlign align;
        Edge edge;
    };
    // TicketAlign::left means the start of the text and TicketAlign::right its end, so for Persian
    // the two swap edges; center is the same for both directions.
    const Case cases[] = {
        {"English start", "Kitchen", TicketAlign::left, Edge::left},
        {"English centre", "Kitchen", TicketAlign::center, Edge::centre},
        {"English end", "Kitchen", TicketAlign::right, Edge::right},
        {"Persian start is the right edge", "آشپزخانه", TicketAlign::left, Edge::right},
        {"Persian centre", "آشپزخانه", TicketAlign::center, Edge::centre},
        {"Persian end is the left edge", "آشپزخانه", TicketAlign::right, Edge::left},
    };
    for (const Case& c : cases) {
        const TicketRaster raster = rasterOf(ticketOf({TicketText{c.text, c.align}}));
        const auto ink = Dots{raster}.inkColumns();
        ASSERT_TRUE(ink) << c.name;
        switch (c.edge) {
        case Edge::left:
            EXPECT_LE(ink->first, 4) << c.name;
            // The text also has to stay within its own half, so one that was centred or stretched
            // across the paper would not pass.
            EXPECT_LT(ink->second, width / 2) << c.name;
            break;
        case Edge::right:
            EXPECT_GE(ink->second, width - 5) << c.name;
            EXPECT_GT(ink->first, width / 2) << c.name;
            break;
        case Edge::centre:
            // The middle of the ink is compared, not its ends: ink from 240 to 336 gives 288, half
            // of 576.
            EXPECT_NEAR((ink->first + ink->second) / 2.0, width / 2.0, 4) << c.name;
            break;
        }
    }
}

TEST(TicketPicture, NotesAreIndented44Dots) {
    const TicketRaster raster = rasterOf(ticketOf({TicketItem{1, "Tea", std::nullopt, {"oat milk"}}}));
    const Dots dots{raster};
    // The note's rows start after the item's 27.5.
    int noteLeft = 576;
    for (int y = 28; y < raster.height; ++y)
        for (int x = 0; x < 576; ++x)
            if (dots.black(x, y))
                noteLeft = std::min(noteLeft, x);
    // The indent is 44 dots; the 6 dots above it leave room for the blank at the left of the first
    // letter.
    EXPECT_GE(noteLeft, 44);
    EXPECT_LE(noteLeft, 50);
}

TEST(TicketPicture, BoldAndBigUseTheHeavyWeight) {
    const TicketRaster normal = rasterOf(ticketOf({TicketText{"Order 42 ready"}}));
    const TicketRaster bold = rasterOf(ticketOf({TicketText{"Order 42 ready", TicketAlign::left, true}}));
    // The heavy weight needs over a tenth more ink, which small differences in drawing would not
    // reach: 1000 dots in the normal weight ask for more than 1100.
    EXPECT_GT(Dots{bold}.count(), Dots{normal}.count() * 11 / 10);
    // Big text is always heavy, bold or not.
    const TicketRaster big =
        rasterOf(ticketOf({TicketText{"Order 42", TicketAlign::left, false, TicketSize::big}}));
    const TicketRaster bigBold =
        rasterOf(ticketOf({TicketText{"Order 42", TicketAlign::left, true, TicketSize::big}}));
    EXPECT_EQ(big, bigBold);
    const TicketRaster tall =
        rasterOf(ticketOf({TicketText{"Order 42", TicketAlign::left, false, TicketSize::tall}}));
    const TicketRaster tallBold =
        rasterOf(ticketOf({TicketText{"Order 42", TicketAlign::left, true, TicketSize::tall}}));
    // Tall text still follows its bold flag, so only the big size forces the heavy weight.
    EXPECT_NE(tall, tallBold);
}

TEST(TicketPicture, TicketTallerThanTwentyThousandRowsStaysWhiteToTheEnd) {
    std::vector<TicketLine> lines;
    for (int i = 0; i < 800; ++i)
        lines.push_back(TicketText{QStringLiteral("Row %1").arg(i)});
    const TicketRaster raster = rasterOf(ticketOf(std::move(lines)));
    // 800 rows of 27.5 are 22000, plus the closing 24. Multiplying by 55 before halving keeps the
    // integer sum exact.
    ASSERT_EQ(raster.height, 800 * 55 / 2 + 24);
    const Dots dots{raster};
    // The last text is drawn, and past row 20000 nothing but text is black.
    const auto rows = dots.inkRows();
    ASSERT_TRUE(rows);
    // The last text occupies the rows from 21972.5 to 22000, so the lowest ink has to lie there.
    EXPECT_GT(rows->second, 22000 - 27);
    EXPECT_LT(rows->second, 22000);
    // "Row 799" ends well before column 200, so ink to the right of that is stray. ASSERT stops at
    // the first such dot instead of reporting up to 2024 * 376 of them.
    for (int y = 20000; y < raster.height; ++y)
        for (int x = 200; x < 576; ++x)
            ASSERT_FALSE(dots.black(x, y)) << x << "," << y;
}

TEST(TicketPicture, OverlongTicketsFailInsteadOfGrowingWithoutBound) {
    const TicketPicture picture(Paper::of(80));
    // The division rounds down, so one gap more than kMaxRows / 22 is over the limit by itself,
    // before the closing rows are added.
    std::vector<TicketLine> gaps(TicketPicture::kMaxRows / 22 + 1, TicketGap{});
    EXPECT_THROW(runTask(picture.raster(ticketOf(gaps))), platform::UserError);
    // Two gaps fewer take 44 rows off, and the ticket is drawn again.
    gaps.pop_back();
    gaps.pop_back();
    EXPECT_NO_THROW(runTask(picture.raster(ticketOf(gaps))));
    // One item whose notes alone would run past the limit stops before laying out all of them.
    const TicketItem noted{1, "Tea", std::nullopt, QStringList(200000, QStringLiteral("note"))};
    EXPECT_THROW(runTask(picture.raster(ticketOf({noted})), std::chrono::seconds(5)), platform::UserError);
    // Length has a limit of its own: a single text one character over kMaxTextLength is refused as
    // well.
    const TicketText huge{QString(TicketPicture::kMaxTextLength + 1, QLatin1Char('a'))};
    EXPECT_THROW(runTask(picture.raster(ticketOf({huge}))), platform::UserError);
}

TEST(TicketPicture, OddTextsDrawWithoutFailing) {
    // A lone surrogate, control characters, a character no shipped font has.
    const QString odd = QString(QChar(0xD800)) + QStringLiteral("سلام\x01\t") + QChar(0x4E2D) + QChar(0xDC00);
    const TicketRaster raster = rasterOf(ticketOf({TicketText{odd}, TicketPair{odd, odd}}));
    // This is 2 * 27.5 + 24 = 79: the text and the pair take one row each, so none of the odd
    // characters starts a new row.
    EXPECT_EQ(raster.height, 27 * 2 + 1 + 24);
}

TEST(TicketPicture, RightToLeftTexts) {
    struct Case {
        const char* name;
        QString text;
        bool rtl;
    };
    // The first deciding character settles the direction: a letter A to Z or a to z means
    // left-to-right, a Hebrew or Arabic one right-to-left. Everything else is skipped, so "12 - "
    // before Persian changes nothing, the "x" in "2 x" decides, and "é" is passed over. A text
    // with no deciding character is left-to-right.
    const Case cases[] = {
        {"Persian", "سلام", true},
        {"Hebrew", "שלום", true},
        {"digits and spaces before Persian", "12 - سلام", true},
        {"an item's quantity and x before Persian", "2 x سلام", false},
        {"Persian, then Latin", "سلام Hello", true},
        {"Latin, then Persian", "Hi سلام", false},
        {"capital Latin first", "Tسلام", false},
        {"Arabic presentation form", QString(QChar(0xFEFB)), true},
        {"Hebrew presentation form", QString(QChar(0xFB1D)), true},
        {"just past the Arabic blocks", QString(QChar(0x0900)), false},
        {"digits only", "123", false},
        {"empty", "", false},
        {"Latin-1 letter is not a Latin letter of the rule", "éسلام", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TicketPicture::isRightToLeft(c.text), c.rtl) << c.name;
}

TEST(TicketPicture, RasterDrawsOffTheEventLoop) {
    // The event loop keeps running while a picture is drawn: a timer fires before a large one is done.
    std::vector<TicketLine> lines(400, TicketText{"سفارش ۴۲ برای میز ۷ با توضیحات بیشتر"});
    const TicketPicture picture(Paper::of(80));
    bool ticked = false;
    // A timer of zero fires only when the event loop gets to run, so the flag stays false if
    // drawing holds the loop until the picture is done.
    QTimer::singleShot(0, [&ticked] { ticked = true; });
    const TicketRaster raster = runTask(picture.raster(ticketOf(std::move(lines))));
    EXPECT_TRUE(ticked);
    // Each text fits on one row: 400 * 27.5 + 24 = 11024.
    EXPECT_EQ(raster.height, 400 * 55 / 2 + 24);
}

} // namespace
} // namespace harlune::testing::ticket_picture_test
