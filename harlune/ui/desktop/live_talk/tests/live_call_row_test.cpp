/*
 * Checks how the facts of a finished live conversation become one row for storage, or no row at
 * all. Each test fills a LiveCallFacts by hand, passes it to liveCallRow and reads the columns
 * back, so no engine, room or database takes part. A row depends on the person having said
 * something that is not blank.
 */
#include "harlune/ui/desktop/live_talk/live_call_row.h"

#include <gtest/gtest.h>

namespace harlune::desk {
namespace {

TEST(LiveCallRow, EveryColumnOfAStoredConversation) {
    LiveCallFacts facts;
    facts.mode = QStringLiteral("caller");
    facts.language = QStringLiteral("en");
    facts.startedMs = 1'700'000'000'000;
    // The length is cut to whole seconds, not rounded: 125,999 ms after the start gives 125.
    facts.endedMs = 1'700'000'125'999;
    // The blank agent line is left out of the transcript, while the spaces around the person's
    // first line survive in both summary and transcript. The summary is that first line, not the
    // later "For four".
    facts.lines = {
        {"ai", "Hello, how can I help?"}, {"you", " I’d like a table "}, {"ai", " "}, {"you", "For four"}};
    const std::optional<DbRow> row = liveCallRow(facts);
    ASSERT_TRUE(row);
    const QStringList columns{"direction",  "name",    "number",  "line",      "started_at",
                              "duration_s", "outcome", "summary", "transcript"};
    QStringList named;
    for (const auto& [name, value] : row->columns())
        named.append(name);
    // Compares names and order together, so an added, missing or moved column fails here.
    EXPECT_EQ(named, columns);
    EXPECT_EQ(row->text("direction"), QStringLiteral("test"));
    EXPECT_EQ(row->text("name"), QStringLiteral("Live test call"));
    EXPECT_EQ(row->text("number"), QString());
    EXPECT_EQ(row->text("line"), QString::fromUtf8("This computer · en"));
    EXPECT_EQ(row->integer("started_at"), 1'700'000'000'000);
    EXPECT_EQ(row->integer("duration_s"), 125);
    EXPECT_EQ(row->text("outcome"), QStringLiteral("Test"));
    EXPECT_EQ(row->text("summary"), QString::fromUtf8(" I’d like a table "));
    EXPECT_EQ(
        row->text("transcript"),
        QString::fromUtf8(R"([{"who":"ai","text":"Hello, how can I help?"},{"who":"you","text":" I’d like a )"
                          R"(table "},{"who":"you","text":"For four"}])"));
}

TEST(LiveCallRow, WhenItIsStoredAndHowItIsNamed) {
    struct Case {
        const char* name;
        QString mode;
        QList<LiveLine> lines;
        // Empty means no row is expected; otherwise it is the expected value of the name column.
        std::optional<QString> rowName;
    };
    const Case cases[] = {
        {"nothing said", "owner", {}, std::nullopt},
        {"only the agent", "owner", {{"ai", "Hi"}}, std::nullopt},
        {"the person said only blanks", "caller", {{"you", " \t\n"}, {"ai", "Hello?"}}, std::nullopt},
        {"instructions", "owner", {{"you", "Hi"}}, QStringLiteral("Live instructions")},
        {"any mode but caller gives instructions", "", {{"you", "Hi"}}, QStringLiteral("Live instructions")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LiveCallFacts facts;
        facts.mode = c.mode;
        facts.language = QStringLiteral("auto");
        facts.endedMs = 5000;
        facts.lines = c.lines;
        const std::optional<DbRow> row = liveCallRow(facts);
        ASSERT_EQ(row.has_value(), c.rowName.has_value());
        if (row) {
            EXPECT_EQ(row->text("name"), *c.rowName);
        }
    }
}

TEST(LiveCallRow, WithoutAStartTimeItStartsWhenItEnds) {
    LiveCallFacts facts;
    // The start is left unset, so the end time fills started_at and the length comes out as 0.
    facts.endedMs = 1'700'000'000'500;
    facts.lines = {{"you", "Hi"}};
    const std::optional<DbRow> row = liveCallRow(facts);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->integer("started_at"), 1'700'000'000'500);
    EXPECT_EQ(row->integer("duration_s"), 0);
}

} // namespace
} // namespace harlune::desk
