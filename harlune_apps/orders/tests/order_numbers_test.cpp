/*
 * Checks how orders are numbered within a day and found again by number. OrderNumbers::nextNumber
 * looks through one day's rows for the highest usable order_no and returns the number after it,
 * while pickDay narrows orders that share a number to those of a single day. Both take loose JSON,
 * and a value that is not a list counts as no orders.
 */
#include "harlune_apps/orders/order_numbers.h"

#include <gtest/gtest.h>

#include <limits>

namespace harlune {
namespace {

TEST(OrderNumbersNext, OneMoreThanTheDaysHighestWholeNumber) {
    struct Case {
        const char* name;
        Json rows;
        qint64 next;
    };
    // Gaps are not filled: 1, 2, 5 gives 6 and not 3. Only whole JSON numbers from 1 up count, so
    // 7.0, which is parsed as a floating-point value, is skipped just like the text "3". With
    // nothing usable the answer is 1.
    const Case cases[] = {
        {"first order of the day", Json::array(), 1},
        {"after a number set by hand", Json::parse(R"([{"order_no":1},{"order_no":2},{"order_no":5}])"), 6},
        {"order of the rows plays no part", Json::parse(R"([{"order_no":4},{"order_no":1}])"), 5},
        {"numbers that are not whole are skipped",
         Json::parse(R"([{"order_no":1.5},{"order_no":"3"},{"order_no":7.0},{"order_no":null},{},
                        {"order_no":true},{"order_no":[9]}])"),
         1},
        {"a whole number among others", Json::parse(R"([{"order_no":"8"},{"order_no":2},{"order_no":2.5}])"),
         3},
        {"below one counts for nothing", Json::parse(R"([{"order_no":-4},{"order_no":0}])"), 1},
        {"rows that are not maps", Json::parse(R"([null, 3, "x", {"order_no":1}])"), 2},
        {"not a list", Json::parse(R"({"order_no":4})"), 1},
        {"a stored number instead of the view's", Json::parse(R"([{"_no":4}])"), 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OrderNumbers::nextNumber(c.rows), c.next) << c.name;
}

TEST(OrderNumbersNext, NumberThatCannotBeFollowedIsSkipped) {
    const qint64 largest = std::numeric_limits<qint64>::max();
    // Adding one to the largest qint64 would overflow, so that row is passed over and 3 leads to
    // 4.
    EXPECT_EQ(OrderNumbers::nextNumber(Json::array({Json{{"order_no", largest}}, Json{{"order_no", 3}}})), 4);
    // This is the largest unsigned 64-bit value, which does not fit a qint64 at all.
    EXPECT_EQ(OrderNumbers::nextNumber(Json::parse(R"([{"order_no":18446744073709551615},{"order_no":3}])")),
              4);
    // The highest number that can still be followed; its successor is exactly the largest qint64.
    EXPECT_EQ(OrderNumbers::nextNumber(Json::array({Json{{"order_no", largest - 1}}})), largest);
}

// Reduces rows to their ids in the order given, so the cases check both which rows are kept and
// their order. A row without an id makes at() throw.
std::vector<int> idsOf(const Json& rows) {
    std::vector<int> ids;
    for (const Json& row : rows)
        ids.push_back(row.at("id").get<int>());
    return ids;
}

TEST(OrderNumbersPickDay, KeepsTheTargetDayOrFallsBackToTheNewestDay) {
    // Orders numbered 7, newest first, over two days; one has no day at all.
    const Json sevens = Json::parse(R"([
        {"id": 9, "order_no": 7, "order_day": "2025-03-02"},
        {"id": 6, "order_no": 7, "order_day": "2025-03-01"},
        {"id": 4, "order_no": 7, "order_day": "2025-03-02"},
        {"id": 3, "order_no": 7},
        {"id": 2, "order_no": 7, "order_day": "2025-03-01"}
    ])");
    struct Case {
        const char* name;
        Json rows;
        const char* target;
        bool fallBack;
        std::vector<int> ids;
    };
    // The rows kept stay newest first. For 2025-03-03, which has no order, the fallback takes the
    // newest day present, 2025-03-02, with all its rows, 9 and 4; without the fallback the result
    // is empty. Row 3 has no day and is in none of the results.
    const Case cases[] = {
        {"today's, newest first", sevens, "2025-03-01", true, {6, 2}},
        {"the day asked for", sevens, "2025-03-02", false, {9, 4}},
        {"none today: the newest day that has one", sevens, "2025-03-03", true, {9, 4}},
        {"none on the day asked for", sevens, "2025-03-03", false, {}},
        {"nothing found", Json::array(), "2025-03-03", true, {}},
        {"not a list", Json::object(), "2025-03-03", true, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(idsOf(OrderNumbers::pickDay(c.rows, QString::fromLatin1(c.target), c.fallBack)), c.ids)
            << c.name;
}

} // namespace
} // namespace harlune
