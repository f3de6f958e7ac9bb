/*
 * Pins down how loosely typed JSON values turn into numbers, flags, texts, days and containers.
 * Most tests run a table of JSON texts through one reader and trace the text, so a failure names
 * its input. The readers do not throw on a wrong type here; they give null, false, a fallback or
 * an empty container.
 */
#include "brenvik_app/src/market/market_json_reading.h"

#include <gtest/gtest.h>

#include <limits>

namespace brenvik::market {
namespace {

Json readingJson(const char* text) {
    return Json::parse(text);
}

// Numbers are cut toward zero, so -3.7 gives -3, and held at the qint64 limit when too large.
// Texts are stricter: "2.5" and a text beyond the range give null, not a cut or limited value.
TEST(MarketJsonReading, IntOrNullCutsNumbersAndParsesDecimalTexts) {
    struct IntCase {
        const char* json = "";
        std::optional<qint64> expected{};
    };
    const IntCase cases[] = {
        {"12", 12},
        {"12.9", 12},
        {"-3.7", -3},
        {"\"250\"", 250},
        {"\"-4\"", -4},
        {"\"2.5\"", std::nullopt},
        {"\"\"", std::nullopt},
        {"\"ten\"", std::nullopt},
        {"null", std::nullopt},
        {"true", std::nullopt},
        {"[1]", std::nullopt},
        {"{\"a\":1}", std::nullopt},
        {"1e300", std::numeric_limits<qint64>::max()},
        {"\"99999999999999999999999\"", std::nullopt},
    };
    for (const IntCase& testCase : cases) {
        SCOPED_TRACE(testCase.json);
        EXPECT_EQ(intOrNull(readingJson(testCase.json)), testCase.expected);
    }
}

// The match is exact: case and spaces count, and the text "1" is refused although the number 1 is
// accepted.
TEST(MarketJsonReading, IsYesTakesOnlyTrueOneYesAndTrueText) {
    struct YesCase {
        const char* json = "";
        bool expected = false;
    };
    const YesCase cases[] = {
        {"true", true},      {"1", true},         {"1.0", true},   {"\"yes\"", true},  {"\"true\"", true},
        {"false", false},    {"0", false},        {"2", false},    {"\"Yes\"", false}, {"\"1\"", false},
        {"\"TRUE\"", false}, {"\" yes\"", false}, {"null", false}, {"{}", false},      {"[true]", false},
    };
    for (const YesCase& testCase : cases) {
        SCOPED_TRACE(testCase.json);
        EXPECT_EQ(isYes(readingJson(testCase.json)), testCase.expected);
    }
}

// The two readers differ on null alone: as a plain text it is empty, as an id it is the word
// "null".
TEST(MarketJsonReading, TextsOfValues) {
    struct TextCase {
        const char* json = "";
        QString text{};
        QString id{};
    };
    const TextCase cases[] = {
        {"\"abc\"", "abc", "abc"}, {"7", "7", "7"},  {"null", "", "null"},
        {"true", "true", "true"},  {"\"\"", "", ""},
    };
    for (const TextCase& testCase : cases) {
        SCOPED_TRACE(testCase.json);
        EXPECT_EQ(textOf(readingJson(testCase.json)), testCase.text);
        EXPECT_EQ(idText(readingJson(testCase.json)), testCase.id);
    }
    // A missing key reads as null.
    EXPECT_EQ(idText(member(Json::object(), "id")), "null");
    EXPECT_EQ(textOr(member(Json::object(), "country"), "GB"), "GB");
    // The fallback stands in for null or a missing key, so an empty text that was really sent is
    // kept.
    EXPECT_EQ(textOr(Json(""), "GB"), "");
}

TEST(MarketJsonReading, DayListCutsParsesAndSkips) {
    // "Monday", null and true are skipped, so true does not count as day 1; 3.7 is cut to 3.
    EXPECT_EQ(dayList(readingJson(R"([1, "2", "Monday", 3.7, null, true])")), (std::vector<qint64>{1, 2, 3}));
    EXPECT_TRUE(dayList(readingJson(R"("1,2")")).empty());
}

// Unlike the looser yes reading, a strict flag takes neither 1 nor the text "true".
TEST(MarketJsonReading, StrictFlagAndContainers) {
    EXPECT_TRUE(strictFlag(Json(true)));
    EXPECT_FALSE(strictFlag(Json(1)));
    EXPECT_FALSE(strictFlag(Json("true")));
    // A value of the wrong type is replaced by an empty container of the right type, so callers
    // can look up keys or loop without checking first.
    EXPECT_TRUE(objectOrEmpty(Json::array({1})).empty());
    EXPECT_TRUE(objectOrEmpty(Json::array({1})).is_object());
    EXPECT_TRUE(listOrEmpty(Json("x")).is_array());
    EXPECT_EQ(listOrEmpty(Json::array({1, 2})).size(), 2u);
}

} // namespace
} // namespace brenvik::market
