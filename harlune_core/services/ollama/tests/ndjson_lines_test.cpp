/*
 * Feeds byte pieces to the line splitter the way a network stream would and compares the JSON
 * objects that come out, or expects an OllamaError. Both tests go through one helper that feeds,
 * drains and finally finishes.
 */
#include "harlune_core/services/ollama/ndjson_lines.h"
#include "harlune_core/services/ollama/ollama_error.h"

#include <gtest/gtest.h>

using harlune::NdjsonLines;

namespace {

// The default limit of 1024 bytes is what the too-long cases below are measured against.
QStringList linesOf(const QList<QByteArray>& pieces, qsizetype max = 1024) {
    NdjsonLines lines(max);
    QStringList seen;
    for (const QByteArray& piece : pieces) {
        lines.feed(piece);
        // One piece may complete several lines, so next() is called until it has nothing more.
        while (std::optional<Json> line = lines.next())
            seen.append(QString::fromStdString(line->dump()));
    }
    // Only finish() can deliver a last line that has no line end.
    if (std::optional<Json> last = lines.finish())
        seen.append(QString::fromStdString(last->dump()));
    return seen;
}

} // namespace

TEST(NdjsonLines, SplitsObjectsAcrossPieces) {
    struct Case {
        const char* name;
        QList<QByteArray> pieces;
        QStringList lines;
    };
    const Case cases[] = {
        {"one per line", {"{\"a\":1}\n{\"b\":2}\n"}, {R"({"a":1})", R"({"b":2})"}},
        {"split inside a line", {"{\"a\"", ":1}\n{\"b", "\":2}\n"}, {R"({"a":1})", R"({"b":2})"}},
        {"blank lines and CRLF", {"\r\n  \n{\"a\":1}\r\n\n"}, {R"({"a":1})"}},
        {"last line without end", {"{\"a\":1}\n{\"b\":2}"}, {R"({"a":1})", R"({"b":2})"}},
        {"nothing", {""}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(linesOf(c.pieces), c.lines) << c.name;
}

TEST(NdjsonLines, RefusesLinesThatAreNotObjectsOrTooLong) {
    // In the third entry the first line is valid and the error comes from the second. The last
    // entry holds 1400 spaces in two pieces, and only their sum passes 1024.
    const QList<QList<QByteArray>> bad{
        {"[1,2]\n"},
        {"<!DOCTYPE html>\n"},
        {"{\"a\":1}\n{\"b\":\n"},
        {QByteArray(2000, 'x') + "\n"},
        // Without a line end the buffer may not grow past the limit either.
        {QByteArray(700, ' '), QByteArray(700, ' ')},
    };
    for (const QList<QByteArray>& pieces : bad)
        EXPECT_THROW(linesOf(pieces), harlune::OllamaError) << pieces.first().left(20).toStdString();
}
