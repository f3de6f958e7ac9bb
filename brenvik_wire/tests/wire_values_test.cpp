/*
 * Checks the helpers that turn one loose JSON value into text, a number, a list of objects or a
 * map of texts, along with the Geo reader, which takes numbers and numeric texts alike. Unfit
 * values are met in two ways: textOrNull, numberOrNull, mapList, textValues and Geo::fromJson give
 * an empty result, while asStringMap throws a WireTypeError. Tables of named cases cover the
 * edges, and the name is printed when a case fails.
 */
#include "brenvik_wire/geo.h"
#include "brenvik_wire/wire_type_error.h"
#include "brenvik_wire/wire_values.h"

#include "brenvik_wire/tests/wire_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace brenvik;
using brenvik::testing::wireTypeErrorField;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

} // namespace

TEST(WireValues, TextOrNullGivesNoneForNullAndEmptyText) {
    struct Case {
        const char* name;
        Json value;
        std::optional<QString> expected;
    };
    // Just null and the empty text give none. A single space is kept untrimmed, and an empty list
    // is a value like any other, written out as "[]".
    const Case cases[] = {
        {"null", Json(), std::nullopt},
        {"empty text", "", std::nullopt},
        {"text", "out", QStringLiteral("out")},
        {"blank text is kept", " ", QStringLiteral(" ")},
        {"whole number", 12, QStringLiteral("12")},
        {"real number", 2.5, QStringLiteral("2.5")},
        {"boolean", false, QStringLiteral("false")},
        {"empty list is written out", Json::array(), QStringLiteral("[]")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(textOrNull(c.value), c.expected) << c.name;
}

TEST(WireValues, NumberOrNullParsesDecimalLiterals) {
    struct Case {
        const char* name;
        Json value;
        std::optional<double> expected;
    };
    // Values too large for a double become infinity with their sign, and values too small become
    // 0, so neither counts as unreadable. The largest unsigned integer, 2^64 - 1, has no exact
    // double; it and the expected literal both round to 2^64. Digits are needed on both sides of a
    // point, and the names "NaN" and "Infinity" must match in letter case.
    const Case cases[] = {
        {"integer", 7, 7.0},
        {"real", -0.25, -0.25},
        {"huge unsigned integer", Json(std::numeric_limits<std::uint64_t>::max()), 18446744073709551615.0},
        {"numeric text with spaces", "  51.5 ", 51.5},
        {"unicode spaces trimmed too", "\u00a051.5\u2003", 51.5},
        {"explicit plus", "+3", 3.0},
        {"exponent", "1.5e2", 150.0},
        {"negative exponent", "-25E-1", -2.5},
        {"NaN literal", "NaN", std::numeric_limits<double>::quiet_NaN()},
        {"Infinity", "Infinity", kInf},
        {"signed Infinity", "-Infinity", -kInf},
        {"beyond a double", "1e400", kInf},
        {"beyond a double, negative", "-2.5e999999999999999999", -kInf},
        {"below a double", "1e-400", 0.0},
        {"below a double, long fraction", "0.0000001e-400", 0.0},
        {"null", Json(), std::nullopt},
        {"empty text", "", std::nullopt},
        {"boolean", true, std::nullopt},
        {"lower-case nan", "nan", std::nullopt},
        {"inf", "inf", std::nullopt},
        {"hexadecimal", "0x10", std::nullopt},
        {"trailing text", "12km", std::nullopt},
        {"no digits before the point", ".5", std::nullopt},
        {"no digits after the point", "5.", std::nullopt},
        {"exponent without digits", "5e", std::nullopt},
        {"two signs", "+-5", std::nullopt},
        {"full-width digits", "\uff11\uff12", std::nullopt},
        {"an object", Json{{"lat", 1}}, std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<double> got = numberOrNull(c.value);
        // Both sides must agree on having a value before either is dereferenced below.
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.name;
        if (!got)
            continue;
        // NaN is not equal to itself, so a plain comparison would fail even on the right result.
        if (std::isnan(*c.expected))
            EXPECT_TRUE(std::isnan(*got)) << c.name;
        else
            EXPECT_EQ(*got, *c.expected) << c.name;
    }
}

TEST(WireValues, MapListKeepsThePlaceOfEveryElement) {
    // Four of the five elements are no objects. Each becomes an empty object instead of being
    // skipped, so index 4 of the list is still index 4 of the result.
    const Json list = Json::array({Json{{"a", 1}}, 3, nullptr, "x", Json::array()});
    const std::vector<Json> maps = mapList(list);
    ASSERT_EQ(maps.size(), 5u);
    EXPECT_EQ(maps[0], (Json{{"a", 1}}));
    for (std::size_t i = 1; i < maps.size(); ++i)
        EXPECT_EQ(maps[i], Json::object()) << i;
    // Something other than a list gives no elements and no error. The text "[1]" stays a text and
    // is not parsed as a list.
    for (const Json& notAList : {Json(), Json::object(), Json("[1]"), Json(4)})
        EXPECT_TRUE(mapList(notAList).empty()) << notAList.dump();
}

TEST(WireValues, AsStringMapRefusesEverythingButAnObject) {
    const Json object{{"k", "v"}};
    // Comparing addresses shows that the argument itself is handed back, not a copy, so the result
    // is valid just as long as the value passed in.
    EXPECT_EQ(&asStringMap(object), &object);
    // The error carries no field name, which wireTypeErrorField reports as "(value)".
    for (const Json& other : {Json(), Json::array(), Json("{}"), Json(1)})
        EXPECT_EQ(wireTypeErrorField([&] { asStringMap(other); }), QStringLiteral("(value)")) << other.dump();
    // The loop above already shows that null throws; this part is about the wording used when no
    // field is named.
    try {
        asStringMap(Json());
    } catch (const WireTypeError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("The value must be an object."));
    }
}

TEST(WireValues, TextValuesWriteNullAsItsName) {
    // Unlike textOrNull, a null value is not dropped here: its key stays, with the text "null".
    const QMap<QString, QString> texts =
        textValues(Json{{"size", 2}, {"crust", nullptr}, {"name", "Deep"}, {"hot", true}});
    const QMap<QString, QString> expected{{QStringLiteral("size"), QStringLiteral("2")},
                                          {QStringLiteral("crust"), QStringLiteral("null")},
                                          {QStringLiteral("name"), QStringLiteral("Deep")},
                                          {QStringLiteral("hot"), QStringLiteral("true")}};
    EXPECT_EQ(texts, expected);
    // A list has no keys, so it gives an empty map rather than an error.
    EXPECT_TRUE(textValues(Json::array({1})).isEmpty());
}

TEST(WireValues, ElsewhereIsDoneAtOnce) {
    QCoro::Task<> step = _elsewhere();
    // Asked right after the call, without awaiting or running an event loop, so the task must
    // already be finished when it is returned.
    EXPECT_TRUE(step.isReady());
}

TEST(WireValues, WrongTypeErrorsNameTheField) {
    // The second argument is the end of the sentence, article included, because the message is
    // built as field, "must be" and this text.
    const WireTypeError error(QStringLiteral("order_no"), QStringLiteral("a number"));
    EXPECT_EQ(error.message(), QStringLiteral("The field \"order_no\" must be a number."));
    EXPECT_EQ(error.field(), QStringLiteral("order_no"));
    // The cast gives null unless the error derives from UserError, which code that catches the
    // base type relies on.
    EXPECT_NE(dynamic_cast<const platform::UserError*>(&error), nullptr);
}

TEST(Geo, ValidityEdges) {
    struct Case {
        const char* name;
        Json value;
        std::optional<Geo> expected;
    };
    // The limits of 90 and 180 belong to the range, and 90.000001 is already outside. A position
    // of 0 and 0 is taken as none, also when a zero comes as the text "0.0", but a single 0 is a
    // valid coordinate. "Infinity" and "NaN" read as numbers, yet fail as coordinates. One bad or
    // missing coordinate refuses the whole position.
    const Case cases[] = {
        {"numbers", Json{{"lat", 51.5}, {"lng", -0.12}}, Geo{51.5, -0.12, std::nullopt}},
        {"numeric texts with spaces and a source", Json{{"lat", " 51.5 "}, {"lng", "-1e-1"}, {"src", "gps"}},
         Geo{51.5, -0.1, QStringLiteral("gps")}},
        {"empty source is none", Json{{"lat", 1}, {"lng", 2}, {"src", ""}}, Geo{1, 2, std::nullopt}},
        {"upper corner included", Json{{"lat", 90}, {"lng", 180}}, Geo{90, 180, std::nullopt}},
        {"lower corner included", Json{{"lat", -90}, {"lng", -180}}, Geo{-90, -180, std::nullopt}},
        {"only lat 0", Json{{"lat", 0}, {"lng", 12}}, Geo{0, 12, std::nullopt}},
        {"only lng 0", Json{{"lat", 12}, {"lng", 0.0}}, Geo{12, 0, std::nullopt}},
        {"both 0", Json{{"lat", 0}, {"lng", "0.0"}}, std::nullopt},
        {"lat just above 90", Json{{"lat", 90.000001}, {"lng", 1}}, std::nullopt},
        {"lng just below -180", Json{{"lat", 1}, {"lng", -180.000001}}, std::nullopt},
        {"Infinity", Json{{"lat", "Infinity"}, {"lng", 1}}, std::nullopt},
        {"NaN", Json{{"lat", 1}, {"lng", "NaN"}}, std::nullopt},
        {"no lng", Json{{"lat", 1}}, std::nullopt},
        {"null lat", Json{{"lat", nullptr}, {"lng", 1}}, std::nullopt},
        {"text that is no number", Json{{"lat", "north"}, {"lng", 1}}, std::nullopt},
        {"not an object", Json::array({51.5, -0.12}), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Geo::fromJson(c.value), c.expected) << c.name;
}
