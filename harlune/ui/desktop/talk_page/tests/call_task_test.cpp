/*
 * Pins down how a call task is read out of a reply and how its line is kept out of the shown text.
 * Both tests are tables whose rows run independently, with a trace telling which one failed.
 * Reading and stripping differ on purpose in these tables: the word counts in mid-line when
 * reading, but only a line that begins with it is stripped.
 */
#include "harlune/ui/desktop/talk_page/call_task.h"

#include <gtest/gtest.h>

#include <optional>

namespace harlune::desk {
namespace {

// An empty task means that the reply must yield none.
struct ParseCase {
    const char* name;
    QString reply;
    std::optional<Json> task;
};

TEST(CallTask, TheFirstTaskObjectOfTheReplyIsTheTask) {
    const Json dental = Json{{"to", "Riverside Dental"}, {"number", ""}, {"goal", "Move the check-up"}};
    // The object may start on the line after the word but must end on the line where it starts. In
    // the nested case it runs to the last brace of its line, so " thanks" is left out and "{x}" on
    // the next line is never reached.
    const ParseCase cases[] = {
        {"none", QStringLiteral("Sure, anything else?"), std::nullopt},
        {"one on the last line",
         QStringLiteral(
             "I\u2019ll call them now.\nCALL_TASK {\"to\": \"Riverside Dental\", \"number\": \"\", "
             "\"goal\": \"Move the check-up\"}"),
         dental},
        {"several: the first counts", QStringLiteral("CALL_TASK {\"to\": \"A\"}\nCALL_TASK {\"to\": \"B\"}"),
         Json{{"to", "A"}}},
        {"broken JSON", QStringLiteral("Calling.\nCALL_TASK {\"to\": \"Riverside\", \"goal\": }"),
         std::nullopt},
        {"a list is not a task", QStringLiteral("CALL_TASK [1, 2]"), std::nullopt},
        {"nested braces reach the line's last brace",
         QStringLiteral("CALL_TASK {\"to\": \"Bo\", \"goal\": {\"what\": \"book\"}} thanks\nnext {x}"),
         Json{{"to", "Bo"}, {"goal", Json{{"what", "book"}}}}},
        {"not at the line's start", QStringLiteral("Okay. CALL_TASK {\"to\": \"Mid\"}"), Json{{"to", "Mid"}}},
        {"no space after the word", QStringLiteral("CALL_TASK{\"to\": \"Tight\"}"), Json{{"to", "Tight"}}},
        {"the object on the next line", QStringLiteral("CALL_TASK\n{\"to\": \"Below\"}"),
         Json{{"to", "Below"}}},
        {"an object never crosses a line end", QStringLiteral("CALL_TASK {\"to\":\n\"Split\"}"),
         std::nullopt},
        {"CRLF line ends", QStringLiteral("Calling.\r\nCALL_TASK {\"to\": \"Crlf\"}\r\nBye"),
         Json{{"to", "Crlf"}}},
        {"the word is case-sensitive", QStringLiteral("call_task {\"to\": \"Low\"}"), std::nullopt},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parseCallTask(c.reply), c.task);
    }
}

// A line goes even when its JSON is broken, and spaces or tabs may stand before the word. In the
// CRLF case the task line leaves with one line end, so "One" and "Two" stay one CRLF apart and the
// final one is trimmed.
TEST(CallTask, StrippingDropsEveryTaskLineAndTrims) {
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("Just text."), QStringLiteral("Just text.")},
        {QStringLiteral("I\u2019ll call them.\nCALL_TASK {\"to\": \"X\"}"),
         QStringLiteral("I\u2019ll call them.")},
        {QStringLiteral("  CALL_TASK {broken\nKept line\n\tCALL_TASK {\"to\": \"Y\"}  \n"),
         QStringLiteral("Kept line")},
        // Only lines that begin with the word go.
        {QStringLiteral("Mid CALL_TASK {\"to\": \"Z\"}"), QStringLiteral("Mid CALL_TASK {\"to\": \"Z\"}")},
        {QStringLiteral("One\r\nCALL_TASK {\"to\": \"C\"}\r\nTwo\r\n"), QStringLiteral("One\r\nTwo")},
        {QStringLiteral("CALL_TASK {\"to\": \"Only\"}"), QString()},
        {QString(), QString()},
    };
    for (const auto& [reply, shown] : cases) {
        SCOPED_TRACE(reply.toStdString());
        // QString compares null and empty as equal, so either satisfies the rows that expect
        // nothing.
        EXPECT_EQ(stripCallTask(reply), shown);
    }
}

} // namespace
} // namespace harlune::desk
