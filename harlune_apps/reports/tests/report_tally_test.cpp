/*
 * Feeds hand-made records and local times straight into the tally, with menu and tables given in
 * memory, and compares the rows, total and record count that come out. Most tests share one set of
 * records and run a list of small reports over it, each with a new tally, so cases cannot affect
 * each other. Rows are compared as one line of text, which checks their order too. The last test
 * covers the step before a tally: choosing which fields of a table play which role.
 */
#include "harlune_apps/reports/report_tally.h"

#include "harlune_apps/app_data/tests/london_time.h"

using harlune::Report;
using harlune::ReportSources;
using harlune::ReportTally;

namespace {

class ReportTallyTest : public harlune::testing::LondonTimeTest {
protected:
    // The field ids here must match the keys the records use, or a value reads as missing. Dish 3
    // and table 41 are incomplete on purpose: they bring out the fallback labels "Item 3" and
    // "Table 41".
    static ReportSources orderSources() {
        ReportSources sources;
        sources.lineField = "items";
        sources.totalField = "total";
        sources.guestsField = "guests";
        sources.tableField = "table_no";
        sources.menuLabel = "name";
        sources.menuCategory = "category";
        sources.menuPrice = "price";
        sources.menu = {
            {1, {{"id", 1}, {"name", "Margherita"}, {"category", "Pizza"}, {"price", 9.5}}},
            {2, {{"id", 2}, {"name", "Cola"}, {"category", "Drinks"}, {"price", 2.25}}},
            {3, {{"id", 3}, {"name", ""}, {"price", "free"}}}, // no name, no category, an odd price
        };
        sources.tableLabel = "number";
        sources.tables = {{40, {{"id", 40}, {"number", "7"}}}, {41, {{"id", 41}}}};
        return sources;
    }

    // Runs a report over records given as (JSON, local time) and gives its rows as label=value texts.
    static Json run(const char* reportJson, const std::vector<std::pair<Json, const char*>>& records,
                    ReportSources sources = orderSources()) {
        // The parsed report is dereferenced unchecked, so reportJson has to be a valid report. The
        // sources come by value and are moved in, leaving each run with its own copy.
        ReportTally tally(*Report::fromJson(Json::parse(reportJson)), std::move(sources));
        for (const auto& [record, time] : records)
            tally.add(record, local(time));
        return tally.result();
    }

    // Keeps the order of the rows, so an expected text also fixes the sorting. Values are dumped
    // as JSON, where a double 19.0 would print as "19.0"; the expected "Margherita=19" therefore
    // also asks for whole amounts as integers.
    static std::string rowsOf(const Json& result) {
        std::string text;
        for (const Json& row : result["rows"])
            text += (text.empty() ? "" : ", ") + row["label"].get<std::string>() + "=" + row["value"].dump();
        return text;
    }
};

// Keys in extra replace those set here, so an "id" or "items" in it would win over the arguments.
Json order(qint64 id, Json items, Json extra = Json::object()) {
    Json record = {{"id", id}, {"items", std::move(items)}};
    record.update(extra);
    return record;
}

} // namespace

// In the second order only the first two lines count: a plain text, an id given as text and a
// fractional id are skipped, not grouped as unknown. Quantity is then 1 + 1 + 3 + 2 + 1 = 8, a
// line without qty adding one. Equal values sort by label, which puts Cola before Margherita.
TEST_F(ReportTallyTest, ItemGroupingCountsLinesButAddsQuantitiesAndPrices) {
    const std::vector<std::pair<Json, const char*>> records = {
        {order(1, Json::parse(R"([{"id": 1}, {"id": 1}, {"id": 2, "qty": 3}])")), "2026-03-02 12:00"},
        {order(2, Json::parse(R"([{"id": 2, "qty": 2}, {"id": 9}, "x", {"id": "1"}, {"id": 1.5}])")),
         "2026-03-02 13:00"},
        {order(3, Json::array()), "2026-03-02 14:00"}, // counted as a record, adds nothing
    };
    const struct {
        const char* report;
        std::string rows;
        Json total;
    } cases[] = {
        // Two lines of Margherita count 2, one line of three colas counts 1; unknown dish 9 by its id.
        {R"({"by": "item"})", "Cola=2, Margherita=2, Item 9=1", 5},
        {R"({"by": "item", "measure": "quantity"})", "Cola=5, Margherita=2, Item 9=1", 8},
        // 2 x 9.50 = 19; 5 x 2.25 = 11.25; dish 9 has no price: 0.
        {R"({"by": "item", "measure": "revenue"})", "Margherita=19, Cola=11.25, Item 9=0", 30.25},
        {R"({"by": "category", "measure": "quantity"})", "Drinks=5, Pizza=2, Other=1", 8},
        {R"({"by": "item", "top": 2})", "Cola=2, Margherita=2", 5}, // top cuts rows, not the total
        {R"({"measure": "quantity"})", "All=8", 8},
    };
    for (const auto& c : cases) {
        const Json result = run(c.report, records);
        EXPECT_EQ(rowsOf(result), c.rows) << c.report;
        EXPECT_EQ(result["total"], c.total) << c.report;
        EXPECT_EQ(result["records"], 3) << c.report;
    }
}

// For revenue a cancelled order leaves the record count as well as the sum: 10 + 2.5 = 12.5 from 2
// records. A filter on status brings such orders back, 4 + 1 = 5, while one on type does not.
// Filters ignore case, several must all match, and a field the record lacks matches nothing.
TEST_F(ReportTallyTest, CancelledOrdersCountButAddNoMoneyUnlessTheFilterNamesStatus) {
    const std::vector<std::pair<Json, const char*>> records = {
        {order(1, Json::array(), {{"status", "Done"}, {"total", 10.0}, {"type", "Delivery"}}),
         "2026-03-02 12:00"},
        {order(2, Json::array(), {{"status", "Cancelled"}, {"total", 4.0}, {"type", "delivery"}}),
         "2026-03-02 12:00"},
        {order(3, Json::array(), {{"status", "CANCEL"}, {"total", 1.0}, {"type", "Collection"}}),
         "2026-03-02 12:00"},
        {order(4, Json::array(), {{"status", "Rejected"}, {"total", 2.5}}), "2026-03-02 12:00"},
    };
    const struct {
        const char* report;
        Json total;
        int records;
    } cases[] = {
        {R"({"measure": "count"})", 4, 4},
        {R"({"measure": "revenue"})", 12.5, 2}, // a rejected order is not a cancelled one here
        {R"({"measure": "revenue", "filter": {"status": ["cancelled", "cancel"]}})", 5, 2},
        {R"({"measure": "revenue", "filter": {"type": ["DELIVERY"]}})", 10, 1},
        {R"({"measure": "count", "filter": {"type": ["delivery"]}})", 2, 2},
        {R"({"measure": "count", "filter": {"type": ["Delivery"], "status": ["done"]}})", 1, 1},
        {R"({"measure": "count", "filter": {"missing": ["x"]}})", 0, 0},
    };
    for (const auto& c : cases) {
        const Json result = run(c.report, records);
        EXPECT_EQ(result["total"], c.total) << c.report;
        EXPECT_EQ(result["records"], c.records) << c.report;
    }
}

// A bad qty falls back to one, but a bad price, total or guest number adds nothing. Dish 3 has the
// text "free" as its price, so its four portions still make a row, with the value 0.
TEST_F(ReportTallyTest, NumbersThatAreNotNumbersReadAsMissing) {
    const std::vector<std::pair<Json, const char*>> records = {
        {order(1, Json::parse(R"([{"id": 1, "qty": "2"}, {"id": 2, "qty": null}, {"id": 3, "qty": 4}])"),
               {{"total", "12.50"}, {"guests", true}}),
         "2026-03-02 12:00"},
        {order(2, Json::parse(R"([{"id": 1, "qty": 2}])"), {{"total", 7.25}, {"guests", 3}}),
         "2026-03-02 12:00"},
    };
    const struct {
        const char* report;
        std::string rows;
        Json total;
    } cases[] = {
        {R"({"measure": "revenue"})", "All=7.25", 7.25}, // "12.50" is a text: no total
        {R"({"measure": "guests"})", "All=3", 3},        // true is no number of guests
        {R"({"measure": "quantity"})", "All=8", 8},      // 1 + 1 + 4, then 2
        {R"({"by": "item", "measure": "revenue"})", "Margherita=28.5, Cola=2.25, Item 3=0",
         30.75}, // (1+2) x 9.5
    };
    for (const auto& c : cases) {
        const Json result = run(c.report, records);
        EXPECT_EQ(rowsOf(result), c.rows) << c.report;
        EXPECT_EQ(result["total"], c.total) << c.report;
    }
}

TEST_F(ReportTallyTest, RevenueRoundsToPenceWithHalvesAwayFromZero) {
    // The sum is rounded, not each total: 10.125 twice gives 20.25, where rounding first would
    // give 20.26, and 3.3333 three times gives 10, not 9.99. A double holds 1.005 slightly below
    // the half, so rounding its exact value would give 1.00 instead of 1.01.
    const struct {
        std::vector<double> totals;
        Json expected;
    } cases[] = {
        {{2.675}, 2.68}, // stored as 2.67499999...
        {{1.005}, 1.01},   {{0.1, 0.2}, 0.3}, {{10.125, 10.125}, 20.25}, {{3.3333, 3.3333, 3.3333}, 10},
        {{-1.005}, -1.01},
    };
    for (const auto& c : cases) {
        std::vector<std::pair<Json, const char*>> records;
        // The orders share the id 1 and still all add up, so a tally does not drop repeated ids.
        for (double total : c.totals)
            records.push_back({order(1, Json::array(), {{"total", total}}), "2026-03-02 12:00"});
        EXPECT_EQ(run(R"({"measure": "revenue"})", records)["total"], c.expected) << c.totals.front();
    }
}

// The records come out of time order, and each top is smaller than the number of groups. 22 and 29
// March are both Sundays, giving 1 + 3 = 4, and the week starts on Monday. On the 29th the clocks
// go forward, so 03:15 is 02:15 UTC and lands in the right hour only when read as local time.
// Groups without records get no row.
TEST_F(ReportTallyTest, TimeGroupingsAreNeverCutAndSortByTime) {
    std::vector<std::pair<Json, const char*>> records;
    for (const char* time : {"2026-03-29 00:30", "2026-03-29 03:15", "2026-03-22 19:00", "2026-03-25 09:05",
                             "2026-03-23 19:59", "2026-03-29 23:10"})
        records.push_back({order(1, Json::array()), time});
    const struct {
        const char* report;
        std::string rows;
    } cases[] = {
        {R"({"by": "day", "top": 3})", "2026-03-22=1, 2026-03-23=1, 2026-03-25=1, 2026-03-29=3"},
        {R"({"by": "hour", "top": 1})", "00:00=1, 03:00=1, 09:00=1, 19:00=2, 23:00=1"},
        {R"({"by": "weekday", "top": 1})", "Monday=1, Wednesday=1, Sunday=4"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rowsOf(run(c.report, records)), c.rows) << c.report;
}

// An order with no via counts as Website, just like "customer". The person is taken from the last
// log entry, Bo and not Ann, and an entry without "by" gives the dash. For the source, the
// platform in _receipt goes before via: order 4 has "manager" there but is listed under its
// platform.
TEST_F(ReportTallyTest, RecordGroupingsLabelEachRecord) {
    const std::vector<std::pair<Json, const char*>> records = {
        {order(1, Json::array(),
               {{"via", "phone"},
                {"status", "Done"},
                {"table_no", 40},
                {"type", "Delivery"},
                {"log", Json::parse(R"([{"by": "Ann"}, {"by": "Bo"}])")}}),
         "2026-03-02 12:00"},
        {order(2, Json::array(), {{"via", "table"}, {"table_no", 41}, {"log", Json::array()}}),
         "2026-03-02 12:00"},
        {order(3, Json::array(),
               {{"via", "counter"}, {"table_no", 99}, {"log", Json::parse(R"([{"at": 1}])")}}),
         "2026-03-02 12:00"},
        {order(4, Json::array(),
               {{"via", "manager"}, {"status", nullptr}, {"_receipt", {{"platform", "Deliveroo"}}}}),
         "2026-03-02 12:00"},
        {order(5, Json::array(), {{"via", "customer"}, {"table_no", ""}}), "2026-03-02 12:00"},
        {order(6, Json::array()), "2026-03-02 12:00"},
    };
    const struct {
        const char* by;
        std::string rows;
    } cases[] = {
        {"via", "Website=2, Counter=1, Manager=1, Phone (AI)=1, Table QR=1"},
        // The table's own label, else the record's own value; no value is no table.
        {"table", "No table=3, Table 41=1, Table 7=1, Table 99=1"},
        {"person", "—=5, Bo=1"},
        {"status", "—=5, Done=1"},
        {"type", "—=5, Delivery=1"},
        {"source", "Website=2, By hand=1, Deliveroo=1, Other=1, Phone=1"},
        {"none", "All=6"},
    };
    // The joined string lives until the whole expression ends, so the pointer from c_str() stays
    // valid while run parses it.
    for (const auto& c : cases)
        EXPECT_EQ(rowsOf(run((std::string(R"({"by": ")") + c.by + "\"}").c_str(), records)), c.rows) << c.by;
}

// Position alone does not decide: "desk" is taken over the earlier "room" because it links to
// tables, "dishes" with its qty over "extras", and "order_total" over "subtotal" although it is
// manager_only. Between two fields that fit equally, as with the dates and the guest numbers, the
// earlier one wins.
TEST(ReportSourcesTest, FindsTheFirstFieldOfEachRole) {
    const Json table = Json::parse(R"({"id": "bookings", "fields": [
        {"id": "when", "type": "date"}, {"id": "day2", "type": "date"},
        {"id": "room", "type": "link", "link": "rooms"}, {"id": "desk", "type": "link", "link": "tables"},
        {"id": "party_size", "type": "number"}, {"id": "guests", "type": "number"},
        {"id": "subtotal", "type": "money"}, {"id": "order_total", "type": "money", "manager_only": true},
        {"id": "extras", "type": "links", "link": "menu"}, {"id": "dishes", "type": "links", "link": "menu", "qty": true}]})");
    const harlune::TableSpec spec = *harlune::TableSpec::fromJson(table);
    const ReportSources bookings = ReportSources::fieldsOf(spec, "bookings");
    EXPECT_EQ(bookings.dateField, "when");
    EXPECT_EQ(bookings.tableField, "desk");
    EXPECT_EQ(bookings.tablesTable, "tables");
    EXPECT_EQ(bookings.guestsField, "party_size");
    EXPECT_EQ(bookings.totalField, "order_total");
    EXPECT_EQ(bookings.lineField, "dishes");
    EXPECT_EQ(bookings.menuTable, "menu");
    // Same table, other list name: a date field is looked for in bookings but not in orders.
    EXPECT_FALSE(ReportSources::fieldsOf(spec, "orders").dateField.has_value());
}
