/*
 * Checks how tools are read from JSON, guessed to be read-only and written back, and how stored
 * status words map to states. Many cases compare the dumped JSON text, so they pin the order of
 * the keys as well as the values; changing the order of assignments in toJson() breaks them.
 */
#include "harlune_model/mcp/mcp_status.h"
#include "harlune_model/mcp/mcp_tool.h"
#include "platform/json/record_error.h"

#include <gtest/gtest.h>

using namespace harlune;

// A name alone is enough. The list_ prefix makes the guess true, while "place_order" starts with
// no reading verb and stays false.
TEST(McpTool, BareToolGetsDefaultsAndGuessesFromItsName) {
    const McpTool tool = McpTool::fromJson(Json::parse(R"({"name":"list_orders"})"));
    EXPECT_EQ(tool.description(), "");
    EXPECT_FALSE(tool.title().has_value());
    EXPECT_EQ(platform::dumpJson(tool.inputSchema()), R"({"type":"object","properties":{}})");
    EXPECT_FALSE(tool.readOnlyHint().has_value());
    EXPECT_TRUE(tool.readOnly());
    EXPECT_FALSE(tool.autoApprove());
    EXPECT_FALSE(McpTool::fromJson(Json::parse(R"({"name":"place_order"})")).readOnly());
}

// Each row is a name, a description and the expected guess. Most rows pair a reading name with a
// description that should or should not overrule it, so a changed pattern shows up as one wrong
// row.
TEST(McpTool, LooksReadOnlyTable) {
    struct Case {
        const char* name;
        const char* description;
        bool expected;
    };
    // "Deleted" and "Updated" must not veto, because the patterns need a word end right after
    // "delete" or "update", or after their s. "creator" does not contain "create" at all.
    // "readonly" in one word is not accepted, since the pattern wants a hyphen or a space.
    const Case cases[] = {
        {"get_order", "Creates an order and returns it", false},
        {"get_order", "Returns one order", true},
        {"GET_ORDER", "", true},
        {"fetch_menu", "Fetch the menu.\nAlso modifies the cache", true},
        {"fetch_menu", "Fetch the menu.\nIt writes data to the log", false},
        {"sync", "Read-only view of the stock", true},
        {"sync", "read only", true},
        {"sync", "readonly view", false},
        {"list_things", "Deleted items are hidden", true},
        {"list_things", "Deletes old items", false},
        {"list_things", "Update the list", false},
        {"list_things", "Updated list of things", true},
        {"list_things", "Updates the list", false},
        {"list_things", "Destructive cleanup", false},
        {"list_things", "creator info", true},
        {"show", "Shows things", false},
        {"describe_table", "", true},
        {"listing_", "", false},
        {"search_", "", true},
        {"x", "Modifies nothing, read-only", false},
        // \b is an ASCII word boundary: an accented letter after the word still ends it.
        {"get_x", "creates\u00e9 nothing", false},
    };
    // EXPECT_EQ lets the loop go on after a failure, and the streamed name and description tell
    // which row it was.
    for (const Case& c : cases)
        EXPECT_EQ(looksReadOnly(QString::fromUtf8(c.name), QString::fromUtf8(c.description)), c.expected)
            << c.name << " / " << c.description;
}

// The inner title fills in only for a missing one; with both present, "Top" beats "Inner".
TEST(McpTool, TitleFromAnnotationsWhenTheToolHasNone) {
    EXPECT_EQ(McpTool::fromJson(Json::parse(R"({"name":"a","annotations":{"title":"Orders"}})")).title(),
              QStringLiteral("Orders"));
    EXPECT_EQ(McpTool::fromJson(Json::parse(R"({"name":"a","title":"Top","annotations":{"title":"Inner"}})"))
                  .title(),
              QStringLiteral("Top"));
}

// The name list_orders alone would be guessed read-only, so a false flag here proves that the
// given hint wins over the guess.
TEST(McpTool, GivenHintIsKeptAndWrittenBackButAGuessIsNot) {
    const McpTool hinted =
        McpTool::fromJson(Json::parse(R"({"name":"list_orders","annotations":{"readOnlyHint":false}})"));
    // Compared as an optional, so that a given false is told apart from no hint.
    EXPECT_EQ(hinted.readOnlyHint(), std::optional<bool>(false));
    EXPECT_FALSE(hinted.readOnly());
    EXPECT_EQ(platform::dumpJson(hinted.toJson()),
              R"({"name":"list_orders","description":"","inputSchema":{"type":"object","properties":{}},)"
              R"("title":null,"annotations":{"readOnlyHint":false}})");

    // The text "yes" is not a boolean: the hint counts as absent, the guess from list_ gives true,
    // and no annotations are written.
    const McpTool guessed =
        McpTool::fromJson(Json::parse(R"({"name":"list_orders","annotations":{"readOnlyHint":"yes"}})"));
    EXPECT_FALSE(guessed.readOnlyHint().has_value());
    EXPECT_TRUE(guessed.readOnly());
    EXPECT_FALSE(guessed.toJson().contains("annotations"));
}

// Auto-approve needs the exact JSON true; a text or a number that merely looks true must not
// switch it on.
TEST(McpTool, AutoApproveOnlyForTrue) {
    EXPECT_TRUE(McpTool::fromJson(Json::parse(R"({"name":"a","annotations":{"harluneAutoApprove":true}})"))
                    .autoApprove());
    EXPECT_FALSE(McpTool::fromJson(Json::parse(R"({"name":"a","annotations":{"harluneAutoApprove":"true"}})"))
                     .autoApprove());
    EXPECT_FALSE(McpTool::fromJson(Json::parse(R"({"name":"a","annotations":{"harluneAutoApprove":1}})"))
                     .autoApprove());
}

// The stored form is narrower than the source: destructiveHint is dropped, and the keys come out
// in the order toJson() sets them, not in that of the source. Reading and writing that form again
// must change nothing.
TEST(McpTool, StoredFormRoundTrips) {
    const Json source = Json::parse(R"({"name":"book","description":"Books a table","title":"Book",
        "inputSchema":{"type":"object","properties":{"when":{"type":"string"}},"required":["when"]},
        "annotations":{"harluneAutoApprove":true,"readOnlyHint":false,"destructiveHint":true}})");
    const McpTool tool = McpTool::fromJson(source);
    const Json stored = tool.toJson();
    EXPECT_EQ(
        platform::dumpJson(stored),
        R"({"name":"book","description":"Books a table","inputSchema":{"type":"object","properties":)"
        R"({"when":{"type":"string"}},"required":["when"]},"title":"Book","annotations":{"readOnlyHint":false,)"
        R"("harluneAutoApprove":true}})");
    const McpTool again = McpTool::fromJson(stored);
    EXPECT_EQ(platform::dumpJson(again.toJson()), platform::dumpJson(stored));
    // The flag was true in the source, so false here comes from the copy.
    EXPECT_FALSE(tool.withoutAutoApprove().autoApprove());
}

// A schema that is present but not an object is replaced in the same way as a missing one.
TEST(McpTool, NonObjectSchemaGetsTheEmptySchema) {
    const McpTool tool = McpTool::fromJson(Json::parse(R"({"name":"a","inputSchema":"none"})"));
    EXPECT_EQ(platform::dumpJson(tool.inputSchema()), R"({"type":"object","properties":{}})");
}

// Covers a missing name, a name that is a number, and a root that is a text instead of an object.
// All three must end in the record error, not in a nameless tool.
TEST(McpTool, ToolWithoutTextNameIsRefused) {
    EXPECT_THROW(McpTool::fromJson(Json::parse(R"({"description":"x"})")), platform::RecordError);
    EXPECT_THROW(McpTool::fromJson(Json::parse(R"({"name":7})")), platform::RecordError);
    EXPECT_THROW(McpTool::fromJson(Json::parse(R"("list_orders")")), platform::RecordError);
}

// "connected" in storage says nothing about the present connection, so it maps to unknown, as does
// an empty word.
TEST(McpStatus, StoredWordsMapToLiveStates) {
    EXPECT_EQ(mcpStatusFromStored("needs_sign_in"), McpStatus::needsSignIn);
    EXPECT_EQ(mcpStatusFromStored("error"), McpStatus::error);
    EXPECT_EQ(mcpStatusFromStored("connected"), McpStatus::unknown);
    EXPECT_EQ(mcpStatusFromStored(""), McpStatus::unknown);
    EXPECT_EQ(mcpStatusName(McpStatus::needsSignIn), "needsSignIn");
    EXPECT_EQ(mcpStatusName(McpStatus::unknown), "unknown");
}
