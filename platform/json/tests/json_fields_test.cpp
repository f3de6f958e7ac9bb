#include "platform/json/json_fields.h"

#include <gtest/gtest.h>

#include <limits>

using namespace platform::fields;

TEST(JsonFields, TextFormWritesNumbersAndBooleansAsJsonDoes) {
    EXPECT_EQ(textForm(Json("abc")), "abc");
    EXPECT_EQ(textForm(Json(5060)), "5060");
    EXPECT_EQ(textForm(Json(44.5)), "44.5");
    EXPECT_EQ(textForm(Json(true)), "true");
    EXPECT_EQ(textForm(Json()), "");
}

TEST(JsonFields, ParseIntegerAcceptsOnlyASignedRunOfDigits) {
    struct Case {
        const char* text;
        std::optional<qint64> expected;
    };
    const Case cases[] = {
        {"45", 45},
        {"+45", 45},
        {"-7", -7},
        {"007", 7},
        {"", std::nullopt},
        {"+", std::nullopt},
        {"4 5", std::nullopt},
        {"45.0", std::nullopt},
        {"0x10", std::nullopt},
        {"9223372036854775807", std::numeric_limits<qint64>::max()},
        {"9223372036854775808", std::nullopt},
        {"-9223372036854775808", std::numeric_limits<qint64>::min()},
        {"-9223372036854775809", std::nullopt},
        {"\xd9\xa4\xd9\xa5", std::nullopt}, // Arabic-Indic digits are not ASCII digits
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseInteger(QString::fromUtf8(c.text)), c.expected) << c.text;
}

TEST(JsonFields, TrimmedRemovesUnicodeSpacesAndByteOrderMark) {
    EXPECT_EQ(trimmed(QString::fromUtf16(u"\uFEFF\u00A0 tls\u2003\n")), "tls");
    EXPECT_EQ(trimmed(QStringLiteral("  ")), "");
}

TEST(JsonFields, TruncatedIntegerCutsFractionsAndHoldsHugeValues) {
    EXPECT_EQ(truncatedInteger(Json(3.9)), 3);
    EXPECT_EQ(truncatedInteger(Json(-3.9)), -3);
    EXPECT_EQ(truncatedInteger(Json(1e300)), std::numeric_limits<qint64>::max());
    EXPECT_EQ(truncatedInteger(Json(std::numeric_limits<quint64>::max())),
              std::numeric_limits<qint64>::max());
}

TEST(JsonFields, MemberOfANonObjectIsNull) {
    EXPECT_TRUE(member(Json::array({1}), "a").is_null());
    EXPECT_TRUE(member(Json("text"), "a").is_null());
    EXPECT_FALSE(has(Json::parse(R"({"a":null})"), "a"));
    EXPECT_TRUE(has(Json::parse(R"({"a":""})"), "a"));
}
