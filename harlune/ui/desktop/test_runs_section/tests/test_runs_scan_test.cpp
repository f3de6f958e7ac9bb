/*
 * Pins down what scanResultLine makes of one line of a results file: whether it is a result at
 * all, and which values the list gets from it. Acceptance is compared with platform::parseJson,
 * while the field tests spell out the expected values, also for wrong types, repeated keys and odd
 * shapes. A line that is a valid object gives a result even when its fields are unusable; those
 * fall back to defaults. The tests share no state, and each goes through the small scan helper.
 */
#include "harlune/ui/desktop/test_runs_section/test_runs_scan.h"

#include "platform/json/json.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace harlune::desk {
namespace {

// The view borrows the bytes of the string for the length of the call. A C string passed in
// becomes a temporary that ends with the caller's statement.
std::optional<ResultSummary> scan(const std::string& line) {
    return scanResultLine(QByteArrayView(line.data(), qsizetype(line.size())));
}

// The reader checks lines as strictly as the full JSON parser: whatever the parser refuses (or reads as
// something other than an object) is no result, and the rest is.
TEST(ResultLineScan, AcceptsExactlyTheObjectsTheParserAccepts) {
    // The cases go from whole objects through cut-off lines, trailing text, other JSON values,
    // number and escape forms to raw UTF-8 bytes. Among the last are an overlong form, an encoded
    // surrogate and a code point above U+10FFFF, which UTF-8 forbids.
    const std::string cases[] = {
        R"({"id":"a"})",
        R"({})",
        R"( { "id" : "a" , "calls" : [ { "turns" : [ ] } ] } )",
        R"({"id":"a","pass":tr)",
        R"({"id":"a","calls":[{"turns":["CALLER: hi"]})",
        R"({"id":"a"} {"id":"b"})",
        R"({"id":"a"},)",
        R"([{"id":"a"}])",
        R"("just text")",
        R"(42)",
        R"(null)",
        R"({"id":'a'})",
        R"({"id":"a",})",
        R"({"id" "a"})",
        R"({id:"a"})",
        R"({"n":01})",
        R"({"n":1.})",
        R"({"n":-})",
        R"({"n":1e})",
        R"({"n":-0.5e+3})",
        R"({"n":tru})",
        R"({"n":nul})",
        R"({"s":"tab	inside"})",
        R"({"s":"\x"})",
        R"({"s":"\u12"})",
        R"({"s":"\u00e9\n\"\\\/"})",
        R"({"s":"\ud83d\ude00"})",
        R"({"s":"\ud83d"})",
        R"({"s":"\ude00"})",
        R"({"s":"\ud83d\u0041"})",
        "{\"s\":\"caf\xc3\xa9\"}",
        "{\"s\":\"\xc3\"}",
        "{\"s\":\"\xc0\xaf\"}",
        "{\"s\":\"\xed\xa0\x80\"}",
        "{\"s\":\"\xf4\x90\x80\x80\"}",
        "{\"s\":\"\xf0\x9f\x98\x80\"}",
        "{\"s\":\"\xff\"}",
        R"({"a":[1,[2,{"b":null}],true,false]})",
        R"({"a":[1,,2]})",
        R"({"a":[1 2]})",
        R"({"a":{"b":}})",
    };
    for (const std::string& line : cases) {
        // The expected verdict comes from the parser and is not written beside the case, so a new
        // case needs only its text. An empty object counts as a result too.
        const std::optional<Json> parsed = platform::parseJson(QByteArray::fromStdString(line));
        const bool isObject = parsed && parsed->is_object();
        EXPECT_EQ(scan(line).has_value(), isObject) << line;
    }
}

TEST(ResultLineScan, NestingBeyondAnyResultIsRefused) {
    // The brackets are balanced in both lines, so depth alone decides. With the outer object they
    // nest 301 and 201 levels; the limit lies somewhere between, and this test does not fix where.
    const std::string deep = R"({"a":)" + std::string(300, '[') + std::string(300, ']') + "}";
    EXPECT_FALSE(scan(deep));
    const std::string fine = R"({"a":)" + std::string(200, '[') + std::string(200, ']') + "}";
    EXPECT_TRUE(scan(fine));
}

TEST(ResultLineScan, ReadsTheFieldsTheListShows) {
    // The adjacent literals join into one line. "n" and "extra" are not among the summary's fields
    // checked here, and "extra" sits before "calls" to show that a nested value is stepped over
    // properly.
    const auto result = scan(
        R"({"id":"barber-1","n":3,"app":"barber","intent":"journey_book","setup":"your assistant",)"
        R"("style":"in_a_hurry","pass":true,"failures":["late","rude"],"seconds":42,"extra":{"deep":[1,2]},)"
        R"("calls":[{"web":"form","code":200},{"turns":["AI: Hello","CALLER: Hi there"],"times":[]},)"
        R"({"turns":["CALLER: Second call"]}]})");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->id, u"barber-1");
    EXPECT_EQ(result->app, u"barber");
    EXPECT_EQ(result->intent, u"journey_book");
    EXPECT_EQ(result->setup, u"your assistant");
    EXPECT_EQ(result->style, u"in_a_hurry");
    EXPECT_TRUE(result->passed);
    EXPECT_EQ(result->seconds, u"42");
    EXPECT_EQ(result->firstFailure, u"late"_qs);
    // The first call has no turns and the second opens with the assistant, so the first caller
    // turn is the second turn of the second call, without its "CALLER: " prefix.
    EXPECT_EQ(result->firstCallerTurn, u"Hi there"_qs);
    EXPECT_EQ(result->phoneCalls, 2) << "the website step is no phone call";
}

TEST(ResultLineScan, WrongTypesReadAsTheirDefaults) {
    struct Case {
        const char* line;
        const char* id;
        const char* app;
        bool passed;
        const char* seconds;
    };
    // An id that is no string is shown as its JSON text with the keys in written order, and a
    // missing one reads as "null". Only a literal true passes, so 1 and "true" count as failed.
    // Seconds must be a number: 1.50 becomes "1.5", 2e1 becomes "20.0", and the string "12" gives
    // the dash.
    const Case cases[] = {
        {R"({"id":7,"app":"cafe","pass":true,"seconds":12})", "7", "cafe", true, "12"},
        {R"({"id":7.5,"app":3,"pass":"true","seconds":"12"})", "7.5", "", false, "–"},
        {R"({"id":{"b":1,"a":2},"app":null,"pass":1,"seconds":1.50})", R"({"b":1,"a":2})", "", false, "1.5"},
        {R"({"id":[1,"x"],"app":["cafe"],"pass":false,"seconds":2e1})", R"([1,"x"])", "", false, "20.0"},
        {R"({"id":null,"seconds":-3})", "null", "", false, "-3"},
        {R"({"app":"cafe"})", "null", "cafe", false, "–"},
        {R"({"id":true,"seconds":null})", "true", "", false, "–"},
    };
    for (const Case& c : cases) {
        const auto result = scan(c.line);
        ASSERT_TRUE(result) << c.line;
        EXPECT_EQ(result->id.toStdString(), c.id) << c.line;
        EXPECT_EQ(result->app.toStdString(), c.app) << c.line;
        EXPECT_EQ(result->passed, c.passed) << c.line;
        EXPECT_EQ(result->seconds.toStdString(), c.seconds) << c.line;
    }
}

TEST(ResultLineScan, FailuresAndCallerTurnsOfOddShapes) {
    struct Case {
        const char* line;
        std::optional<QString> failure;
        std::optional<QString> caller;
        int phoneCalls;
    };
    // Only the first failure is looked at, so [3,"second"] gives none. A call counts as a phone
    // call once it has "turns", even if that is a string. The prefix "CALLER:" is matched with its
    // case after escapes are decoded, then eight characters are cut: "CALLER:tight" leaves "ight",
    // and a bare "CALLER:" leaves an empty text that still ends the search. Of a repeated key the
    // later value replaces the earlier, so two calls are counted and not three.
    const Case cases[] = {
        {R"({"failures":[]})", std::nullopt, std::nullopt, 0},
        {R"({"failures":"broken"})", std::nullopt, std::nullopt, 0},
        {R"({"failures":[3,"second"]})", std::nullopt, std::nullopt, 0},
        {R"({"calls":{"turns":["CALLER: x"]}})", std::nullopt, std::nullopt, 0},
        {R"({"calls":["CALLER: x",{"turns":"CALLER: y"}]})", std::nullopt, std::nullopt, 1},
        {R"({"calls":[{"turns":["AI: a","CALLER:","CALLER: later"]}]})", std::nullopt, u""_qs, 1},
        {R"({"calls":[{"turns":["caller: lower","CALLERS: x","CALLER:tight"]}]})", std::nullopt, u"ight"_qs,
         1},
        {R"({"calls":[{"turns":[1,"\u0043ALLER: escaped \u00e9"]}]})", std::nullopt, u"escaped é"_qs, 1},
        {R"({"calls":[{"turns":["CALLER: first"]}],"calls":[{"turns":["CALLER: second"]},{"turns":[]}]})",
         std::nullopt, u"second"_qs, 2},
        {R"({"failures":["a\tb"],"failures":["later"]})", u"later"_qs, std::nullopt, 0},
    };
    for (const Case& c : cases) {
        const auto result = scan(c.line);
        ASSERT_TRUE(result) << c.line;
        EXPECT_EQ(result->firstFailure, c.failure) << c.line;
        EXPECT_EQ(result->firstCallerTurn, c.caller) << c.line;
        EXPECT_EQ(result->phoneCalls, c.phoneCalls) << c.line;
    }
}

TEST(ResultLineScan, KeepsTheLineForTheDetails) {
    const std::string line = R"({"id":"a","calls":[{"turns":["CALLER: hi"],"saved":{"x":1}}]})";
    const auto result = scan(line);
    ASSERT_TRUE(result);
    // The whole line is kept byte for byte, with parts the summary has no field for, such as
    // "saved".
    EXPECT_EQ(result->line.toStdString(), line);
}

} // namespace
} // namespace harlune::desk
