/*
 * Checks the six-digit code that opens the order screen, the lock on addresses that send wrong
 * codes, and the board of order numbers itself. ScreenTest builds an AppData from a small site
 * description and a ScreenBoard on top of it; tests then put codes into the settings or orders
 * into the store and run the coroutines to their end with runTask(). Ages and locks follow a clock
 * that the tests set, so fifteen minutes or twelve hours pass without waiting. Codes are read back
 * directly from the settings, which shows what was really saved.
 */
#include "harlune_apps/site_services/screen/screen_board.h"
#include "harlune_apps/site_services/screen/screen_code.h"

#include "harlune_apps/app_data/tests/app_data_fixture.h"
#include "harlune_apps/app_data/tests/london_time.h"
#include "harlune_core/data/db.h"
#include "platform/testing/run_task.h"

#include <QCoroTimer>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace harlune::testing::screen_board_test {
namespace {

using namespace std::chrono_literals;
using platform::testing::runTask;

// A restaurant whose orders customers add: a name, dish lines and a status the kitchen sets.
const char* const kKitchenSite = R"({"name": "Harbour Kitchen", "tables": [
  {"id": "menu", "title": "Menu", "fields": [{"id": "name", "type": "text"}, {"id": "price", "type": "money"}]},
  {"id": "orders", "title": "Orders", "access": "add", "fields": [
     {"id": "notes", "type": "text"},
     {"id": "secret_name", "type": "text", "manager_only": true},
     {"id": "customer_name", "type": "text"},
     {"id": "items", "type": "links", "link": "menu", "qty": true},
     {"id": "status", "type": "choice", "manager_only": true,
      "options": ["New", "Preparing", "In the oven", "Ready", "Collected", "Cancelled"]}]}]})";

// Has no table called orders, for the case where there is nothing a board could show.
const char* const kNoOrdersSite = R"({"name": "Quiet Cafe", "tables": [
  {"id": "menu", "title": "Menu", "fields": [{"id": "name", "type": "text"}, {"id": "price", "type": "money"}]}]})";

// Six ASCII digits, and nothing after them.
bool sixDigits(const QString& text) {
    // \z is used because $ would also match before a line feed at the end, and [0-9] names the
    // ASCII digits explicitly.
    static const QRegularExpression shape(QStringLiteral("\\A[0-9]{6}\\z"));
    return shape.match(text).hasMatch();
}

// Every settings read and write lets the event loop turn first, as a busy database would, so that two
// readers of a missing code overlap.
class SlowScreenCode : public ScreenCode {
public:
    using ScreenCode::ScreenCode;

protected:
    QCoro::Task<std::optional<QString>> readStored() override {
        co_await QCoro::sleepFor(2ms);
        co_return co_await ScreenCode::readStored();
    }
    // The code is taken by value because the coroutine pauses before using it; a reference could
    // point to a string that is gone by then.
    QCoro::Task<void> writeStored(QString code) override {
        co_await QCoro::sleepFor(2ms);
        co_await ScreenCode::writeStored(std::move(code));
    }
};

class ScreenTest : public AppDataTest {
protected:
    void SetUp() override {
        AppDataTest::SetUp();
        // The base class goes first, and the AppData has to exist before the board that is built
        // on it.
        data = std::make_unique<AppData>(dataOf(kKitchenSite));
        screen = std::make_unique<ScreenBoard>(*data);
    }

    // The key is written out here instead of taken from ScreenCode, so a change that would orphan
    // codes already stored makes the tests fail.
    std::optional<QString> storedCode(qint64 app = 1) {
        return db->getSetting(QStringLiteral("app.%1.screen_code").arg(app));
    }
    void storeCode(const QString& code) { db->setSetting(QStringLiteral("app.1.screen_code"), code); }

    bool check(const QString& client, const QString& sent) { return runTask(screen->check(client, sent)); }

    // Stores an order dated the given age before the test clock's time and returns its id. The
    // default of one hour lies well inside the board's twelve.
    qint64 order(const Json& values, std::chrono::milliseconds age = 1h, qint64 app = 1) {
        return store(QStringLiteral("orders"), values, app, clock.nowMs() - age.count());
    }

    // Declared before screen so that it is destroyed after it: the board is built on this object.
    std::unique_ptr<AppData> data;
    std::unique_ptr<ScreenBoard> screen;
};

TEST_F(ScreenTest, TheCodeIsKeptUnderTheAppsKey) {
    ScreenCode seven(*db, 7);
    EXPECT_EQ(seven.key(), "app.7.screen_code");
    const QString made = runTask(seven.current());
    EXPECT_EQ(storedCode(7), made);
    EXPECT_EQ(runTask(seven.current()), made) << "a second read finds the same code";
    EXPECT_FALSE(storedCode(1)) << "another app's code is not touched";
}

// A code is text, so 000123 keeps its zeros. Unlike a code that is sent, a stored one is not
// trimmed: a space before or a line feed after it makes it invalid, as do digits of other scripts.
TEST_F(ScreenTest, AStoredValueIsKeptOnlyWhenItIsSixDigits) {
    const struct {
        const char* stored; // nullptr: nothing stored
        bool kept;
    } cases[] = {
        {"000123", true},    {"999999", true},  {nullptr, false},        {"", false},
        {"12345", false},    {"12a456", false}, {"1234567", false},      {" 123456", false},
        {"123456\n", false}, {"١٢٣٤٥٦", false}, {"１２３４５６", false}, {"-12345", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(nothing)");
        if (c.stored)
            storeCode(QString::fromUtf8(c.stored));
        else
            db->setSetting(QStringLiteral("app.1.screen_code"), std::nullopt);
        ScreenCode code(*db, 1);
        const QString current = runTask(code.current());
        if (c.kept) {
            EXPECT_EQ(current, QString::fromUtf8(c.stored));
        } else {
            EXPECT_TRUE(sixDigits(current)) << current.toStdString();
            EXPECT_NE(current, QString::fromUtf8(c.stored ? c.stored : ""));
        }
        // A replacement must also have been saved; otherwise each reader would get a different
        // code.
        EXPECT_EQ(storedCode(), current);
    }
}

TEST_F(ScreenTest, NewCodesAreSixDigitsSpreadOverTheWholeRange) {
    ScreenCode code(*db, 1);
    std::set<QString> seen;
    int padded = 0;
    for (int i = 0; i < 300; ++i) {
        const QString renewed = runTask(code.renew());
        ASSERT_TRUE(sixDigits(renewed)) << renewed.toStdString();
        ASSERT_EQ(storedCode(), renewed);
        ASSERT_EQ(runTask(code.current()), renewed);
        seen.insert(renewed);
        padded += renewed.startsWith(u'0') ? 1 : 0;
    }
    // A million codes: 300 draws repeat hardly ever, and about one in ten falls below 100000.
    EXPECT_GE(seen.size(), 295u);
    // About 30 of 300 are expected to start with a zero, so 5 is a wide margin. Drawing only from
    // 100000 upwards would give none.
    EXPECT_GE(padded, 5) << "small numbers are drawn too, and padded with zeros";
}

// The readers are separate objects on one database, as two pages would be, so what keeps them to
// one code cannot live inside a single object. All three calls have started before the first is
// run to its end; without coordination both readers of app 1 would find nothing and the later
// write would replace the code the other had already returned.
TEST_F(ScreenTest, TwoFirstReadsAtOnceMakeOneCode) {
    SlowScreenCode managerPage(*db, 1);
    SlowScreenCode kitchen(*db, 1);
    SlowScreenCode otherApp(*db, 2);
    auto first = managerPage.current();
    auto second = kitchen.current();
    auto third = otherApp.current();
    const QString a = runTask(std::move(first));
    const QString b = runTask(std::move(second));
    const QString c = runTask(std::move(third));
    EXPECT_EQ(a, b);
    EXPECT_EQ(storedCode(), a);
    EXPECT_TRUE(sixDigits(c));
    EXPECT_EQ(storedCode(2), c);
}

TEST_F(ScreenTest, OnlyTheExactCodeTrimmedPasses) {
    storeCode(QStringLiteral("123456"));
    const struct {
        QString sent;
        bool right;
    } cases[] = {
        {QStringLiteral("123456"), true},
        {QStringLiteral("  123456\t\n"), true},
        {QStringLiteral("123457"), false},
        {QStringLiteral("12345"), false},
        {QStringLiteral("1234567"), false},
        {QStringLiteral("0123456"), false},
        {QStringLiteral("123 456"), false},
        {QString(), false},
        {QStringLiteral("١٢٣٤٥٦"), false},
        {QStringLiteral("１２３４５６"), false},
        {QStringLiteral("123456") + QChar(0), false},
        {QString(10'000, u'1'), false},
        {QStringLiteral("123456").repeated(1'667), false},
    };
    // Each case comes from an address of its own, so no address reaches five wrong codes and a
    // refusal is due to the code alone. It also makes each wrong code add exactly one noted
    // client.
    int client = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sent.left(20).toStdString());
        const qsizetype notedBefore = screen->clientsNoted();
        const QString address = QStringLiteral("10.0.0.%1").arg(++client);
        EXPECT_EQ(check(address, c.sent), c.right);
        EXPECT_EQ(screen->clientsNoted(), notedBefore + (c.right ? 0 : 1)) << "a wrong code is counted";
    }
    // None of the attempts, right or wrong, changes the stored code.
    EXPECT_EQ(storedCode(), "123456");
}

TEST_F(ScreenTest, FiveWrongCodesLockAnAddressUntilTheOldestIsFifteenMinutesOld) {
    storeCode(QStringLiteral("123456"));
    const QString tv = QStringLiteral("192.168.1.20");
    const QString till = QStringLiteral("192.168.1.21");
    const qint64 start = clock.nowMs();
    // The wrong codes fall at minutes 0, 1, 2, 3 and 4, and the clock stands at 5 afterwards. The
    // lock ends at minute 15, when the one from minute 0 stops counting.
    for (int i = 0; i < 5; ++i) {
        EXPECT_FALSE(screen->locked(tv)) << i;
        EXPECT_FALSE(check(tv, QStringLiteral("000000")));
        clock.advance(1min);
    }
    EXPECT_TRUE(screen->locked(tv));
    EXPECT_FALSE(screen->locked(till));
    EXPECT_TRUE(check(till, QStringLiteral("123456"))) << "another address is not affected";

    // Locked, even the right code fails, and nothing more is counted.
    clock.setNowMs(start + 14 * 60'000);
    // Had this attempt at minute 14 been counted, five would remain at minute 15 and the address
    // would still be locked.
    EXPECT_FALSE(check(tv, QStringLiteral("123456")));
    clock.setNowMs(start + 15 * 60'000 - 1);
    EXPECT_TRUE(screen->locked(tv));
    clock.setNowMs(start + 15 * 60'000);
    EXPECT_FALSE(screen->locked(tv)) << "the oldest wrong code is 15 minutes old";

    // The right code opens the board but leaves the four recent wrong codes counted.
    EXPECT_TRUE(check(tv, QStringLiteral(" 123456 ")));
    // Minutes 1 to 4 still count, so a single wrong code at minute 15 makes five again. A right
    // code that cleared the count would let someone with access reset it at will.
    EXPECT_FALSE(check(tv, QStringLiteral("654321")));
    EXPECT_TRUE(screen->locked(tv));
}

TEST_F(ScreenTest, ALockedAddressIsTurnedAwayWithoutReadingTheCode) {
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(check(QStringLiteral("?"), QStringLiteral("1")));
    ASSERT_TRUE(storedCode());
    // Reading a missing code creates one, so removing it turns the setting into a tell-tale: it
    // stays empty as long as nobody reads it. The attempt from a fresh address afterwards shows
    // that reading does bring it back.
    db->setSetting(QStringLiteral("app.1.screen_code"), std::nullopt);
    EXPECT_FALSE(check(QStringLiteral("?"), QStringLiteral("1")));
    EXPECT_FALSE(storedCode()) << "the code was not read, so none was made";
    EXPECT_FALSE(check(QStringLiteral("10.1.1.1"), QStringLiteral("1")));
    EXPECT_TRUE(storedCode());
}

TEST_F(ScreenTest, BeyondFiveThousandAddressesTheQuietOnesAreForgotten) {
    storeCode(QStringLiteral("123456"));
    for (int i = 0; i < 5000; ++i)
        ASSERT_FALSE(check(QStringLiteral("c%1").arg(i), QStringLiteral("x")));
    clock.advance(10min);
    ASSERT_FALSE(check(QStringLiteral("recent"), QStringLiteral("x")));
    EXPECT_EQ(screen->clientsNoted(), 5001) << "at 5000 nothing is forgotten yet";
    // The first 5000 wrong codes are now exactly 15 minutes old, the age at which they stop
    // counting, while the one from "recent" is 5 minutes old.
    clock.advance(5min);
    ASSERT_FALSE(check(QStringLiteral("late"), QStringLiteral("x")));
    // The 5000 have nothing newer than 15 minutes; "recent" stays, and "late" is noted.
    EXPECT_EQ(screen->clientsNoted(), 2);
}

TEST_F(ScreenTest, TheBoardShowsTheNumbersBeingMadeAndReadyOfTheLastTwelveHours) {
    // Views write local times and the board reads them back as local times, in any zone.
    ProcessZone tehran("Asia/Tehran");
    // At 13 hours this order is past the window, whereas the next one, at 11 hours, is inside it.
    const qint64 early = order({{"status", "Preparing"}, {"customer_name", "Old"}}, 13h);
    // Without a stored number the record's id is shown, and a name that starts with a digit gives
    // no initial.
    const qint64 oven = order({{"status", "In the oven"}, {"customer_name", "7 Dwarfs"}}, 11h);
    order({{"status", "Preparing"}, {"customer_name", " éloise"}, {"_no", 12}});
    const qint64 ready = order({{"status", "Ready"}, {"customer_name", "سارا"}});
    order({{"status", "collected"}, {"customer_name", "Gone"}, {"_no", 40}});
    order({{"status", "Cancelled"}, {"customer_name", "Never"}, {"_no", 41}});
    // "A7" is not a whole number, so the id stands in for it. The manager-only name must not lend
    // its initial, so that stays empty.
    const qint64 fresh = order({{"status", "new"}, {"_no", "A7"}, {"secret_name", "Hidden"}});
    order({{"status", "Ready"}, {"customer_name", "other app"}, {"_no", 99}}, 1h, 2);
    order({{"status", "Ready"}, {"customer_name", "bob"}, {"_no", 5}});

    const Json board = runTask(screen->board());
    const Json expected = {
        {"preparing",
         Json::array({{{"n", oven}, {"i", ""}}, {{"n", 12}, {"i", "É."}}, {{"n", fresh}, {"i", ""}}})},
        {"ready", Json::array({{{"n", ready}, {"i", "س."}}, {{"n", 5}, {"i", "B."}}})},
    };
    // Comparing the dumps checks the order of the entries and that each carries nothing besides
    // number and initial.
    EXPECT_EQ(board.dump(), expected.dump());
    EXPECT_GT(oven, early);
}

TEST_F(ScreenTest, OnlyTheNewestFiveHundredOrdersAreRead) {
    std::vector<qint64> ids;
    for (int i = 1; i <= 501; ++i)
        ids.push_back(order({{"status", "preparing"}, {"_no", i}}));
    // All 501 orders qualify by status and age, so only the limit can leave one out. The remaining
    // ones run from oldest to newest, 2 to 501.
    const Json board = runTask(screen->board());
    const Json& preparing = board["preparing"];
    ASSERT_EQ(preparing.size(), 500u);
    EXPECT_EQ(preparing.front()["n"], 2) << "the oldest of 501 is not read";
    EXPECT_EQ(preparing.back()["n"], 501);
}

TEST_F(ScreenTest, ASiteWithoutOrdersHasAnEmptyBoard) {
    AppData quiet = dataOf(kNoOrdersSite);
    ScreenBoard board(quiet);
    EXPECT_EQ(runTask(board.board()).dump(), R"({"preparing":[],"ready":[]})");
}

// Calls boardOf() directly with hand-made records and a fixed cut-off, so neither the database nor
// the clock plays a part. The cut-off itself still counts as recent: 00:00 is shown and 23:59 the
// evening before is not. The number is taken from _no, then order_no, then the id, and 8.5 is
// passed over for the id. The initial is a whole character: U+10428 takes two UTF-16 units, and
// cutting after the first would leave half a letter.
TEST_F(ScreenTest, OrderViewsReadAsEntries) {
    const TableSpec& orders = data->tableOf(QStringLiteral("orders"));
    const QDateTime cutOff = QDateTime(QDate(2026, 12, 1), QTime(0, 0));
    const struct {
        const char* name;
        Json record;
        Json entry; // null: not on the board
    } cases[] = {
        {"no time stays", {{"id", 1}, {"status", "new"}, {"customer_name", "ann"}}, {{"n", 1}, {"i", "A."}}},
        {"an unreadable time stays",
         {{"id", 2}, {"status", "new"}, {"created_at", "soon"}},
         {{"n", 2}, {"i", ""}}},
        {"after the cut-off",
         {{"id", 3}, {"status", "new"}, {"created_at", "2026-12-01 00:00"}},
         {{"n", 3}, {"i", ""}}},
        {"before the cut-off", {{"id", 4}, {"status", "new"}, {"created_at", "2026-11-30 23:59"}}, nullptr},
        {"the daily number", {{"id", 5}, {"status", "new"}, {"order_no", 8}}, {{"n", 8}, {"i", ""}}},
        {"the stored number first",
         {{"id", 6}, {"status", "new"}, {"_no", 3}, {"order_no", 8}},
         {{"n", 3}, {"i", ""}}},
        {"a number that is not whole",
         {{"id", 7}, {"status", "new"}, {"order_no", 8.5}},
         {{"n", 7}, {"i", ""}}},
        {"ready with a line break", {{"id", 8}, {"status", "ready\n"}}, nullptr},
        {"preparing with a line break", {{"id", 8}, {"status", "preparing\n"}}, nullptr},
        {"a status with more words", {{"id", 9}, {"status", "new order"}}, nullptr},
        {"cooking", {{"id", 10}, {"status", "COOKING"}}, {{"n", 10}, {"i", ""}}},
        {"making", {{"id", 11}, {"status", "Making"}}, {{"n", 11}, {"i", ""}}},
        {"baking", {{"id", 12}, {"status", "baking"}}, {{"n", 12}, {"i", ""}}},
        {"in the kitchen", {{"id", 13}, {"status", "In the Kitchen"}}, {{"n", 13}, {"i", ""}}},
        {"no status", {{"id", 14}, {"customer_name", "ann"}}, nullptr},
        {"a letter beyond one unit",
         {{"id", 15}, {"status", "new"}, {"customer_name", "\U00010428x"}},
         {{"n", 15}, {"i", "\U00010400."}}},
        {"an emoji",
         {{"id", 16}, {"status", "new"}, {"customer_name", "\U0001F600 Sam"}},
         {{"n", 16}, {"i", ""}}},
        {"a name that is only spaces",
         {{"id", 17}, {"status", "new"}, {"customer_name", "   "}},
         {{"n", 17}, {"i", ""}}},
        {"a Greek name",
         {{"id", 18}, {"status", "new"}, {"customer_name", "ωμέγα"}},
         {{"n", 18}, {"i", "Ω."}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Json board = ScreenBoard::boardOf(orders, {c.record}, cutOff);
        // Each case has one record, so at most one of the two lists can hold an entry, and this
        // picks that one.
        const Json shown = board["preparing"].empty() ? board["ready"] : board["preparing"];
        if (c.entry.is_null()) {
            EXPECT_TRUE(shown.empty()) << board.dump();
        } else {
            ASSERT_EQ(shown.size(), 1u) << board.dump();
            EXPECT_EQ(shown[0].dump(), c.entry.dump());
        }
    }
}

} // namespace
} // namespace harlune::testing::screen_board_test
