/*
 * Tests how OutputLines turns raw pieces of bytes into text lines of limited length. feed returns
 * the lines completed so far, and finish hands over what is left without a line end.
 */
#include "platform/process/output_lines.h"

#include <gtest/gtest.h>

using platform::OutputLines;

TEST(OutputLines, SplitsPiecesIntoBoundedLines) {
    struct Case {
        const char* name;
        QList<QByteArray> pieces;
        qsizetype max;
        QStringList lines;
    };
    // The limit counts bytes, not characters. In the last case "ab" and the two-byte é make 4
    // bytes against a limit of 3, so the cut falls before é, and é with z fills the next line
    // exactly.
    const Case cases[] = {
        {"lines across pieces", {"ab", "c\nde", "f\n"}, 100, {"abc", "def"}},
        {"crlf and empty lines", {"a\r\n\r\nb\n"}, 100, {"a", "", "b"}},
        {"last line without end", {"a\nrest"}, 100, {"a", "rest"}},
        {"long line cut", {"abcdefghij\n"}, 4, {"abcd", "efgh", "ij"}},
        {"line of exactly the limit", {"abcd\n"}, 4, {"abcd"}},
        {"invalid UTF-8", {"ok \xff\xfe\n"}, 100, {QStringLiteral("ok \uFFFD\uFFFD")}},
        {"no split inside a character", {"ab\xC3\xA9z\n"}, 3, {"ab", QStringLiteral("\u00E9z")}},
    };
    for (const Case& c : cases) {
        OutputLines lines(c.max);
        QStringList got;
        for (const QByteArray& piece : c.pieces)
            got += lines.feed(piece);
        got += lines.finish();
        EXPECT_EQ(got, c.lines) << c.name;
    }
}

TEST(OutputLines, EndlessOutputWithoutLineEndsStaysBounded) {
    OutputLines lines(1024);
    const QByteArray piece(64 * 1024, 'x');
    QStringList got;
    for (int i = 0; i < 64; ++i)
        got += lines.feed(piece);
    got += lines.finish();
    // 64 pieces of 64 KiB make 4 MiB, which is 4096 lines of 1024 bytes with no remainder for
    // finish.
    EXPECT_EQ(got.size(), 64 * 64);
    for (const QString& line : got)
        ASSERT_EQ(line.size(), 1024);
}
