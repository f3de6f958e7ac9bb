/*
 * Checks from tables of plain numbers how a count of lines turns into a count of hearing servers,
 * which extra ports start or end, how many threads a server gets and which URLs are listed. No
 * server process is started here. The default ports are part of the expectations, 8910 for the
 * main server and 8931 onward for the extras, so changing a default breaks these tests.
 */
#include "harlune_core/services/voice_engine/hearing_plan.h"

#include <gtest/gtest.h>

namespace harlune {
namespace {

TEST(HearingPlan, ServerCountAndExtraPortsFollowTheLines) {
    // One server serves two lines, rounded up and kept within 1 to 5: 7 lines give 4 servers, 40
    // still give 5. The extra ports number one fewer, as the main server is not in that list.
    struct Case {
        int lines;
        int servers;
        QList<quint16> extraPorts;
    };
    const Case cases[] = {
        {-1, 1, {}},
        {0, 1, {}},
        {1, 1, {}},
        {2, 2, {8931}},
        {3, 2, {8931}},
        {4, 2, {8931}},
        {5, 3, {8931, 8932}},
        {6, 3, {8931, 8932}},
        {7, 4, {8931, 8932, 8933}},
        {8, 4, {8931, 8932, 8933}},
        {9, 5, {8931, 8932, 8933, 8934}},
        {10, 5, {8931, 8932, 8933, 8934}},
        {40, 5, {8931, 8932, 8933, 8934}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        EXPECT_EQ(hearingServerCount(c.lines), c.servers);
        EXPECT_EQ(planExtraHearing(HearingPorts{}, {}, c.lines).start, c.extraPorts);
    }
}

TEST(HearingPlan, ThreadsShareTheProcessors) {
    struct Case {
        int processors;
        int lines;
        int main;
        int extra;
    };
    // The main server gets half the processors, an extra one processors / (2 * servers), both at
    // least 2: with 32 processors and 9 lines there are 5 servers, so 32 / 10 gives 3.
    const Case cases[] = {
        {10, 10, 5, 2}, // 10 / (2 * 5) is 1, raised to 2
        {1, 1, 2, 2},   {3, 1, 2, 2}, {16, 1, 8, 8}, {16, 4, 8, 4}, {32, 9, 16, 3}, {64, 10, 32, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.processors << " processors, " << c.lines << " lines");
        EXPECT_EQ(hearingThreads(c.processors), c.main);
        EXPECT_EQ(extraHearingThreads(c.processors, c.lines), c.extra);
    }
}

TEST(HearingPlan, UrlsListTheMainServerThenTheGivenExtraPorts) {
    EXPECT_EQ(hearingUrls(HearingPorts{}, {}), QStringList{"http://127.0.0.1:8910"});
    EXPECT_EQ(hearingUrls(HearingPorts{}, {8931, 8933}),
              (QStringList{"http://127.0.0.1:8910", "http://127.0.0.1:8931", "http://127.0.0.1:8933"}));
    HearingPorts moved{.whisper = 4100, .accurate = 4102, .extraBase = 4200};
    // Extra ports count from 1, so a base of 4200 gives 4201.
    EXPECT_EQ(hearingUrls(moved, {moved.extra(1)}),
              (QStringList{"http://127.0.0.1:4100", "http://127.0.0.1:4201"}));
}

TEST(HearingPlan, FewerLinesEndTheNewestServersFirst) {
    const ExtraHearingPlan plan = planExtraHearing(HearingPorts{}, {8931, 8932, 8933, 8934}, 3);
    EXPECT_EQ(plan.end, (QList<quint16>{8934, 8933, 8932}));
    EXPECT_TRUE(plan.start.isEmpty());
}

TEST(HearingPlan, MoreLinesAddOnlyTheMissingPorts) {
    struct Case {
        const char* name;
        QList<quint16> running;
        int lines;
        QList<quint16> end;
        QList<quint16> start;
    };
    // The port number decides what ends, not the place in the running list.
    const Case cases[] = {
        {"nothing running", {}, 9, {}, {8931, 8932, 8933, 8934}},
        {"some running", {8931, 8932}, 9, {}, {8933, 8934}},
        {"all there", {8931, 8932}, 5, {}, {}},
        // A server that died left a gap: it is filled, the one beyond the count ends.
        {"gap after a death", {8931, 8933}, 5, {8933}, {8932}},
        {"one line ends all", {8931, 8932}, 1, {8932, 8931}, {}},
        {"started out of order", {8932, 8931}, 3, {8932}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ExtraHearingPlan plan = planExtraHearing(HearingPorts{}, c.running, c.lines);
        EXPECT_EQ(plan.end, c.end);
        EXPECT_EQ(plan.start, c.start);
    }
}

} // namespace
} // namespace harlune
