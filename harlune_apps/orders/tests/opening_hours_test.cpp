/*
 * Checks how a shop's own tables are read as opening hours in three steps. MarketCatalog::isHours
 * decides whether a table holds hours, daysOf turns a text into sorted day numbers from 1 for
 * Monday to 7 for Sunday, and openingHours applies both ideas to an AppSpec and to rows keyed by
 * table id. Its result is a list of entries with days, opens and closes, taken from one table
 * alone. The small builders at the top make the specs, rows and expected entries that the tests
 * share.
 */
#include "harlune_apps/orders/market_catalog.h"

#include "harlune_model/apps/templates/template_pieces.h"

#include <gtest/gtest.h>

namespace harlune {
namespace {

using Days = std::vector<int>;

// Makes a field that is visible to the public unless managerOnly is set, which is what the
// hidden-field cases rely on.
FieldSpec field(std::string id, std::string type, std::vector<std::string> options = {},
                bool managerOnly = false) {
    FieldSpec f;
    f.id = std::move(id);
    // Reads f.id and not the parameter, because the parameter has already been moved from.
    f.label = f.id;
    f.type = std::move(type);
    f.options = std::move(options);
    f.managerOnly = managerOnly;
    return f;
}

// With single set the table is one record, otherwise a list with many rows; isHours and
// openingHours follow different rules for the two.
TableSpec table(std::string id, std::string title, bool single, std::vector<FieldSpec> fields) {
    TableSpec t;
    t.id = std::move(id);
    t.title = std::move(title);
    t.single = single;
    t.fields = std::move(fields);
    return t;
}

// Monday comes first, so index i stands for day number i + 1. The fifty-row test counts on this
// when it picks days with i % 7.
const std::vector<std::string> weekdayOptions = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                                 "Friday", "Saturday", "Sunday"};

// A list of opening times, one row per day or group of days.
TableSpec listHours(std::string id = "hours", std::string title = "Opening hours") {
    // The order of the fields matters: other tests change the day choice as fields[0] and the
    // closing time as fields[2].
    return table(std::move(id), std::move(title), false,
                 {field("day", "choice", weekdayOptions), field("opens", "time"), field("closes", "time")});
}

// One record: opening and closing time and the days as text.
TableSpec singleHours(std::string id = "opening") {
    // The manager-only note stands before days, so code that simply took the first text field
    // would read the wrong one. The closing time is fields[2] here as well.
    return table(
        std::move(id), "When we are open", true,
        {field("note", "text", {}, true), field("from", "time"), field("to", "time"), field("days", "text")});
}

// A null argument leaves its key out altogether, which is a different case from an empty text:
// row("", ...) has a day key and row(nullptr, ...) has none.
Json row(Json day, Json opens, Json closes) {
    Json r = Json::object();
    if (!day.is_null())
        r["day"] = std::move(day);
    if (!opens.is_null())
        r["opens"] = std::move(opens);
    if (!closes.is_null())
        r["closes"] = std::move(closes);
    return r;
}

// Builds an expected result with the keys in the order openingHours writes them: days, opens,
// closes.
Json entry(Days days, std::string opens, std::string closes) {
    return Json{{"days", days}, {"opens", std::move(opens)}, {"closes", std::move(closes)}};
}

// The order of the tables is kept, and it decides which hours table openingHours tries first.
AppSpec specOf(std::vector<TableSpec> tables) {
    AppSpec spec;
    spec.tables = std::move(tables);
    return spec;
}

// The expected lists are sorted and free of duplicates. A range may run over the end of the week:
// "fri - mon" covers 5, 6, 7 and 1 and comes out as 1, 5, 6, 7. A text in which no day is
// recognised means every day, as with "mo-fr", whose two-letter names are not known.
TEST(DaysOf, ReadsDayTexts) {
    struct Case {
        const char* text;
        Days days;
    };
    // Days after words such as "except", "closed" or "not on" are taken away from the days named
    // before them, or from the whole week if none were. "Mon to Sat excluding Wed" is 1 to 6
    // without 3, "closed mondays" is 1 to 7 without 1, and "Mon-Fri (closed Sat)" stays 1 to 5
    // since 6 was not in it.
    const Case cases[] = {
        {"Mon-Fri", {1, 2, 3, 4, 5}},
        {"fri - mon", {1, 5, 6, 7}},
        {"tues to thurs", {2, 3, 4}},
        {"Sat & Sun", {6, 7}},
        {"every day except sunday", {1, 2, 3, 4, 5, 6}},
        {"closed mondays", {2, 3, 4, 5, 6, 7}},
        {"9 till late", {1, 2, 3, 4, 5, 6, 7}},
        // "closed" on its own is not open on any day; with a day it still names the days off.
        {"closed", {}},
        {"Closed", {}},
        {" closed ", {}},
        {"CLOSED.", {}},
        {"closed sundays", {1, 2, 3, 4, 5, 6}},
        {"not closed", {1, 2, 3, 4, 5, 6, 7}},
        {"mo-fr", {1, 2, 3, 4, 5, 6, 7}},
        {"sunny month of weddings", {1, 2, 3, 4, 5, 6, 7}},
        {"weekdays and saturday", {1, 2, 3, 4, 5, 6}},
        {"weekends", {6, 7}},
        {"Weekend", {6, 7}},
        {"Tuesday \u2013 Sunday", {2, 3, 4, 5, 6, 7}},
        {"Monday\u2014Wednesday", {1, 2, 3}},
        {"Monday \u00a0until\u3000 Wednesday", {1, 2, 3}},
        {"Monday – Friday, Saturday mornings", {1, 2, 3, 4, 5, 6}},
        {"Mon, Wed and Fri", {1, 3, 5}},
        {"Thu thru Sat", {4, 5, 6}},
        {"sat through mon", {1, 6, 7}},
        {"Daily apart from Tuesday and Wednesday", {1, 4, 5, 6, 7}},
        {"seven days a week but not on Sundays", {1, 2, 3, 4, 5, 6}},
        {"Mon to Sat excluding Wed", {1, 2, 4, 5, 6}},
        {"all week, not on Fri-Sun", {1, 2, 3, 4}},
        {"Mon-Fri (closed Sat)", {1, 2, 3, 4, 5}},
        {"enclosed garden on saturdays", {6}}, // "enclosed" is not the word "closed"
        {"Mondays-ish", {1}},
        {"Mon and then Fri", {1, 5}}, // only a joining word makes a range
        {"Saturdays\nto\nMondays", {1, 6, 7}},
        {"closed every day", {}},
    };
    // The texts hold dashes and spaces beyond ASCII, so they must be decoded as UTF-8 for the
    // matching to see them.
    for (const Case& c : cases)
        EXPECT_EQ(MarketCatalog::daysOf(QString::fromUtf8(c.text)), c.days) << c.text;
}

TEST(DaysOf, BlankTextIsEveryDayOnlyWhenAsked) {
    // A null string, plain white space, and a no-break space with a U+FEFF mark all count as
    // blank.
    for (const QString& blank : {QString(), QStringLiteral("  \t"), QStringLiteral("\u00a0\ufeff")}) {
        // Without the second argument a blank text means the whole week.
        EXPECT_EQ(MarketCatalog::daysOf(blank), (Days{1, 2, 3, 4, 5, 6, 7}));
        // With false a blank text gives an empty list, which a caller can tell apart from every
        // day.
        EXPECT_EQ(MarketCatalog::daysOf(blank, false), Days{});
    }
    // A text that is not blank but names no day still means every day.
    EXPECT_EQ(MarketCatalog::daysOf(QStringLiteral("open late"), false), (Days{1, 2, 3, 4, 5, 6, 7}));
}

// A single record needs two public time fields and its name plays no part. A list needs a telling
// id or title in any letter case, a day choice and public times as well.
TEST(IsHours, TellsHoursTablesApart) {
    struct Case {
        const char* what;
        TableSpec table;
        bool hours;
    };
    // Each variant spoils or changes one mark of a table that otherwise passes, so a failing case
    // points to one rule.
    TableSpec oneTime = singleHours();
    oneTime.fields[2].type = "text";
    TableSpec hiddenClose = listHours();
    hiddenClose.fields[2].managerOnly = true;
    // Five options, but "Other" is no weekday, so only four count and the table falls below the
    // limit of five.
    TableSpec fourDays = listHours();
    fourDays.fields[0].options = {"mon", "TUE", "Wed", "thursday", "Other"};
    // Short and full day names in any letter case count alike, so these five options just reach
    // the limit.
    TableSpec fiveDays = listHours();
    fiveDays.fields[0].options = {"mon", "TUE", "Wed", "thursday", "FRIDAY"};
    const Case cases[] = {
        {"single record with two times", singleHours(), true},
        {"single record whatever its name",
         table("info", "Shop", true, {field("a", "time"), field("b", "time")}), true},
        {"only one time field", oneTime, false},
        {"closing time hidden from the public", hiddenClose, false},
        {"list named hours", listHours(), true},
        {"list named by its id", listHours("open_slots", "Shifts"), true},
        {"list named times", listHours("rota", "Service TIMES"), true},
        {"list with another name", listHours("rota", "Staff rota"), false},
        {"list without a day field", table("hours", "Hours", false, {field("a", "time"), field("b", "time")}),
         false},
        {"day choice with four days", fourDays, false},
        {"day choice with five days", fiveDays, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MarketCatalog::isHours(c.table), c.hours) << c.what;
}

TEST(OpeningHours, ReadsAListTable) {
    // Of the eight rows three give an entry. A time that cannot be read, an empty or missing day,
    // or a missing closing time drops that row alone, and the rows after it are still read.
    const AppSpec spec = specOf({listHours()});
    const Json rows = {
        {"hours",
         {row("Monday", "9am", "5.30pm"), row("Tuesday", "late", "22:00"), row("", "09:00", "17:00"),
          row(nullptr, "09:00", "17:00"), row("Saturday", "10:00", nullptr), row("Sunday", "22:00", "02:00"),
          row(7, "10", "12:00"), row(true, "noon", "midnight")}}};
    // Times come out as 24-hour HH:MM: "9am" is 09:00, "5.30pm" is 17:30, noon is 12:00 and
    // midnight is 00:00. The entries keep the order of the rows.
    EXPECT_EQ(MarketCatalog::openingHours(spec, rows),
              Json::array({entry({1}, "09:00", "17:30"),
                           // closes before it opens: returned as read
                           entry({7}, "22:00", "02:00"),
                           // a day value that names no day means every day
                           entry({1, 2, 3, 4, 5, 6, 7}, "12:00", "00:00")}));
    // The keys come in a fixed order.
    EXPECT_EQ(platform::dumpJson(MarketCatalog::openingHours(spec, rows)[0]),
              R"({"days":[1],"opens":"09:00","closes":"17:30"})");
}

TEST(OpeningHours, ReadsTheFirstRecordOfASingleTable) {
    const AppSpec spec = specOf({singleHours()});
    // Files the given records under the id of the single table, "opening"; rows under another id
    // would not be found.
    const auto read = [&](Json rows) {
        return MarketCatalog::openingHours(spec, Json{{"opening", std::move(rows)}});
    };
    // The second record is left out even though it is readable, so Sunday does not appear. Nor
    // does the "Sun" in the note add day 7.
    EXPECT_EQ(read({{{"from", "08:00"}, {"to", "18:00"}, {"days", "Mon-Sat"}, {"note", "Sun"}},
                    {{"from", "10:00"}, {"to", "16:00"}, {"days", "Sunday"}}}),
              Json::array({entry({1, 2, 3, 4, 5, 6}, "08:00", "18:00")}));
    // No days text, or a blank one, means every day; the manager-only text field is not the days.
    EXPECT_EQ(read({{{"from", "08:00"}, {"to", "18:00"}, {"note", "Mon"}}}),
              Json::array({entry({1, 2, 3, 4, 5, 6, 7}, "08:00", "18:00")}));
    EXPECT_EQ(read({{{"from", "08:00"}, {"to", "18:00"}, {"days", " "}}}),
              Json::array({entry({1, 2, 3, 4, 5, 6, 7}, "08:00", "18:00")}));
    // One unreadable time is enough to drop the record, and no other record is tried in its place.
    EXPECT_EQ(read({{{"from", "08:00"}, {"to", "whenever"}, {"days", "Mon"}}}), Json::array());
    // A shop that writes only that it is closed has no opening hours.
    EXPECT_EQ(read({{{"from", "08:00"}, {"to", "18:00"}, {"days", "Closed"}}}), Json::array());
    // A table without records gives an empty list, not null.
    EXPECT_EQ(read(Json::array()), Json::array());
}

TEST(OpeningHours, ReadsTheRowsOfTheTemplatesHoursTable) {
    // Uses the table that the templates really hand out, so a change to its field ids or types
    // that openingHours cannot follow shows up here.
    const std::optional<TableSpec> hours = TableSpec::fromJson(openingHoursTable());
    // Must stop the test here, as the optional is dereferenced next.
    ASSERT_TRUE(hours.has_value());
    const AppSpec spec = specOf({*hours});
    // The table id and the three keys have to match those in the template's table.
    const Json rows = {
        {"opening_hours", {{{"opens", "12:00"}, {"closes", "22:30"}, {"days", "Tuesday \u2013 Sunday"}}}}};
    EXPECT_EQ(MarketCatalog::openingHours(spec, rows),
              Json::array({entry({2, 3, 4, 5, 6, 7}, "12:00", "22:30")}));
}

TEST(OpeningHours, OnlyTheFirstHoursTableWithEntriesCounts) {
    const TableSpec notes = table("notes", "Notes", false, {field("text", "text")});
    // The notes table comes first but holds no hours, so the search has to step over it. After it
    // the order is hours, kitchen_hours, opening.
    const AppSpec spec =
        specOf({notes, listHours("hours"), listHours("kitchen_hours", "Kitchen"), singleHours()});
    const Json usable = {row("Mon", "09:00", "17:00")};
    // Fails in two ways: an opening time that cannot be read and an empty day.
    const Json unusable = {row("Mon", "late", "17:00"), row("", "09:00", "17:00")};

    // Friday's kitchen row is readable too but is not merged in, since the first table already
    // gave an entry.
    EXPECT_EQ(MarketCatalog::openingHours(
                  spec, {{"hours", usable}, {"kitchen_hours", {row("Fri", "12:00", "14:00")}}}),
              Json::array({entry({1}, "09:00", "17:00")}));
    // Rows that all fail pass the turn to the next hours table, as does a table with no rows given.
    EXPECT_EQ(MarketCatalog::openingHours(
                  spec, {{"hours", unusable}, {"kitchen_hours", {row("Fri", "12:00", "14:00")}}}),
              Json::array({entry({5}, "12:00", "14:00")}));
    // Neither list has rows, so the turn passes to the single table at the end. The "Mon" in the
    // notes table has no effect on its days, which stay the whole week.
    EXPECT_EQ(MarketCatalog::openingHours(spec, {{"opening", {{{"from", "07:00"}, {"to", "08:00"}}}},
                                                 {"notes", {{{"text", "Mon"}}}}}),
              Json::array({entry({1, 2, 3, 4, 5, 6, 7}, "07:00", "08:00")}));
    // Missing rows, and below a text where a list belongs, are read as no rows and raise no error.
    EXPECT_EQ(MarketCatalog::openingHours(spec, Json::object()), Json::array());
    EXPECT_EQ(MarketCatalog::openingHours(spec, {{"hours", "not rows"}}), Json::array());
}

TEST(OpeningHours, ReadsAtMostFiftyRowsOfAList) {
    Json rows = Json::array();
    // All sixty rows are readable, so only the limit can shorten the result. Row i gets weekday i
    // % 7 and hour i % 24; the last one read has i = 49, which gives Monday and "1:00", returned
    // as 01:00.
    for (int i = 0; i < 60; ++i)
        rows.push_back(row(weekdayOptions[std::size_t(i % 7)],
                           QStringLiteral("%1:00").arg(i % 24).toStdString(), "23:59"));
    const Json entries = MarketCatalog::openingHours(specOf({listHours()}), {{"hours", rows}});
    // Has to hold before back() is called, which is undefined on an empty list.
    ASSERT_EQ(entries.size(), 50u);
    EXPECT_EQ(entries.back(), entry({1}, "01:00", "23:59")); // the 50th row, a Monday
}

} // namespace
} // namespace harlune
