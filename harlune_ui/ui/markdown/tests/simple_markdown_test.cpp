/*
 * Checks the Markdown parser from the bottom up: tidying, styled runs, table cells, whole blocks
 * and finally the HTML. Most tests walk a table of named inputs and expected results, and a
 * failing case prints its name while the others still run. Runs are compared as full Span lists,
 * styles included, whereas blocks are first flattened to short strings by describe, which leaves
 * styles out. Header bolding and cell padding therefore have a test of their own.
 */
#include "harlune_ui/ui/markdown/simple_markdown.h"

#include <gtest/gtest.h>

namespace harlune::ui::markdown {
namespace {

Span plain(const QString& text) {
    return Span{text};
}

// The flags are positional and follow the order of Span's fields, with code before strike;
// reordering those fields would silently change what the cases expect.
Span with(const QString& text, bool bold, bool italic, bool code, bool strike, bool underline) {
    return Span{text, bold, italic, code, strike, underline};
}

// Gives one string per block, in order, so a missing or extra block fails the comparison too.
// `item>` marks an indented item. The switch has no default: a new kind without a case here adds
// no string.
QStringList describe(const QList<Block>& blocks) {
    QStringList out;
    for (const Block& block : blocks) {
        QString text;
        for (const Span& span : block.spans)
            text += span.text;
        switch (block.kind) {
        case BlockKind::paragraph:
            out << "p:" + text;
            break;
        case BlockKind::heading:
            out << QStringLiteral("h%1:").arg(block.level) + text;
            break;
        case BlockKind::item:
            out << (block.indented ? "item>" : "item:") + block.marker + " " + text;
            break;
        case BlockKind::rule:
            out << "rule";
            break;
        case BlockKind::quote:
            out << "quote:" + text;
            break;
        case BlockKind::code:
            out << "code:" + block.code;
            break;
        case BlockKind::table:
            // Rows are counted without the divider but with the header, so three lines with a
            // divider give `table:2x2+header`. The first row's size stands for all, as rows are
            // padded to one length.
            out << QStringLiteral("table:%1x%2%3")
                       .arg(block.rows.size())
                       .arg(block.rows.isEmpty() ? 0 : block.rows.first().size())
                       .arg(block.header ? "+header" : "");
            break;
        case BlockKind::space:
            out << "space";
            break;
        }
    }
    return out;
}

TEST(TidyMarkdown, rules) {
    struct Case {
        const char* name;
        QString in;
        QString out;
    };
    // In the code case the `x` after the block survives once, because lines inside code do not
    // count as seen. The leading blank of ` a` is kept while the blank lines around it go.
    const Case cases[] = {
        {"CR LF becomes LF", "a\r\nb", "a\nb"},
        {"repeated lines show once, case and blanks ignored", "Hello\n  hello  \nHELLO\nbye", "Hello\nbye"},
        {"repeats inside code are kept", "```\nx\nx\n```\nx\nx", "```\nx\nx\n```\nx"},
        {"repeated table rows are kept", "| a |\n| a |", "| a |\n| a |"},
        {"blank runs collapse to one", "a\n\n\n\nb", "a\n\nb"},
        {"leading and trailing blanks vanish", "\n\n a\n\n\n", " a"},
        {"trailing white space is removed", "a   \n```\ncode  \n```", "a\n```\ncode\n```"},
        {"empty text", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tidyMarkdown(c.in), c.out) << c.name;
}

TEST(InlineSpans, markupAndWhatStaysAsWritten) {
    struct Case {
        const char* name;
        QString in;
        QList<Span> out;
    };
    // `2 * 3 * 4` stays plain because an opening star may not be followed by a blank, and
    // `my_var_name` because its underscores touch letters. An unpaired `**` is dropped both from
    // plain text and inside code.
    const Case cases[] = {
        {"bold", "a **b** c", {plain("a "), with("b", true, false, false, false, false), plain(" c")}},
        {"bold underscores", "__b__", {with("b", true, false, false, false, false)}},
        {"italic", "*i*", {with("i", false, true, false, false, false)}},
        {"italic underscores", "_i_ x", {with("i", false, true, false, false, false), plain(" x")}},
        {"snake_case stays", "my_var_name", {plain("my_var_name")}},
        {"multiplication stays", "2 * 3 * 4", {plain("2 * 3 * 4")}},
        {"code keeps its markup", "`a*b*`", {with("a*b*", false, false, true, false, false)}},
        {"strike", "~~s~~", {with("s", false, false, false, true, false)}},
        {"link shows its text",
         "see [docs](https://x.io/a)",
         {plain("see "), with("docs", false, false, false, false, true)}},
        {"link with a blank in the address stays", "[a](http://x y)", {plain("[a](http://x y)")}},
        {"markup nests",
         "**bold _and italic_**",
         {with("bold ", true, false, false, false, false),
          with("and italic", true, true, false, false, false)}},
        {"unpaired bold marker vanishes", "**bold", {plain("bold")}},
        {"bold marker inside code vanishes", "`a**b`", {with("ab", false, false, true, false, false)}},
        {"empty line", "", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(inlineSpans(c.in), c.out) << c.name;
}

TEST(Cells, splitsATableLine) {
    EXPECT_EQ(cells("| a | b |"), QStringList({"a", "b"}));
    EXPECT_EQ(cells("|a|b"), QStringList({"a", "b"}));
    EXPECT_EQ(cells("  | a |  "), QStringList({"a"}));
    // Removing the leading pipe leaves an empty string, and splitting that gives one empty cell,
    // not none.
    EXPECT_EQ(cells("|"), QStringList({""}));
}

TEST(Blocks, eachLineBecomesItsBlock) {
    struct Case {
        const char* name;
        QString in;
        QStringList out;
    };
    // The rule cases use three different spellings, since tidying would drop a repeated one; `- -
    // -` also shows that rules are tried before bullets. Seven hashes fail because a blank must
    // follow the sixth at the latest. In the indented fence case everything after the opening
    // fence, including the inner fence and `y`, is code.
    const Case cases[] = {
        {"rules, never bullets", "***\n- - -\n___", {"rule", "rule", "rule"}},
        {"three rule kinds", "***\n\n- - -\n\n___", {"rule", "space", "rule", "space", "rule"}},
        {"bullet", "* word", {"item:• word"}},
        {"bold word starts a paragraph", "**Note** this", {"p:Note this"}},
        {"task boxes", "- [ ] open\n- [x] done\n- [X] also", {"item:☐ open", "item:☑ done", "item:☑ also"}},
        {"numbered with parenthesis", "1) one\n2. two", {"item:1. one", "item:2. two"}},
        {"indent of two or more", "  - deep\n - shallow", {"item>• deep", "item:• shallow"}},
        {"heading levels", "# One\n### Three", {"h1:One", "h3:Three"}},
        {"heading about C# loses the sign", "## About C#", {"h2:About C"}},
        {"hash without blank is a paragraph", "#tag", {"p:#tag"}},
        {"seven hashes are a paragraph", "####### seven", {"p:####### seven"}},
        {"quote", "> said it", {"quote:said it"}},
        {"quote without blank", ">x", {"quote:x"}},
        {"paragraph keeps leading blanks", "   indented", {"p:   indented"}},
        {"two blank lines give one space", "a\n\n\nb", {"p:a", "space", "p:b"}},
        {"code block hides fences", "```js\nlet a;\n```\nafter", {"code:let a;", "p:after"}},
        {"indented fence does not close", "```\nx\n  ```\ny", {"code:x\n  ```\ny"}},
        {"unclosed fence runs to the end", "```\na\nb", {"code:a\nb"}},
        {"table with divider has a header", "| a | b |\n|:--|--:|\n| 1 | 2 |", {"table:2x2+header"}},
        {"table without divider has none", "| a | b |\n| 1 | 2 |", {"table:2x2"}},
        {"a longer row widens the table", "| a |\n| 1 | 2 | 3 |", {"table:2x3"}},
        {"empty text", "", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(describe(parseBlocks(c.in)), c.out) << c.name;
}

// The divider line is removed, so three lines leave two rows, and the one-cell row gets a second
// cell.
TEST(Blocks, tableHeaderCellsAreBoldAndShortRowsArePadded) {
    const QList<Block> blocks = parseBlocks("| h1 | h2 |\n| --- | --- |\n| only |");
    // The size checks are ASSERTs, so a wrong count ends the test before the indexing below can go
    // out of range.
    ASSERT_EQ(blocks.size(), 1);
    const Block& table = blocks.first();
    ASSERT_EQ(table.rows.size(), 2);
    EXPECT_TRUE(table.rows[0][0].first().bold);
    EXPECT_FALSE(table.rows[1][0].first().bold);
    // A padded cell has no spans at all, rather than one span with empty text.
    EXPECT_TRUE(table.rows[1][1].isEmpty());
}

TEST(SpansToHtml, escapesTextAndKeepsBlanks) {
    // The first span has blanks at both ends and two characters that need escaping; the second
    // combines two styles to show how tags nest.
    const QString html = spansToHtml({plain("  a < b & "), with("c", true, false, true, false, false)});
    // Searching for parts leaves the rest of the outer element free to change. This one fails if
    // blanks are trimmed or a sign is escaped twice.
    EXPECT_TRUE(html.contains("  a &lt; b &amp; "));
    EXPECT_TRUE(html.contains("white-space:pre-wrap"));
    // Bold must stand outside the monospace element, the order in which spansToHtml adds its tags.
    EXPECT_TRUE(html.contains("<b><span style=\"font-family:monospace\">c</span></b>"));
}

} // namespace
} // namespace harlune::ui::markdown
