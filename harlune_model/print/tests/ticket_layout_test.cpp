/*
 * Checks how ticket lines become rows of fixed-width characters. The static helpers wrap, join and
 * pairRows are tested first with plain strings and widths; after them come the rows of whole
 * lines, where the paper sets the number of columns and the line's kind sets the look. Expected
 * rows are spelled out with their padding, so an error of one column shows. Odd inputs are covered
 * too: widths below 1, prices that crowd out the name, a quantity wider than the paper and texts
 * that change length when spelled.
 */
#include "harlune_model/print/ticket_layout.h"

#include <gtest/gtest.h>

#include <limits>

namespace harlune::testing::ticket_layout_test {
namespace {

// Drops alignment, bold and size, for tests that are about wrapping alone. Tests that care about
// the look compare whole TicketRow values.
QStringList texts(const std::vector<TicketRow>& rows) {
    QStringList out;
    for (const TicketRow& row : rows)
        out << row.text;
    return out;
}

QString spaces(int count) {
    return QString(count, QLatin1Char(' '));
}

TEST(TicketWrap, WrapsWordsAndCutsLongOnes) {
    struct Case {
        const char* name;
        QString text;
        int width;
        QStringList rows;
    };
    // Runs of white space shrink to one space and vanish at the ends of a row. A line feed starts
    // a new paragraph, and an empty paragraph keeps its row, so even an empty text gives one row.
    // A carriage return is removed without acting as a space. A word longer than the width starts
    // on a fresh row and is cut into full pieces: at width 4 "ab cdefghij" gives "ab", "cdef",
    // "ghij". A width below 1 counts as 1.
    const std::vector<Case> cases = {
        {"words fill a row",
         QStringLiteral("the quick brown fox"),
         10,
         {QStringLiteral("the quick"), QStringLiteral("brown fox")}},
        {"two words exactly fill the width", QStringLiteral("ab cd"), 5, {QStringLiteral("ab cd")}},
        {"one column short", QStringLiteral("ab cd"), 4, {QStringLiteral("ab"), QStringLiteral("cd")}},
        {"long word in pieces",
         QStringLiteral("abcdefghij"),
         4,
         {QStringLiteral("abcd"), QStringLiteral("efgh"), QStringLiteral("ij")}},
        {"twice the width", QStringLiteral("abcdefgh"), 4, {QStringLiteral("abcd"), QStringLiteral("efgh")}},
        {"long word after a short one",
         QStringLiteral("ab cdefghij"),
         4,
         {QStringLiteral("ab"), QStringLiteral("cdef"), QStringLiteral("ghij")}},
        {"the rest of a long word takes the next word",
         QStringLiteral("abcdef g"),
         4,
         {QStringLiteral("abcd"), QStringLiteral("ef g")}},
        {"empty paragraph between two",
         QStringLiteral("one\n\ntwo"),
         10,
         {QStringLiteral("one"), QString(), QStringLiteral("two")}},
        {"carriage returns removed",
         QStringLiteral("one\r\ntw\ro"),
         10,
         {QStringLiteral("one"), QStringLiteral("two")}},
        {"a trailing line feed", QStringLiteral("abc\n"), 10, {QStringLiteral("abc"), QString()}},
        {"spaces only", QStringLiteral("     "), 10, {QString()}},
        {"nothing", QString(), 10, {QString()}},
        {"runs of white space", QStringLiteral("  a \t  b  "), 10, {QStringLiteral("a b")}},
        {"Unicode spaces and U+FEFF",
         QStringLiteral("a\u00A0b\u2003c\uFEFFd"),
         10,
         {QStringLiteral("a b c d")}},
        {"width 0 wraps at 1",
         QStringLiteral("ab c"),
         0,
         {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}},
        {"negative width wraps at 1", QStringLiteral("xy"), -4, {QStringLiteral("x"), QStringLiteral("y")}},
    };
    for (const Case& c : cases) {
        // Adds the case's name to a failure, which would otherwise point at the same line for the
        // whole table.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TicketLayout::wrap(c.text, c.width), c.rows);
    }
}

TEST(TicketWrap, JoinKeepsAtLeastOneSpaceAndAtMostTheWidth) {
    // The gap is what the width leaves: 10 - 2 - 2 = 6 spaces.
    EXPECT_EQ(TicketLayout::join(QStringLiteral("ab"), QStringLiteral("cd"), 10),
              QStringLiteral("ab      cd"));
    // Six and four characters do not fit in 8, so the gap falls to one space and the row comes out
    // 11 long. Nothing is cut here: whoever calls join has to make sure that there is room.
    EXPECT_EQ(TicketLayout::join(QStringLiteral("abcdef"), QStringLiteral("ghij"), 8),
              QStringLiteral("abcdef ghij"));
    // Two empty texts still give a full row of padding.
    EXPECT_EQ(TicketLayout::join(QString(), QString(), 3), spaces(3));
}

// The right text stands beside the left one, joins the last row of a wrapped left, or goes on rows
// of its own. What decides is whether both texts and one space fit in the width.
TEST(TicketWrap, PairRowsInAllThreeShapes) {
    struct Case {
        const char* name;
        QString left;
        QString right;
        QStringList rows;
    };
    // Width 10 throughout.
    const std::vector<Case> cases = {
        {"room to spare", QStringLiteral("Total"), QStringLiteral("£9"), {QStringLiteral("Total   £9")}},
        {"exactly width - 1 together",
         QStringLiteral("Total"),
         QStringLiteral("£9.5"),
         {QStringLiteral("Total £9.5")}},
        {"one more moves the right text onto its own row",
         QStringLiteral("Total"),
         QStringLiteral("£9.50"),
         {QStringLiteral("Total"), QStringLiteral("     £9.50")}},
        {"right text joins the last line of a wrapped left",
         QStringLiteral("Delivery to the house"),
         QStringLiteral("£2"),
         {QStringLiteral("Delivery"), QStringLiteral("to the"), QStringLiteral("house   £2")}},
        {"the last line and the right text fill the row exactly",
         QStringLiteral("Delivery to the house"),
         QStringLiteral("£2.5"),
         {QStringLiteral("Delivery"), QStringLiteral("to the"), QStringLiteral("house £2.5")}},
        {"no room on the last line",
         QStringLiteral("Delivery to the house"),
         QStringLiteral("£12.50"),
         {QStringLiteral("Delivery"), QStringLiteral("to the"), QStringLiteral("house"),
          QStringLiteral("    £12.50")}},
        {"a right text wider than the row wraps right-aligned",
         QStringLiteral("A"),
         QStringLiteral("abcdefghijkl"),
         {QStringLiteral("A"), QStringLiteral("abcdefghij"), QStringLiteral("        kl")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TicketLayout::pairRows(c.left, c.right, 10), c.rows);
    }
}

TEST(TicketLayoutRows, EachKindOfLineOn80mmPaper) {
    // 80 mm paper has 48 columns. Big characters are twice as wide, which leaves 24 for big text,
    // while tall ones keep all 48.
    const TicketLayout layout{.paper = Paper::of(80)};
    // Thirty characters are too long for a big row and fit in a tall one. Two such words with a
    // space need 61 columns, so the tall text has to wrap as well.
    const QString thirty(30, QLatin1Char('w'));
    struct Case {
        const char* name;
        TicketLine line;
        std::vector<TicketRow> rows;
    };
    // The padding follows from the 48 columns: "Placed" and its value take 6 + 11, which leaves 31
    // spaces. In the big pair 12 + 7 out of 24 leave 5. An item's first row is bold and its notes
    // are not; the notes are indented by the width of the prefix "2 x ". Without a price the row
    // simply ends after the name.
    const std::vector<Case> cases = {
        {"gap", TicketGap{}, {TicketRow{}}},
        {"rule", TicketRule{}, {TicketRow{.text = QString(48, QLatin1Char('-'))}}},
        {"heavy rule", TicketRule{.heavy = true}, {TicketRow{.text = QString(48, QLatin1Char('='))}}},
        {"big text wraps at 24",
         TicketText{.text = thirty, .align = TicketAlign::center, .bold = true, .size = TicketSize::big},
         {TicketRow{
              .text = thirty.left(24), .align = TicketAlign::center, .bold = true, .size = TicketSize::big},
          TicketRow{
              .text = thirty.mid(24), .align = TicketAlign::center, .bold = true, .size = TicketSize::big}}},
        {"tall text wraps at 48",
         TicketText{.text = thirty + u' ' + thirty, .align = TicketAlign::right, .size = TicketSize::tall},
         {TicketRow{.text = thirty, .align = TicketAlign::right, .size = TicketSize::tall},
          TicketRow{.text = thirty, .align = TicketAlign::right, .size = TicketSize::tall}}},
        {"pair",
         TicketPair{.left = QStringLiteral("Placed"), .right = QStringLiteral("7 Mar 18:05")},
         {TicketRow{.text = QStringLiteral("Placed") + spaces(31) + QStringLiteral("7 Mar 18:05")}}},
        {"big pair uses the narrower width, keeps its look, always left",
         TicketPair{.left = QStringLiteral("TOTAL TO PAY"),
                    .right = QStringLiteral("£118.50"),
                    .bold = true,
                    .size = TicketSize::big},
         {TicketRow{.text = QStringLiteral("TOTAL TO PAY") + spaces(5) + QStringLiteral("£118.50"),
                    .bold = true,
                    .size = TicketSize::big}}},
        {"item with price and note",
         TicketItem{.qty = 2,
                    .name = QStringLiteral("Margherita pizza"),
                    .price = QStringLiteral("£9.50"),
                    .notes = {QStringLiteral("Extra basil")}},
         {TicketRow{.text = QStringLiteral("2 x Margherita pizza") + spaces(23) + QStringLiteral("£9.50"),
                    .bold = true},
          TicketRow{.text = QStringLiteral("    - Extra basil")}}},
        {"item without price",
         TicketItem{.qty = 10, .name = QStringLiteral("Chips")},
         {TicketRow{.text = QStringLiteral("10 x Chips"), .bold = true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Compares whole rows, so a wrong alignment, weight or size fails just as a wrong text
        // does.
        EXPECT_EQ(layout.rows(c.line), c.rows);
    }
}

// The name gets the columns left by the prefix, the price and one space between them. Further rows
// of the name are indented by the width of the prefix, and each row of a wrapped note repeats its
// dash.
TEST(TicketLayoutRows, AnItemsPriceGoesOnItsOwnRowWhenItLeavesSevenOrFewerColumns) {
    // 40 mm paper: 20 characters a row; the prefix "1 x " takes 4.
    const TicketLayout layout{.paper = Paper::of(40)};
    // The sums below all start from 20 columns, so another value would make the expected rows
    // meaningless.
    ASSERT_EQ(layout.paper.chars, 20);
    // A price of 7 leaves 20 - 4 - 8 = 8 columns for the name: beside it, the name wrapped to 8.
    EXPECT_EQ(texts(layout.rows(
                  TicketItem{.name = QStringLiteral("Garlic bread"), .price = QStringLiteral("£123.45")})),
              (QStringList{QStringLiteral("1 x Garlic   £123.45"), QStringLiteral("    bread")}));
    // A price of 8 leaves 7: the name wraps to 16 and the price follows alone, right-aligned.
    const std::vector<TicketRow> own =
        layout.rows(TicketItem{.name = QStringLiteral("Garlic bread"), .price = QStringLiteral("£1234.56")});
    // The price row is marked as right-aligned instead of being padded with spaces, unlike the
    // rows of a pair, and it is bold like the name.
    EXPECT_EQ(own,
              (std::vector<TicketRow>{
                  TicketRow{.text = QStringLiteral("1 x Garlic bread"), .bold = true},
                  TicketRow{.text = QStringLiteral("£1234.56"), .align = TicketAlign::right, .bold = true}}));
    // Without a price there is never a price row, and the name wraps at the full 16 columns.
    EXPECT_EQ(texts(layout.rows(TicketItem{.name = QStringLiteral("Garlic bread with cheese")})),
              (QStringList{QStringLiteral("1 x Garlic bread"), QStringLiteral("    with cheese")}));
    // Notes wrap to the width less the prefix and "- ".
    EXPECT_EQ(texts(layout.rows(TicketItem{.name = QStringLiteral("Tea"),
                                           .notes = {QStringLiteral("oat milk, no sugar")}})),
              (QStringList{QStringLiteral("1 x Tea"), QStringLiteral("    - oat milk, no"),
                           QStringLiteral("    - sugar")}));
}

// The prefix alone overruns the paper, so the width left for name and notes is negative. Wrapping
// then works with one column and still moves on by a character per row.
TEST(TicketLayoutRows, AQuantityWiderThanThePaperNeitherLoopsNorFails) {
    const TicketLayout layout{.paper = Paper::of(40)};
    const qint64 huge = std::numeric_limits<qint64>::max();
    const QString prefix = QString::number(huge) + QStringLiteral(" x ");
    // The largest quantity has 19 digits, and " x " makes that 22 characters against 20 columns.
    // The assertion keeps the test from passing on a prefix that would fit.
    ASSERT_GT(prefix.size(), 20);
    const QString indent = spaces(int(prefix.size()));
    const std::vector<TicketRow> rows = layout.rows(TicketItem{.qty = huge,
                                                               .name = QStringLiteral("Tea"),
                                                               .price = QStringLiteral("£1"),
                                                               .notes = {QStringLiteral("hot")}});
    // Name and note come out one letter per row behind the full indent, so those rows are wider
    // than the paper. The price, which finds no room beside the name, has its own row between
    // them.
    EXPECT_EQ(texts(rows), (QStringList{prefix + u'T', indent + u'e', indent + u'a', QStringLiteral("£1"),
                                        indent + QStringLiteral("- h"), indent + QStringLiteral("- o"),
                                        indent + QStringLiteral("- t")}));
    // Index 3 is the price, after the three rows of the name.
    EXPECT_EQ(rows[3].align, TicketAlign::right);
}

TEST(TicketLayoutRows, TextsAreSpelledBeforeTheyAreMeasured) {
    // The spelling turns one character into three, so padding worked out before it would be wrong:
    // a gap of 25 for the short text would make a row of 5 + 25 + 4 = 34 on a paper of 32 columns.
    const TicketLayout layout{.paper = Paper::of(58), .spell = [](const QString& text) {
                                  return QString(text).replace(QStringLiteral("€"), QStringLiteral("EUR"));
                              }};
    EXPECT_EQ(layout.fix(QStringLiteral("€5")), QStringLiteral("EUR5"));
    const Ticket ticket{.lines = {TicketPair{.left = QStringLiteral("Total"), .right = QStringLiteral("€5")},
                                  TicketItem{.name = QStringLiteral("Tea"), .price = QStringLiteral("€2")},
                                  TicketGap{}}};
    // Counted after spelling, both rows fill the 32 columns: 5 + 23 + 4 for the pair and 7 + 21 +
    // 4 for the item. The rows of the ticket's lines follow one another in order, and the gap adds
    // an empty one.
    EXPECT_EQ(texts(layout.layout(ticket)),
              (QStringList{QStringLiteral("Total") + spaces(23) + QStringLiteral("EUR5"),
                           QStringLiteral("1 x Tea") + spaces(21) + QStringLiteral("EUR2"), QString()}));
    // Without spell the texts are measured as they are.
    const TicketLayout plain{.paper = Paper::of(58)};
    // The same pair with the single-character sign needs two more spaces: 5 + 25 + 2 = 32.
    EXPECT_EQ(plain.layout(ticket).front().text, QStringLiteral("Total") + spaces(25) + QStringLiteral("€5"));
}

TEST(TicketLayoutRows, BigTextOnAnOddWidthRoundsDown) {
    const TicketLayout layout{.paper = Paper::of(112)};
    // The paper has 69 columns and half of that is 34.5. Rounded up, 35 big characters would take
    // 70 columns and overrun the row; tall characters are no wider than normal ones and keep all
    // 69.
    EXPECT_EQ(layout.widthFor(TicketSize::big), 34);
    EXPECT_EQ(layout.widthFor(TicketSize::tall), 69);
}

} // namespace
} // namespace harlune::testing::ticket_layout_test
