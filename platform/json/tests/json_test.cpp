#include "platform/json/json.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

using platform::dumpJson;

TEST(Json, DumpKeepsInsertionOrderAndRawNonAscii) {
    Json object = Json::object();
    object["zeta"] = 1;
    object["alpha"] = "سلام — café";
    object["mid"] = Json::array({true, nullptr, 2.5});
    EXPECT_EQ(dumpJson(object), R"({"zeta":1,"alpha":"سلام — café","mid":[true,null,2.5]})");
}

TEST(Json, DumpReplacesInvalidUtf8InsteadOfThrowing) {
    Json value = std::string("ok\xff");
    EXPECT_EQ(dumpJson(value), "\"ok\xEF\xBF\xBD\"");
}

TEST(Json, ParseRejectsMalformedText) {
    EXPECT_FALSE(platform::parseJson(QStringLiteral("{\"a\":")).has_value());
    EXPECT_FALSE(platform::parseJson(QStringLiteral("")).has_value());
    auto parsed = platform::parseJson(QStringLiteral("{\"b\":2,\"a\":1}"));
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->begin().key(), "b");
}

TEST(Json, VariantRoundTripKeepsTypes) {
    Json source =
        Json::parse(R"({"n":-3,"big":9007199254740993,"d":0.1,"s":"Ünï","l":[1,"x"],"o":{"k":null}})");
    QVariant variant = platform::toVariant(source);
    QVariantMap map = variant.toMap();
    EXPECT_EQ(map["n"].typeId(), QMetaType::LongLong);
    EXPECT_EQ(map["big"].toLongLong(), 9007199254740993LL);
    EXPECT_EQ(map["s"].toString(), QStringLiteral("Ünï"));
    EXPECT_TRUE(map["o"].toMap()["k"].isNull());
    // Maps come back with sorted keys, so compare against the sorted form.
    EXPECT_EQ(dumpJson(platform::fromVariant(variant)),
              R"({"big":9007199254740993,"d":0.1,"l":[1,"x"],"n":-3,"o":{"k":null},"s":"Ünï"})");
}

TEST(Json, StringOfGivesEmptyForNonStrings) {
    EXPECT_EQ(platform::stringOf(Json(5)), QString());
    EXPECT_EQ(platform::stringOf(Json("x")), QStringLiteral("x"));
}

TEST(Json, ParseKeepsFirstPlacesAndLaterValuesOfRepeatedKeys) {
    // Small objects and wide ones (looked up through an index) behave alike.
    for (const int width : {3, 100}) {
        SCOPED_TRACE(width);
        std::string text = "{";
        for (int i = width - 1; i >= 0; --i)
            text += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
        text += "\"k1\":\"again\"}";
        const auto parsed = platform::parseJson(QByteArray::fromStdString(text));
        ASSERT_TRUE(parsed.has_value());
        ASSERT_EQ(parsed->size(), std::size_t(width));
        EXPECT_EQ(parsed->begin().key(), "k" + std::to_string(width - 1));
        EXPECT_EQ((*parsed)["k1"], "again");
        EXPECT_EQ(std::prev(parsed->end()).key(), "k0");
    }
}

TEST(Json, ParseRefusesNestingDeeperThanTheLimit) {
    const auto nested = [](int depth) { return QByteArray(depth, '[') + QByteArray(depth, ']'); };
    EXPECT_TRUE(platform::parseJson(nested(256)).has_value());
    EXPECT_FALSE(platform::parseJson(nested(257)).has_value());
    // Far deeper input is refused, not a stack overflow.
    EXPECT_FALSE(platform::parseJson(QByteArray(1'000'000, '[')).has_value());
    EXPECT_FALSE(platform::parseJson(QByteArray("{\"a\":") + nested(300) + "}").has_value());
}
