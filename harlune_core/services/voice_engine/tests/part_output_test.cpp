/*
 * Feeds PartOutput raw bytes in pieces, the way a pipe delivers them, and checks both the lines it
 * returns and the bytes it appends to a log file. feed() takes a stream number and a piece and
 * returns the lines which that piece completed; finish() hands over a last line that had no end.
 * Returned lines are decoded, cut to a limit and never blank, while the file keeps the full text
 * under a tag.
 */
#include "harlune_core/services/voice_engine/part_output.h"
#include "harlune_core/services/voice_engine/tests/voice_fixture.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace harlune {
namespace {

struct SplitCase {
    const char* name;
    std::vector<QByteArray> pieces;
    QStringList lines;
};

class PartOutputSplit : public ::testing::TestWithParam<SplitCase> {};

TEST_P(PartOutputSplit, GivesTheNonBlankLines) {
    QTemporaryDir dir;
    PartOutput output("[sip]", dir.filePath("log"));
    QStringList lines;
    for (const QByteArray& piece : GetParam().pieces) {
        for (const PartOutputLine& line : output.feed(0, piece))
            lines.append(line.text);
    }
    // In the LineEnds case "d" has no line end, so feed() holds it back and it comes out only
    // here.
    for (const PartOutputLine& line : output.finish())
        lines.append(line.text);
    EXPECT_EQ(lines, GetParam().lines);
}

// The limit of 300 counts characters, not bytes: 400 Persian letters are 800 bytes of UTF-8 and
// come back as 300 letters. The Nul case passes a length because a QByteArray built from a plain
// literal would end at the zero byte. The MalformedBytes literal is split so that b is not read as
// one more hex digit of \xfe.
INSTANTIATE_TEST_SUITE_P(
    Cases, PartOutputSplit,
    ::testing::Values(SplitCase{"LineEnds", {"a\nb\rc\r\nd"}, {"a", "b", "c", "d"}},
                      SplitCase{"BlankLinesDropped", {"\n  \t\n\r\nx\n   \n"}, {"x"}},
                      SplitCase{"UntrimmedText", {"  indented  \n"}, {"  indented  "}},
                      SplitCase{"LineAcrossPieces", {"hal", "f line\nnext"}, {"half line", "next"}},
                      SplitCase{"CrLfAcrossPieces", {"one\r", "\ntwo\n"}, {"one", "two"}},
                      SplitCase{"CharacterAcrossPieces", {"caf\xc3", "\xa9\n"}, {QString::fromUtf8("café")}},
                      SplitCase{"MalformedBytes",
                                {"a\xff\xfe"
                                 "b\n"},
                                {QStringLiteral("a\uFFFD\uFFFDb")}},
                      SplitCase{"Nul", {QByteArray("a\0b\n", 4)}, {QStringLiteral("a\uFFFDb")}},
                      SplitCase{"CutTo300", {QByteArray(500, 'x') + "\n"}, {QString(300, 'x')}},
                      SplitCase{"CutTo300Persian",
                                {QString(400, QChar(0x0641)).toUtf8() + "\n"},
                                {QString(300, QChar(0x0641))}}),
    [](const ::testing::TestParamInfo<SplitCase>& param) { return std::string(param.param.name); });

TEST(PartOutput, FindsItsWordsAnywhereInALineEvenSplitBetweenPieces) {
    QTemporaryDir dir;
    PartOutput output("[agent]", dir.filePath("log"));
    // These 2000 characters come ahead of the words, so a search of only the first 300 would miss
    // "registered worker".
    EXPECT_TRUE(output.feed(0, QByteArray(2000, 'z')).isEmpty());
    EXPECT_TRUE(output.feed(0, "... registe").isEmpty());
    const QList<PartOutputLine> lines = output.feed(0, "red worker\nTIMI");
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].registered);
    EXPECT_FALSE(lines[0].notable);
    // "TIMI" left from the piece before and "NG" here make up TIMING. "Error" counts in mixed case
    // too.
    const QList<PartOutputLine> next = output.feed(0, "NG 3 ms\nplain\nan Error\n");
    ASSERT_EQ(next.size(), 3);
    EXPECT_TRUE(next[0].notable);
    EXPECT_FALSE(next[0].registered);
    EXPECT_FALSE(next[1].notable);
    EXPECT_TRUE(next[2].notable);
}

TEST(PartOutput, TheTwoStreamsKeepTheirOwnUnfinishedLines) {
    QTemporaryDir dir;
    PartOutput output("[agent]", dir.filePath("log"));
    EXPECT_TRUE(output.feed(0, "out ").isEmpty());
    EXPECT_TRUE(output.feed(1, "err ").isEmpty());
    ASSERT_EQ(output.feed(0, "line\n").size(), 1);
    EXPECT_EQ(output.feed(1, "line\n").value(0).text, "err line");
}

TEST(PartOutput, LogFileKeepsEveryLineWholeWithItsTag) {
    QTemporaryDir dir;
    const QString log = dir.filePath("voice-engine.log");
    testing::writeFile(log, "earlier\n");
    const QByteArray longLine(500, 'q');
    {
        PartOutput output("[whisper]", log);
        output.feed(0, "first\nsec");
        // The file follows arrival order, not streams: "sec" from stream 0 and "ond" from stream 1
        // become one line. The blank line gets a tag as well, and "last" gets no line end added.
        output.feed(1, "ond\n" + longLine + "\n\nlast");
        output.finish();
    }
    EXPECT_EQ(testing::fileBytes(log), "earlier\n[whisper] first\n[whisper] second\n[whisper] " + longLine +
                                           "\n[whisper] \n[whisper] last");
}

} // namespace
} // namespace harlune
