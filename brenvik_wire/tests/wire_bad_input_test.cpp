// Boards and answers from a business's engine arrive over the network: whatever they hold, a read ends
// in a complete result or one clear error, never a crash.
#include "brenvik_wire/delivery_board.h"
#include "brenvik_wire/waiting_item.h"
#include "brenvik_wire/wire_type_error.h"

#include "brenvik_wire/tests/wire_fixture.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

using namespace brenvik;
using brenvik::testing::wireTypeErrorField;

namespace {

std::optional<Json> parsed(const std::string& text) {
    return platform::parseJson(QByteArray::fromStdString(text));
}

std::string nested(int depth, const std::string& inner) {
    return std::string(std::size_t(depth), '[') + inner + std::string(std::size_t(depth), ']');
}

} // namespace

TEST(WireBadInput, AHundredThousandDeliveriesInFiftyMegabytesReadCompletely) {
    constexpr int count = 100000;
    const std::string notes(420, 'n');
    std::string text = R"({"app":2,"drivers":[{"id":"site-1","name":"Sam","online":true}],"orders":[)";
    text.reserve(std::size_t(count) * 560);
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            text += ',';
        text +=
            R"({"id":)" + std::to_string(i) + R"(,"order_no":)" + std::to_string(i + 1) +
            R"(,"name":"Ann","notes":")" + notes +
            R"(","items":[{"name":"Tea","qty":2}],"geo":{"lat":51.5,"lng":-0.1},"driver":{"id":"site-1"}})";
    }
    text += "]}";
    ASSERT_GT(text.size(), std::size_t(50) * 1000 * 1000);
    const std::optional<Json> json = parsed(text);
    ASSERT_TRUE(json);
    const DeliveryBoard board = DeliveryBoard::fromJson(*json);
    ASSERT_EQ(board.orders.size(), std::size_t(count));
    const Delivery& last = board.orders.back();
    EXPECT_EQ(last.id, Json(count - 1));
    EXPECT_EQ(last.orderNo, count);
    EXPECT_EQ(last.notes.size(), qsizetype(notes.size()));
    EXPECT_EQ(last.driver, (Driver{QStringLiteral("site-1"), QString()}));
    EXPECT_EQ(last.items, (std::vector<DeliveryItem>{{QStringLiteral("Tea"), 2}}));
}

TEST(WireBadInput, DeepNestingIsRefusedByTheDecoderOrKeptWhole) {
    // Far too deep: the decoder refuses the text before any reader sees it.
    EXPECT_FALSE(parsed(R"({"orders":[{"arrival":)" + nested(100000, "1") + "}]}"));
    // Deep but decodable: kept unchanged and written back unchanged.
    const std::optional<Json> json = parsed(R"({"orders":[{"arrival":{"trail":)" + nested(200, "1") +
                                            R"(},"name":)" + nested(200, "2") + "}]}");
    ASSERT_TRUE(json);
    const DeliveryBoard board = DeliveryBoard::fromJson(*json);
    ASSERT_EQ(board.orders.size(), 1u);
    const Delivery& delivery = board.orders[0];
    EXPECT_EQ(delivery.arrival, (*json)["orders"][0]["arrival"]);
    EXPECT_EQ(delivery.name, QString::fromStdString(nested(200, "2")));
    EXPECT_EQ(Delivery::fromJson(parsed(platform::dumpJson(delivery.toJson())).value_or(Json())), delivery);
}

TEST(WireBadInput, InvalidUtf8NeverReachesARecordBroken) {
    EXPECT_FALSE(parsed("{\"orders\":[{\"name\":\"Ann\xff\"}]}"));
    EXPECT_FALSE(parsed("{\"orders\":[{\"name\":\"\xed\xa0\x80\"}]}"));
    // A value built from undecoded bytes by another reader: its text shows replacement characters and
    // writing it back gives valid JSON text.
    const Json delivery{{"name", std::string("Ann\xff")}, {"phone", Json::array({std::string("\xc3")})}};
    const Delivery read = Delivery::fromJson(delivery);
    EXPECT_EQ(read.name, QStringLiteral("Ann\uFFFD"));
    EXPECT_TRUE(read.phone.contains(QChar(0xFFFD)));
    EXPECT_TRUE(parsed(platform::dumpJson(read.toJson())));
}

TEST(WireBadInput, RepeatedKeysTakeTheLaterValue) {
    const std::optional<Json> repeated =
        parsed(R"({"app":"first","app":4,"orders":[{"order_no":1,"name":"A","order_no":2}]})");
    ASSERT_TRUE(repeated);
    const DeliveryBoard board = DeliveryBoard::fromJson(*repeated);
    EXPECT_EQ(board.app, 4);
    ASSERT_EQ(board.orders.size(), 1u);
    EXPECT_EQ(board.orders[0].orderNo, 2);
    const Json later = parsed(R"({"app":4,"app":"later"})").value_or(Json());
    EXPECT_EQ(wireTypeErrorField([&] { DeliveryBoard::fromJson(later); }), QStringLiteral("app"));
    const std::optional<Json> answer =
        parsed(R"({"orders":[{"id":1,"acceptance":{"state":"accepted","label":"x"},)"
               R"("acceptance":{"state":"waiting","label":"y"}}]})");
    ASSERT_TRUE(answer);
    const std::vector<WaitingItem> waiting = waitingItemsFrom(*answer);
    ASSERT_EQ(waiting.size(), 1u);
    EXPECT_EQ(waiting[0].acceptance.label, QStringLiteral("y"));
}

TEST(WireBadInput, NumbersOutsideJsonAndOutsideTheRange) {
    // NaN and Infinity are no JSON: the decoder refuses them, their texts read as numbers.
    EXPECT_FALSE(parsed(R"({"orders":[{"km":NaN}]})"));
    EXPECT_FALSE(parsed(R"({"orders":[{"km":Infinity}]})"));
    EXPECT_FALSE(parsed(R"({"orders":[{"km":1e400}]})"));
    const Delivery texts =
        Delivery::fromJson(Json{{"km", "-Infinity"}, {"geo", {{"lat", "NaN"}, {"lng", 1}}}});
    EXPECT_EQ(texts.km, -std::numeric_limits<double>::infinity());
    EXPECT_FALSE(texts.geo);
    // Integers beyond 64 bits are held at the ends of the range, never wrapped.
    const std::optional<Json> json = parsed(
        R"({"order_no":99999999999999999999999,"stop":-99999999999999999999,"receipt_photos":18446744073709551615})");
    ASSERT_TRUE(json);
    const Delivery huge = Delivery::fromJson(*json);
    EXPECT_EQ(huge.orderNo, std::numeric_limits<qint64>::max());
    EXPECT_EQ(huge.stop, std::numeric_limits<qint64>::min());
    EXPECT_EQ(huge.receiptPhotos, std::numeric_limits<qint64>::max());
}
