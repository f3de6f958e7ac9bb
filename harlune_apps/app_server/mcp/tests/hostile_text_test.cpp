/*
 * Runs data tools with awkward texts as arguments and checks that the SQL stays the same whatever
 * the text is. For each tool, preparedFor first records the statements prepared for ordinary
 * words, then repeats the call from the same starting data with each text from hostileTexts. The
 * statement lists must match, and the stored records must hold none of the listed underscore keys
 * that a call might send.
 */
#include "harlune_apps/app_server/mcp/data_tool_runner.h"

#include "harlune_apps/app_server/mcp/tests/mcp_fixture.h"
#include "harlune_apps/store/tests/row_store_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace harlune::testing::hostile_text_test {
namespace {

using mcp_fixture::kRestaurant;

// Texts that would break SQL, markup, paths or formats if any of them were spliced in.
const std::vector<std::string>& hostileTexts() {
    // Built once and shared by the test cases. The last entry is 256 KiB long, to cover size as
    // well as special characters.
    static const std::vector<std::string> texts{"Robert'); DROP TABLE app_rows;--",
                                                "\" OR 1=1 --",
                                                "x' UNION SELECT data FROM app_rows WHERE '1'='1",
                                                "%_\\ LIKE '%'",
                                                "<script>alert(1)</script>",
                                                "${7*7} {{7*7}} %s %n",
                                                "../../etc/passwd",
                                                "line\nbreak\ttab\r",
                                                "emoji 🙂 and \u202Ereversed",
                                                "json \"}], \"_key\": \"stolen\"",
                                                std::string(256 * 1024, 'w')};
    return texts;
}

struct WriteCase {
    // Also serves as the test's name, so a tool can appear just once in the suite.
    const char* tool;
    bool manager;
    // The arguments with "%" where the text goes.
    const char* arguments;
};

class HostileTextTest : public mcp_fixture::McpTest, public ::testing::WithParamInterface<WriteCase> {
protected:
    void SetUp() override {
        McpTest::SetUp();
        useLayout(kRestaurant);
    }

    // Replaces top-level values that are exactly "%"; a value such as "12:00" stays as written, so
    // a case can mix fixed arguments with the text.
    Json argumentsWith(const std::string& text) {
        Json arguments = Json::parse(GetParam().arguments);
        for (auto& [key, value] : arguments.items())
            if (value == "%")
                value = text;
        return arguments;
    }

    // The statements one call prepares, from a table of notes holding one record (id written in).
    QStringList preparedFor(const std::string& text, QString* answer) {
        // Clears what the previous call left, so that each call meets the same single note and a
        // difference in statements can come just from the text.
        db->execute(QStringLiteral("DELETE FROM app_rows"));
        const qint64 note = store("notes", Json{{"note", "Boiler check"}});
        Json arguments = argumentsWith(text);
        // The 0 in the written arguments merely marks that an id is needed; the real one is known
        // once the note has been stored.
        if (arguments.contains("id"))
            arguments["id"] = note;
        // Started after the clearing and storing above, so that their statements stay out of the
        // comparison.
        StatementLog log(db->handle());
        *answer = refusalOf(
            runDataTool(*server, QString::fromUtf8(GetParam().tool), arguments, GetParam().manager));
        return log.prepared;
    }
};

TEST_P(HostileTextTest, TextsReachTheDatabaseOnlyAsBoundValues) {
    QString benignAnswer;
    const QStringList benign = preparedFor("Plain words", &benignAnswer);
    // Stops here if the ordinary call is refused, since its statements would then be no measure
    // for the others.
    ASSERT_EQ(benignAnswer, QStringLiteral("(no refusal)"));
    // Two empty lists would also be equal, so the comparison needs at least one statement to mean
    // anything.
    ASSERT_FALSE(benign.isEmpty());
    for (const std::string& text : hostileTexts()) {
        QString answer;
        const QStringList prepared = preparedFor(text, &answer);
        // Keeps failure messages readable, given that one text is 256 KiB long.
        const std::string shown = text.substr(0, 40);
        // Compares wording, number and order, so a text that led to an additional, missing or
        // altered statement fails.
        EXPECT_EQ(prepared, benign) << shown << " answered " << answer.left(200).toStdString();
        // Looks for the first 12 bytes, such as "Robert'); DR", so a text that was cut short on
        // its way into a statement is still noticed.
        for (const QString& statement : prepared)
            EXPECT_FALSE(statement.contains(QString::fromStdString(text.substr(0, 12)))) << shown;
        // No key beginning with "_" that the call sent is stored.
        const QList<DbRow> rows = db->select(QStringLiteral("SELECT data FROM app_rows"));
        for (const DbRow& row : rows) {
            // Throws if the stored data is not valid JSON, which fails the test too: a quote or
            // line break that was stored unescaped would show up here.
            const Json kept = Json::parse(row.text(QStringLiteral("data")).toStdString());
            for (const char* hidden : {"_heard", "_room", "_caller", "_secret", "_deleted"})
                EXPECT_FALSE(kept.contains(hidden)) << hidden;
            // A record may have a "_key" of its own, so its value is checked rather than its
            // presence. The text that ends in "stolen" would set it if it were pasted into the
            // JSON unescaped.
            EXPECT_NE(kept.value("_key", ""), "stolen");
        }
    }
}

// The cases cover adding, changing and deleting, the hours, which take no id, and a search from
// the plain set. Most also send underscore keys next to the real fields, which must leave no trace
// in the records.
INSTANTIATE_TEST_SUITE_P(
    WritingTools, HostileTextTest,
    ::testing::Values(
        WriteCase{"add_notes", true, R"j({"note": "%", "secret": "%", "_secret": "%", "_deleted": "%"})j"},
        WriteCase{"update_notes", true, R"j({"id": 0, "note": "%", "_heard": ["%"], "_room": "%"})j"},
        WriteCase{"set_hours", true, R"j({"opens": "12:00", "_caller": "%", "_secret": "%"})j"},
        WriteCase{"delete_notes", true, R"j({"id": 0, "_secret": "%"})j"},
        WriteCase{"add_closures", true, R"j({"day": "2026-12-24", "reason": "%", "_deleted": "%"})j"},
        WriteCase{"list_menu", false, R"j({"search": "%", "_heard": ["%"]})j"}),
    [](const ::testing::TestParamInfo<WriteCase>& each) { return std::string(each.param.tool); });

} // namespace
} // namespace harlune::testing::hostile_text_test
