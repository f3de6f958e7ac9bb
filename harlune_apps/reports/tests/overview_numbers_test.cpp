/*
 * Fills a row store with dated records, asks OverviewNumbers for its JSON and compares it with
 * figures worked out by hand. Records are placed by calendar days back from a chosen today, so one
 * set of records serves a spring, an autumn and a winter date and must give the same counts on
 * each. The order of adding matters, because orders and appointments refer to menu items and
 * services by row id. Two further tests cover a history longer than is read and an app without
 * orders.
 */
#include "harlune_apps/reports/overview_numbers.h"

#include "harlune_apps/app_data/tests/app_data_fixture.h"

#include <QByteArray>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <ctime>

using platform::testing::runTask;

namespace harlune::testing::overview_numbers_test {
namespace {

// A takeaway that also books hair appointments, and takes enquiries without a date.
const char* const kLayout = R"({"name": "Pars", "site": {"currency": "£", "delivery_fee": "2.50"}, "tables": [
  {"id": "menu", "title": "Menu", "access": "see", "fields": [{"id": "name", "label": "Name", "type": "text"},
     {"id": "price", "label": "Price", "type": "money"}, {"id": "sale_price", "label": "Sale", "type": "money"}]},
  {"id": "orders", "title": "Orders", "access": "add", "fields": [{"id": "name", "label": "Name", "type": "text"},
     {"id": "items", "label": "Items", "type": "links", "link": "menu", "qty": true},
     {"id": "type", "label": "Type", "type": "choice", "options": ["Collection", "Delivery"]},
     {"id": "status", "label": "Status", "type": "choice", "manager_only": true,
      "options": ["New", "Ready", "Collected", "Cancelled", "Refused"]}]},
  {"id": "services", "title": "Services", "access": "see", "fields": [{"id": "name", "label": "Name", "type": "text"},
     {"id": "price", "label": "Price", "type": "money"}, {"id": "sale_price", "label": "Sale", "type": "money"}]},
  {"id": "stylists", "title": "Stylists", "access": "see", "fields": [{"id": "name", "label": "Name", "type": "text"}]},
  {"id": "appointments", "title": "Appointments", "access": "add", "fields": [
     {"id": "name", "label": "Name", "type": "text"},
     {"id": "stylist", "label": "Stylist", "type": "link", "link": "stylists"},
     {"id": "service", "label": "Service", "type": "link", "link": "services"},
     {"id": "date", "label": "Date", "type": "date"}, {"id": "time", "label": "Time", "type": "time"},
     {"id": "status", "label": "Status", "type": "choice", "options": ["Booked", "Done", "No-show", "Cancelled"]}]},
  {"id": "enquiries", "title": "Enquiries", "access": "add", "fields": [
     {"id": "name", "label": "Name", "type": "text"}, {"id": "message", "label": "Message", "type": "text"}]}
]})";

// The row store fixture run on the UK clock at a chosen local time.
class OverviewTest : public UkAppDataTest {
protected:
    // Call this before add() or day(), which both count back from _today. The QDateTime is read in
    // the process's local zone, so the fixture's UK clock must already be in place.
    void setToday(const QDate& day, const QTime& time) {
        _today = day;
        clock.setNowMs(QDateTime(day, time).toMSecsSinceEpoch());
    }
    // A record created `back` calendar days before today at a local time.
    qint64 add(const char* table, const Json& data, int back, const char* time) {
        // Going back by dates and then setting the time keeps the wall-clock hour. Subtracting
        // multiples of 24 hours would shift it by an hour across a clock change.
        const QDateTime at(_today.addDays(-back), QTime::fromString(QString::fromLatin1(time), u"HH:mm"));
        return store(QString::fromLatin1(table), data, 1, at.toMSecsSinceEpoch());
    }
    // A negative `back` gives a day ahead, so day(-3) is three days after today.
    std::string day(int back) const { return _today.addDays(-back).toString(Qt::ISODate).toStdString(); }

    // `numbers` stays in scope until runTask has returned the result, so the task does not outlive
    // the object it works on.
    Json overview(AppData& data) {
        OverviewNumbers numbers(data);
        return runTask(numbers.overview());
    }

    // Null until setToday() runs, and adding days to a null QDate gives another null date.
    QDate _today;
};

Json items(std::initializer_list<std::pair<int, int>> lines) {
    // Starting from an array makes an order without lines hold [] and not null.
    Json list = Json::array();
    for (const auto& [id, qty] : lines)
        list.push_back({{"id", id}, {"qty", qty}});
    return list;
}

Json order(Json lines, const char* type, const char* status) {
    return {{"name", "A"}, {"items", std::move(lines)}, {"type", type}, {"status", status}};
}

// One date on which the whole set of records is replayed.
struct Today {
    const char* name;
    QDate day;
    QTime time;
    // Written out by hand, so that the expected days are not checked only against the date
    // arithmetic of day().
    const char* first; // the first of the 14 days
};

// Row ids run on across the tables in the order of adding: menu 1 to 3, services 4 to 7, stylist
// 8. Inserting a record among these would shift the ids that the orders and bookings below refer
// to.
class OverviewDays : public OverviewTest, public ::testing::WithParamInterface<Today> {
protected:
    // Orders, appointments and enquiries around today: menu 1 at £10, 2 on sale at £4.505 and 3 at £1.005;
    // services "Cut" twice (20, and 25 with a sale of 0), "Colour" (50 on sale at 45.005) and "Trim"
    // (a price that is no number).
    void SetUp() override {
        // The base fixture comes first, since setToday() sets its clock and the records go into
        // its store.
        OverviewTest::SetUp();
        setToday(GetParam().day, GetParam().time);
        add("menu", {{"name", "Kebab"}, {"price", 10}}, 400, "12:00");
        add("menu", {{"name", "Falafel"}, {"price", 6}, {"sale_price", 4.505}}, 400, "12:00");
        add("menu", {{"name", "Tea"}, {"price", 1.005}}, 400, "12:00");
        add("services", {{"name", "Cut"}, {"price", 20}}, 400, "12:00");                            // 4
        add("services", {{"name", "Colour"}, {"price", 50}, {"sale_price", 45.005}}, 400, "12:00"); // 5
        add("services", {{"name", "Cut"}, {"price", 25}, {"sale_price", 0}}, 400, "12:00");         // 6
        add("services", {{"name", "Trim"}, {"price", "free"}}, 400, "12:00");                       // 7
        add("stylists", {{"name", "Sam"}}, 400, "12:00");                                           // 8

        // 1 x 10 plus 2 x 4.505, the sale price taking the place of 6, makes 19.01.
        add("orders", order(items({{1, 1}, {2, 2}}), "Collection", "New"), 0, "09:15"); // 19.01
        // Tea at 1.005 plus the site's delivery fee of 2.50, which collections do not pay.
        add("orders", order(items({{3, 1}}), "Delivery", "Ready"), 0, "12:40");         // 3.505
        // Cancelled, so it adds nothing to open orders, today's orders, takings or the hours, yet
        // it still counts among the records created today.
        add("orders", order(items({{1, 1}}), "Collection", "Cancelled"), 0, "08:00");
        add("orders", order(items({{1, 2}}), "Collection", "Collected"), 1, "19:30"); // 20
        // The seven days are today and the six before it. This order falls in the first half hour
        // of the earliest, and the next one, at 23:30 the evening before, is already outside.
        add("orders", order(items({{3, 2}}), "Collection", "Collected"), 6, "00:30"); // 2.01
        add("orders", order(items({{1, 1}}), "Collection", "Collected"), 7, "23:30");
        // Ten minutes into the earliest of the 14 days. The order after it, twenty minutes older,
        // is in the total but not in the daily counts.
        add("orders", order(items({{1, 1}}), "Collection", "Collected"), 13, "00:10");
        add("orders", order(items({{1, 1}}), "Collection", "Collected"), 14, "23:50");
        // No menu row has id 99, so the order brings no takings but still counts as open and as
        // one of today's.
        add("orders", order(items({{99, 1}}), "Collection", "New"), 0, "13:05"); // no price
        // Open orders have no age limit, so this one counts although it is 40 days old.
        add("orders", order(items({{1, 1}}), "Collection", "New"), 40, "11:20");
        // Refused by the shop: neither open nor takings, though created today.
        add("orders", order(items({{1, 1}}), "Collection", "Refused"), 0, "00:15");
        add("orders", order(items({{1, 1}}), "Collection", "Collected"), 0, "00:05"); // 10

        // `on` is the day of the appointment, while the `back` given to add() is the day it was
        // entered. The daily counts follow the second, bookings and services the first.
        const auto booking = [&](int service, int on, const char* time, const char* status) {
            return Json{{"name", "B"},     {"stylist", 8}, {"service", service},
                        {"date", day(on)}, {"time", time}, {"status", status}};
        };
        add("appointments", booking(4, 0, "10:30", "Booked"), 2, "09:00");
        add("appointments", booking(5, 0, "12:00", "No-show"), 3, "10:00");
        // A sale price of 0 does not replace the price, so this cut brings 25.
        add("appointments", booking(6, 1, "09:45", "Done"), 1, "08:00");
        // Services and no-shows look back 30 days including today: 29 days back is the last day
        // inside, and the booking on the next line is just outside.
        add("appointments", booking(5, 29, "14:00", "Booked"), 29, "12:00");
        add("appointments", booking(4, 30, "14:00", "Booked"), 31, "12:00");
        add("appointments", booking(4, 0, "15:00", "Cancelled"), 0, "10:00");
        // An appointment still to come stays out of services and no-shows, but its hour of 18 is
        // counted.
        add("appointments", booking(4, -3, "18:00", "Booked"), 0, "11:30");
        Json unreadable = booking(4, 0, "late", "Booked");
        // With neither date nor time readable, the booking still counts as a record, and its hour
        // is taken from when it was entered, 16:20.
        unreadable["date"] = "soon";
        add("appointments", unreadable, 4, "16:20");
        // The price "free" is no number, so Trim shows one booking and takings of 0.
        add("appointments", booking(7, 2, "11:00", "Booked"), 2, "13:00");

        add("enquiries", {{"name", "E"}}, 0, "11:05");
        add("enquiries", {{"name", "F"}}, 20, "08:40");
        // The deletion mark keeps this row out of the total, the daily counts and the hours.
        add("enquiries", {{"name", "G"}, {"_deleted", {{"by", "Sam"}}}}, 0, "11:10");
    }
};

TEST_P(OverviewDays, CountsLocalCalendarDays) {
    AppData data = dataOf(kLayout);
    const Json numbers = overview(data);

    Json days = Json::array();
    for (int back = 13; back >= 0; --back)
        days.push_back(day(back));
    EXPECT_EQ(numbers["today"], day(0));
    EXPECT_EQ(numbers["days"], days);
    EXPECT_EQ(numbers["days"][0], GetParam().first);
    EXPECT_EQ(numbers["currency"], "£");
    // Three appointments fall today, but the no-show and the cancelled one do not count.
    EXPECT_EQ(numbers["bookings_today"], 1);
    // The orders at 09:15, 12:40 and 13:05 and the one from 40 days ago. Collected, cancelled and
    // refused orders are not open.
    EXPECT_EQ(numbers["open_orders"], 4);
    // Six orders were created today, less the cancelled and the refused one.
    EXPECT_EQ(numbers["orders_today"], 4);
    // Six orders, two appointments entered today and one enquiry.
    EXPECT_EQ(numbers["new_today"], 9);
    // 19.01 + 3.505 + 10 = 32.515, and the week adds 20 and 2.01: half pennies round up.
    EXPECT_EQ(numbers["revenue_today"], 32.52);
    EXPECT_EQ(numbers["revenue_7d"], 54.53);

    // The lists run from the oldest day to today, so `back` maps to index 13 - back: today is 13
    // and the earliest day 0.
    const auto counts = [](std::initializer_list<std::pair<int, int>> byDay) {
        std::vector<int> list(14, 0);
        for (const auto& [back, count] : byDay)
            list[std::size_t(13 - back)] = count;
        return Json(list);
    };
    EXPECT_EQ(numbers["tables"]["orders"],
              Json({{"title", "Orders"},
                    {"kind", "orders"},
                    {"total", 12},
                    {"counts", counts({{0, 6}, {1, 1}, {6, 1}, {7, 1}, {13, 1}})}}));
    EXPECT_EQ(numbers["tables"]["appointments"],
              Json({{"title", "Appointments"},
                    {"kind", "bookings"},
                    {"total", 9},
                    {"counts", counts({{0, 2}, {1, 1}, {2, 2}, {3, 1}, {4, 1}})}}));
    EXPECT_EQ(
        numbers["tables"]["enquiries"],
        Json({{"title", "Enquiries"}, {"kind", "requests"}, {"total", 2}, {"counts", counts({{0, 1}})}}));
    // Menu, services and stylists are left out. The three lists present are those whose access is
    // "add".
    EXPECT_EQ(numbers["tables"].size(), 3u);

    // Orders and enquiries count by the local hour they were created, appointments by their own
    // time. There is no age limit, so hour 11 includes the order from 40 days ago. Cancelled,
    // refused and no-show records are left out: midnight has four orders but counts three.
    std::vector<int> hours(24, 0);
    for (const auto& [hour, count] : {std::pair{0, 3},
                                      {8, 1},
                                      {9, 2},
                                      {10, 1},
                                      {11, 3},
                                      {12, 1},
                                      {13, 1},
                                      {14, 2},
                                      {16, 1},
                                      {18, 1},
                                      {19, 1},
                                      {23, 2}})
        hours[std::size_t(hour)] = count;
    EXPECT_EQ(numbers["hours"], Json(hours));

    // Items are grouped by name, not id: the two services called "Cut" make one entry, 20 + 25 =
    // 45. Colour's 45.005 rounds up to 45.01, and its no-show adds neither a count nor takings.
    EXPECT_EQ(numbers["by_service"],
              Json({{"appointments",
                     {{"title", "Appointments"},
                      {"what", "Services"},
                      {"items", Json::array({{{"name", "Colour"}, {"count", 1}, {"revenue", 45.01}},
                                             {{"name", "Cut"}, {"count", 2}, {"revenue", 45}},
                                             {{"name", "Trim"}, {"count", 1}, {"revenue", 0}}})}}}}));
    // Five appointments are considered: three booked, one done and the no-show itself, so 1 of 5
    // is 20 per cent.
    EXPECT_EQ(numbers["no_shows"],
              Json({{"appointments", {{"title", "Appointments"}, {"count", 1}, {"of", 5}, {"rate", 20}}}}));
}

// The expected numbers are shared, so a figure that depends on days of 24 hours fails in one of
// these cases. The lambda's names become part of the test names, where GoogleTest does not accept
// spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Ukclock, OverviewDays,
    ::testing::Values(
        // The Monday after the clocks went forward: a week of 167 hours.
        Today{"SpringMonday", QDate(2026, 3, 30), QTime(22, 0), "2026-03-17"},
        // The Sunday the clocks went back: today has 25 hours and its first minutes are yesterday in UTC.
        Today{"AutumnSunday", QDate(2026, 10, 25), QTime(23, 30), "2026-10-12"},
        Today{"WinterSunday", QDate(2026, 12, 6), QTime(22, 0), "2026-11-23"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(OverviewTest, TodaysRecordsCountBehindALongHistory) {
    setToday(QDate(2026, 12, 1), QTime(18, 0));
    AppData data = dataOf(kLayout);
    // Added first so that it gets id 1, the id that today's order refers to.
    add("menu", {{"name", "Kebab"}, {"price", 10}}, 400, "12:00");
    // More old orders than are ever read, all with lower ids than today's.
    const qint64 old = QDateTime(_today.addDays(-100), QTime(12, 0)).toMSecsSinceEpoch();
    // One recursive statement writes olderRecords + 1 rows at once. The placeholders are filled in
    // order: the row count, then the created and updated times.
    db->execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                               "INSERT INTO app_rows (app_id, tbl, data, created_at, updated_at) "
                               "SELECT 1, 'orders', '{\"status\": \"Collected\"}', ?, ? FROM n"),
                {OverviewNumbers::olderRecords + 1, old, old});
    add("orders", order(items({{1, 1}}), "Collection", "New"), 0, "12:00");

    const Json numbers = overview(data);
    EXPECT_EQ(numbers["orders_today"], 1);
    EXPECT_EQ(numbers["new_today"], 1);
    EXPECT_EQ(numbers["revenue_today"], 10);
    EXPECT_EQ(numbers["open_orders"], 1);
    // The store holds olderRecords + 2 orders. Today's is counted in full and the old ones only up
    // to olderRecords, so one old order is missing from the total.
    EXPECT_EQ(numbers["tables"]["orders"]["total"], OverviewNumbers::olderRecords + 1);
    EXPECT_EQ(numbers["tables"]["orders"]["counts"][13], 1);
}

TEST_F(OverviewTest, AnAppWithOnlyBookingsHasNoTakings) {
    setToday(QDate(2026, 12, 1), QTime(18, 0));
    // "No show" is written here with a space and in the other layout with a hyphen, and both count
    // as no-shows. There is no site entry, hence the empty currency below.
    AppData data = dataOf(R"({"name": "Cuts", "tables": [
      {"id": "stylists", "title": "Stylists", "fields": [{"id": "name", "label": "Name", "type": "text"}]},
      {"id": "bookings", "title": "Bookings", "access": "add", "fields": [
         {"id": "stylist", "label": "Stylist", "type": "link", "link": "stylists"},
         {"id": "date", "label": "Date", "type": "date"}, {"id": "time", "label": "Time", "type": "time"},
         {"id": "status", "label": "Status", "type": "choice", "options": ["Booked", "No show", "Declined"]}]}]})");
    add("stylists", {{"name", "Sam"}}, 10, "12:00");
    const auto booking = [&](const char* status) {
        return Json{{"stylist", 1}, {"date", day(0)}, {"time", "10:00"}, {"status", status}};
    };
    for (const char* status : {"Booked", "Booked", "No show", "Declined"})
        add("bookings", booking(status), 1, "12:00");

    const Json numbers = overview(data);
    // Reading a const Json with operator[] requires the key to exist, so these numbers have to be
    // present as zeros even without an orders list.
    for (const char* key : {"open_orders", "orders_today", "revenue_today", "revenue_7d"})
        EXPECT_EQ(numbers[key], 0) << key;
    EXPECT_EQ(numbers["currency"], "");
    EXPECT_EQ(numbers["bookings_today"], 2);
    // The declined booking is not considered; no service link, so no services.
    EXPECT_EQ(numbers["no_shows"]["bookings"],
              Json({{"title", "Bookings"}, {"count", 1}, {"of", 3}, {"rate", 33.3}}));
    EXPECT_EQ(numbers["by_service"], Json::object());
}

} // namespace
} // namespace harlune::testing::overview_numbers_test
