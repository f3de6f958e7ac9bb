/*
 * Feeds fixed byte streams to EventLines and compares the events that come out. Each case in the
 * table runs twice, once with the whole stream in one feed and once byte by byte, so the result
 * may not depend on where the input is cut. Both runs build a fresh reader with a limit of 16 and
 * share one comparison.
 */
#include "harlune_core/services/mcp/event_lines.h"

#include <gtest/gtest.h>

using harlune::EventLines;

namespace {

// For a too large event the data is expected empty: not even its first 16 bytes come through.
struct ExpectedEvent {
    QString name;
    QByteArray data;
    bool tooLarge = false;
};

struct EventLinesCase {
    const char* name;
    QByteArray stream;
    // TooLargeAcrossLines has two lines of 10 bytes: each fits, but joined they make 20, so the
    // limit counts the event and not the line.
    std::vector<ExpectedEvent> events;
};

// Events whose data passes 16 bytes are too large in these cases.
const EventLinesCase eventLinesCases[] = {
    {"SpaceAfterColonDropped", "data: {}\n\n", {{"", "{}"}}},
    {"AllWhitespaceAfterColonDropped", "data:\t  x\n\n", {{"", "x"}}},
    {"DataLinesJoinedAsTheyStand", "data: {\"a\":\ndata: 1}\n\n", {{"", "{\"a\":1}"}}},
    {"EventNameThenResetAfterDispatch",
     "event: endpoint\ndata: /m\n\ndata: x\n\n",
     {{"endpoint", "/m"}, {"", "x"}}},
    {"EventNameTrimmed", "event:\tendpoint \ndata: /m\n\n", {{"endpoint", "/m"}}},
    {"CommentsAndIdsIgnored", ": hi\nid: 3\nretry: 10\ndata: x\n\n", {{"", "x"}}},
    {"EmptyLineWithoutDataKeepsTheName", "event: foo\n\ndata: x\n\n", {{"foo", "x"}}},
    {"UnterminatedEventNotDelivered", "data: x\n\ndata: y\n", {{"", "x"}}},
    {"CrAndCrLfEndings", "data: x\r\rdata: y\r\n\r\n", {{"", "x"}, {"", "y"}}},
    {"TooLargeDataMarkedNextKept",
     "data: 0123456789abcdefghij\n\ndata: ok\n\n",
     {{"", "", true}, {"", "ok"}}},
    {"TooLargeAcrossLines", "data: 0123456789\ndata: 0123456789\n\n", {{"", "", true}}},
};

class EventLinesCases : public ::testing::TestWithParam<EventLinesCase> {};

// The sizes are compared first: a mismatch returns here, before the loop could index past the end
// of got.
void expectEventsEqual(const QList<EventLines::Event>& got, const std::vector<ExpectedEvent>& want) {
    ASSERT_EQ(got.size(), qsizetype(want.size()));
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[qsizetype(i)].name, want[i].name) << "event " << i;
        EXPECT_EQ(got[qsizetype(i)].data, want[i].data) << "event " << i;
        EXPECT_EQ(got[qsizetype(i)].tooLarge, want[i].tooLarge) << "event " << i;
    }
}

TEST_P(EventLinesCases, AtOnce) {
    EventLines reader(16);
    expectEventsEqual(reader.feed(GetParam().stream), GetParam().events);
}

// The cuts also fall between a CR and its LF, so the reader has to carry its state from one feed
// to the next.
TEST_P(EventLinesCases, ByteByByte) {
    EventLines reader(16);
    QList<EventLines::Event> events;
    const QByteArray& stream = GetParam().stream;
    for (qsizetype i = 0; i < stream.size(); ++i)
        events += reader.feed(stream.sliced(i, 1));
    expectEventsEqual(events, GetParam().events);
}

INSTANTIATE_TEST_SUITE_P(Cases, EventLinesCases, ::testing::ValuesIn(eventLinesCases),
                         [](const auto& row) { return std::string(row.param.name); });

} // namespace
