/*
 * Checks that an order gets a trading day and a number one above that day's highest, and that it
 * can be found again by that number. The first tests hand JSON rows straight to the row helpers;
 * the rest work on a database with a clock they move themselves. There assign writes _day and _no
 * into a row, and that row must be stored before the next order is numbered, because the next
 * number is worked out from stored rows. The racing tests therefore depend on numbering and
 * storing happening as one step under the app's lock.
 */
#include "harlune_apps/app_data/order_numbers.h"
#include "harlune_apps/app_data/tests/app_data_fixture.h"
#include "harlune_apps/app_data/tests/slow_row_store.h"
#include "harlune_apps/store/tests/query_plans.h"

#include <gtest/gtest.h>

#include <limits>

namespace harlune::testing::order_numbers_test {
namespace {

using platform::testing::runTask;

// The result is the highest integer order_no of at least 1, plus one, or 1 when no row has such a
// value. The JSON type decides, not the amount: 7.0 parses as a floating-point number and "3" as a
// string, so neither counts. Gaps are not filled: 1, 2 and 5 give 6.
TEST(OrderNumbersNext, OneMoreThanTheDaysHighestWholeNumber) {
    struct Case {
        const char* name;
        Json rows;
        qint64 next;
    };
    // Views carry the number as order_no while stored rows hold it as _no, which is why the last
    // case, a stored row, counts as having no number.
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

// Adding one to the largest qint64 would overflow, so that row is passed over and the 3 beside it
// gives 4.
TEST(OrderNumbersNext, NumberThatCannotBeFollowedIsSkipped) {
    const qint64 largest = std::numeric_limits<qint64>::max();
    EXPECT_EQ(OrderNumbers::nextNumber(Json::array({Json{{"order_no", largest}}, Json{{"order_no", 3}}})), 4);
    // This is the largest unsigned 64-bit value. The parser keeps it as unsigned, and a plain cast
    // to qint64 would make it -1, so the range has to be looked at before the value is used.
    EXPECT_EQ(OrderNumbers::nextNumber(Json::parse(R"([{"order_no":18446744073709551615},{"order_no":3}])")),
              4);
    // The highest value that still has a successor does count, and the result is the largest
    // qint64 itself.
    EXPECT_EQ(OrderNumbers::nextNumber(Json::array({Json{{"order_no", largest - 1}}})), largest);
}

// Reduces rows to their ids so that a case can compare which rows were picked and in what order.
// at() throws when the key is absent, so a picked row without an id would end the test.
std::vector<int> idsOf(const Json& rows) {
    std::vector<int> ids;
    for (const Json& row : rows)
        ids.push_back(row.at("id").get<int>());
    return ids;
}

// Rows of the target day keep the order they came in. When there are none and fallBack is set, the
// latest day among the rows replaces the target; without it the result is empty. For target
// 2025-03-03 with the fallback, the rows offer 03-01 and 03-02, so 03-02 is taken and ids 9 and 4
// come back. Id 3 has no day and appears in no result.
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

// A restaurant whose orders table is numbered, open 11:00 to 23:00 every day, with closures.
const char* const kSite = R"({"name": "Mario's", "tables": [
  {"id": "dishes", "title": "Dishes", "fields": [{"id": "name", "label": "Name", "type": "text"}]},
  {"id": "orders", "title": "Orders", "access": "see+add", "fields": [
     {"id": "name", "label": "Name", "type": "text"},
     {"id": "items", "label": "Items", "type": "links", "link": "dishes", "qty": true},
     {"id": "status", "label": "Status", "type": "choice", "options": ["New", "Done"], "manager_only": true}]},
  {"id": "opening", "title": "When we are open", "kind": "single", "fields": [
     {"id": "from", "label": "From", "type": "time"}, {"id": "to", "label": "To", "type": "time"}]},
  {"id": "closures", "title": "Closures", "fields": [{"id": "starts", "label": "Starts", "type": "date"},
     {"id": "ends", "label": "Ends", "type": "date"}, {"id": "reason", "label": "Reason", "type": "text"}]}
]})";

// The instant is fixed in UTC whatever time zone the test machine uses, so a test can place it
// exactly on either side of a UK midnight or opening time.
qint64 utcMs(int year, int month, int day, int hour, int minute) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute), QTimeZone::utc()).toMSecsSinceEpoch();
}

class OrderNumbersTest : public AppDataTest {
protected:
    // A new order numbered now and stored as the add would store it.
    Json numberedOrder(AppData& data, const char* name) {
        // of() gives an empty optional for an app without an orders table, so the site passed in
        // must have one.
        OrderNumbers numbers = *OrderNumbers::of(data);
        Json row{{"name", name}};
        // assign fills the row in place. The stored copy has to carry _day and _no, or the next
        // order would not see this number as used.
        runTask(numbers.assign(row));
        store(QStringLiteral("orders"), row);
        return row;
    }
};

// Numbering depends on a table whose id is orders; a site with just a notes table gets nothing
// back.
TEST_F(OrderNumbersTest, OnlyTheOrdersTableIsNumbered) {
    AppData data = dataOf(kSite);
    ASSERT_TRUE(OrderNumbers::of(data).has_value());
    EXPECT_EQ(OrderNumbers::of(data)->table().id, "orders");
    AppData noOrders = dataOf(R"({"tables": [{"id": "notes", "fields": [{"id": "text", "type": "text"}]}]})");
    EXPECT_FALSE(OrderNumbers::of(noOrders).has_value());
}

TEST_F(OrderNumbersTest, NumbersRunThroughTheTradingDayAndSurviveDeletion) {
    AppData data = dataOf(kSite);
    store(QStringLiteral("opening"), {{"from", "11:00"}, {"to", "23:00"}});
    // Monday 7 December 2026, 18:00 in the UK (winter: UK time is UTC).
    clock.setNowMs(utcMs(2026, 12, 7, 18, 0));
    const Json first = numberedOrder(data, "Ann");
    EXPECT_EQ(first["_day"], "2026-12-07");
    EXPECT_EQ(first["_no"], 1);
    // The first order is deleted; its number is not given again.
    runTask(data.softDelete(QStringLiteral("orders"), {1}, {"Sam", "b1"}));
    EXPECT_EQ(numberedOrder(data, "Bob")["_no"], 2);
    // 00:30 on Tuesday is still Monday's trading day: the site opens at 11:00.
    clock.setNowMs(utcMs(2026, 12, 8, 0, 30));
    const Json late = numberedOrder(data, "Cy");
    EXPECT_EQ(late["_day"], "2026-12-07");
    // The calendar date has changed but the count has not started again, so Cy follows Bob's 2.
    EXPECT_EQ(late["_no"], 3);
    // From the opening on Tuesday the numbers start again.
    clock.setNowMs(utcMs(2026, 12, 8, 11, 0));
    // The opening minute itself belongs to the new day: at exactly 11:00 Di gets 1, not 4.
    const Json tuesday = numberedOrder(data, "Di");
    EXPECT_EQ(tuesday["_day"], "2026-12-08");
    EXPECT_EQ(tuesday["_no"], 1);
}

// Without the closure, 00:30 would lie before the 11:00 opening and still belong to 8 December.
// The closure row has no end date and covers its start day all the same.
TEST_F(OrderNumbersTest, AClosedDayAndASummerNightFollowTheUkDate) {
    AppData data = dataOf(kSite);
    store(QStringLiteral("opening"), {{"from", "11:00"}, {"to", "23:00"}});
    store(QStringLiteral("closures"), {{"starts", "2026-12-09"}, {"reason", "Staff party"}});
    // One object serves the whole test: today() follows the clock as it is moved, not the moment
    // the object was made.
    OrderNumbers numbers = *OrderNumbers::of(data);
    // On a closed day the trading day starts at midnight.
    clock.setNowMs(utcMs(2026, 12, 9, 0, 30));
    EXPECT_EQ(runTask(numbers.today()), u"2026-12-09");
    // 23:30 UTC in British summer time is 00:30 on the next UK date, before its opening: the UK day before.
    clock.setNowMs(utcMs(2026, 7, 6, 23, 30));
    EXPECT_EQ(runTask(numbers.today()), u"2026-07-06");
    const TradingDay day =
        runTask(numbers.tradingDay(QDateTime::fromMSecsSinceEpoch(utcMs(2026, 7, 6, 23, 30))));
    // Minutes after midnight: 11 × 60 = 660. The date asked for is the UK one, 7 July, although
    // the instant is still 6 July in UTC.
    EXPECT_EQ(day.opensAt(QDate(2026, 7, 7)), 660);
}

// Without a day, find may fall back from today to an earlier day. With a day given it stays on
// that day, so 2025-03-01 gives nothing although other days have a 7. The rows get their _day and
// _no by hand, which puts the same number on two chosen days.
TEST_F(OrderNumbersTest, FindingANumberPrefersTodayThenTheNewestDayThatHasIt) {
    AppData data = dataOf(kSite);
    store(QStringLiteral("orders"), {{"name", "Old"}, {"_day", "2026-11-30"}, {"_no", 7}});
    store(QStringLiteral("orders"), {{"name", "Newer"}, {"_day", "2026-12-01"}, {"_no", 7}});
    store(QStringLiteral("orders"), {{"name", "Other"}, {"_day", "2026-12-01"}, {"_no", 8}});
    OrderNumbers numbers = *OrderNumbers::of(data);
    auto names = [](const std::vector<Json>& views) {
        QStringList found;
        for (const Json& view : views)
            found << QString::fromStdString(view.value("name", std::string()));
        return found;
    };
    // Today (1 December) has a 7.
    EXPECT_EQ(names(runTask(numbers.find(7))), QStringList{"Newer"});
    clock.setNowMs(utcMs(2026, 12, 2, 12, 0));
    // Today has none: the newest day that has one.
    EXPECT_EQ(names(runTask(numbers.find(7))), QStringList{"Newer"});
    EXPECT_EQ(names(runTask(numbers.find(7, QStringLiteral("2026-11-30")))), QStringList{"Old"});
    EXPECT_TRUE(runTask(numbers.find(7, QStringLiteral("2025-03-01"))).empty());
    EXPECT_TRUE(runTask(numbers.find(9)).empty());
}

// Two orders numbered at the same moment under the app's lock get consecutive numbers.
QCoro::Task<qint64> numberUnderLock(AppData& data, QString name) {
    // Numbering and storing share one hold of the lock. If it were released between them, the
    // second order could read the rows before the first was stored and get the same number. The
    // coroutine reaches data and name through the lambda object, so that object must live until
    // the task has finished.
    auto work = [&data, name](const LockHold&) -> QCoro::Task<qint64> {
        OrderNumbers numbers = *OrderNumbers::of(data);
        Json row = Json::object();
        row["name"] = name.toStdString();
        co_await numbers.assign(row);
        QString text = platform::toQString(row.dump());
        // One reading of the clock serves both time arguments, so the two cannot differ.
        const qint64 at = data.clock().nowMs();
        co_await data.rowStore().add(data.appId(), QStringLiteral("orders"), std::move(text), at, at);
        co_return row["_no"].get<qint64>();
    };
    co_return co_await data.locked(std::move(work));
}

// A QCoro task starts running when it is called, so both orders are under way before either is
// awaited. Ann's asks for the lock first, which is why the test can expect 1 for her and 2 for
// Bob.
QCoro::Task<std::pair<qint64, qint64>> numberTwoAtOnce(AppData& data) {
    auto first = numberUnderLock(data, QStringLiteral("Ann"));
    auto second = numberUnderLock(data, QStringLiteral("Bob"));
    const qint64 a = co_await first;
    const qint64 b = co_await second;
    co_return std::pair{a, b};
}

TEST_F(OrderNumbersTest, OrdersNumberedTogetherUnderTheLockGetConsecutiveNumbers) {
    AppData data = dataOf(kSite);
    const auto [a, b] = runTask(numberTwoAtOnce(data));
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
}

// A clock that moves on a second each time it is read, so a run of orders crosses a day's edge midway.
class TickingClock final : public platform::Clock {
public:
    explicit TickingClock(qint64 startMs)
        : _nowMs(startMs) {}
    // The overridden method is const, hence the mutable field. The step comes before the return,
    // so the first read gives startMs + 1000.
    qint64 nowMs() const override { return _nowMs += 1000; }
    // Reports the same time without moving it on.
    std::chrono::steady_clock::time_point steadyNow() const override {
        return std::chrono::steady_clock::time_point(std::chrono::milliseconds(_nowMs));
    }

private:
    mutable qint64 _nowMs = 0;
};

// Starts all the adds before awaiting one, so that they compete for numbers; awaiting inside the
// first loop would run them one after another. The data pointed to must stay alive until the last
// add has finished.
QCoro::Task<void> addAll(AppData* data, int count) {
    std::vector<QCoro::Task<qint64>> adds;
    for (int i = 0; i < count; ++i) {
        Json order{{"name", "Guest " + std::to_string(i)}};
        AddOptions options{.manager = true, .dedupe = false};
        adds.push_back(data->add(QStringLiteral("orders"), std::move(order), std::move(options)));
    }
    for (QCoro::Task<qint64>& add : adds)
        co_await add;
}

TEST_F(OrderNumbersTest, FiftyRacingAddsAcrossTheOpeningGetConsecutiveNumbersOfEachDay) {
    store(QStringLiteral("opening"), {{"from", "11:00"}, {"to", "23:00"}});
    // Two orders of Monday's trading day already, made early on Tuesday before the opening.
    clock.setNowMs(utcMs(2026, 12, 8, 0, 30));
    store(QStringLiteral("orders"), {{"name", "Ann"}, {"_day", "2026-12-07"}, {"_no", 1}});
    store(QStringLiteral("orders"), {{"name", "Bob"}, {"_day", "2026-12-07"}, {"_no", 2}});
    // Tuesday 8 December, a few seconds before the 11:00 opening; every read of the clock moves it on.
    TickingClock ticking(utcMs(2026, 12, 8, 10, 59) + 30 * 1000);
    // AppData is built by hand here so that it gets the wrapping store and the ticking clock, both
    // declared before it and so destroyed after it. From 10:59:30 at one second a read, the
    // thirtieth read gives 11:00:00.
    SlowRowStore slow(SqliteRowStore::of(*db));
    AppData data(slow, *db, 1, AppSpec::fromJson(Json::parse(kSite)), ticking);
    runTask(addAll(&data, 50));

    std::map<std::string, std::vector<qint64>> numbersByDay;
    std::vector<std::string> dayOrder;
    for (qint64 id = 4; id <= 53; ++id) { // after the opening hours and the two earlier orders
        const Json row = stored(id);
        const std::string day = row.value("_day", "");
        // A day is noted whenever it differs from that of the id before, so a Monday order after a
        // Tuesday one would add a third entry and fail the check below.
        if (dayOrder.empty() || dayOrder.back() != day)
            dayOrder.push_back(day);
        numbersByDay[day].push_back(row.value("_no", 0));
    }
    // Monday's numbers go on from 3, Tuesday's start at 1, each without a gap or a repeat, in id order.
    ASSERT_EQ(dayOrder, (std::vector<std::string>{"2026-12-07", "2026-12-08"}));
    // How the fifty orders divide between the days depends on how often the clock is read, so the
    // test fixes each day's sequence and the total, not the split.
    const std::vector<qint64>& monday = numbersByDay["2026-12-07"];
    const std::vector<qint64>& tuesday = numbersByDay["2026-12-08"];
    EXPECT_FALSE(tuesday.empty());
    for (size_t i = 0; i < monday.size(); ++i)
        EXPECT_EQ(monday[i], qint64(i) + 3);
    for (size_t i = 0; i < tuesday.size(); ++i)
        EXPECT_EQ(tuesday[i], qint64(i) + 1);
    EXPECT_EQ(monday.size() + tuesday.size(), 50u);
}

// Looking up the day's highest number has to use a range of creation times in an index, so that
// its cost does not grow with all the orders ever taken.
TEST_F(OrderNumbersTest, TheDaysOrdersAreReadThroughTheCreationIndex) {
    AppData data = dataOf(kSite);
    clock.setNowMs(utcMs(2026, 12, 7, 18, 0));
    numberedOrder(data, "Ann");
    // Opened after Ann's order, so the log holds the statements run for Bob's.
    StatementLog log(db->handle());
    const Json second = numberedOrder(data, "Bob");
    EXPECT_EQ(second["_no"], 2);
    const QStringList plans = queryPlans(*db, log, QStringLiteral("$._day"));
    ASSERT_EQ(plans.size(), 1);
    // This is SQLite's own plan wording, listing the bound columns in index order. Changing the
    // index's columns, or dropping the created_at bound from the query, changes the text.
    EXPECT_TRUE(plans[0].contains(
        QStringLiteral("USING INDEX app_rows_created (app_id=? AND tbl=? AND created_at>?)")))
        << plans[0].toStdString();
}

} // namespace
} // namespace harlune::testing::order_numbers_test
