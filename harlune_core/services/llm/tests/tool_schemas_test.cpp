/*
 * Pins down the wording and JSON that describe tools to a model, and how the arguments it sends
 * back are read. The tests go from a tool's one-line description and declaration, through the two
 * schema clean-ups, to the two ways of reading arguments. JSON is compared as dumped text, so the
 * order of the keys is checked as well.
 */
#include "harlune_core/services/llm/tool_schemas.h"

#include <gtest/gtest.h>

namespace harlune {
namespace {

std::string dump(const Json& value) {
    return platform::dumpJson(value);
}

// The auto-approve mark is written only when asked for, so the other cases also cover a tool
// without it. The bound name, shop__add_row, differs from the tool's own name to show which of
// them is used where.
ToolBindingPtr binding(const QString& description, bool readOnly, bool autoApprove = false) {
    Json tool = {{"name", "add_row"}, {"description", description.toStdString()}};
    tool["inputSchema"] = Json{{"type", "object"}};
    Json annotations = Json::object();
    annotations["readOnlyHint"] = readOnly;
    if (autoApprove)
        annotations["harluneAutoApprove"] = true;
    tool["annotations"] = annotations;
    return makeBinding(3, "Shop", McpTool::fromJson(tool), "shop__add_row");
}

TEST(ToolSchemas, DescriptionSaysWhereTheToolComesFromAndWhetherItChangesData) {
    // On one line the 40 words take 199 characters, so they must be cut: 160 are kept and the
    // ellipsis makes 161.
    QString longText;
    for (int i = 0; i < 40; ++i)
        longText += "word\n  ";
    const QString clipped = describeTool(*binding(longText, true));
    EXPECT_EQ(clipped, clipOneLine(longText, 160) + " (from Shop)");
    EXPECT_EQ(clipOneLine(longText, 160).size(), 161);
    EXPECT_TRUE(clipOneLine(longText, 160).endsWith(QChar(0x2026)));
    EXPECT_FALSE(clipOneLine(longText, 160).contains('\n'));
    // An empty description falls back to the tool's own name, not the bound one.
    EXPECT_EQ(describeTool(*binding("", true)), "add_row (from Shop)");
    EXPECT_EQ(describeTool(*binding("Adds a row.", false)),
              "Adds a row. (from Shop; changes data, the user must approve)");
    EXPECT_EQ(describeTool(*binding("Adds a row.", false, true)), "Adds a row. (from Shop)");
    // The declaration uses the bound name, since that is what the model calls. The raw string
    // needs the delimiter j because the text has a bracket followed by a quote, which would end a
    // plain one.
    EXPECT_EQ(dump(toolDeclaration(*binding("Adds.", true))),
              R"j({"type":"function","function":{"name":"shop__add_row","description":"Adds. (from Shop)",)j"
              R"("parameters":{"type":"object"}}})");
}

TEST(ToolSchemas, CompactSchemaDropsKeywordsButKeepsPropertyNames) {
    const std::string desc81(81, 'd');
    // "title" is here both as a keyword, which goes, and as the name of a property, which has to
    // stay. The 81 letters test the cut at 80, and the title inside `anyOf` shows that nested
    // schemas are cleaned too.
    const Json schema = {
        {"$schema", "x"},
        {"title", "T"},
        {"type", "object"},
        {"properties",
         {{"title", {{"type", "string"}, {"title", "inner"}, {"examples", {"a"}}}},
          {"n", {{"description", desc81}, {"anyOf", {{{"title", "x"}, {"type", "null"}}}}}}}},
        {"description", "  two\n\nlines "}};
    EXPECT_EQ(dump(compactSchema(schema)),
              R"({"type":"object","properties":{"title":{"type":"string"},"n":{"description":")" +
                  std::string(80, 'd') + "…" + R"(","anyOf":[{"type":"null"}]}},"description":"two lines"})");
}

TEST(ToolSchemas, GeminiSchemaKeepsItsKeysAndTurnsUnionsIntoNullable) {
    // A type of integer or null becomes integer with `nullable`, and null alone becomes a nullable
    // string. `default` and `pattern` are removed, also inside `items`.
    const Json schema = {{"type", "object"},
                         {"default", 1},
                         {"properties",
                          {{"a", {{"type", {"integer", "null"}}, {"default", 3}}},
                           {"b", {{"type", {"null"}}}},
                           {"c", {{"type", "array"}, {"items", {{"type", "string"}, {"pattern", "x"}}}}}}},
                         {"required", {"a"}}};
    EXPECT_EQ(dump(geminiSchema(schema)),
              R"({"type":"object","properties":{"a":{"type":"integer","nullable":true},)"
              R"("b":{"type":"string","nullable":true},"c":{"type":"array","items":{"type":"string"}}},)"
              R"("required":["a"]})");
}

// Blank text means no arguments for both functions. They differ on input that can't be read, such
// as cut-off JSON, a list, a number or null: argsOf gives an empty object, while argsOrNull gives
// nothing, so a caller can refuse the call.
TEST(ToolSchemas, ArgumentsAreReadOrRefused) {
    struct Case {
        Json given;
        std::string argsOf;
        std::optional<std::string> orNull;
    };
    const std::vector<Case> cases = {
        {Json{{"a", 1}}, R"({"a":1})", R"({"a":1})"},
        {"{}", "{}", "{}"},
        {"  ", "{}", "{}"},
        {R"( {"q":"x"} )", R"({"q":"x"})", R"({"q":"x"})"},
        {R"({"q":"cut)", "{}", std::nullopt},
        {"[1,2]", "{}", std::nullopt},
        {5, "{}", std::nullopt},
        {Json(), "{}", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dump(argsOf(c.given)), c.argsOf) << dump(c.given);
        const std::optional<Json> orNull = argsOrNull(c.given);
        EXPECT_EQ(orNull ? std::optional<std::string>(dump(*orNull)) : std::nullopt, c.orNull)
            << dump(c.given);
    }
}

} // namespace
} // namespace harlune
