#include "harlune_apps/app_data/booking_checks.h"

#include "harlune_apps/app_data/tests/app_data_fixture.h"

#include <QCoroTimer>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>

using namespace std::chrono_literals;
using platform::testing::runTask;

namespace harlune::testing::booking_checks_test {
namespace {

// A restaurant booking tables, with opening hours, closing days, and rooms let by the night.
const char* const kCafe = R"({"name": "Harbour Kitchen", "tables": [
  {"id": "tables", "title": "Tables", "fields": [{"id": "name", "label": "Name", "type": "text"},
     {"id": "seats", "label": "Seats", "type": "number"},
     {"id": "area", "label": "Area", "type": "choice", "options": ["Inside", "Terrace"]}]},
  {"id": "customers", "title": "Customers", "fields": [{"id": "name", "label": "Name", "type": "text"}]},
  {"id": "bookings", "title": "Bookings", "access": "see+add", "fields": [
     {"id": "name", "label": "Name", "type": "text"},
     {"id": "customer", "label": "Customer", "type": "link", "link": "customers"},
     {"id": "table", "label": "Table", "type": "link", "link": "tables"},
     {"id": "day", "label": "Day", "type": "date"},
     {"id": "time", "label": "Time", "type": "time"},
     {"id": "guests", "label": "Guests", "type": "number"},
     {"id": "status", "label": "Status", "type": "choice", "options": ["Booked", "Cancelled", "No-show"],
      "manager_only": true}]},
  {"id": "hours", "title": "Opening hours", "kind": "single", "fields": [
     {"id": "opens", "label": "Opens", "type": "time"}, {"id": "closes", "label": "Closes", "type": "time"}]},
  {"id": "closures", "title": "Closures", "fields": [{"id": "starts", "label": "Starts", "type": "date"},
     {"id": "ends", "label": "Ends", "type": "date"}, {"id": "reason", "label": "Reason", "type": "text"}]},
  {"id": "rooms", "title": "Rooms", "fields": [{"id": "name", "label": "Name", "type": "text"}]},
  {"id": "stays", "title": "Stays", "access": "add", "fields": [{"id": "name", "label": "Name", "type": "text"},
     {"id": "room", "label": "Room", "type": "link", "link": "rooms"},
     {"id": "check_in", "label": "Check-in", "type": "date"},
     {"id": "check_out", "label": "Check-out", "type": "date"}]},
  {"id": "shifts", "title": "Shifts", "fields": [{"id": "who", "label": "Who", "type": "text"},
     {"id": "day", "label": "Day", "type": "date"}]}
]})";

const QString kBookings = QStringLiteral("bookings");
const QString kTables = QStringLiteral("tables");
const char* const kDay = "2025-06-07";

// The refusal's sentence, or "" when the task passes.
template <typename T>
QString refusalOf(QCoro::Task<T> task) {
    try {
        runTask(std::move(task));
        return {};
    } catch (const AppDataError& error) {
        return error.message();
    }
}

QStringList namesOf(const QList<Json>& records) {
    QStringList names;
    for (const Json& record : records)
        names << QString::fromStdString(record.value("name", std::string()));
    return names;
}

class BookingChecksTest : public AppDataTest {
protected:
    void SetUp() override {
        AppDataTest::SetUp();
        window = table("Window", 2);
        booth = table("Booth", 4);
        longTable = table("Long", 6);
    }

    // The cafe with site settings and, unless `hours` is null, the hours record.
    AppData cafe(const Json& site = Json::object(),
                 const Json& hours = {{"opens", "12:00"}, {"closes", "22:00"}}) {
        if (!hours.is_null())
            store(QStringLiteral("hours"), hours);
        Json layout = Json::parse(kCafe);
        layout["site"] = site;
        const std::string text = layout.dump();
        return dataOf(text.c_str());
    }
    BookingShape shapeOf(const AppData& data) {
        return *BookingShape::of(data.spec(), data.tableOf(kBookings));
    }

    qint64 table(const char* name, Json seats, const char* area = "Inside") {
        Json record{{"name", name}, {"area", area}};
        if (!seats.is_null())
            record["seats"] = seats;
        return store(kTables, record);
    }
    qint64 book(qint64 resource, const char* time, Json more = Json::object(), const char* day = kDay) {
        more["table"] = resource;
        more["day"] = day;
        more["time"] = time;
        return store(kBookings, more);
    }
    QString nameOf(const Json& value) {
        for (const auto& [name, id] :
             {std::pair{"Window", window}, std::pair{"Booth", booth}, std::pair{"Long", longTable},
              std::pair{"Stool", stool}, std::pair{"Corner", corner}, std::pair{"Deck", deck}})
            if (value == Json(id))
                return QString::fromLatin1(name);
        return QString::fromStdString(value.dump());
    }

    qint64 window = 0;
    qint64 booth = 0;
    qint64 longTable = 0;
    qint64 stool = 0;
    qint64 corner = 0;
    qint64 deck = 0;
};

TEST_F(BookingChecksTest, FreeAndTakenFollowTheBookingLengthTheHoldsAndTheDay) {
    AppData data = cafe({{"booking_minutes", "90"}});
    BookingChecks checks(data);
    const BookingShape shape = shapeOf(data);
    stool = table("Stool", nullptr);
    const qint64 boothBooking = book(booth, "19:00");
    book(longTable, "19:00", {{"status", "Cancelled"}});
    book(window, "19:00", Json::object(), "2025-06-08");
    // A booking of combined tables holds every one of them.
    book(stool, "13:00", {{"_tables", Json::array({window})}});

    struct Case {
        const char* time;
        qint64 party;
        QStringList free;
        QStringList taken;
    };
    const Case cases[] = {
        // A resource without seats fits any party and sorts first; the rest go smallest first.
        {"19:00", 2, {"Stool", "Window", "Long"}, {"Booth"}},
        {"17:31", 4, {"Stool", "Long"}, {"Booth"}},
        {"20:29", 20, {"Stool"}, {"Booth"}},
        // A slot ending as a booking starts, or starting as one ends, is free.
        {"17:30", 2, {"Stool", "Window", "Booth", "Long"}, {}},
        {"20:30", 0, {"Stool", "Window", "Booth", "Long"}, {}},
        {"7.30 pm", 0, {"Stool", "Window", "Booth", "Long"}, {}},
        {"13:30", 0, {"Booth", "Long"}, {"Window", "Stool"}},
    };
    for (const Case& c : cases) {
        const BookingChecks::FreeAndTaken found =
            runTask(checks.freeAt(shape, kDay, QString::fromLatin1(c.time), c.party));
        EXPECT_EQ(namesOf(found.free), c.free) << c.time;
        EXPECT_EQ(namesOf(found.taken), c.taken) << c.time;
    }

    // The booking being changed does not count against itself.
    const BookingChecks::FreeAndTaken changing =
        runTask(checks.freeAt(shape, kDay, "19:00", 4, boothBooking));
    EXPECT_EQ(namesOf(changing.free), (QStringList{"Stool", "Booth", "Long"}));
    EXPECT_TRUE(changing.taken.isEmpty());

    EXPECT_EQ(refusalOf(checks.freeAt(shape, kDay, "seven", 2)), "Give the time as HH:MM.");
    EXPECT_EQ(refusalOf(checks.freeAt(shape, kDay, "", 2)), "Give the time as HH:MM.");
}

TEST_F(BookingChecksTest, TheBookingLengthFallsBackToTwoHours) {
    const struct {
        Json site;
        int minutes;
    } cases[] = {
        {Json::object(), 120},
        {{{"booking_minutes", "90"}}, 90},
        {{{"booking_minutes", " 45 "}}, 45},
        {{{"booking_minutes", "1.5h"}}, 120},
        {{{"booking_minutes", "0"}}, 120},
        {{{"booking_minutes", "-30"}}, 120},
    };
    for (const auto& c : cases) {
        AppData data = cafe(c.site, nullptr);
        EXPECT_EQ(BookingChecks(data).bookingMinutes(), c.minutes) << c.site.dump();
    }
}

TEST_F(BookingChecksTest, TheNewestBookingsCountOnBusyTables) {
    AppData data = cafe();
    BookingChecks checks(data);
    const BookingShape shape = shapeOf(data);
    // Earlier days fill the first records in id order; the evening's booking comes after them.
    for (int i = 0; i < 520; ++i)
        book(window, "12:00", Json::object(), "2025-06-01");
    const qint64 late = book(booth, "19:00", {{"name", "Ann"}});

    const std::vector<BookingChecks::Interval> day = runTask(checks.bookingsOn(shape, kDay));
    ASSERT_EQ(day.size(), 1u);
    EXPECT_EQ(day[0].row["id"], late);
    EXPECT_EQ(namesOf(runTask(checks.freeAt(shape, kDay, "19:30", 3)).taken), (QStringList{"Booth"}));

    Json again{{"table", booth}, {"day", kDay}, {"time", "19:30"}, {"guests", 3}};
    EXPECT_EQ(refusalOf(checks.checkBooking(shape, again)),
              "Table Booth is already booked at 19:30 on 2025-06-07. Free tables then: Long.");
}

TEST_F(BookingChecksTest, TablesOfOneAreaCombineWithTheFewestSeatsToSpare) {
    corner = table("Corner", 2);
    deck = table("Deck", 5, "Terrace");
    struct Case {
        const char* name;
        qint64 party;
        bool longTaken;
        const char* combine;
        std::optional<QStringList> tables;
    };
    const Case cases[] = {
        {"6 and 2 leave nothing spare", 8, false, "", QStringList{"Long", "Window"}},
        {"6 and 4 leave one", 9, false, "", QStringList{"Long", "Booth"}},
        {"one table seats them", 6, false, "", std::nullopt},
        {"not across areas", 11, false, "", QStringList{"Long", "Booth", "Window"}},
        {"too many for three", 15, false, "", std::nullopt},
        {"only free tables", 8, true, "", QStringList{"Booth", "Window", "Corner"}},
        {"switched off", 8, false, "no", std::nullopt},
        {"switched on", 8, false, "yes", QStringList{"Long", "Window"}},
        {"no party", 0, false, "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db->execute(QStringLiteral("DELETE FROM app_rows WHERE tbl IN ('bookings', 'hours')"));
        if (c.longTaken)
            book(longTable, "19:30");
        Json site = Json::object();
        if (*c.combine)
            site["combine_tables"] = c.combine;
        AppData data = cafe(site);
        BookingChecks checks(data);
        const std::optional<QList<Json>> found =
            runTask(checks.combineTables(shapeOf(data), kDay, "19:00", c.party));
        EXPECT_EQ(found.has_value(), c.tables.has_value());
        if (found && c.tables) {
            EXPECT_EQ(namesOf(*found), *c.tables);
        }
    }
}

TEST_F(BookingChecksTest, ClosedPeriodsCloseTheirDays) {
    AppData data = cafe();
    const QString closures = QStringLiteral("closures");
    store(closures, {{"starts", "2025-12-24"}, {"ends", "2025-12-26"}, {"reason", "Christmas"}});
    store(closures, {{"starts", "2026-01-05"}, {"reason", ""}});
    store(closures, {{"starts", "2026-02-10"}, {"ends", "2026-02-01"}, {"reason", "  stocktake "}});
    store(closures, {{"ends", "2026-03-01"}, {"reason", "no start"}});
    store(closures, {{"starts", "2026-04-01"}, {"ends", "2026-04-03"}, {"reason", "Easter"}});
    // An overlapping period entered later gives way to the earlier record.
    store(closures, {{"starts", "2026-04-02"}, {"reason", "painting"}});
    BookingChecks checks(data);
    const struct {
        const char* day;
        std::optional<QString> reason;
    } cases[] = {
        {"2025-12-23", std::nullopt},      {"2025-12-24", "Christmas"},  {"2025-12-25", "Christmas"},
        {"2025-12-26", "Christmas"},       {"2025-12-27", std::nullopt}, {"2026-01-05", "closed"},
        {"2026-01-06", std::nullopt},      {"2026-02-10", "stocktake"},  {"2026-02-05", std::nullopt},
        {"2026-03-01", std::nullopt},      {"2026-02-28", std::nullopt}, {"2026-04-02", "Easter"},
        {"2025-12-25T19:00", "Christmas"}, {"2025-12", std::nullopt},    {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(runTask(checks.closedOn(QString::fromLatin1(c.day))), c.reason) << c.day;

    // Nothing is free on a closed day.
    const BookingChecks::FreeAndTaken christmas =
        runTask(checks.freeAt(shapeOf(data), "2025-12-25", "19:00", 2));
    EXPECT_TRUE(christmas.free.isEmpty());
    EXPECT_TRUE(christmas.taken.isEmpty());
}

TEST(BookingSentences, ClosedDayTextSpeaksTheDayAndItsReason) {
    const struct {
        const char* day;
        const char* reason;
        const char* sentence;
    } cases[] = {
        {"2025-06-09", "staff training",
         "Sorry, we are closed on Monday 2025-06-09 (staff training), so nothing can be booked that day. Ask "
         "which other day suits them."},
        {"2025-06-07", "closed",
         "Sorry, we are closed on Saturday 2025-06-07, so nothing can be booked that day. Ask which other "
         "day "
         "suits them."},
        {"2025-06-07", "Closed",
         "Sorry, we are closed on Saturday 2025-06-07 (Closed), so nothing can be booked that day. Ask which "
         "other day suits them."},
        {"soon", "closed",
         "Sorry, we are closed on soon, so nothing can be booked that day. Ask which other day suits them."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BookingChecks::closedDayText(QString::fromLatin1(c.day), QString::fromLatin1(c.reason)),
                  QString::fromLatin1(c.sentence));
}

TEST(BookingSentences, ChannelsOfVia) {
    const struct {
        const char* via;
        std::optional<QString> channel;
    } cases[] = {
        {"website", "Website"}, {"table", "Website"},      {"customer", "Website"}, {"phone", "Phone"},
        {"counter", "Phone"},   {"manager", "Phone"},      {"brenvik", "Brenvik"},  {"waiter", "Other"},
        {"seed", std::nullopt}, {"Website", std::nullopt}, {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BookingChecks::channelOf(QString::fromLatin1(c.via)), c.channel) << c.via;
}

TEST_F(BookingChecksTest, OpeningHoursRefuseTimesOutsideAndMoveEveningTimesByTwelveHours) {
    struct Case {
        const char* name;
        Json hours;
        const char* time;
        const char* refusal;
        const char* inHours;
    };
    const Json midday{{"opens", "12:00"}, {"closes", "22:00"}};
    const Json lateNight{{"opens", "18:00"}, {"closes", "02:00"}};
    const Case cases[] = {
        {"last minute", midday, "21:59", "", "21:59"},
        {"opening minute", midday, "12:00", "", "12:00"},
        {"closing minute", midday, "22:00",
         "We're open from 12:00 to 22:00, so 22:00 isn't possible: please choose a time between those.",
         "22:00"},
        {"morning meant as evening", midday, "7:30",
         "We're open from 12:00 to 22:00, so 7:30 isn't possible: please choose a time between those.",
         "19:30"},
        {"dotted", midday, "9.45",
         "We're open from 12:00 to 22:00, so 9.45 isn't possible: please choose a time between those.",
         "21:45"},
        {"twin also closed", midday, "11:00",
         "We're open from 12:00 to 22:00, so 11:00 isn't possible: please choose a time between those.",
         "11:00"},
        {"twin at closing", midday, "10:00",
         "We're open from 12:00 to 22:00, so 10:00 isn't possible: please choose a time between those.",
         "10:00"},
        {"unreadable", midday, "noon", "", "noon"},
        {"past midnight: no check", lateNight, "7:30", "", "7:30"},
        {"past midnight: late", lateNight, "23:30", "", "23:30"},
        {"no hours", Json::object(), "3:00", "", "3:00"},
        {"half the hours", Json{{"opens", "12:00"}}, "3:00", "", "3:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db->execute(QStringLiteral("DELETE FROM app_rows WHERE tbl = 'hours'"));
        AppData data = cafe(Json::object(), c.hours);
        BookingChecks checks(data);
        EXPECT_EQ(runTask(checks.checkOpenTime(c.time)).value_or(QString()), c.refusal);
        EXPECT_EQ(runTask(checks.timeInHours(c.time)), c.inHours);
    }
}

TEST_F(BookingChecksTest, TheBookingSheetShowsHoursResourcesAndBusyTimes) {
    AppData data = cafe({{"booking_minutes", "90"}}, {{"opens", "17:00"}, {"closes", "23:30"}});
    store(QStringLiteral("closures"), {{"starts", kDay}, {"reason", "private party"}});
    book(booth, "19:00", {{"name", "Ann"}, {"guests", 3}, {"_tables", Json::array({window})}});
    book(longTable, "12:15", {{"status", "No-show"}});
    BookingChecks checks(data);

    const Json plain = runTask(checks.openingHours(shapeOf(data), kDay, false));
    EXPECT_EQ(plain.dump(),
              QStringLiteral(R"({"closed":"private party","minutes":90,"open":"17:00","close":"23:30",)"
                             R"("resources":[{"id":%1,"name":"Window","seats":2},)"
                             R"({"id":%2,"name":"Booth","seats":4},{"id":%3,"name":"Long","seats":6}],)"
                             R"("busy":[{"resource":%2,"from":"19:00","to":"20:30"},)"
                             R"({"resource":%1,"from":"19:00","to":"20:30"}]})")
                  .arg(window)
                  .arg(booth)
                  .arg(longTable)
                  .toStdString());
    const Json detailed = runTask(checks.openingHours(shapeOf(data), "2025-06-08", true));
    EXPECT_FALSE(detailed.contains("closed"));
    EXPECT_EQ(detailed["busy"], Json::array());
    const Json withWho = runTask(checks.openingHours(shapeOf(data), kDay, true));
    EXPECT_EQ(withWho["busy"][0].dump(),
              QStringLiteral(R"({"resource":%1,"from":"19:00","to":"20:30","id":%2,"who":"Ann","guests":3})")
                  .arg(booth)
                  .arg(withWho["busy"][0]["id"].get<qint64>())
                  .toStdString());

    // The sheet's hours: the first hours record giving both, else what it gave, else 12:00 to 22:00.
    const struct {
        Json hours;
        const char* open;
        const char* close;
    } cases[] = {
        {Json{{"opens", "18:00"}, {"closes", "02:00"}}, "18:00", "02:00"},
        {Json{{"opens", "09:00"}}, "09:00", "22:00"},
        {Json{{"closes", "late"}}, "12:00", "22:00"},
        {nullptr, "12:00", "22:00"},
    };
    for (const auto& c : cases) {
        db->execute(QStringLiteral("DELETE FROM app_rows WHERE tbl = 'hours'"));
        AppData other = cafe(Json::object(), c.hours);
        const Json sheet = runTask(BookingChecks(other).openingHours(shapeOf(other), "2025-06-08", false));
        EXPECT_EQ(sheet["open"], c.open) << c.hours.dump();
        EXPECT_EQ(sheet["close"], c.close) << c.hours.dump();
    }
}

TEST_F(BookingChecksTest, NearbyFreeTimesStayWithinTheHours) {
    struct Case {
        const char* name;
        std::vector<const char*> booked; // the booth's half-hour bookings
        const char* asked;
        QStringList times;
    };
    const Case cases[] = {
        {"only two free",
         {"15:00", "15:30", "16:00", "16:30", "17:00", "17:30", "18:00", "19:00", "19:30", "20:30", "21:00",
          "21:30"},
         "19:00",
         {"18:30", "20:00"}},
        {"everything else free", {"20:00"}, "20:00", {"19:00", "19:30", "20:30"}},
        {"never at closing", {"21:30"}, "21:30", {"20:00", "20:30", "21:00"}},
        {"never before opening", {"12:00"}, "12:00", {"12:30", "13:00", "13:30"}},
        {"unreadable", {}, "soon", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db->execute(QStringLiteral("DELETE FROM app_rows WHERE tbl IN ('bookings', 'hours', 'tables')"));
        booth = table("Booth", 4);
        for (const char* time : c.booked)
            book(booth, time);
        AppData data = cafe({{"booking_minutes", "30"}});
        BookingChecks checks(data);
        EXPECT_EQ(runTask(checks.freeTimes(shapeOf(data), kDay, c.asked, 4)), c.times);
    }
}

TEST_F(BookingChecksTest, TheCheckPicksMovesOrRefuses) {
    struct Case {
        const char* name;
        Json record;
        bool mayMove;
        const char* refusal;
        Json table;       // the resource written, as its name
        const char* time; // the time written
        Json tables;      // "_tables" written
        std::optional<QString> note;
    };
    const Case cases[] = {
        {"smallest that seats them",
         {{"time", "19:00"}, {"guests", 3}},
         false,
         "",
         "Booth",
         "19:00",
         nullptr,
         {}},
        {"evening meant", {{"time", "7:30"}, {"guests", 2}}, false, "", "Window", "19:30", nullptr, {}},
        {"no party", {{"time", "19:00"}}, false, "", "Window", "19:00", nullptr, {}},
        {"tables combined",
         {{"time", "19:00"}, {"guests", 8}},
         false,
         "",
         "Long",
         "19:00",
         Json{"Window"},
         {}},
        {"closing time",
         {{"time", "22:00"}, {"guests", 2}},
         false,
         "We're open from 12:00 to 22:00, so 22:00 isn't possible: please choose a time between those.",
         nullptr,
         "22:00",
         nullptr,
         {}},
        {"unreadable time",
         {{"time", "soon"}, {"guests", 2}},
         false,
         "Give the time as HH:MM.",
         nullptr,
         "soon",
         nullptr,
         {}},
        {"nothing for so many",
         {{"time", "19:00"}, {"guests", 30}},
         false,
         "Sorry, nothing is free at 19:00 on 2025-06-07 for 30. Try another day.",
         nullptr,
         "19:00",
         nullptr,
         {}},
        {"named and free",
         {{"time", "19:00"}, {"guests", 2}, {"table", "Long"}},
         false,
         "",
         "Long",
         "19:00",
         nullptr,
         {}},
        {"too small, moved",
         {{"time", "19:00"}, {"guests", 4}, {"table", "Window"}},
         true,
         "",
         "Booth",
         "19:00",
         nullptr,
         "Window is too small for 4, so it is Booth instead"},
        {"too small, staff",
         {{"time", "19:00"}, {"guests", 4}, {"table", "Window"}},
         false,
         "Table Window is too small for 4. Free tables then: Booth, Long.",
         "Window",
         "19:00",
         nullptr,
         {}},
        {"taken, moved",
         {{"time", "17:00"}, {"guests", 2}, {"table", "Corner"}},
         true,
         "",
         "Window",
         "17:00",
         nullptr,
         "Corner was taken, so it is Window instead"},
        {"taken, staff",
         {{"time", "17:00"}, {"guests", 2}, {"table", "Corner"}},
         false,
         "Table Corner is already booked at 17:00 on 2025-06-07. Free tables then: Window, Booth, Long.",
         "Corner",
         "17:00",
         nullptr,
         {}},
        {"unknown table",
         {{"time", "19:00"}, {"guests", 2}, {"table", 9999}},
         false,
         "Table 9999 is already booked at 19:00 on 2025-06-07. Free tables then: Window, Corner, Booth, "
         "Long.",
         9999,
         "19:00",
         nullptr,
         {}},
        {"nothing else free",
         {{"time", "14:15"}, {"guests", 2}, {"table", "Corner"}},
         true,
         "Table Corner is already booked at 14:15 on 2025-06-07. Nothing else is free then.",
         "Corner",
         "14:15",
         nullptr,
         {}},
        {"no day",
         {{"time", "19:00"}, {"guests", 2}, {"day", nullptr}},
         false,
         "",
         nullptr,
         "19:00",
         nullptr,
         {}},
    };
    corner = table("Corner", 2);
    // The corner is held from 16:00; at 14:15 every table is.
    book(corner, "16:00");
    book(window, "12:30");
    book(booth, "12:30");
    book(longTable, "12:30");
    AppData data = cafe();
    const BookingShape shape = shapeOf(data);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BookingChecks checks(data);
        checks.mayMove = c.mayMove;
        Json record{{"day", kDay}};
        for (const auto& [key, value] : c.record.items())
            record[key] = value.is_string() && key == "table" ? Json(value == "Window" ? window
                                                                     : value == "Long" ? longTable
                                                                                       : corner)
                                                              : value;
        EXPECT_EQ(refusalOf(checks.checkBooking(shape, record)), c.refusal);
        if (c.table.is_string())
            EXPECT_EQ(nameOf(record["table"]), QString::fromStdString(c.table.get<std::string>()));
        else
            EXPECT_EQ(record.value("table", Json()), c.table);
        EXPECT_EQ(record["time"], c.time);
        if (c.tables.is_null()) {
            EXPECT_FALSE(record.contains("_tables"));
        } else {
            ASSERT_TRUE(record["_tables"].is_array());
            QStringList extra;
            for (const Json& id : record["_tables"])
                extra << nameOf(id);
            EXPECT_EQ(extra, (QStringList{"Window"}));
        }
        EXPECT_EQ(checks.moveNote, c.note);
    }
}

TEST_F(BookingChecksTest, AChangedBookingKeepsItsOwnTableAndATableWithoutRecordsIsNotChecked) {
    AppData data = cafe();
    const BookingShape shape = shapeOf(data);
    const qint64 mine = book(booth, "19:00", {{"guests", 4}});
    book(longTable, "19:00");
    BookingChecks checks(data);
    Json changed{{"day", kDay}, {"time", "19:30"}, {"guests", 4}, {"table", booth}};
    EXPECT_EQ(refusalOf(checks.checkBooking(shape, changed, mine)), "");
    EXPECT_EQ(refusalOf(checks.checkBooking(shape, changed)),
              "Table Booth is already booked at 19:30 on 2025-06-07. Nothing else is free then.");

    db->execute(QStringLiteral("DELETE FROM app_rows WHERE tbl = 'tables'"));
    Json unplaced{{"day", kDay}, {"time", "19:30"}, {"guests", 4}};
    EXPECT_EQ(refusalOf(checks.checkBooking(shape, unplaced)), "");
    EXPECT_FALSE(unplaced.contains("table"));
}

TEST_F(BookingChecksTest, ARefusalOffersTheNearbyFreeTimes) {
    AppData data = cafe();
    const BookingShape shape = shapeOf(data);
    // The tables for four are held from 16:00 to 18:00 and from 20:30; the window seats only two.
    for (const qint64 id : {booth, longTable}) {
        book(id, "16:00");
        book(id, "20:30");
    }
    BookingChecks checks(data);
    Json record{{"day", kDay}, {"time", "19:00"}, {"guests", 4}};
    EXPECT_EQ(refusalOf(checks.checkBooking(shape, record)),
              "Sorry, nothing is free at 19:00 on 2025-06-07 for 4. Free that day at: 18:00, 18:30.");
}

// Saves a booking the way the app's add does: checked and written under the booking lock, with a pause
// between the two in which another save could run.
QCoro::Task<void> save(AppData& data, BookingChecks& checks, BookingShape shape, Json record,
                       QStringList& seen) {
    try {
        co_await checks.checkBooking(shape, record);
    } catch (const AppDataError& error) {
        seen << error.message();
        co_return;
    }
    co_await QCoro::sleepFor(20ms);
    QString text = QString::fromStdString(record.dump());
    const qint64 now = data.clock().nowMs();
    QString table = kBookings;
    co_await data.rowStore().add(data.appId(), std::move(table), std::move(text), now, now);
    seen << QStringLiteral("saved");
}

QCoro::Task<void> saveLocked(AppData& data, BookingChecks& checks, BookingShape shape, Json record,
                             QStringList& seen) {
    auto action = [&data, &checks, &shape, &record, &seen](const LockHold&) {
        return save(data, checks, shape, record, seen);
    };
    co_await data.withBookingLock(kBookings, std::move(action));
}

TEST_F(BookingChecksTest, TwoBookingsRacingForTheLastTableGetItOnce) {
    AppData data = cafe();
    const BookingShape shape = shapeOf(data);
    book(window, "19:00");
    book(longTable, "19:00");
    BookingChecks checks(data);
    QStringList seen;
    const Json record{{"day", kDay}, {"time", "19:00"}, {"guests", 2}};
    auto both = [&]() -> QCoro::Task<void> {
        auto first = saveLocked(data, checks, shape, record, seen);
        auto second = saveLocked(data, checks, shape, record, seen);
        co_await first;
        co_await second;
    };
    runTask(both());
    EXPECT_EQ(seen,
              (QStringList{"saved", "Sorry, nothing is free at 19:00 on 2025-06-07 for 2. Free that day at: "
                                    "16:30, 17:00, 21:00."}));
    EXPECT_EQ(namesOf(runTask(checks.freeAt(shape, kDay, "19:00", 0)).taken),
              (QStringList{"Window", "Booth", "Long"}));
}

// The UK clock changes on 29 March and 25 October 2026: days and times of bookings are the wall clock's
// text, so neither the computer's zone nor the hour that is skipped or repeated shifts them.
class UkClockChangeTest : public BookingChecksTest {
protected:
    void SetUp() override {
        const char* zone = std::getenv("TZ");
        _zone = zone ? std::optional<std::string>(zone) : std::nullopt;
        setenv("TZ", "Europe/London", 1);
        tzset();
        BookingChecksTest::SetUp();
    }
    void TearDown() override {
        BookingChecksTest::TearDown();
        if (_zone)
            setenv("TZ", _zone->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    void setClock(int month, int day, int hour, int minute) {
        clock.setNowMs(
            QDateTime(QDate(2026, month, day), QTime(hour, minute), QTimeZone::utc()).toMSecsSinceEpoch());
    }

private:
    std::optional<std::string> _zone;
};

TEST_F(UkClockChangeTest, StaysOnClosedNightsAreRefusedAcrossBothChanges) {
    AppData data = cafe();
    store(QStringLiteral("closures"), {{"starts", "2026-03-29"}, {"reason", "clocks go forward"}});
    store(QStringLiteral("closures"), {{"starts", "2026-10-25"}});
    const struct {
        int month;
        const char* table;
        Json record;
        const char* refusal;
    } cases[] = {
        {3,
         "stays",
         {{"check_in", "2026-03-27"}, {"check_out", "2026-03-31"}},
         "Sorry, we are closed on Sunday 2026-03-29 (clocks go forward), so nothing can be booked that day. "
         "Ask "
         "which other day suits them."},
        // The day of check-out is not a night of the stay.
        {3, "stays", {{"check_in", "2026-03-27"}, {"check_out", "2026-03-29"}}, ""},
        {3, "stays", {{"check_in", "2026-03-30"}, {"check_out", "2026-04-02"}}, ""},
        {10,
         "stays",
         {{"check_in", "2026-10-24"}, {"check_out", "2026-10-26"}},
         "Sorry, we are closed on Sunday 2026-10-25, so nothing can be booked that day. Ask which other day "
         "suits them."},
        {10, "stays", {{"check_in", "2026-10-26"}, {"check_out", "2026-10-24"}}, ""},
        {10, "stays", {{"check_in", "2026-10-25"}, {"check_out", "soon"}}, ""},
        {10,
         "bookings",
         {{"day", "2026-10-25"}, {"time", "01:30"}},
         "Sorry, we are closed on Sunday 2026-10-25, so nothing can be booked that day. Ask which other day "
         "suits them."},
        {10,
         "bookings",
         {{"day", "2026-10-25T01:30"}, {"time", "01:30"}},
         "Sorry, we are closed on Sunday 2026-10-25, so nothing can be booked that day. Ask which other day "
         "suits them."},
        {10, "bookings", {{"day", "2026-10-24"}, {"time", "23:30"}}, ""},
        // The public cannot add shifts, and closures never close themselves.
        {10, "shifts", {{"day", "2026-10-25"}}, ""},
        {10, "closures", {{"starts", "2026-10-25"}}, ""},
    };
    BookingChecks checks(data);
    for (const auto& c : cases) {
        setClock(c.month, c.month == 3 ? 29 : 25, 0, 59);
        EXPECT_EQ(refusalOf(checks.checkClosedDays(QString::fromLatin1(c.table), c.record)), c.refusal)
            << c.record.dump();
        setClock(c.month, c.month == 3 ? 29 : 25, 1, 1);
        EXPECT_EQ(refusalOf(checks.checkClosedDays(QString::fromLatin1(c.table), c.record)), c.refusal)
            << c.record.dump();
    }
}

TEST_F(UkClockChangeTest, BookingsOnTheChangeDaysHoldTheirWallClockMinutes) {
    AppData data = cafe(Json::object(), nullptr);
    const BookingShape shape = shapeOf(data);
    // 01:30 does not exist on the UK clock on 29 March and comes twice on 25 October.
    book(booth, "01:30", Json::object(), "2026-03-29");
    book(booth, "01:30", Json::object(), "2026-10-25");
    BookingChecks checks(data);
    const struct {
        const char* day;
        const char* time;
        bool taken;
    } cases[] = {
        {"2026-03-29", "00:00", true},  {"2026-03-29", "03:29", true},  {"2026-03-29", "03:30", false},
        {"2026-03-28", "01:30", false}, {"2026-03-29", "23:40", false}, {"2026-10-25", "03:29", true},
        {"2026-10-25", "03:30", false}, {"2026-10-26", "01:30", false},
    };
    for (const auto& c : cases)
        for (const int hour : {0, 1, 2}) {
            setClock(c.day[6] == '3' ? 3 : 10, c.day[6] == '3' ? 29 : 25, hour, 30);
            EXPECT_EQ(namesOf(runTask(checks.freeAt(shape, c.day, c.time, 4)).taken).contains("Booth"),
                      c.taken)
                << c.day << " " << c.time << " at " << hour;
        }
}

} // namespace
} // namespace harlune::testing::booking_checks_test
