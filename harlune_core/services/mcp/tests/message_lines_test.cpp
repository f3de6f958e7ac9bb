/*
 * Feeds byte pieces to MessageLines and compares the lines that come out with the expected ones. A
 * table drives the cases for line endings, piece borders and the size limit, and a separate test
 * pushes a very long line through. The order is feed() for each piece, then finish() for what is
 * left without a line end.
 */
#include "harlune_core/services/mcp/message_lines.h"

#include <gtest/gtest.h>

using harlune::MessageLines;

namespace {

// An empty tooLong means that no line of the case is over the limit, so most rows leave it out.
struct LineSplitCase {
    const char* name;
    std::vector<QByteArray> pieces;
    std::vector<QByteArray> lines;
    std::vector<bool> tooLong = {};
};

// Lines longer than 8 bytes are dropped in these cases.
const LineSplitCase lineSplitCases[] = {
    {"LfEndings", {"a\nbb\n"}, {"a", "bb"}},
    {"CrLfAndBareCr", {"a\r\nb\rc\n"}, {"a", "b", "c"}},
    {"CrLfSplitBetweenPieces", {"a\r", "\nb\n"}, {"a", "b"}},
    {"CrThenEmptyLine", {"a\r", "\r\n"}, {"a", ""}},
    {"EmptyLinesKept", {"\n\na\n"}, {"", "", "a"}},
    {"LineAcrossPieces", {"ab", "cd", "e\n"}, {"abcde"}},
    {"LastLineWithoutEnd", {"a\nlast"}, {"a", "last"}},
    {"LongLineSkippedNextKept", {"0123456789abc\nok\n"}, {"", "ok"}, {true, false}},
    {"LongLineAcrossPieces", {"01234", "56789", "xyz\nok\n"}, {"", "ok"}, {true, false}},
    {"LongLastLine", {"ok\n0123456789"}, {"ok", ""}, {false, true}},
    {"ExactlyTheLimit", {"01234567\n"}, {"01234567"}},
};

class MessageLinesSplit : public ::testing::TestWithParam<LineSplitCase> {};

TEST_P(MessageLinesSplit, SplitsAsExpected) {
    const LineSplitCase& c = GetParam();
    // With a limit of 8, "01234567" passes whole, while "0123456789" comes out as an empty text
    // with tooLong set.
    MessageLines splitter(8);
    QList<MessageLines::Line> lines;
    for (const QByteArray& piece : c.pieces)
        lines += splitter.feed(piece);
    // Hands over an unfinished last line such as "last"; after input that ended in a line end it
    // must add nothing.
    lines += splitter.finish();
    ASSERT_EQ(lines.size(), qsizetype(c.lines.size()));
    for (size_t i = 0; i < c.lines.size(); ++i) {
        EXPECT_EQ(lines[qsizetype(i)].text, c.lines[i]) << "line " << i;
        const bool expectTooLong = i < c.tooLong.size() && c.tooLong[i];
        EXPECT_EQ(lines[qsizetype(i)].tooLong, expectTooLong) << "line " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, MessageLinesSplit, ::testing::ValuesIn(lineSplitCases),
                         [](const auto& row) { return std::string(row.param.name); });

// Sends 200 pieces of 65,536 bytes, about 13 MB without a line end, against a limit of 1,024
// bytes.
TEST(MessageLines, EndlessLineKeepsMemoryBounded) {
    MessageLines splitter(1024);
    const QByteArray piece(64 * 1024, 'x');
    for (int i = 0; i < 200; ++i)
        EXPECT_TRUE(splitter.feed(piece).isEmpty());
    // The first line end closes the long line, which is reported once as too long, and "{}" after
    // it must arrive intact.
    const QList<MessageLines::Line> lines = splitter.feed("\n{}\n");
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].tooLong);
    EXPECT_EQ(lines[1].text, "{}");
}

} // namespace
