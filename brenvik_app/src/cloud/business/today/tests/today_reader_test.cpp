// The reading of "business.today": counts cut from JSON numbers only, takings turned once into whole pence
// on the number's decimal text, and the parts of the wrong shape left out.

#include "brenvik_app/src/cloud/business/engine/today_api.h"
#include "platform/core/user_error.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace brenvik {
namespace {

// Each value goes through two counts in different parts, orders.count and calls.missed, so both
// must follow the same rule.
TEST(TodayReaderWhole, OnlyANumberCountsAndIsCutTowardsZero) {
    const struct {
        const char* name;
        Json value;
        // Cutting is towards zero, not down: -2.7 gives -2 where a floor would give -3. Anything
        // that is no number, or whose value a qint64 can't hold, counts as 0 and does not make the
        // reading fail.
        qint64 count;
    } cases[] = {
        {"integer", Json(5), 5},
        {"fraction", Json(5.9), 5},
        {"negativeFraction", Json(-2.7), -2},
        {"numericText", Json("4"), 0},
        {"flag", Json(true), 0},
        {"null", Json(nullptr), 0},
        {"object", Json::object(), 0},
        {"huge", Json(1e300), 0},
        {"notANumber", Json(std::numeric_limits<double>::quiet_NaN()), 0},
        {"infinite", Json(std::numeric_limits<double>::infinity()), 0},
        {"beyondWhole", Json(std::numeric_limits<quint64>::max()), 0},
    };
    for (const auto& item : cases) {
        const Today read =
            Today::fromJson(Json{{"orders", {{"count", item.value}}}, {"calls", {{"missed", item.value}}}});
        EXPECT_EQ(read.orders->count, item.count) << item.name;
        EXPECT_EQ(read.calls->missed, item.count) << item.name;
    }
    // A missing count reads as 0 just like a wrong one, and the empty object still makes an orders
    // part.
    EXPECT_EQ(Today::fromJson(Json{{"orders", Json::object()}}).orders->count, 0);
}

// 0.125 is exact in binary, so it is a true half penny and goes away from zero to 13, or -13 when
// negative. 1.005 is stored slightly below its text, so 1.005 * 100 rounded would give 100;
// working on the digits "1.005" gives 101.
TEST(TodayReaderMoney, TakingsBecomeWholePenceRoundedHalfAwayFromZeroOnTheirDecimalText) {
    const struct {
        const char* name;
        Json value;
        // None and 0 are different answers: 1e-300 is a number and becomes 0 pence, while "12.50"
        // is text and gives no takings. 1e20 pounds would be 1e22 pence, more than a qint64 holds,
        // so it gives none too.
        std::optional<qint64> pence;
    } cases[] = {
        {"pounds", Json(123.45), 12345},
        {"halfPennyUp", Json(0.125), 13},
        {"halfPennyNegative", Json(-0.125), -13},
        {"decimalTextNotBinary", Json(1.005), 101},
        {"belowHalf", Json(2.344), 234},
        {"whole", Json(10), 1000},
        {"negativeWhole", Json(-3), -300},
        {"tiny", Json(1e-300), 0},
        {"text", Json("12.50"), std::nullopt},
        {"notANumber", Json(std::numeric_limits<double>::quiet_NaN()), std::nullopt},
        {"tooLarge", Json(1e20), std::nullopt},
        {"null", Json(nullptr), std::nullopt},
    };
    for (const auto& item : cases) {
        const Today read =
            Today::fromJson(Json{{"orders", {{"takings", item.value}, {"unpaid_total", item.value}}}});
        EXPECT_EQ(read.orders->takings, item.pence) << item.name;
        EXPECT_EQ(read.orders->unpaidTotal, item.pence) << item.name;
    }
    // Missing takings stay empty, unlike a missing count, which becomes 0.
    EXPECT_FALSE(Today::fromJson(Json{{"orders", Json::object()}}).orders->takings);
}

TEST(TodayReaderMoney, FixedDecimalsComeFromTheDecimalText) {
    EXPECT_EQ(fixedDecimalText(12, 2), QStringLiteral("12.00"));
    EXPECT_EQ(fixedDecimalText(12.46, 1), QStringLiteral("12.5"));
    // 12.45 is stored just under its text, so rounding the binary value would give 12.4; the
    // digits give the half that goes up to 12.5.
    EXPECT_EQ(fixedDecimalText(12.45, 1), QStringLiteral("12.5"));
    // A negative number that rounds to zero loses its sign, so "-0.00" never appears here.
    EXPECT_EQ(fixedDecimalText(-0.004, 2), QStringLiteral("0.00"));
    EXPECT_EQ(fixedDecimalText(-1.5, 0), QStringLiteral("-2"));
    EXPECT_FALSE(fixedDecimalText(std::nan(""), 2));
}

TEST(TodayReaderLists, HoursSourcesAndTopDishesAreReadLoosely) {
    const Today read = Today::fromJson(Json::parse(R"({
        "orders": {"hours": [1, "x", 2.7, null, -1],
                   "sources": {"website": 3, "phone": "x", "justEat": 7.9},
                   "top": [{"name": "Pie", "qty": 2}, 5, {"qty": 1.5}, {"name": 9, "qty": "3"}]}})"));
    // A wrong entry becomes 0 instead of being dropped, so the entries after it keep their place
    // in the list.
    EXPECT_EQ(read.orders->hours, (QList<qint64>{1, 0, 2, 0, -1}));
    // The sources keep the order of the answer, with website before justEat. The chips rely on
    // that order for sources with equal counts.
    EXPECT_EQ(read.orders->sources,
              (std::vector<std::pair<QString, qint64>>{{QStringLiteral("website"), 3},
                                                       {QStringLiteral("phone"), 0},
                                                       {QStringLiteral("justEat"), 7}}));
    // The bare 5 is dropped because it is no object. A dish without a name stays with an empty
    // one, the number 9 becomes the text "9", and the quantity "3" counts as 0 because it is text.
    EXPECT_EQ(read.orders->top, (std::vector<Today::Dish>{
                                    {QStringLiteral("Pie"), 2}, {QString(), 1}, {QStringLiteral("9"), 0}}));
    // A list of the wrong shape reads as empty and leaves the orders part itself in place.
    const Today wrong =
        Today::fromJson(Json::parse(R"({"orders": {"hours": "all", "sources": [1], "top": {}}})"));
    EXPECT_TRUE(wrong.orders->hours.isEmpty());
    EXPECT_TRUE(wrong.orders->sources.empty());
    EXPECT_TRUE(wrong.orders->top.empty());
}

TEST(TodayReaderParts, StatusFlagsAndMessagesTakeOnlyTheirOwnTypes) {
    const Today read = Today::fromJson(Json::parse(R"({
        "status": {"open_now": true, "taking_orders": "yes", "closed_reason": null},
        "ai_answering": "true", "messages": "6"})"));
    ASSERT_TRUE(read.status);
    EXPECT_EQ(read.status->openNow, true);
    EXPECT_FALSE(read.status->takingOrders);
    // Missing hours get a ready sentence, not an empty text.
    EXPECT_EQ(read.status->todayHours, QStringLiteral("Hours unavailable"));
    EXPECT_FALSE(read.status->closedReason);
    EXPECT_FALSE(read.aiAnswering);
    // A text gives no message count at all here, where orders.count would give 0.
    EXPECT_FALSE(read.messages);

    const Today other = Today::fromJson(Json::parse(R"({
        "status": "answering", "ai_answering": false, "messages": 6.8,
        "bookings": {"next": {"time": "19:30", "guests": 2.5}}})"));
    EXPECT_FALSE(other.status);
    // The comparison with false matters: an empty optional would not equal it, so this tells "not
    // answering" from "not known".
    EXPECT_EQ(other.aiAnswering, false);
    EXPECT_EQ(other.messages, 6);
    ASSERT_TRUE(other.bookings && other.bookings->next);
    EXPECT_EQ(other.bookings->next->guests, 2);
    EXPECT_EQ(other.bookings->next->name, QString());
    // Only the outermost value has to be an object; a wrong part is left out, a wrong whole
    // throws.
    EXPECT_THROW(Today::fromJson(Json::array()), platform::UserError);
}

} // namespace
} // namespace brenvik
