/*
 * Checks how a Report is read from loosely formed JSON, how it is written back, and the prompt
 * text that describes the format for a given app. Reading is lenient: unknown values fall back to
 * defaults and overlong ones are cut or dropped. Two kinds of input are refused outright, in
 * different ways: JSON that is not an object gives an empty optional, and a `top` of the wrong
 * type throws ReportError. The spec helpers build small apps, with or without bookings, for the
 * prompt test.
 */
#include "harlune_apps/reports/report.h"

#include <gtest/gtest.h>

using harlune::AppSpec;
using harlune::FieldSpec;
using harlune::Report;
using harlune::ReportError;
using harlune::TableSpec;

namespace {

Report read(const char* json) {
    // ASSERT cannot be used in a function that returns a value, so a failed read is reported here
    // and the caller goes on with a default Report.
    const std::optional<Report> report = Report::fromJson(Json::parse(json));
    EXPECT_TRUE(report.has_value()) << json;
    return report.value_or(Report{});
}

FieldSpec specField(std::string id, std::string type, std::vector<std::string> options = {}) {
    FieldSpec f;
    f.id = std::move(id);
    f.type = std::move(type);
    f.options = std::move(options);
    return f;
}

// Order lines: a "links" field into another table, with a quantity on each line.
FieldSpec specLines(std::string id, std::string link) {
    FieldSpec f = specField(std::move(id), "links");
    f.link = std::move(link);
    f.qty = true;
    return f;
}

// The title repeats the id, and `publicAdd` switches seeing and adding together, so the menu below
// is open for neither.
TableSpec specTable(std::string id, std::vector<FieldSpec> fields, bool publicAdd = true) {
    TableSpec t;
    t.id = std::move(id);
    t.title = t.id;
    t.access.see = publicAdd;
    t.access.add = publicAdd;
    t.fields = std::move(fields);
    return t;
}

AppSpec shopSpec(bool withBookings) {
    AppSpec spec;
    spec.tables.push_back(specTable("menu", {specField("name", "text"), specField("price", "money")}, false));
    spec.tables.push_back(
        specTable("orders", {specLines("items", "menu"), specField("status", "choice", {"New", "Done"}),
                             specField("type", "choice", {"Delivery", "Collection"})}));
    if (withBookings)
        spec.tables.push_back(specTable("bookings", {specField("date", "date"), specField("time", "time"),
                                                     specField("status", "choice", {"Booked", "No-show"})}));
    return spec;
}

} // namespace

TEST(ReportJson, AnythingButAnObjectIsNoReport) {
    // Each text is valid JSON, so Json::parse succeeds and the refusal comes from fromJson itself.
    for (const char* json : {"null", "[]", "\"orders\"", "7", "true"})
        EXPECT_FALSE(Report::fromJson(Json::parse(json)).has_value()) << json;
}

TEST(ReportJson, MissingAndUnknownValuesTakeTheirDefaults) {
    const Report empty = read("{}");
    // Comparing with Report{} ties the reader's defaults to those of the struct, and the lines
    // below then fix what they are.
    EXPECT_EQ(empty, Report{});
    EXPECT_EQ(empty.title, "Report");
    EXPECT_EQ(empty.list, "orders");
    EXPECT_EQ(empty.range, "7d");
    EXPECT_EQ(empty.measure, "count");
    EXPECT_EQ(empty.by, "none");
    EXPECT_EQ(empty.top, 10);
    EXPECT_EQ(empty.chart, "bar");

    const Report odd = read(R"({"list": "Bookings", "range": "week", "measure": "Revenue", "by": "dish",
                                "chart": "pie", "title": ["x"]})");
    EXPECT_EQ(odd.list, "orders"); // the test for bookings is exact
    EXPECT_EQ(odd.range, "7d");
    EXPECT_EQ(odd.measure, "count");
    EXPECT_EQ(odd.by, "none");
    EXPECT_EQ(odd.chart, "bar");
    // A title that is not text is not refused: it becomes its own JSON text.
    EXPECT_EQ(odd.title, "[\"x\"]");
}

TEST(ReportJson, KnownValuesAreKept) {
    const Report report = read(R"({"title": "  Takings  ", "list": "bookings", "range": "yesterday",
                                   "measure": "guests", "by": "weekday", "chart": "table", "top": 3})");
    EXPECT_EQ(report.title, "Takings");
    EXPECT_EQ(report.list, "bookings");
    EXPECT_EQ(report.range, "yesterday");
    EXPECT_EQ(report.measure, "guests");
    EXPECT_EQ(report.by, "weekday");
    EXPECT_EQ(report.chart, "table");
    EXPECT_EQ(report.top, 3);
    // These loops go through the class's own lists, so a value added there is tested here without
    // a change.
    for (const std::string& by : Report::groupings())
        EXPECT_EQ(Report::fromJson(Json{{"by", by}})->by, by);
    for (const std::string& range : Report::ranges())
        EXPECT_EQ(Report::fromJson(Json{{"range", range}})->range, range);
}

TEST(ReportJson, TitleIsTrimmedAndCutToEightyUnits) {
    const std::string eighty(80, 'a');
    const std::string smile = "\xF0\x9F\x98\x80"; // two UTF-16 units
    // The limit counts UTF-16 units, not bytes or characters. 79 letters and the smile make 81,
    // and cutting at 80 would split the pair, so the whole smile goes. With 78 letters it ends
    // exactly at 80 and only the "z" is lost.
    const struct {
        Json title;
        std::string expected;
    } cases[] = {
        {Json(eighty + "b"), eighty},
        {Json("   "), "Report"},
        {Json(nullptr), "Report"},
        {Json(std::string(79, 'a') + smile), std::string(79, 'a')}, // never half a pair
        {Json(std::string(78, 'a') + smile + "z"), std::string(78, 'a') + smile},
        {Json(12), "12"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Report::fromJson(Json{{"title", c.title}})->title, c.expected) << c.title.dump();
}

TEST(ReportJson, TopIsCutClampedOrRefused) {
    // Fractions are cut towards zero, so 7.9 gives 7, and the result is held between 1 and 50.
    // 1e300 does not fit an int, and converting it before clamping would be undefined behaviour.
    // Null counts as missing and gives 10.
    const struct {
        const char* json;
        int top;
    } cases[] = {
        {R"({"top": 0})", 1},   {R"({"top": 99.9})", 50}, {R"({"top": null})", 10},
        {R"({"top": 7.9})", 7}, {R"({"top": -3})", 1},    {R"({"top": 1e300})", 50},
        {R"({})", 10},          {R"({"top": 50})", 50},
    };
    for (const auto& c : cases)
        EXPECT_EQ(read(c.json).top, c.top) << c.json;
    // A number in quotes is not converted, and true is not taken as 1.
    for (const char* json : {R"({"top": "5"})", R"({"top": true})", R"({"top": [5]})", R"({"top": {}})"})
        EXPECT_THROW(Report::fromJson(Json::parse(json)), ReportError) << json;
}

TEST(ReportJson, FilterKeepsFourKeysOfSixShortValues) {
    const std::string sixtyOne(61, 'x');
    // In "status" the empty text, the value of 61 letters and the null are dropped, and " done "
    // is trimmed. A single text such as "Delivery" becomes a list of one, numbers become text, and
    // a seventh value is ignored. "Status" is refused yet still uses up one of the four keys.
    const Json json = {{"filter",
                        {{"status", Json::array({"", sixtyOne, " done ", nullptr})},
                         {"Status", "new"},
                         {"type", "Delivery"},
                         {"table", Json::array({1, 2, 3, 4, 5, 6, 7})},
                         {"via", "phone"}}}};
    const Report report = *Report::fromJson(json);
    const Report::Filter expected = {
        {"status", {"done"}},
        {"type", {"Delivery"}},
        {"table", {"1", "2", "3", "4", "5", "6"}},
    }; // "Status" is not an id; "via" is the fifth key and never read
    EXPECT_EQ(report.filter, expected);

    // A filter with nothing usable in it is treated as no filter, not as an error.
    for (const char* odd : {R"({"filter": ["status"]})", R"({"filter": {"status": []}})",
                            R"({"filter": {"status": ["   "]}})", R"({"filter": {"a-b": "x"}})"})
        EXPECT_TRUE(read(odd).filter.empty()) << odd;
}

TEST(ReportJson, WritesItsKeysInOrderAndFilterOnlyWhenSet) {
    const Report plain = read(R"({"title": "Sales", "by": "day"})");
    // The text is compared whole, so a changed key order fails as well as a changed value.
    EXPECT_EQ(
        plain.toJson().dump(),
        R"({"title":"Sales","list":"orders","range":"7d","measure":"count","by":"day","top":10,"chart":"bar"})");

    const Report filtered = read(R"({"filter": {"type": ["Delivery", "Collection"]}, "top": 4})");
    EXPECT_EQ(filtered.toJson().dump(),
              R"({"title":"Report","list":"orders","range":"7d","measure":"count","by":"none",)"
              R"("filter":{"type":["Delivery","Collection"]},"top":4,"chart":"bar"})");
    // What is written reads back as an equal report, so a stored report keeps its meaning.
    EXPECT_EQ(*Report::fromJson(filtered.toJson()), filtered);
}

TEST(ReportPrompt, NamesBookingsOnlyWhenTheAppHasThem) {
    // The prompt is compared word for word. It is split at the places where bookings add text, so
    // that the cases can share the rest.
    const std::string common = ", \"range\": one of today / yesterday / 7d / 30d / 90d / month / all, "
                               "\"measure\": one of count (how "
                               "many), revenue (money taken), quantity (how many items/dishes)";
    const std::string by =
        ", \"by\": one of none (one total), item (each dish/product), category (menu section), day, hour, "
        "weekday, type, status, via (website / table / phone / counter), source (where it came from: "
        "website, "
        "Brenvik app, phone, by hand, Deliveroo, Just Eat, Uber Eats, paper receipt), table, person (staff "
        "who "
        "moved it on), \"filter\": optional {field: [values]} using these fields: ";
    // Choice fields are listed with their options. The order lines, which are not a choice, do not
    // appear.
    const std::string orders = "status (New / Done), type (Delivery / Collection)";
    const std::string end = ", \"top\": how many rows at most, \"chart\": bar / number / table}.";

    EXPECT_EQ(Report::prompt(shopSpec(false)),
              "A report is JSON: {\"title\": short title, \"list\": \"orders\"" + common + by + orders + end);
    // Bookings add text in three places: the list name, the guests measure and their own filter
    // fields. Their date and time are not offered as filters.
    EXPECT_EQ(Report::prompt(shopSpec(true)),
              "A report is JSON: {\"title\": short title, \"list\": \"orders\" or "
              "\"bookings\"" +
                  common + ", guests (for bookings)" + by + orders + "; bookings: status (Booked / No-show)" +
                  end);
    // Even an app without tables is told about orders, but no field follows "using these fields:
    // ".
    EXPECT_EQ(Report::prompt(AppSpec{}),
              "A report is JSON: {\"title\": short title, \"list\": \"orders\"" + common + by + end);
}
