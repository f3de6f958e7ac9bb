/*
 * Checks how dishes and whole categories are taken off sale for a time and put back. The
 * MenuHoldTimes cases call static functions with fixed instants, and their tables of times are
 * repeated with the process in several time zones. The MenuAvailabilityTest cases store a small
 * bistro menu, change it through MenuAvailability, and compare both the JSON view it returns and
 * the rows left in the database. The last case wraps the row store so that a chosen write fails,
 * to show that a category change happens whole or not at all.
 */
#include "harlune_apps/order_apps/menu_availability.h"

#include "harlune_apps/app_data/tests/app_data_fixture.h"
#include "harlune_apps/app_data/tests/london_time.h"
#include "harlune_apps/store/row_store_error.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace harlune::testing::menu_availability_test {
namespace {

using platform::testing::runTask;

// A bistro whose menu has categories and a hand-set stock flag, and opening hours of 17:00 to 23:00.
constexpr char kBistro[] = R"({"name": "Quay Bistro", "site": {"hide_unavailable": "yes"}, "tables": [
  {"id": "menu", "title": "Menu", "fields": [
     {"id": "name", "label": "Dish", "type": "text"},
     {"id": "category", "label": "Category", "type": "choice", "options": ["Starters", "Mains", "Desserts"]},
     {"id": "price", "label": "Price", "type": "money"},
     {"id": "in_stock", "label": "In stock", "type": "yesno"}]},
  {"id": "hours", "title": "Opening hours", "kind": "single", "fields": [
     {"id": "opens", "label": "Opens", "type": "time"}, {"id": "closes", "label": "Closes", "type": "time"}]}
]})";

// The menu has no choice field to group dishes by, so setCategory must refuse.
constexpr char kNoCategories[] = R"({"name": "Stall", "tables": [
  {"id": "menu", "title": "Menu", "fields": [
     {"id": "name", "label": "Dish", "type": "text"}, {"id": "price", "label": "Price", "type": "money"}]}]})";

// A table of named services is not taken for a menu, so viewing and changing must both refuse.
constexpr char kNoMenu[] = R"({"name": "Salon", "tables": [
  {"id": "services", "title": "Services", "fields": [{"id": "name", "label": "Name", "type": "text"}]}]})";

const QString kMenu = QStringLiteral("menu");

// setTimeZone keeps the date and time as written and only changes the zone they are read in, so
// the text means UTC whatever zone the process is in. A mistyped case fails here, with its text,
// and not later as a puzzling mismatch.
QDateTime utc(const char* text) {
    QDateTime time = QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd HH:mm"));
    time.setTimeZone(QTimeZone::utc());
    EXPECT_TRUE(time.isValid()) << text;
    return time;
}

// One opening row for all seven days, numbered from Monday as 1.
Json everyDay(const char* opens, const char* closes) {
    return Json::array({{{"days", {1, 2, 3, 4, 5, 6, 7}}, {"opens", opens}, {"closes", closes}}});
}

// Every case runs in these zones: the UK wall clock must not follow the computer's.
const char* const kZones[] = {"Asia/Tehran", "America/New_York", "Europe/London"};

// Returns the refusal's text, so a test can compare the wording. An action that refuses nothing
// gives a text no case expects, and any other exception passes through and fails the test.
QString refusalOf(const std::function<void()>& action) {
    try {
        action();
        return QStringLiteral("(no refusal)");
    } catch (const MenuAvailabilityError& error) {
        return error.message();
    }
}

// A hold for today lasts until the first opening of the next trading day, or until the next UK
// midnight when the site has no hours. Night hours stretch the trading day: with 18:00 to 02:00,
// at 00:30 on the 15th it is still the 14th's evening, so the hold ends at 18:00 on the 15th. At
// 02:00 that evening is over, and the end moves to the 16th.
TEST(MenuHoldTimes, SoldOutTodayEndsAtTheNextDaysFirstOpening) {
    // The later opening is listed first, so the expected 12:00 shows that the earliest opening of
    // the day is taken and not the first row.
    const Json lunchAndDinner =
        Json::array({{{"days", {1, 2, 3, 4, 5, 6, 7}}, {"opens", "18:00"}, {"closes", "23:00"}},
                     {{"days", {1, 2, 3, 4, 5, 6, 7}}, {"opens", "12:00"}, {"closes", "15:00"}}});
    // Ends are UTC, so the same UK time differs by season: 17:00 is 17:00 in January but 16:00 in
    // June. Around the changes the offset is that of the end and not of now. On 29 March at 20:00
    // the UK is still on UTC, yet the next 09:00 falls in summer time and is 08:00 UTC.
    const struct {
        const char* name;
        Json hours;
        const char* now; // UTC
        const char* end; // UTC
    } cases[] = {
        {"Tuesday 21:00 in winter", everyDay("17:00", "23:00"), "2025-01-14 21:00", "2025-01-15 17:00"},
        {"Tuesday 21:00 in summer", everyDay("17:00", "23:00"), "2025-06-10 20:00", "2025-06-11 16:00"},
        {"00:30 belongs to the night before", everyDay("18:00", "02:00"), "2025-01-15 00:30",
         "2025-01-15 18:00"},
        {"02:00 is the new day", everyDay("18:00", "02:00"), "2025-01-15 02:00", "2025-01-16 18:00"},
        {"a second opening today does not count", lunchAndDinner, "2025-01-14 13:00", "2025-01-15 12:00"},
        {"next opening days later", Json::array({{{"days", {1}}, {"opens", "12:00"}, {"closes", "22:00"}}}),
         "2025-01-14 13:00", "2025-01-20 12:00"},
        {"no hours: the next UK midnight in summer", Json::array(), "2025-06-10 20:00", "2025-06-10 23:00"},
        {"no hours: the next UK midnight in winter", Json::array(), "2025-01-14 21:00", "2025-01-15 00:00"},
        {"the night before the clocks go forward", everyDay("09:00", "17:00"), "2025-03-29 20:00",
         "2025-03-30 08:00"},
        {"the night before the clocks go back", everyDay("09:00", "17:00"), "2025-10-25 19:00",
         "2025-10-26 09:00"},
        {"a minute before the spring change", Json::array(), "2025-03-30 00:59", "2025-03-30 23:00"},
        {"at the spring change", Json::array(), "2025-03-30 01:00", "2025-03-30 23:00"},
        {"a minute before the autumn change", Json::array(), "2025-10-26 00:59", "2025-10-27 00:00"},
        {"at the autumn change", Json::array(), "2025-10-26 01:00", "2025-10-27 00:00"},
        {"midnight before the spring change", Json::array(), "2025-03-29 23:59", "2025-03-30 00:00"},
    };
    for (const char* zone : kZones) {
        // The zone object has a name so that it lives until the end of the pass; an unnamed one
        // would be gone before the cases ran.
        ProcessZone inZone(zone);
        for (const auto& c : cases)
            EXPECT_EQ(MenuAvailability::endOfToday(c.hours, utc(c.now)), utc(c.end))
                << c.name << " in " << zone;
    }
}

// Two wall times have no single answer. On 30 March 01:30 is skipped, and it is read with the
// winter offset, giving 01:30 UTC, which UK clocks show as 02:30. On 26 October 01:30 comes twice,
// at 00:30 and 01:30 UTC, and the first is taken.
TEST(MenuHoldTimes, UkWallClockTimesBecomeInstants) {
    const struct {
        const char* wall;    // UK
        const char* instant; // UTC
    } cases[] = {
        {"2025-06-13 14:30", "2025-06-13 13:30"}, {"2025-12-13 14:30", "2025-12-13 14:30"},
        {"2025-03-30 00:59", "2025-03-30 00:59"}, {"2025-03-30 01:30", "2025-03-30 01:30"}, // skipped hour
        {"2025-03-30 02:00", "2025-03-30 01:00"}, {"2025-10-26 00:59", "2025-10-25 23:59"},
        {"2025-10-26 01:30", "2025-10-26 00:30"}, // twice: summer time first
        {"2025-10-26 02:00", "2025-10-26 02:00"},
    };
    for (const char* zone : kZones) {
        ProcessZone inZone(zone);
        for (const auto& c : cases) {
            // Used only to parse the text: its date and time parts are passed on as a UK wall
            // reading, and its UTC zone plays no part.
            const QDateTime wall = utc(c.wall);
            EXPECT_EQ(MenuAvailability::ukInstant(wall.date(), wall.time()), utc(c.instant))
                << c.wall << " in " << zone;
        }
    }
}

// A clock time alone means its next occurrence strictly after now, so "10:00" at exactly 10:00 is
// tomorrow. A date alone means that day's first opening, or its midnight when the site is closed
// all day: 16 June is a Monday, so it ends at 00:00 summer time, 23:00 UTC on the 15th. An end
// must lie after now and at most 90 days ahead, with the 90th day included up to the same minute.
TEST(MenuHoldTimes, ReadsEndTextsWithinNinetyDays) {
    // Tuesday 10 June 2025, 10:00 UK (summer time); open 17:00 to 23:00 except on Mondays.
    const Json hours = Json::array({{{"days", {2, 3, 4, 5, 6, 7}}, {"opens", "17:00"}, {"closes", "23:00"}}});
    const char* const june = "2025-06-10 09:00";
    // With a time, a day up to 31 that the month lacks rolls over: 30 February 2025 is two days
    // past the 28th, so 2 March. Day 32 and month 13 are refused, and so is 30 February without a
    // time. Seconds are dropped. A zone in the text overrides the UK clock, so 14:30 at +02:00 is
    // 12:30 UTC, but "+02" without minutes is refused.
    const struct {
        const char* text;
        const char* now;                // UTC
        std::optional<const char*> end; // UTC; none: refused
    } cases[] = {
        {"09:00", june, "2025-06-11 08:00"},
        {"23:59", june, "2025-06-10 22:59"},
        {"9:30", june, "2025-06-11 08:30"},
        {"10:00", june, "2025-06-11 09:00"},
        {" 14:30 ", june, "2025-06-10 13:30"},
        {"24:00", june, std::nullopt},
        {"12:60", june, std::nullopt},
        {"2025-06-11", june, "2025-06-11 16:00"},
        {"2025-06-16", june, "2025-06-15 23:00"}, // a Monday: midnight
        {"2025-02-30", "2025-02-20 10:00", std::nullopt},
        {"2025-02-30 10:00", "2025-02-20 10:00", "2025-03-02 10:00"},
        {"2025-02-30 10:00", june, std::nullopt},
        {"2025-06-31 10:00", june, "2025-07-01 09:00"},
        {"2025-06-32 10:00", june, std::nullopt},
        {"2025-13-01 10:00", june, std::nullopt},
        {"2025-06-12 25:00", june, std::nullopt},
        {"2025-06-12T14:30", june, "2025-06-12 13:30"},
        {"2025-06-12 14:30:15.250", june, "2025-06-12 13:30"},
        {"2025-06-12T14:30:00Z", june, "2025-06-12 14:30"},
        {"2025-06-12T14:30:00+02:00", june, "2025-06-12 12:30"},
        {"2025-06-12T14:30:00+0200", june, "2025-06-12 12:30"},
        {"2025-06-12T14:30:00+02", june, std::nullopt},
        {"tomorrow", june, std::nullopt},
        {"", june, std::nullopt},
        {"2025-06-09", june, std::nullopt},             // past
        {"2025-06-10T08:00:00Z", june, std::nullopt},   // past
        {"2025-09-08 10:00", june, "2025-09-08 09:00"}, // exactly 90 days
        {"2025-09-08 10:01", june, std::nullopt},
        {"2025-09-09 10:00", june, std::nullopt},          // 91 days
        {"14:30", "2025-12-10 10:00", "2025-12-10 14:30"}, // winter
    };
    for (const char* zone : kZones) {
        ProcessZone inZone(zone);
        for (const auto& c : cases) {
            // The result is compared as an optional, so a refused text and a wrong end both show
            // up as a mismatch.
            const std::optional<QDateTime> end =
                MenuAvailability::endOf(QString::fromUtf8(c.text), hours, utc(c.now));
            const std::optional<QDateTime> expected = c.end ? std::optional(utc(*c.end)) : std::nullopt;
            EXPECT_EQ(end, expected) << c.text << " at " << c.now << " in " << zone;
        }
    }
}

// The present instant and the end can lie on different sides of a change, so each needs its own
// offset. At 00:59 UTC on 30 March, 00:30 has passed, and the next one is on the 31st in summer
// time: 23:30 UTC on the 30th. In October, 00:59 UTC is 01:59 on UK clocks, and the coming 03:00
// is already winter time, so 03:00 UTC.
TEST(MenuHoldTimes, ClockTimesAtTheEdgesOfTheClockChanges) {
    const struct {
        const char* text;
        const char* now; // UTC
        const char* end; // UTC
    } cases[] = {
        {"03:00", "2025-03-30 00:59", "2025-03-30 02:00"}, {"03:00", "2025-03-30 01:00", "2025-03-30 02:00"},
        {"00:30", "2025-03-30 00:59", "2025-03-30 23:30"}, {"00:30", "2025-03-30 01:00", "2025-03-30 23:30"},
        {"03:00", "2025-10-26 00:59", "2025-10-26 03:00"}, {"03:00", "2025-10-26 01:00", "2025-10-26 03:00"},
        {"00:30", "2025-10-26 00:59", "2025-10-27 00:30"}, {"00:30", "2025-10-26 01:00", "2025-10-27 00:30"},
    };
    for (const char* zone : kZones) {
        ProcessZone inZone(zone);
        for (const auto& c : cases)
            EXPECT_EQ(MenuAvailability::endOf(QString::fromLatin1(c.text), Json::array(), utc(c.now)),
                      utc(c.end))
                << c.text << " at " << c.now << " in " << zone;
    }
}

// makeHold works from its arguments alone, so no menu or database is needed here. Kinds are
// matched exactly: "Off" is refused just like an unknown word, and the end text matters only for
// "until".
TEST(MenuHoldTimes, MakingAHoldRefusesUnknownKindsAndEndsThatGiveNoTime) {
    const QDateTime now = utc("2025-06-10 09:00");
    const Json hours = everyDay("17:00", "23:00");
    EXPECT_EQ(
        refusalOf([&] { MenuAvailability::makeHold(QStringLiteral("later"), {}, {}, hours, now, false); }),
        QStringLiteral("Choose sold out today, until a time, or until you turn it back on."));
    EXPECT_EQ(
        refusalOf([&] { MenuAvailability::makeHold(QStringLiteral("Off"), {}, {}, hours, now, false); }),
        QStringLiteral("Choose sold out today, until a time, or until you turn it back on."));
    EXPECT_EQ(refusalOf([&] {
                  MenuAvailability::makeHold(QStringLiteral("until"), {}, QStringLiteral("whenever"), hours,
                                             now, false);
              }),
              QStringLiteral("Choose a time after now, at most 90 days ahead."));
    // A blank name is left out of the stored hold, and the 09:00 given is ignored because "off"
    // has no end; "until" is stored as null.
    const MenuHold off = MenuAvailability::makeHold(QStringLiteral("off"), QStringLiteral("  "),
                                                    QStringLiteral("09:00"), hours, now, true);
    EXPECT_EQ(
        off.toJson(),
        (Json{{"kind", "off"}, {"until", nullptr}, {"at", "2025-06-10T09:00:00.000Z"}, {"category", true}}));
    // The name is trimmed, 14:30 UK summer time is stored as 13:30 UTC, and the category key
    // appears only for a category hold.
    const MenuHold until = MenuAvailability::makeHold(QStringLiteral("until"), QStringLiteral(" Sam "),
                                                      QStringLiteral("14:30"), hours, now, false);
    const Json stored = until.toJson();
    EXPECT_EQ(stored, (Json{{"kind", "until"},
                            {"until", "2025-06-10T13:30:00.000Z"},
                            {"by", "Sam"},
                            {"at", "2025-06-10T09:00:00.000Z"}}));
    // Reading the stored form back must give an equal hold, as later views rely on what the row
    // holds.
    EXPECT_EQ(MenuHold::fromJson(stored), until);
}

// A row store that fails its Nth write, inside transactions too, as a full disk would.
class FailingRowStore : public RowStore {
public:
    // The wrapped store is held by reference and must outlive this one. The counter is shared, so
    // writes made inside a transaction and outside it add up to one sequence, which the test can
    // read afterwards.
    FailingRowStore(RowStore& inner, std::shared_ptr<int> writes, int failAt)
        : _inner(inner)
        , _writes(std::move(writes))
        , _failAt(failAt) {}

    QCoro::Task<qint64> add(qint64 appId, QString table, QString data, qint64 createdAt,
                            qint64 updatedAt) override {
        // Counted before the call is passed on, so the failing write never reaches the real store.
        // These methods are not coroutines, so the exception leaves the call itself, before there
        // is a task to wait for.
        write();
        return _inner.add(appId, std::move(table), std::move(data), createdAt, updatedAt);
    }
    // Reads go straight through uncounted, so the numbers in the test are numbers of writes.
    QCoro::Task<QList<DbRow>> query(qint64 appId, RowQuery query) override {
        return _inner.query(appId, std::move(query));
    }
    QCoro::Task<qint64> count(qint64 appId, std::optional<QString> table, RowFilter filter) override {
        return _inner.count(appId, std::move(table), std::move(filter));
    }
    QCoro::Task<std::optional<qint64>> highestNumber(qint64 appId, std::optional<QString> table,
                                                     RowFilter filter, QString key) override {
        return _inner.highestNumber(appId, std::move(table), std::move(filter), std::move(key));
    }
    QCoro::Task<qint64> update(qint64 appId, qint64 id, QString data, RowUpdate options) override {
        write();
        return _inner.update(appId, id, std::move(data), std::move(options));
    }
    QCoro::Task<void> setField(qint64 appId, QString table, qint64 id, QString key, Json value,
                               qint64 updatedAt) override {
        write();
        return _inner.setField(appId, std::move(table), id, std::move(key), std::move(value), updatedAt);
    }
    QCoro::Task<qint64> remove(qint64 appId, std::optional<QString> table,
                               std::optional<qint64> id) override {
        write();
        return _inner.remove(appId, std::move(table), id);
    }
    // A transaction hands its action a store of its own. Without wrapping that store as well,
    // writes inside the transaction would go uncounted and could not fail.
    QCoro::Task<void> runTransaction(TransactionAction action) override {
        auto shared = std::make_shared<TransactionAction>(std::move(action));
        TransactionAction wrapped = [shared, writes = _writes, failAt = _failAt](RowStore& bound) {
            return actWrapped(&bound, shared, writes, failAt);
        };
        return _inner.runTransaction(std::move(wrapped));
    }

private:
    // A static coroutine with its own copies of the shared pointers: it keeps the action and the
    // counter alive while suspended, without relying on the lambda that started it.
    static QCoro::Task<void> actWrapped(RowStore* bound, std::shared_ptr<TransactionAction> action,
                                        std::shared_ptr<int> writes, int failAt) {
        // Lives in the coroutine's frame, so the reference given to the action stays valid until
        // the action has finished.
        FailingRowStore failing(*bound, std::move(writes), failAt);
        co_await (*action)(failing);
    }
    void write() {
        // Equality makes exactly one write fail. A failAt above the number of writes never throws
        // and turns the store into a plain counter.
        if (++*_writes == _failAt)
            throw RowStoreError(QStringLiteral("The disk is full."));
    }

    RowStore& _inner;
    std::shared_ptr<int> _writes;
    int _failAt = 0;
};

class MenuAvailabilityTest : public AppDataTest {
protected:
    // The base fixture is set up first, since store needs what it prepares. The rows cover
    // different shapes on purpose: prices as numbers and as text, flags on, off and absent, and
    // Pie in a category that is not among the field's options.
    void SetUp() override {
        AppDataTest::SetUp();
        // Tuesday 1 December 2026, 12:00 UK.
        store(QStringLiteral("hours"), {{"opens", "17:00"}, {"closes", "23:00"}});
        soup = store(kMenu, {{"name", "Soup"}, {"category", "Starters"}, {"price", 4.5}, {"in_stock", true}});
        bread =
            store(kMenu, {{"name", "Bread"}, {"category", "Starters"}, {"price", "3"}, {"in_stock", false}});
        curry =
            store(kMenu, {{"name", "Curry"}, {"category", "Mains"}, {"price", 9.99}, {"in_stock", false}});
        special = store(kMenu, {{"name", "Pie"}, {"category", "Specials"}, {"price", 7}});
        store(kMenu, {{"category", "Mains"}, {"price", 5}}); // no name: no dish
    }

    // Finds a dish by id, so tests do not depend on the order of the view. A missing dish is
    // recorded as a failure and gives an empty value, and the test carries on.
    Json item(const Json& view, qint64 id) {
        for (const Json& entry : view["items"])
            if (entry["id"] == id)
                return entry;
        ADD_FAILURE() << "no item " << id;
        return {};
    }

    qint64 soup = 0, bread = 0, curry = 0, special = 0;
};

// Categories follow the field's options, then come those found only on dishes, so Specials is
// last. Desserts has no dishes and is left out. The row without a name is not counted, which
// leaves Mains with one dish.
TEST_F(MenuAvailabilityTest, ViewsTheMenuWithCategoriesInOptionOrder) {
    AppData data = dataOf(kBistro);
    MenuAvailability availability(data);
    // What the view shows for a dish switched off by its stock flag alone: an "off" entry made for
    // display, with no name and no end, though the row stores no hold.
    const Json off = {
        {"kind", "off"}, {"until", nullptr}, {"label", "Unavailable"}, {"by", nullptr}, {"category", false}};
    // Mains is off because its only dish is, but its hold is null: a flag on a dish is not a
    // category hold. Prices come out in whole pence, so 4.5 gives 450 and the text "3" gives 300.
    const Json expected = {
        {"app", 1},
        {"name", "Quay Bistro"},
        {"categories",
         Json::array({{{"name", "Starters"}, {"count", 2}, {"off", false}, {"hold", nullptr}},
                      {{"name", "Mains"}, {"count", 1}, {"off", true}, {"hold", nullptr}},
                      {{"name", "Specials"}, {"count", 1}, {"off", false}, {"hold", nullptr}}})},
        {"items", Json::array({{{"id", soup},
                                {"name", "Soup"},
                                {"category", "Starters"},
                                {"price_pence", 450},
                                {"off", false},
                                {"hold", nullptr}},
                               {{"id", bread},
                                {"name", "Bread"},
                                {"category", "Starters"},
                                {"price_pence", 300},
                                {"off", true},
                                {"hold", off}},
                               {{"id", curry},
                                {"name", "Curry"},
                                {"category", "Mains"},
                                {"price_pence", 999},
                                {"off", true},
                                {"hold", off}},
                               {{"id", special},
                                {"name", "Pie"},
                                {"category", "Specials"},
                                {"price_pence", 700},
                                {"off", false},
                                {"hold", nullptr}}})},
        {"hide_unavailable", true}};
    EXPECT_EQ(runTask(availability.view()), expected);
}

TEST_F(MenuAvailabilityTest, HoldsADishAndPutsItBack) {
    AppData data = dataOf(kBistro);
    MenuAvailability availability(data);
    // The clock stands still between the passes, so both zones must store the very same instants.
    // Each pass begins by replacing the hold the previous one left.
    for (const char* zone : {"Asia/Tehran", "America/New_York"}) {
        ProcessZone inZone(zone);
        const Json soldOut =
            runTask(availability.dish(soup, QStringLiteral(" Sam "), QStringLiteral("today"), {}));
        // Open 17:00 to 23:00: sold out at noon, back when the site opens tomorrow.
        EXPECT_EQ(stored(soup)["_hold"], (Json{{"kind", "today"},
                                               {"until", "2026-12-02T17:00:00.000Z"},
                                               {"by", "Sam"},
                                               {"at", "2026-12-01T12:00:00.000Z"}}))
            << zone;
        EXPECT_EQ(item(soldOut, soup)["hold"], (Json{{"kind", "today"},
                                                     {"until", "2026-12-02T17:00:00.000Z"},
                                                     {"label", "Sold out today"},
                                                     {"by", "Sam"},
                                                     {"category", false}}));
        EXPECT_EQ(item(soldOut, soup)["off"], true);

        // A new hold replaces the old one entirely: given no name, the row loses "by" and the view
        // shows null. At noon 09:00 has already passed, hence "tomorrow" in the label.
        const Json until =
            runTask(availability.dish(soup, {}, QStringLiteral("until"), QStringLiteral("09:00")));
        EXPECT_EQ(item(until, soup)["hold"]["label"], "Unavailable until tomorrow 09:00") << zone;
        EXPECT_EQ(item(until, soup)["hold"]["by"], nullptr);
        EXPECT_FALSE(stored(soup)["_hold"].contains("by"));
    }

    // Over by time alone: nothing is written, the dish is back.
    clock.advance(std::chrono::hours(22));
    // Noon plus 22 hours is 10:00 the next day, an hour past the end of the hold.
    const Json later = runTask(availability.view());
    EXPECT_EQ(item(later, soup)["hold"], nullptr);
    EXPECT_EQ(item(later, soup)["off"], false);
    EXPECT_TRUE(stored(soup).contains("_hold"));

    // Putting back a dish switched off by its flag switches the flag on too.
    runTask(availability.dish(curry, QStringLiteral("Sam"), QStringLiteral("off"), {}));
    // No kind at all means put back. Clearing the hold alone would leave the curry off, because
    // its flag was off from the start.
    const Json back = runTask(availability.dish(curry, QStringLiteral("Sam"), std::nullopt, {}));
    EXPECT_EQ(item(back, curry)["off"], false);
    EXPECT_EQ(item(back, curry)["hold"], nullptr);
    EXPECT_FALSE(stored(curry).contains("_hold"));
    EXPECT_EQ(stored(curry)["in_stock"], true);
}

// Each refusal must come before any write; the soup's row is compared at the end to show that it
// is untouched. Category names are matched exactly, so "starters" is not "Starters", and Desserts
// is refused because an option without dishes holds nothing.
TEST_F(MenuAvailabilityTest, RefusesWithoutAMenuADishOrACategory) {
    AppData data = dataOf(kBistro);
    MenuAvailability availability(data);
    const Json before = stored(soup);
    EXPECT_EQ(refusalOf([&] { runTask(availability.dish(999, {}, QStringLiteral("off"), {})); }),
              QStringLiteral("That dish isn’t on the menu any more."));
    EXPECT_EQ(refusalOf([&] { runTask(availability.dish(soup, {}, QStringLiteral("soon"), {})); }),
              QStringLiteral("Choose sold out today, until a time, or until you turn it back on."));
    EXPECT_EQ(refusalOf([&] {
                  runTask(availability.dish(soup, {}, QStringLiteral("until"), QStringLiteral("25:00")));
              }),
              QStringLiteral("Choose a time after now, at most 90 days ahead."));
    EXPECT_EQ(refusalOf([&] {
                  runTask(
                      availability.setCategory(QStringLiteral("starters"), {}, QStringLiteral("off"), {}));
              }),
              QStringLiteral("There’s nothing in “starters”."));
    EXPECT_EQ(refusalOf([&] {
                  runTask(
                      availability.setCategory(QStringLiteral("Desserts"), {}, QStringLiteral("off"), {}));
              }),
              QStringLiteral("There’s nothing in “Desserts”."));
    EXPECT_EQ(stored(soup), before);

    AppData stall = dataOf(kNoCategories);
    MenuAvailability stallAvailability(stall);
    EXPECT_EQ(refusalOf([&] {
                  runTask(stallAvailability.setCategory(QStringLiteral("Mains"), {}, std::nullopt, {}));
              }),
              QStringLiteral("This menu has no categories."));

    // The missing menu is reported first, whatever dish or category is asked for.
    AppData salon = dataOf(kNoMenu);
    MenuAvailability salonAvailability(salon);
    const QString noMenu = QStringLiteral("This website has no menu.");
    EXPECT_EQ(refusalOf([&] { runTask(salonAvailability.view()); }), noMenu);
    EXPECT_EQ(refusalOf([&] { runTask(salonAvailability.dish(1, {}, std::nullopt, {})); }), noMenu);
    EXPECT_EQ(refusalOf([&] {
                  runTask(salonAvailability.setCategory(QStringLiteral("Mains"), {}, std::nullopt, {}));
              }),
              noMenu);
}

TEST_F(MenuAvailabilityTest, HoldsACategoryAndPutsItBack) {
    AppData data = dataOf(kBistro);
    MenuAvailability availability(data);
    // The curry is held on its own beforehand, so that the Starters changes can be shown to leave
    // another category alone.
    runTask(availability.dish(curry, QStringLiteral("Sam"), QStringLiteral("off"), {}));
    const Json held = runTask(availability.setCategory(QStringLiteral("Starters"), QStringLiteral("Ann"),
                                                       QStringLiteral("until"), QStringLiteral("18:30")));
    const Json hold = {{"kind", "until"},
                       {"until", "2026-12-01T18:30:00.000Z"},
                       {"by", "Ann"},
                       {"at", "2026-12-01T12:00:00.000Z"},
                       {"category", true}};
    // A category hold is stored on each of its dishes, all with the same content, including the
    // bread that its flag had already switched off.
    EXPECT_EQ(stored(soup)["_hold"], hold);
    EXPECT_EQ(stored(bread)["_hold"], hold);
    const Json entry = {{"kind", "until"},
                        {"until", "2026-12-01T18:30:00.000Z"},
                        {"label", "Unavailable until 18:30"},
                        {"by", "Ann"},
                        {"category", true}};
    // The category shows a hold here because all its dishes carry the same category hold; the
    // entry adds the label and drops the time it was made.
    EXPECT_EQ(held["categories"][0],
              (Json{{"name", "Starters"}, {"count", 2}, {"off", true}, {"hold", entry}}));
    // A hold on a single dish is no category hold.
    EXPECT_EQ(held["categories"][1]["hold"], nullptr);
    EXPECT_FALSE(stored(curry)["_hold"].contains("category"));

    // A single dish held within the category: the category is held no more as a whole.
    runTask(availability.dish(soup, QStringLiteral("Sam"), QStringLiteral("off"), {}));
    // The soup's own hold has replaced its copy of the category hold, so the dishes no longer
    // agree and the category shows none.
    EXPECT_EQ(runTask(availability.view())["categories"][0]["hold"], nullptr);

    // Putting a category back clears whatever hold each dish has, so the soup's single hold goes
    // together with the bread's category hold.
    const Json back = runTask(availability.setCategory(QStringLiteral("Starters"), {}, std::nullopt, {}));
    EXPECT_FALSE(stored(soup).contains("_hold"));
    EXPECT_FALSE(stored(bread).contains("_hold"));
    // Bread was off by its flag as well: putting the category back turns it on.
    EXPECT_EQ(stored(bread)["in_stock"], true);
    EXPECT_EQ(stored(soup)["in_stock"], true);
    EXPECT_EQ(back["categories"][0],
              (Json{{"name", "Starters"}, {"count", 2}, {"off", false}, {"hold", nullptr}}));
    // Other categories keep their holds.
    EXPECT_TRUE(stored(curry).contains("_hold"));
}

// Olives makes a third starter, the second with its flag off, so that both changes need several
// writes and can break between any two of them.
TEST_F(MenuAvailabilityTest, ACategoryChangeThatFailsMidwayChangesNoDish) {
    store(kMenu, {{"name", "Olives"}, {"category", "Starters"}, {"price", 2}, {"in_stock", false}});
    // Holding writes once for each of the three starters. Putting back clears three holds and
    // turns on two flags, bread and olives, which makes five; the soup's flag is already on. The
    // order matters: putting back needs the holds that the first change leaves when it finally
    // succeeds.
    const struct {
        const char* name;
        std::optional<QString> kind;
        int writes; // that a whole change makes
    } changes[] = {{"hold", QStringLiteral("off"), 3}, {"put back", std::nullopt, 5}};
    for (const auto& change : changes) {
        // Tries a failure at every write in turn, with a new counter each time, so a row changed
        // before the failure would show wherever the break falls.
        for (int failAt = 1; failAt <= change.writes; ++failAt) {
            auto writes = std::make_shared<int>(0);
            FailingRowStore failing(SqliteRowStore::of(*db), writes, failAt);
            AppData data = dataOver(failing, kBistro);
            MenuAvailability availability(data);
            const QList<DbRow> before =
                db->select(QStringLiteral("SELECT id, data, updated_at FROM app_rows"));
            EXPECT_THROW(runTask(availability.setCategory(QStringLiteral("Starters"), QStringLiteral("Ann"),
                                                          change.kind, {})),
                         RowStoreError)
                << change.name << " failing at write " << failAt;
            const QList<DbRow> after =
                db->select(QStringLiteral("SELECT id, data, updated_at FROM app_rows"));
            // Stops the test here if the number of rows differs, since the loop below reads both
            // lists by the same index.
            ASSERT_EQ(after.size(), before.size());
            for (qsizetype i = 0; i < before.size(); ++i)
                EXPECT_EQ(after[i].text(QStringLiteral("data")), before[i].text(QStringLiteral("data")))
                    << change.name << " failing at write " << failAt;
        }
        // The count of writes is right: one more and the change goes through.
        auto writes = std::make_shared<int>(0);
        // Failing one write beyond the expected number means not failing at all. The exact count
        // then proves that the loop above reached every write, and it fails if a change starts to
        // need more or fewer.
        FailingRowStore failing(SqliteRowStore::of(*db), writes, change.writes + 1);
        AppData data = dataOver(failing, kBistro);
        MenuAvailability availability(data);
        runTask(availability.setCategory(QStringLiteral("Starters"), QStringLiteral("Ann"), change.kind, {}));
        EXPECT_EQ(*writes, change.writes) << change.name;
    }
    // The last change did reach the database: the bread, stored with its flag off, is on again.
    EXPECT_EQ(stored(bread)["in_stock"], true);
}

} // namespace
} // namespace harlune::testing::menu_availability_test
