#include "harlune_apps/reports/overview_numbers.h"
#include "harlune_apps/reports/report.h"
#include "harlune_apps/reports/sales_facts.h"
#include "harlune_apps/reports/tests/five_weeks_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

// Every figure below was worked out by hand from the orders and bookings of five_weeks_fixture.h; the
// comments give the working. "Dk" is the local calendar day k days before today, "nK" order K of the
// fixture, "bK" booking K. Money is summed exactly and rounded once, to whole pence, halves away from 0.
//
// The same records are laid out around six days: a plain Monday and Sunday in June, the Sunday the clocks
// go forward (29 March 2026, 23 hours) and the Monday after, the Sunday they go back (25 October 2026,
// 25 hours) and the Monday after. Days are calendar days, so every range holds the same records on all
// six, and the orders at 00:10 to 00:40 and 23:10 to 23:50 on the edges of the ranges fall out of them
// when a range is taken as a run of 24-hour steps across a change of the clocks.

namespace harlune::testing::five_weeks_test {
namespace {

using namespace five_weeks_fixture;
using platform::testing::runTask;

struct Now {
    const char* name;
    QDate today;
    bool monday;          // else a Sunday
    const char* week[7];  // D6 to D0
    const char* lastWeek; // the Monday the weekly facts start on
    const char* lastSunday;
    const char* firstDay; // D13, the first of the overview's days
    qint64 monthOrders;   // orders since the 1st of the month, cancelled ones too
};

void PrintTo(const Now& now, std::ostream* out) {
    *out << now.name;
}

const Now kNows[] = {
    // 1 June is D14: D0 to D14 hold 23 + 17 orders.
    {"PlainMonday",
     QDate(2026, 6, 15),
     true,
     {"2026-06-09", "2026-06-10", "2026-06-11", "2026-06-12", "2026-06-13", "2026-06-14", "2026-06-15"},
     "2026-06-08",
     "2026-06-14",
     "2026-06-02",
     40},
    // 1 June is D20: 40 and one a day on D15 to D20.
    {"PlainSunday",
     QDate(2026, 6, 21),
     false,
     {"2026-06-15", "2026-06-16", "2026-06-17", "2026-06-18", "2026-06-19", "2026-06-20", "2026-06-21"},
     "2026-06-08",
     "2026-06-14",
     "2026-06-08",
     46},
    // Today has 23 hours. 1 March is D28: 40 and D15 to D28.
    {"SpringSunday",
     QDate(2026, 3, 29),
     false,
     {"2026-03-23", "2026-03-24", "2026-03-25", "2026-03-26", "2026-03-27", "2026-03-28", "2026-03-29"},
     "2026-03-16",
     "2026-03-22",
     "2026-03-16",
     54},
    // Yesterday had 23 hours and last week 167. 1 March is D29: every order of the thirty days.
    {"SpringMonday",
     QDate(2026, 3, 30),
     true,
     {"2026-03-24", "2026-03-25", "2026-03-26", "2026-03-27", "2026-03-28", "2026-03-29", "2026-03-30"},
     "2026-03-23",
     "2026-03-29",
     "2026-03-17",
     55},
    // Today has 25 hours; n4 at 23:10 GMT is 24 hours and 10 minutes after midnight. 1 October is D24.
    {"AutumnSunday",
     QDate(2026, 10, 25),
     false,
     {"2026-10-19", "2026-10-20", "2026-10-21", "2026-10-22", "2026-10-23", "2026-10-24", "2026-10-25"},
     "2026-10-12",
     "2026-10-18",
     "2026-10-12",
     50},
    // Yesterday had 25 hours and last week 169. 1 October is D25.
    {"AutumnMonday",
     QDate(2026, 10, 26),
     true,
     {"2026-10-20", "2026-10-21", "2026-10-22", "2026-10-23", "2026-10-24", "2026-10-25", "2026-10-26"},
     "2026-10-19",
     "2026-10-25",
     "2026-10-13",
     51},
};

class FiveWeeks : public FiveWeeksTest, public ::testing::WithParamInterface<Now> {
protected:
    void SetUp() override {
        FiveWeeksTest::SetUp();
        storeFiveWeeks(GetParam().today);
    }

    Json run(const char* list, const char* range, const char* measure, const char* by, int top = 10) {
        Report report;
        report.list = list;
        report.range = range;
        report.measure = measure;
        report.by = by;
        report.top = top;
        AppData data = dataOf(kGrill);
        return runTask(report.run(data));
    }
};

// Rows as [label, value] pairs.
Json rowsOf(const Json& pairs) {
    Json rows = Json::array();
    for (const Json& pair : pairs)
        rows.push_back({{"label", pair[0]}, {"value", pair[1]}});
    return rows;
}

// Rows in value order, highest first; the order among equal values is the implementation's own.
void expectRanked(const Json& actual, const Json& expected, const char* value) {
    ASSERT_TRUE(actual.is_array()) << actual.dump();
    for (std::size_t i = 1; i < actual.size(); ++i)
        EXPECT_GE(actual[i - 1][value].get<double>(), actual[i][value].get<double>()) << actual.dump();
    EXPECT_THAT(std::vector<Json>(actual.begin(), actual.end()),
                ::testing::UnorderedElementsAreArray(std::vector<Json>(expected.begin(), expected.end())))
        << actual.dump();
}

struct ReportCase {
    const char* name;
    const char* list;
    const char* range;
    const char* measure;
    const char* by;
    int top;
    const char* rows; // [label, value] pairs
    double total;
    qint64 records;
};

// The same on each of the six days. For "status", "item" and "category" the rows are ranked by value.
const ReportCase kReports[] = {
    // D0: n1 New, n2 Preparing, n3 Cancelled, n4 Ready (23:10), n5 New. Count keeps the cancelled order.
    {"TodayCountsEveryOrderCancelledToo", "orders", "today", "count", "none", 10, R"([["All", 5]])", 5, 5},
    // Without n3: 10 + 12.52 + 23 + n5 with no total (0).
    {"TodayRevenueLeavesCancelledOut", "orders", "today", "revenue", "none", 10, R"([["All", 45.52]])", 45.52,
     4},
    // D0's lines at the menu's prices: Kebab n1 1 + n4 2 (10 each, extras left out), Falafel n2 2 x 6, Tea
    // n2 1 x 1.005, which rounds up on its own row, and the deleted dish of n5 at 0. 43.005 in all.
    {"TodayRevenueByItem", "orders", "today", "revenue", "item", 10,
     R"([["Kebab", 30], ["Falafel wrap", 12], ["Tea", 1.01], ["Item 999", 0]])", 43.01, 4},
    // D1: n6 3.02 (00:30) and n9 7.01 (23:30) Collected, n7 12 Delivered, n8 14 Refused, n10 6.5 No-show.
    // Only "cancel" leaves a record out of revenue, so the refused and the no-show orders count. n11 at D2
    // 23:30 is the day before.
    {"YesterdayRevenueByStatus", "orders", "yesterday", "revenue", "status", 10,
     R"([["Refused", 14], ["Delivered", 12], ["Collected", 10.03], ["No-show", 6.5]])", 42.53, 5},
    // D0 to D6, 23 orders: Collected n6 n9 n11 n60 n61 n13 n15 n16 n19 n20; Delivered n7 n12 n14 n18; New
    // n1 n5; Cancelled n3 n17; Preparing n2, Ready n4, Refused n8, No-show n10, and n59 without a status.
    {"WeekCountByStatus", "orders", "7d", "count", "status", 10,
     R"([["Collected", 10], ["Delivered", 4], ["New", 2], ["Cancelled", 2], ["Preparing", 1], ["Ready", 1],
         ["Refused", 1], ["No-show", 1], ["—", 1]])",
     23, 23},
    // Days D0..D6: 45.52 + 42.53 + 37.355 + 32.53 + 23.25 + 32.5 + 5.52 = 219.205, which rounds up. D2
    // holds n12's 22.345 from Deliveroo. n21 (D7 23:30) is out, n19 (D6 00:30) in.
    {"WeekRevenueRoundsTheSumOnce", "orders", "7d", "revenue", "none", 10, R"([["All", 219.21]])", 219.21,
     21},
    // Quantities of the 21 orders that are not cancelled: Kebab n1 1, n4 2, n7 1, n12 2, n61 1, n13 1, n16 1,
    // n18 3; Tea n2 1, n6 3, n60 1 (no qty), n13 2, n19 1; Falafel n2 2, n9 1, n14 3, n20 1; Chips n7, n9,
    // n59 1 each, n15 4; Baklava n10 2, n16 1; Lamb n8; Soup n11; the deleted dish of n5.
    {"WeekQuantityByItem", "orders", "7d", "quantity", "item", 10,
     R"([["Kebab", 12], ["Tea", 8], ["Falafel wrap", 7], ["Chips", 7], ["Baklava", 3], ["Lamb shank", 1],
         ["Soup", 1], ["Item 999", 1]])",
     40, 21},
    // The same lines at the menu's price field, never the sale price, and without the kebab extras:
    // Kebab 12 x 10, Falafel 7 x 6, Chips 7 x 2.5, then Lamb 14, Baklava 3 x 3.25 = 9.75, Tea 8 x 1.005 =
    // 8.04, Soup 4 and 0 for the deleted dish: the total keeps the rows cut off.
    {"WeekRevenueByItemTopThree", "orders", "7d", "revenue", "item", 3,
     R"([["Kebab", 120], ["Falafel wrap", 42], ["Chips", 17.5]])", 215.29, 21},
    // D0 to D29 (n52 at D29 00:30 in, n53 at D30 23:30 out), less n3 n17 n29 n40: Kebab 25, Falafel 12,
    // Lamb 3 (Mains 250 + 72 + 42), Chips 15 x 2.5, Tea 18 x 1.005, Baklava 9 x 3.25, Soup 7 x 4 with no
    // category and the deleted dish in "Other".
    {"ThirtyDaysRevenueByCategory", "orders", "30d", "revenue", "category", 10,
     R"([["Mains", 364], ["Sides", 37.5], ["Desserts", 29.25], ["Other", 28], ["Drinks", 18.09]])", 476.84,
     51},
    // 219.205 for D0..D6, 141.905 for D7..D14, 49.76 for D15..D20, 64.27 for D21..D27, 14.51 for D28..D29:
    // 489.65. The half pennies of n12 and n35 add up to .69; rounding each order first would give 489.66.
    {"ThirtyDaysRevenue", "orders", "30d", "revenue", "none", 10, R"([["All", 489.65]])", 489.65, 51},
    // The 90 of the thirty days and n53 2, n54 1, n55 2, n56 1, n57 2, n58 (D60) 1.
    {"AllQuantity", "orders", "all", "quantity", "none", 10, R"([["All", 99]])", 99, 57},
    // 489.65 + 41.51 for D30..D34 + 10 for D60.
    {"AllRevenue", "orders", "all", "revenue", "none", 10, R"([["All", 541.16]])", 541.16, 57},

    // Bookings fall on their date, not on the day they were made. D0: b1 Booked 4 (made D2), b2 Seated 2,
    // b4 No-show 2 (made D5); b3 is cancelled; b17, made today, is for three days ahead.
    {"BookingsTodayGuestsByStatus", "bookings", "today", "guests", "status", 10,
     R"([["Booked", 4], ["Seated", 2], ["No-show", 2]])", 8, 3},
    // D0..D6: b1 4, b2 2, b4 2, b5 6, b6 2, b7 5, b8 2, b9 4, and b19, which has no date, on the day it
    // was made (D1): 2.
    {"BookingsWeekGuests", "bookings", "7d", "guests", "none", 10, R"([["All", 29]])", 29, 9},
    // b1 to b15 (b15 on D29) and b19; b16 is on D30; b17 and b18 are still to come.
    {"BookingsThirtyDaysCount", "bookings", "30d", "count", "none", 10, R"([["All", 16]])", 16, 16},
    // All but the two to come: Done b5 b7 b8 b9 b10 b12 b13 b15 b16 b20; No-show b4 b6 b14; Booked b1 b19;
    // Cancelled b3 b11; Seated b2.
    {"BookingsAllCountByStatus", "bookings", "all", "count", "status", 10,
     R"([["Done", 10], ["No-show", 3], ["Booked", 2], ["Cancelled", 2], ["Seated", 1]])", 18, 18},
};

TEST_P(FiveWeeks, ReportsMatchTheHandFigures) {
    for (const ReportCase& c : kReports) {
        SCOPED_TRACE(c.name);
        const Json result = run(c.list, c.range, c.measure, c.by, c.top);
        expectRanked(result["rows"], rowsOf(Json::parse(c.rows)), "value");
        EXPECT_EQ(result["total"], Json(c.total));
        EXPECT_EQ(result["records"], c.records);
        EXPECT_EQ(result["range"], c.range);
        EXPECT_EQ(result["top"], c.top);
    }
}

TEST_P(FiveWeeks, DayRowsAreLocalCalendarDays) {
    const Now& now = GetParam();
    // The days of the 7d revenue above, oldest first; D2 (37.355) rounds up on its own row.
    const double values[] = {5.52, 32.5, 23.25, 32.53, 37.36, 42.53, 45.52};
    Json rows = Json::array();
    for (int i = 0; i < 7; ++i)
        rows.push_back({{"label", now.week[i]}, {"value", values[i]}});
    const Json week = run("orders", "7d", "revenue", "day", 3);
    EXPECT_EQ(week["rows"], rows) << "day rows are never cut";
    EXPECT_EQ(week["total"], 219.21);

    // Yesterday's bookings: b5 6, b6 2 and b19 (no date, made on D1) 2.
    const Json bookings = run("bookings", "yesterday", "guests", "day");
    EXPECT_EQ(bookings["rows"], rowsOf(Json::array({Json::array({now.week[5], 10})})));
    EXPECT_EQ(bookings["records"], 3);

    const Json month = run("orders", "month", "count", "none");
    EXPECT_EQ(month["total"], now.monthOrders);
    EXPECT_EQ(month["records"], now.monthOrders);
}

TEST_P(FiveWeeks, WeekdayRowsRunFromMonday) {
    // Orders a day over the thirty days: D0 5, D1 5, D2 4, D3 3, D4..D6 2, D7 3, D8..D14 2, D15..D29 1.
    // On a Monday D0 D7 D14 D21 D28 are Mondays: 5 + 3 + 2 + 1 + 1 = 12; Sundays D1 D8 D15 D22 D29 10;
    // Saturdays D2 D9 D16 D23 8; Fridays D3 D10 D17 D24 7; the other days 2 + 2 + 1 + 1. On a Sunday the
    // same sums move one weekday on.
    const Json expected =
        GetParam().monday ? Json::parse(R"([["Monday", 12], ["Tuesday", 6], ["Wednesday", 6], ["Thursday", 6],
                                               ["Friday", 7], ["Saturday", 8], ["Sunday", 10]])")
                          : Json::parse(R"([["Monday", 6], ["Tuesday", 6], ["Wednesday", 6], ["Thursday", 7],
                                               ["Friday", 8], ["Saturday", 10], ["Sunday", 12]])");
    const Json result = run("orders", "30d", "count", "weekday", 1);
    EXPECT_EQ(result["rows"], rowsOf(expected));
    EXPECT_EQ(result["total"], 55);
    EXPECT_EQ(result["records"], 55);
}

TEST_P(FiveWeeks, OverviewMatchesTheHandFigures) {
    const Now& now = GetParam();
    AppData data = dataOf(kGrill);
    OverviewNumbers numbers(data);
    const Json overview = runTask(numbers.overview());

    Json days = Json::array();
    for (int i = 0; i < 14; ++i)
        days.push_back(QDate::fromString(QString::fromLatin1(now.firstDay), Qt::ISODate)
                           .addDays(i)
                           .toString(Qt::ISODate)
                           .toStdString());
    ASSERT_EQ(days.back(), now.week[6]);
    Json expected = Json::object();
    expected["today"] = now.week[6];
    expected["currency"] = "£";
    // b1 Booked and b2 Seated; b3 is cancelled and b4 a no-show; b17 was made today for later.
    expected["bookings_today"] = 2;
    // n1 and n5 New, n2 Preparing, n4 Ready, and n59, whose status is missing.
    expected["open_orders"] = 5;
    // n1 n2 n4 n5; n3 is cancelled.
    expected["orders_today"] = 4;
    // n1..n5, and the bookings b2 and b17 made today.
    expected["new_today"] = 7;
    // Priced from the lines, not from the stored totals: n1 10 (its priced line), n2 2 x 4.505 (sale) +
    // 1.005 + the 2.50 fee = 12.515, n4 2 x 11.50 = 23; n5's deleted dish has no price. 45.515.
    expected["revenue_today"] = 45.52;
    // D0 45.515; D1 n6 3.015 + n7 (12.5 + 2.5 - 3 off) 12 + n9 7.005; D2 n11 4 + n12 (2 x 10 + 2.5) 22.5,
    // not its stored 22.345, + n60 1.005 + n61 10; D3 n13 (12 + 2.01) 14.01 + n14 (13.515 + 2.5) 16.015 +
    // n59 2.5; D4 10 + 13.25 (Baklava's sale price is not lower); D5 n18 32.5; D6 1.005 + 4.505.
    // 45.515 + 22.02 + 37.505 + 32.525 + 23.25 + 32.5 + 5.51 = 198.825. The refused n8 and the no-show n10
    // are no takings; nor is anything cancelled.
    expected["revenue_7d"] = 198.83;
    expected["days"] = days;
    Json tables = Json::object();
    // Orders made on D13 .. D0, whatever their status.
    tables["orders"] = {{"title", "Orders"},
                        {"kind", "orders"},
                        {"total", 61},
                        {"counts", {2, 2, 2, 2, 2, 2, 3, 2, 2, 2, 3, 4, 5, 5}}};
    // Bookings made on D13 .. D0: b11 b12 on D12, b9 D10, b7 D9, b5 D8, b4 D5, b8 D4, b6 D3, b1 D2, b3 b18
    // b19 D1, b2 b17 D0.
    tables["bookings"] = {{"title", "Bookings"},
                          {"kind", "bookings"},
                          {"total", 20},
                          {"counts", {0, 2, 0, 1, 1, 1, 0, 0, 1, 1, 1, 1, 3, 2}}};
    expected["tables"] = tables;
    // The 52 orders that came to something by the hour they were made, and the 15 bookings that did by
    // their time: 00 n1 n6 n19 n23 n34 n52; 10 n22; 11 n13 n30 n50; 12 fourteen orders and b9; 13 n7 n20
    // n26 n38 n46 and b19; 15 n60; 16 n59; 17 n35; 18 n14 n27 n39 n47 n55, b7 b13; 19 n5 n18 n31 n41 n45
    // n57 n61 and eight bookings; 20 n16 n43, b2 b15 b18; 23 n4 n9 n11 n21 n37 n53.
    expected["hours"] = {6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 3, 15, 6, 0, 1, 1, 1, 7, 15, 5, 0, 0, 6};
    // A table booked is no priced service.
    expected["by_service"] = Json::object();
    // Dated D29..D0: b1..b15; without the cancelled b3 and b11, 13, of which b4 b6 b14 did not show.
    expected["no_shows"] = {{"bookings", {{"title", "Bookings"}, {"count", 3}, {"of", 13}, {"rate", 23.1}}}};
    EXPECT_EQ(overview, expected);
}

TEST_P(FiveWeeks, WeeklyFactsMatchTheHandFigures) {
    const Now& now = GetParam();
    AppData data = dataOf(kGrill);
    const SalesFacts facts = runTask(SalesFacts::week(data));
    Json actual = facts.toJson();

    Json expected;
    if (now.monday) {
        // Last week is D7..D1; cancelled, refused and no-show orders are in no number. 18 orders: D7 n21 10,
        // n22 7.51, n23 4 (00:10); D6 n19 1.01, n20 4.51; D5 n18 32.5; D4 n15 10, n16 13.25; D3 n13 14.01,
        // n14 16.02, n59 2.5; D2 n11 4, n12 22.345, n60 1.01, n61 10; D1 n6 3.02, n7 12, n9 7.01 (23:30).
        // 174.695. The week before, D14..D8: n24 25.5, n26 9.01, n27 3.51, n28 14, n30 4.02, n31 9,
        // n32 14.5, n34 5.51, n35 12.345, n36 10, n37 5: 11 orders, 112.395. Orders +63.6%, takings
        // +62.3 / 112.395 = +55.4%.
        // Dishes: Kebab 1 + 2 + 1 + 1 + 1 + 3 + 1, Tea 3 + 1 + 2 + 1 + 1, Chips 1 + 1 + 1 + 4, Falafel
        // 1 + 3 + 1, Baklava 1 + 2, Soup 1 + 1; Lamb sold only in earlier weeks (n28, n44, n56) and in the
        // refused n8; Salad never.
        // Hours: 00 n6 n19 n23, 23 n9 n11 n21, then 12 n12 n15 before 13 and 19, which also have two.
        // Days: Saturday (D2) 4, Monday, Friday and Sunday 3.
        // Customers: c:2 (n31 on D11), p:700900333 (n14's +44 number, n43's 07700 one on D20), c:3 (n36),
        // c:1 (n58, two months back) came before; c:8 is new and so is c:9, whose earlier order was refused.
        // Offers: the promo code of n7 and the falafel on sale in n9, n14 and n20; n19's blank code is none.
        expected = Json::parse(R"({"week_start": "", "week_end": "", "currency": "£", "has_orders": true,
            "orders": 18, "revenue": 174.7, "average_order": 9.71,
            "previous": {"orders": 11, "revenue": 112.4},
            "change": {"orders_pct": 64, "revenue_pct": 55},
            "best_sellers": [{"name": "Kebab", "qty": 10}, {"name": "Tea", "qty": 8}, {"name": "Chips", "qty": 7},
                             {"name": "Falafel wrap", "qty": 5}, {"name": "Baklava", "qty": 3}],
            "least_sold": [{"name": "Lamb shank", "qty": 0}, {"name": "Soup", "qty": 2}],
            "not_sold": 2,
            "busiest_hours": [{"hour": "00:00", "orders": 3}, {"hour": "23:00", "orders": 3},
                              {"hour": "12:00", "orders": 2}],
            "busiest_day": {"day": "Saturday", "orders": 4},
            "customers": {"known": 6, "returning": 4, "new": 2, "returning_pct": 67},
            "channels": [{"channel": "Website", "orders": 13, "revenue": 85.84},
                         {"channel": "Deliveroo", "orders": 1, "revenue": 22.35},
                         {"channel": "Just Eat", "orders": 1, "revenue": 32.5},
                         {"channel": "Phone", "orders": 1, "revenue": 14.01},
                         {"channel": "In person", "orders": 1, "revenue": 10},
                         {"channel": "Customer app", "orders": 1, "revenue": 10}],
            "offers": {"orders": 4, "revenue": 39.54, "share_pct": 22}})");
    } else {
        // On a Sunday last week is D13..D7. 12 orders: D13 n34 5.51 (00:40), n35 12.345; D12 n32 14.5; D11
        // n30 4.02, n31 9; D10 n28 14; D9 n26 9.01, n27 3.51; D8 n24 25.5; D7 n21 10, n22 7.51, n23 4.
        // 118.905. The week before, D20..D14: n36 10, n37 5, n38 8, n39 22.5, n41 5.26, n42 2.5, n43 11.5:
        // 7 orders, 64.76 (n40 is cancelled). Orders +71.4%, takings +54.145 / 64.76 = +83.6%.
        // Dishes: Tea 1 + 1 + 4 + 1, Kebab 1 + 2 + 1 + 1, Baklava 2 + 2, Falafel 2 + 1, Chips 1 + 1; Soup and
        // Lamb one each are left for the least sold; only Salad did not sell.
        // Hours: 12 n24 n28 n32, 00 n23 n34, then 10 n22, the earliest of the hours with one.
        // Days: Sunday (D7) 3. Customers: only c:1 (n58) ordered before; n24's phone, c:4 and c:2 (whose
        // other order, n13, is later) are new. Offers: the falafel of n26 and n34.
        expected = Json::parse(R"({"week_start": "", "week_end": "", "currency": "£", "has_orders": true,
            "orders": 12, "revenue": 118.91, "average_order": 9.91,
            "previous": {"orders": 7, "revenue": 64.76},
            "change": {"orders_pct": 71, "revenue_pct": 84},
            "best_sellers": [{"name": "Tea", "qty": 7}, {"name": "Kebab", "qty": 5}, {"name": "Baklava", "qty": 4},
                             {"name": "Falafel wrap", "qty": 3}, {"name": "Chips", "qty": 2}],
            "least_sold": [{"name": "Soup", "qty": 1}, {"name": "Lamb shank", "qty": 1}],
            "not_sold": 1,
            "busiest_hours": [{"hour": "12:00", "orders": 3}, {"hour": "00:00", "orders": 2},
                              {"hour": "10:00", "orders": 1}],
            "busiest_day": {"day": "Sunday", "orders": 3},
            "customers": {"known": 4, "returning": 1, "new": 3, "returning_pct": 25},
            "channels": [{"channel": "Website", "orders": 10, "revenue": 102.54},
                         {"channel": "Phone", "orders": 1, "revenue": 4.02},
                         {"channel": "Deliveroo", "orders": 1, "revenue": 12.35}],
            "offers": {"orders": 2, "revenue": 14.52, "share_pct": 17}})");
    }
    expected["week_start"] = now.lastWeek;
    expected["week_end"] = now.lastSunday;

    // Equal counts may come in either order: channels, and Sunday's least sold.
    expectRanked(actual["channels"], expected["channels"], "orders");
    actual.erase("channels");
    expected.erase("channels");
    if (!now.monday) {
        EXPECT_THAT(std::vector<Json>(actual["least_sold"].begin(), actual["least_sold"].end()),
                    ::testing::UnorderedElementsAreArray(
                        std::vector<Json>(expected["least_sold"].begin(), expected["least_sold"].end())));
        actual.erase("least_sold");
        expected.erase("least_sold");
    }
    EXPECT_EQ(actual, expected) << actual.dump();
}

INSTANTIATE_TEST_SUITE_P(UkClock, FiveWeeks, ::testing::ValuesIn(kNows),
                         [](const auto& test) { return std::string(test.param.name); });

} // namespace
} // namespace harlune::testing::five_weeks_test
