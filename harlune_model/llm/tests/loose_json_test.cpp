/*
 * Checks that looseJson finds one JSON object inside a model's reply, drops trailing commas and
 * gives nullopt for what it still can't read. Results are compared as compact text, so the order
 * of the keys counts as well.
 */
#include "harlune_model/llm/loose_json.h"

#include <gtest/gtest.h>

using harlune::looseJson;

TEST(LooseJson, ReadsTheObjectInsideAReply) {
    struct Case {
        const char* name;
        QString reply;
        const char* expected; // compact JSON, or nullptr for none
    };
    // In "two objects" the text from the first to the last brace includes the " and " between
    // them, so it is no JSON and gives none instead of the first object.
    const Case cases[] = {
        {"plain", R"({"a":1})", R"({"a":1})"},
        {"fenced with prose", "Sure!\n```json\n{\"b\": [1, 2]}\n```\nDone.", R"({"b":[1,2]})"},
        {"trailing commas", "{\"a\": [1, 2, ], \"b\": {\"c\": 3,\n }, }", R"({"a":[1,2],"b":{"c":3}})"},
        {"trailing comma before unicode space", QString::fromUtf16(u"{\"a\": 1,\u00A0}"), R"({"a":1})"},
        {"keys keep their order", R"({"z":1,"a":2})", R"({"z":1,"a":2})"},
        {"no braces", "I cannot help with that.", nullptr},
        {"closing before opening", "} then {", nullptr},
        {"only an opening brace", "{\"a\": 1", nullptr},
        {"two objects", R"({"a":1} and {"b":2})", nullptr},
        {"broken beyond commas", R"({"a": 1 "b": 2})", nullptr},
        {"empty", "", nullptr},
    };
    for (const Case& c : cases) {
        const auto result = looseJson(c.reply);
        if (c.expected == nullptr) {
            EXPECT_FALSE(result.has_value()) << c.name;
        } else {
            // Stops the test before an empty result is dereferenced.
            ASSERT_TRUE(result.has_value()) << c.name;
            EXPECT_EQ(platform::dumpJson(*result), c.expected) << c.name;
        }
    }
}

TEST(LooseJson, ListAroundAnObjectGivesTheObject) {
    // Only the text from the first "{" to the last "}" counts.
    const auto result = looseJson(QStringLiteral("[{\"a\":1}]"));
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(platform::dumpJson(*result), R"({"a":1})");
}

TEST(LooseJson, HugeReplyIsRead) {
    QString reply = QStringLiteral("{\"items\":[");
    // Each item ends in a comma, the last one too, so the list isn't strict JSON and the comma
    // repair has to work at this size.
    for (int i = 0; i < 100000; ++i)
        reply += QStringLiteral("{\"n\":%1},").arg(i);
    reply += QStringLiteral("]}");
    const auto result = looseJson(reply);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->at("items").size(), 100000u);
}
