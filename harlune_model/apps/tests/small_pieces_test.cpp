/*
 * Checks small rules of the app model: how a stored app record is read, when UK summer time
 * applies, how agent access lists survive damage, and which tables and fields of a spec have a
 * special role. Each test builds its own input and compares the result, so no state passes between
 * them and they can run in any order. UK times are handled as UTC milliseconds, which keeps the
 * results independent of the machine's own time zone.
 */
#include "harlune_model/apps/agent_access.h"
#include "harlune_model/apps/built_app.h"
#include "harlune_model/apps/spec_queries.h"
#include "harlune_model/apps/tests/utc_ms.h"
#include "harlune_model/apps/uk_time.h"
#include "platform/json/record_error.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace harlune;

using harlune::testing::utc;

TEST(BuiltApp, RunStateAndSpec) {
    struct Case {
        Json status;
        AppRun run;
    };
    // Archived, empty and null statuses all come out as stopped. The dumped status in the failure
    // text tells the empty string from null.
    for (const Case& c :
         {Case{"running", AppRun::running}, Case{"paused", AppRun::paused}, Case{"archived", AppRun::stopped},
          Case{"", AppRun::stopped}, Case{nullptr, AppRun::stopped}})
        EXPECT_EQ(BuiltApp::fromValue(Json{{"status", c.status}}).run(), c.run) << c.status.dump();
    // The spec is JSON text held as a string inside the record, hence the double escaping, and
    // spec() has to parse it a second time.
    const BuiltApp app = BuiltApp::fromValue(Json::parse(
        R"({"id":3,"name":"Cafe","spec":"{\"name\":\"Cafe\",\"tables\":[\"menu\"]}","port":8081})"));
    EXPECT_EQ(app.id(), 3);
    EXPECT_EQ(app.port(), 8081);
    EXPECT_EQ(app.spec().tables.size(), 1u);
    // A record that is not an object is refused by fromValue itself. The two checks below span
    // both calls, so they don't pin which one throws.
    EXPECT_THROW(BuiltApp::fromValue(Json::array()), platform::RecordError);
    EXPECT_THROW(BuiltApp::fromValue(Json{{"spec", "not json"}}).spec(), platform::RecordError);
    // The brackets balance, so this is well-formed JSON refused for its depth of 10000, with the
    // same error as bad text.
    EXPECT_THROW(
        BuiltApp::fromValue(Json{{"spec", std::string(10000, '[') + std::string(10000, ']')}}).spec(),
        platform::RecordError);
}

TEST(UkTime, TwentyTwentySix) {
    // The result is the moment of the clock change, 01:00 UTC on that Sunday, not midnight.
    EXPECT_EQ(UkTime::lastSunday(2026, 3), utc(2026, 3, 29, 1, 0));
    EXPECT_EQ(UkTime::lastSunday(2026, 10), utc(2026, 10, 25, 1, 0));
    EXPECT_EQ(UkTime::lastSunday(2026, 5), utc(2026, 5, 31, 1, 0)); // a month that ends on a Sunday
    // Summer time includes its first millisecond and excludes its last: 01:00 UTC in March is in,
    // 01:00 UTC in October is out.
    EXPECT_FALSE(UkTime::isSummerTime(utc(2026, 3, 29, 0, 59)));
    EXPECT_TRUE(UkTime::isSummerTime(utc(2026, 3, 29, 1, 0)));
    EXPECT_TRUE(UkTime::isSummerTime(utc(2026, 10, 25, 0, 59)));
    EXPECT_FALSE(UkTime::isSummerTime(utc(2026, 10, 25, 1, 0)));
    EXPECT_EQ(UkTime::toUkTime(utc(2026, 7, 1, 12, 0)), utc(2026, 7, 1, 13, 0));
}

// Every change of UK time from 1996 (since when the last-Sunday rule has held) to 2040, a minute either side,
// against the system's time zone data.
TEST(UkTime, AgreesWithTimeZoneDataAtEveryChange) {
    // Needs a time zone database on the machine; without one the zone is invalid and the test
    // stops here.
    const QTimeZone london("Europe/London");
    ASSERT_TRUE(london.isValid());
    int changes = 0;
    QTimeZone::OffsetDataList transitions =
        london.transitions(QDateTime(QDate(1996, 1, 1), QTime(0, 0), Qt::UTC),
                           QDateTime(QDate(2040, 12, 31), QTime(0, 0), Qt::UTC));
    for (const QTimeZone::OffsetData& change : transitions) {
        const std::int64_t at = change.atUtc.toMSecsSinceEpoch();
        // The pair at - 1 and at pins the boundary to the millisecond.
        for (const std::int64_t moment : {at - 60000, at - 1, at, at + 60000}) {
            const bool summer = london.offsetFromUtc(QDateTime::fromMSecsSinceEpoch(moment, Qt::UTC)) == 3600;
            EXPECT_EQ(UkTime::isSummerTime(moment), summer)
                << QDateTime::fromMSecsSinceEpoch(moment, Qt::UTC).toString(Qt::ISODate).toStdString();
        }
        ++changes;
    }
    // A full list has 90 changes, two a year for 45 years; one that ends with 2037 has 84 and
    // still passes. Without this bound an empty list would pass the loop unnoticed.
    EXPECT_GE(changes, 80);
    // Every hour around each change, every year, including years the listed changes may not reach.
    for (int year = 1996; year <= 2040; ++year)
        for (const int month : {3, 10})
            for (std::int64_t hour = utc(year, month, 18, 0, 0); hour < utc(year, month + 1, 2, 0, 0);
                 hour += 3600000) {
                // The last Sunday of a 31-day month falls on the 25th to the 31st, so the hours
                // from the 18th to the 1st enclose it with days to spare.
                const bool summer =
                    london.offsetFromUtc(QDateTime::fromMSecsSinceEpoch(hour, Qt::UTC)) == 3600;
                ASSERT_EQ(UkTime::isSummerTime(hour), summer) << year << "-" << month << " " << hour;
            }
}

TEST(AgentAccess, DamagedListsNeverWidenAccess) {
    // Fractions are cut toward zero, so 2.7 gives 2 and, below, -1.5 gives -1.
    EXPECT_EQ(AgentAccess::ids(Json::parse(R"({"skills":[1,2.7]})"), "skills"),
              (std::set<std::int64_t>{1, 2}));
    EXPECT_FALSE(AgentAccess::ids(Json::parse(R"({"skills":"1,2"})"), "skills"));
    EXPECT_EQ(AgentAccess::ids(Json::parse(R"({"tools":[4,"x",null,-1.5]})"), "tools"),
              (std::set<std::int64_t>{-1, 4}));
    // A list without a usable entry gives an empty set, while a value that is no list gives no set
    // at all; callers can tell the two apart.
    EXPECT_EQ(AgentAccess::ids(Json::parse(R"({"docs":["x"]})"), "docs"), std::set<std::int64_t>{});
}

TEST(SpecQueries, SpecialTablesAndFields) {
    const AppSpec spec = AppSpec::fromJson(Json::parse(R"({"site":{"order_types":"delivery"},"tables":[
        {"id":"rooms","access":"see","fields":["name"]},
        {"id":"stays","access":"add","fields":[{"id":"room","type":"link","link":"rooms"},{"id":"from","type":"date"}]},
        {"id":"notes","access":"see","fields":[{"id":"room","type":"link","link":"rooms"}]},
        {"id":"closed_days","purpose":"Holidays","fields":[{"id":"day","type":"date"}]},
        {"id":"orders","access":"add","fields":[{"id":"done","type":"yesno"},{"id":"note","type":"text"},
          {"id":"priority","type":"choice","options":["Low"],"manager_only":true},{"id":"status","type":"choice","options":["New"]},
          {"id":"kind","type":"choice","options":["Eat in","Pick up"]}]}]})"));
    // Visitors can add stays, which link to rooms and hold a date, so rooms is what gets booked.
    // No table links to stays.
    EXPECT_TRUE(SpecQueries::isBookedResource(spec, *spec.table("rooms")));
    EXPECT_FALSE(SpecQueries::isBookedResource(spec, *spec.table("stays")));
    EXPECT_EQ(SpecQueries::closuresTable(spec), spec.table("closed_days"));
    const TableSpec& orders = *spec.table("orders");
    EXPECT_EQ(SpecQueries::statusField(orders)->id, "status");
    EXPECT_EQ(SpecQueries::labelField(orders), "note");
    EXPECT_EQ(SpecQueries::labelField(*spec.table("rooms")), "name");
    EXPECT_TRUE(SpecQueries::isOrderTypeField(*orders.fieldNamed("kind")));
    // The site offers delivery alone, so collection is refused, but "by post" names no known order
    // type and is let through.
    EXPECT_TRUE(SpecQueries::offersOrderType(spec, "Delivery"));
    EXPECT_FALSE(SpecQueries::offersOrderType(spec, "collection"));
    EXPECT_TRUE(SpecQueries::offersOrderType(spec, "by post"));
    EXPECT_TRUE(SpecQueries::optionMatches("Caf\u00c9", "caf\u00e9"));
}
