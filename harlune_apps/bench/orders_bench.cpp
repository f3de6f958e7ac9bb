// The order apps over a busy site's history: giving an order its daily number must cost the same whatever
// the number of orders before today, and the delivery board grows with the open deliveries alone.

#include "harlune_apps/app_data/order_numbers.h"
#include "harlune_apps/bench/bench_site.h"
#include "harlune_apps/deliveries/deliveries.h"
#include "harlune_apps/deliveries/delivery_services.h"
#include "platform/testing/run_task.h"

#include <QDateTime>
#include <QTimeZone>

#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

using harlune::AppData;
using harlune::Db;
using harlune::OrderNumbers;

const char* const kNumbered = R"({"name": "Grill", "tables": [
  {"id": "menu", "title": "Menu", "access": "see", "fields": [{"id": "name", "label": "Name", "type": "text"},
     {"id": "price", "label": "Price", "type": "money"}]},
  {"id": "orders", "title": "Orders", "access": "add", "fields": [{"id": "name", "label": "Name", "type": "text"},
     {"id": "items", "label": "Items", "type": "links", "link": "menu", "qty": true},
     {"id": "status", "label": "Status", "type": "choice", "options": ["New", "Done"]}]}
]})";

constexpr qint64 kDayMs = 24LL * 3600 * 1000;

// Noon on a Wednesday in winter, so UK days are UTC days.
qint64 numberedNowMs() {
    // UTC is named here and in fillNumbered, so the day an order falls on does not depend on the
    // machine's zone.
    return QDateTime(QDate(2026, 12, 2), QTime(12, 0), QTimeZone::utc()).toMSecsSinceEpoch();
}

// `orders` numbered orders, 1370 a day back from this morning, each with the day and number it was given.
void fillNumbered(Db& db, qint64 orders) {
    harlune::bench::RowWriter rows(db);
    constexpr qint64 perDay = 1370;
    // Whole division gives 63,065 ms, a little over a minute; the numbers below are counted in the
    // same steps.
    const qint64 spacing = kDayMs / perDay;
    for (qint64 i = 0; i < orders; ++i) {
        // Newest first from 11:55 today backwards; today's orders are a morning's worth.
        const qint64 at = numberedNowMs() - 5 * 60'000 - i * spacing;
        const QDate day = QDateTime::fromMSecsSinceEpoch(at, QTimeZone::utc()).date();
        // Time since midnight in steps of spacing, counted from 1. The order at 11:55 gets
        // 42,900,000 / 63,065 + 1 = 681, the one before it 680, and so on down to 1; the next one
        // back is yesterday's, with 1370. Neighbours lie one step apart, so no number repeats or
        // is skipped between two orders of a day.
        const qint64 number =
            (at - QDateTime(day, QTime(0, 0), QTimeZone::utc()).toMSecsSinceEpoch()) / spacing + 1;
        const std::string data = R"({"name":"Guest","status":"Done","_day":")" +
                                 day.toString(Qt::ISODate).toStdString() + R"(","_no":)" +
                                 std::to_string(number) + "}";
        rows.add("orders", data, at);
    }
    rows.commit();
}

struct NumberedHistory : harlune::bench::BenchSite {
    explicit NumberedHistory(qint64 orders)
        : BenchSite(numberedNowMs(), QStringLiteral("Grill")) {
        fillNumbered(*db, orders);
        openApp(kNumbered);
    }
};

// Prints the plan of the day's read once, so a run shows the index at work.
void printDayPlan(Db& db) {
    // Static, so the plan is printed for the first size run in a process and not for later ones.
    static bool printed = false;
    if (printed)
        return;
    printed = true;
    // SQLite explains the query without running it. The SQL is written out by hand here, so it has
    // to follow the real read when that changes: an index on an expression is used only where the
    // query spells the same expression.
    const QList<harlune::DbRow> steps = db.select(
        QStringLiteral("EXPLAIN QUERY PLAN SELECT id FROM app_rows WHERE app_id = 1 AND tbl = 'orders' AND "
                       "created_at >= 0 AND json_extract(data, '$._day') = '2026-12-02'"));
    for (const harlune::DbRow& step : steps)
        std::cerr << "plan: " << step.text(QStringLiteral("detail")).toStdString() << "\n";
}

void OrderNumbersAssign(benchmark::State& state) {
    NumberedHistory& history = harlune::bench::onePerSize<NumberedHistory>(state.range(0));
    printDayPlan(*history.db);
    OrderNumbers numbers = *OrderNumbers::of(*history.data);
    qint64 given = 0;
    for (auto _ : state) {
        Json row{{"name", "Ann"}};
        platform::testing::runTask(numbers.assign(row));
        // Throws if assign left no number in the row, so a run that did nothing cannot pass for a
        // fast one.
        given = row["_no"].get<qint64>();
    }
    state.counters["number"] = double(given);
}

// The delivery board of a busy evening: `orders` open deliveries over 20 drivers (one in ten still free),
// a menu of 600 dishes and an address book of 5,000 customers.
const char* const kBoardLayout =
    R"({"name": "Quay Pizza", "site": {"lat": "51.5", "lng": "-0.12"}, "tables": [
  {"id": "menu", "title": "Menu", "fields": [{"id": "name", "label": "Name", "type": "text"},
     {"id": "price", "label": "Price", "type": "money"}]},
  {"id": "orders", "title": "Orders", "access": "add", "fields": [
     {"id": "name", "label": "Name", "type": "text"}, {"id": "phone", "label": "Phone", "type": "phone"},
     {"id": "type", "label": "Type", "type": "choice", "options": ["Collection", "Delivery"]},
     {"id": "address", "label": "Address", "type": "text"}, {"id": "postcode", "label": "Postcode", "type": "text"},
     {"id": "items", "label": "Items", "type": "links", "link": "menu", "qty": true},
     {"id": "ready_at", "label": "Ready at", "type": "time"}, {"id": "notes", "label": "Notes", "type": "longtext"},
     {"id": "status", "label": "Status", "type": "choice", "manager_only": true,
      "options": ["New", "Preparing", "Out for delivery", "Delivered", "Cancelled"]},
     {"id": "total", "label": "Total", "type": "money", "manager_only": true}]},
  {"id": "addresses", "title": "Addresses", "fields": [{"id": "name", "label": "Name", "type": "text"},
     {"id": "phone", "label": "Phone", "type": "phone"}, {"id": "address", "label": "Address", "type": "text"},
     {"id": "postcode", "label": "Postcode", "type": "text"}, {"id": "notes", "label": "Notes", "type": "text"}]}
]})";

constexpr int kBoardDishes = 600;
constexpr int kBoardAddresses = 5000;
constexpr int kBoardDrivers = 20;

void fillBoard(Db& db, qint64 orders) {
    Json staff = Json::array();
    // Drivers are numbered 1 to 20 and the orders below name them site-1 to site-20, so both
    // places have to keep the same numbers.
    for (int d = 1; d <= kBoardDrivers; ++d)
        staff.push_back({{"id", d},
                         {"name", "Driver " + std::to_string(d)},
                         {"email", "driver" + std::to_string(d)},
                         {"role", "driver"},
                         {"sections", {"driver"}},
                         {"active", true},
                         {"hash", ""},
                         {"salt", ""},
                         {"version", 1},
                         {"created", 0}});
    db.setSetting(QStringLiteral("app.1.staff"), QString::fromStdString(staff.dump()));

    harlune::bench::RowWriter rows(db);
    const qint64 at = numberedNowMs() - 3600'000;
    auto add = [&](const char* table, const Json& data) { rows.add(table, data.dump(), at); };
    // The menu is written first so that its rows can have the ids 1 to 600 that the order items
    // name.
    for (int i = 1; i <= kBoardDishes; ++i)
        add("menu", {{"name", "Dish " + std::to_string(i)}, {"price", 9.5}});
    auto street = [](qint64 i) { return std::to_string(1 + i % kBoardAddresses) + " High St"; };
    // The digit follows i itself, while street and phone wrap at kBoardAddresses. Order i and
    // address i agree in all three up to 5,000 orders, the largest size run; order 5000 would have
    // the street of address 0 but the digit 5 instead of 0.
    auto postcode = [](qint64 i) { return "SW1A " + std::to_string(i % 9) + "AA"; };
    auto phone = [](qint64 i) { return "07700 9" + std::to_string(10000 + i % kBoardAddresses); };
    for (int i = 0; i < kBoardAddresses; ++i)
        add("addresses", {{"name", "Guest"},
                          {"phone", phone(i)},
                          {"address", street(i)},
                          {"postcode", postcode(i)},
                          {"notes", "Door " + std::to_string(i)}});
    // One entry more than there are drivers, so a driver's number is the index and entry 0 stays
    // unused.
    std::vector<int> stops(kBoardDrivers + 1, 0);
    for (qint64 i = 0; i < orders; ++i) {
        QString query = QString::fromStdString(street(i) + "|" + postcode(i)).toLower();
        // Neither status used here is Delivered or Cancelled, so all the orders count as open.
        // Latitude repeats after 100 orders and longitude after 97, so a pair of them repeats only
        // after 9,700 and no two orders at the sizes run share a position.
        Json order = {
            {"name", "Guest " + std::to_string(i)},
            {"phone", phone(i)},
            {"type", "Delivery"},
            {"address", street(i)},
            {"postcode", postcode(i)},
            {"items",
             {{{"id", 1 + i % kBoardDishes}, {"qty", 2}}, {{"id", 1 + (i * 7) % kBoardDishes}, {"qty", 1}}}},
            {"ready_at", "18:30"},
            {"status", i % 3 == 0 ? "Out for delivery" : "New"},
            {"total", 23.5},
            {"_geo",
             {{"lat", 51.45 + double(i % 100) / 1000.0},
              {"lng", -0.2 + double(i % 97) / 1000.0},
              {"src", "address"},
              {"q", query.toStdString()}}}};
        // One order in ten gets neither driver nor stop. Its i % 20 is 0 or 10, the turns of
        // drivers 1 and 11, so the stops go to the other 18 drivers: 50 each with 1,000 orders.
        if (i % 10 != 0) {
            const int driver = int(1 + i % kBoardDrivers);
            order["_driver"] = {{"user", "site-" + std::to_string(driver)},
                                {"name", "Driver " + std::to_string(driver)}};
            // Incremented before use, so a driver's stops are numbered 1, 2, 3 in the order they
            // are written.
            order["_stop"] = {{"n", ++stops[std::size_t(driver)]}, {"pinned", false}};
        }
        add("orders", order);
    }
    rows.commit();
}

struct BusyBoard : harlune::bench::BenchSite {
    // Shared by the Deliveries of all iterations. It is given a pointer to the clock of BenchSite,
    // a base that is destroyed after this member.
    std::shared_ptr<harlune::DeliveryServices> services;

    explicit BusyBoard(qint64 orders)
        : BenchSite(numberedNowMs(), QStringLiteral("Quay Pizza")) {
        fillBoard(*db, orders);
        openApp(kBoardLayout);
        services = std::make_shared<harlune::DeliveryServices>(nullptr, harlune::DeliveryServices::TeamHook{},
                                                               &clock);
    }
};

void DeliveriesBoard(benchmark::State& state) {
    BusyBoard& busy = harlune::bench::onePerSize<BusyBoard>(state.range(0));
    std::size_t listed = 0;
    for (auto _ : state) {
        // Built anew in each iteration, so its construction is timed too, while the services and
        // what they hold carry over.
        harlune::Deliveries deliveries(*busy.data, std::nullopt, busy.services);
        const Json board = platform::testing::runTask(deliveries.board());
        // All orders are open, so this equals the argument when the board lists the whole evening.
        listed = board["orders"].size();
    }
    state.counters["orders"] = double(listed);
    state.SetComplexityN(state.range(0));
}

} // namespace

// The sizes all exceed today's 681 orders, so today's share is the same in each and just the days
// before it grow: a million orders reach back about two years. The time should stay flat.
BENCHMARK(OrderNumbersAssign)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
// The fit to oN uses the size given to SetComplexityN and reports a linear cost with its error;
// steeper growth shows in that error and does not fail the run.
BENCHMARK(DeliveriesBoard)
    ->Arg(1000)
    ->Arg(2500)
    ->Arg(5000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

HARLUNE_APPS_BENCHMARK_MAIN()
