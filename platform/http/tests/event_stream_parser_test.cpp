/*
 * Cuts byte streams into pieces of several sizes and checks that EventStreamParser and
 * LineSplitter give the same results wherever the cuts fall. Both are driven the same way: feed
 * one piece, then call next() until it gives nothing. Whatever is unfinished has to stay inside
 * the object until a later piece completes it.
 */
#include "platform/http/event_stream_parser.h"

#include <gtest/gtest.h>

#include <vector>

using platform::http::EventStreamParser;
using platform::http::LineSplitter;
using platform::http::ServerSentEvent;

namespace {

// Feeds the stream in pieces of `step` bytes (0 = all at once) and collects the events.
std::vector<ServerSentEvent> parse(const QByteArray& stream, int step) {
    EventStreamParser parser;
    std::vector<ServerSentEvent> events;
    const qsizetype size = step == 0 ? stream.size() : step;
    for (qsizetype at = 0; at < stream.size(); at += size) {
        parser.feed(QByteArrayView(stream).sliced(at, std::min(size, stream.size() - at)));
        while (auto event = parser.next())
            events.push_back(*event);
    }
    return events;
}

} // namespace

TEST(EventStreamParser, ParsesEventsWhateverTheChunking) {
    // The stream mixes CRLF, LF and bare CR line ends behind a byte order mark, so small steps
    // also cut inside the mark and between CR and LF.
    const QByteArray stream = "\xEF\xBB\xBF: comment\r\n"
                              "data: first\n\n"
                              "event: delta\r\n"
                              "id: 7\r\n"
                              "data:two\r\n"
                              "data:  lines\r\n\r\n"
                              "retry: 1500\r"
                              "data\r\r"
                              "event: ignored without data\n\n"
                              "data: last has no blank line";
    for (int step : {0, 1, 2, 3, 7}) {
        SCOPED_TRACE(step);
        const std::vector<ServerSentEvent> events = parse(stream, step);
        // Five blocks give three events: the one with only an event field has no data, and the
        // last is never closed by a blank line.
        ASSERT_EQ(events.size(), 3u);
        EXPECT_EQ(events[0].event, "message");
        EXPECT_EQ(events[0].data, "first");
        EXPECT_EQ(events[0].id, "");
        EXPECT_EQ(events[1].event, "delta");
        // One space after the colon is dropped, so "data:  lines" keeps its second, and a newline
        // joins the two data lines.
        EXPECT_EQ(events[1].data, "two\n lines");
        EXPECT_EQ(events[1].id, "7");
        // An empty data field still makes an event; ids carry over; retry is passed on.
        EXPECT_EQ(events[2].data, "");
        EXPECT_EQ(events[2].id, "7");
        EXPECT_EQ(events[2].retryMs, 1500);
    }
}

TEST(LineSplitter, SplitsLinesAcrossPiecesAndKeepsTheRest) {
    LineSplitter lines;
    QList<QByteArray> seen;
    const QByteArray input = QByteArray("{\"a\":1}\r\n\n{\"b\":") + QByteArray(10000, ' ') + "2}\n{\"c\":3}";
    for (qsizetype at = 0; at < input.size(); at += 333) {
        lines.feed(QByteArrayView(input).sliced(at, std::min<qsizetype>(333, input.size() - at)));
        while (auto line = lines.next())
            seen << *line;
    }
    ASSERT_EQ(seen.size(), 3);
    EXPECT_EQ(seen[0], "{\"a\":1}");
    EXPECT_EQ(seen[1], "");
    // 5 bytes of {"b": plus 10000 spaces plus 2 bytes of 2} make 10007, a line spread over some
    // thirty pieces.
    EXPECT_EQ(seen[2].size(), 10007);
    EXPECT_EQ(lines.rest(), "{\"c\":3}");
}
