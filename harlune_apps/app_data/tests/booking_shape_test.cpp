/*
 * Builds small app specs in memory and checks which tables count as booking tables, which of their
 * fields take which role, and what can be worked out from such a table's records. The path is the
 * same throughout: withBookings() puts the given fields into a table called "bookings", shapeOf()
 * asks BookingShape::of() about that table, and a test reads the shape or calls cancelled() and
 * combine() with it. The last three tests cover the clock and number readers, which need no spec.
 * Tests share no state, and most run a list of cases whose label or input is printed on failure.
 */
#include "harlune_apps/app_data/booking_shape.h"
#include "harlune_apps/app_data/clock_minutes.h"
#include "harlune_apps/app_data/record_numbers.h"

#include <gtest/gtest.h>

using harlune::AppSpec;
using harlune::BookingShape;
using harlune::FieldSpec;
using harlune::TableSpec;

namespace booking_shape_test {

// For a link field, `link` is the id of the table it points to; other fields leave it unset.
FieldSpec field(std::string id, std::string type, std::optional<std::string> link = std::nullopt) {
    FieldSpec spec;
    spec.id = std::move(id);
    spec.type = std::move(type);
    spec.link = std::move(link);
    return spec;
}

FieldSpec choice(std::string id, bool managerOnly = false) {
    FieldSpec spec = field(std::move(id), "choice");
    spec.managerOnly = managerOnly;
    spec.options = {"Booked", "Cancelled"};
    return spec;
}

TableSpec table(std::string id, std::vector<FieldSpec> fields, bool single = false) {
    TableSpec spec;
    spec.id = std::move(id);
    // Reads `spec.id` and not `id`, which has already been moved from on the line above.
    spec.title = spec.id;
    spec.single = single;
    spec.access.add = true;
    spec.fields = std::move(fields);
    return spec;
}

// A restaurant: guests, dining tables, an hours record, and the bookings table under test.
AppSpec withBookings(std::vector<FieldSpec> bookingFields) {
    AppSpec spec;
    // The order matters: two tests reach dining_tables as tables[1] to swap its fields. Only
    // "hours" is a single-record table, which lets a case link to one.
    spec.tables = {
        table("customers", {field("name", "text")}),
        table("dining_tables", {field("name", "text"), field("seats", "number"), field("area", "choice")}),
        table("hours", {field("opens", "time"), field("closes", "time")}, true),
        table("bookings", std::move(bookingFields)),
    };
    return spec;
}

std::optional<BookingShape> shapeOf(const AppSpec& spec) {
    // The lookup is dereferenced unchecked, so the spec must have a "bookings" table, as
    // withBookings() always gives it. Several callers pass a temporary spec and read the shape
    // after it has gone, so a shape must not point back into the spec.
    return BookingShape::of(spec, *spec.table("bookings"));
}

struct ShapeCase {
    const char* name;
    std::vector<FieldSpec> fields;
    std::optional<std::string> resource; // none: not a booking table
};

// A table needs a date field, a time field and a usable link to count. A link is usable only if
// its target exists and holds more than a single record. Among usable links a bookable one beats
// an earlier one, and the target's id is enough for that: "who" says nothing itself but links to
// dining_tables, so it beats "guest". With no bookable link, the first usable one is taken.
TEST(BookingShapeTest, RecognisesBookingTablesByTheirFields) {
    const std::vector<ShapeCase> cases = {
        {"link, date and time",
         {field("table", "link", "dining_tables"), field("day", "date"), field("at", "time")},
         "table"},
        {"no time field: maybe stays, not bookings",
         {field("table", "link", "dining_tables"), field("day", "date"), field("until", "date")},
         std::nullopt},
        {"no date field", {field("table", "link", "dining_tables"), field("at", "time")}, std::nullopt},
        {"no link field", {field("day", "date"), field("at", "time")}, std::nullopt},
        {"the bookable link wins over an earlier one",
         {field("customer", "link", "customers"), field("table", "link", "dining_tables"),
          field("day", "date"), field("at", "time")},
         "table"},
        {"without a bookable link the first link is the resource",
         {field("customer", "link", "customers"), field("day", "date"), field("at", "time")},
         "customer"},
        {"the linked table's id counts: who links to dining_tables",
         {field("guest", "link", "customers"), field("who", "link", "dining_tables"), field("day", "date"),
          field("at", "time")},
         "who"},
        {"a link to a single-record table is no candidate",
         {field("hours", "link", "hours"), field("day", "date"), field("at", "time")},
         std::nullopt},
        {"a link to a missing table is no candidate",
         {field("table", "link", "gone"), field("day", "date"), field("at", "time")},
         std::nullopt},
    };
    for (const ShapeCase& c : cases) {
        const std::optional<BookingShape> shape = shapeOf(withBookings(c.fields));
        // Both sides must agree before either is dereferenced: past this line a shape implies an
        // expected resource. A mismatch ends the whole test, so later cases don't run.
        ASSERT_EQ(shape.has_value(), c.resource.has_value()) << c.name;
        if (shape) {
            EXPECT_EQ(shape->resourceLink.id, *c.resource) << c.name;
        }
    }
}

// Each role has a rival here. "when" wins over "later" as the first date, "guests" is the party
// although the number "notes_count" comes before it, and "status" is chosen over the earlier,
// manager-only "payment". The seats field is looked up in the linked table, not in the bookings
// table.
TEST(BookingShapeTest, FindsDayTimePartySeatsAndStatus) {
    const AppSpec spec =
        withBookings({field("name", "text"), field("when", "date"), field("later", "date"),
                      field("at", "time"), field("notes_count", "number"), field("guests", "number"),
                      field("table", "link", "dining_tables"), choice("payment", true), choice("status")});
    const std::optional<BookingShape> shape = shapeOf(spec);
    ASSERT_TRUE(shape);
    EXPECT_EQ(shape->table.id, "bookings");
    EXPECT_EQ(shape->resourceTable.id, "dining_tables");
    EXPECT_EQ(shape->dayField.id, "when");
    EXPECT_EQ(shape->timeField.id, "at");
    ASSERT_TRUE(shape->partyField);
    EXPECT_EQ(shape->partyField->id, "guests");
    ASSERT_TRUE(shape->seatsField);
    EXPECT_EQ(shape->seatsField->id, "seats");
    ASSERT_TRUE(shape->statusField);
    EXPECT_EQ(shape->statusField->id, "status");
}

TEST(BookingShapeTest, OptionalPartsStayEmptyWhenNothingMatches) {
    AppSpec spec = withBookings({field("table", "link", "dining_tables"), field("day", "date"),
                                 field("at", "time"), field("Guests", "number")});
    // Replaces the fields of dining_tables, the table the link points to, so its only number field
    // is "Seats" with a capital.
    spec.tables[1].fields = {field("name", "text"), field("Seats", "number")};
    const std::optional<BookingShape> shape = shapeOf(spec);
    ASSERT_TRUE(shape);
    // The id patterns are case-sensitive.
    EXPECT_FALSE(shape->partyField);
    EXPECT_FALSE(shape->seatsField);
    EXPECT_FALSE(shape->statusField);
}

// Matching ignores case and accepts more text after the word, as in "cancelled by guest". Between
// "no" and "show" at most one separator is allowed, so "no  show" with two spaces is not a match,
// and neither is "Not now". Null, a number and empty text leave the booking standing.
TEST(BookingShapeTest, CancelledWhenTheStatusSaysTheResourceIsFree) {
    const std::optional<BookingShape> shape =
        shapeOf(withBookings({field("table", "link", "dining_tables"), field("day", "date"),
                              field("at", "time"), choice("status")}));
    ASSERT_TRUE(shape);
    const std::vector<std::pair<Json, bool>> cases = {
        {"Cancelled", true}, {"cancelled by guest", true},
        {"No-show", true},   {"no show", true},
        {"NOSHOW", true},    {"Declined", true},
        {"Rejected", true},  {"Booked", false},
        {"Seated", false},   {"", false},
        {nullptr, false},    {42, false},
        {"Not now", false},  {"no  show", false},
    };
    for (const auto& [status, cancelled] : cases) {
        EXPECT_EQ(BookingShape::cancelled(*shape, Json{{"status", status}}), cancelled) << status.dump();
    }
    // A record that lacks the status key altogether counts as not cancelled.
    EXPECT_FALSE(BookingShape::cancelled(*shape, Json::object()));

    // Without a status field in the shape, the record's own "status" value is ignored, even when
    // it reads "Cancelled".
    const std::optional<BookingShape> statusless = shapeOf(
        withBookings({field("table", "link", "dining_tables"), field("day", "date"), field("at", "time")}));
    ASSERT_TRUE(statusless);
    EXPECT_FALSE(BookingShape::cancelled(*statusless, Json{{"status", "Cancelled"}}));
}

// `seats` is Json so that cases can pass null or text as well as numbers. An empty `area` leaves
// the key out of the record; records without an area can be combined with one another.
Json resource(qint64 id, Json seats, std::string area = "") {
    Json record = {{"id", id}, {"name", "T" + std::to_string(id)}, {"seats", std::move(seats)}};
    if (!area.empty())
        record["area"] = area;
    return record;
}

// No result and an empty list both come out as an empty vector. The order is kept, so the
// comparisons below also check the order of the members.
std::vector<qint64> idsOf(const std::optional<QList<Json>>& members) {
    std::vector<qint64> ids;
    if (members)
        for (const Json& member : *members)
            ids.push_back(member["id"].get<qint64>());
    return ids;
}

struct CombineCase {
    const char* name;
    QList<Json> candidates;
    qint64 party;
    std::vector<qint64> expected; // empty: no combination
};

// Members come back largest first, two or three of them. For 8 guests, 6+2 and 4+2+2 both leave
// nothing spare, and the pair wins. For 12, the best pair seats only 10, so 6+4+2 is used, with
// the earlier of the two-seaters. In the twelve-largest case, 2+2+1 would seat 5 exactly, but the
// one-seater ranks thirteenth and is left out, so the answer is 2+2+2 with one to spare.
TEST(BookingShapeTest, CombinesTheTablesThatSeatThePartyWithLeastToSpare) {
    const std::optional<BookingShape> shape = shapeOf(
        withBookings({field("table", "link", "dining_tables"), field("day", "date"), field("at", "time")}));
    ASSERT_TRUE(shape);
    const QList<Json> twoTwoFourSix = {resource(1, 2), resource(2, 2), resource(3, 4), resource(4, 6)};
    const std::vector<CombineCase> cases = {
        {"8: six and two, not four, two and two", twoTwoFourSix, 8, {4, 1}},
        {"9: six and four", twoTwoFourSix, 9, {4, 3}},
        {"12: six, four and two", twoTwoFourSix, 12, {4, 3, 1}},
        {"15: more than any three seat", twoTwoFourSix, 15, {}},
        {"a party of 0 needs nothing", twoTwoFourSix, 0, {}},
        {"one table alone is no combination", {resource(1, 10)}, 4, {}},
        {"equal spare: a later triple or an equal pair does not replace the first pair",
         {resource(1, 4), resource(2, 3), resource(3, 1), resource(4, 1)},
         5,
         {1, 3}},
        {"areas never mix",
         {resource(1, 4, "inside"), resource(2, 4, "terrace"), resource(3, 2, "inside"),
          resource(4, 2, "terrace")},
         8,
         {}},
        {"within one area",
         {resource(1, 4, "inside"), resource(2, 4, "terrace"), resource(3, 2, "inside"),
          resource(4, 4, "terrace")},
         8,
         {2, 4}},
        {"missing or unreadable seats are never combined",
         {resource(1, nullptr), resource(2, "many"), resource(3, 4), resource(4, 4)},
         8,
         {3, 4}},
        {"seats written as text still count", {resource(1, "3"), resource(2, 5)}, 8, {2, 1}},
        {"only the twelve largest of an area are tried",
         {resource(1, 2), resource(2, 2), resource(3, 2), resource(4, 2), resource(5, 2), resource(6, 2),
          resource(7, 2), resource(8, 2), resource(9, 2), resource(10, 2), resource(11, 2), resource(12, 2),
          resource(13, 1)},
         5,
         {1, 2, 3}},
    };
    for (const CombineCase& c : cases)
        EXPECT_EQ(idsOf(shape->combine(c.candidates, c.party)), c.expected) << c.name;
}

TEST(BookingShapeTest, CombinesNothingWithoutASeatsField) {
    AppSpec spec =
        withBookings({field("table", "link", "dining_tables"), field("day", "date"), field("at", "time")});
    // The records below still carry seats, and 4+4 would fit the party of 8 exactly; the missing
    // field in the spec is what stops it. The check is for no value at all, which idsOf() could
    // not tell from an empty list.
    spec.tables[1].fields = {field("name", "text")};
    const std::optional<BookingShape> shape = shapeOf(spec);
    ASSERT_TRUE(shape);
    EXPECT_FALSE(shape->combine({resource(1, 4), resource(2, 4)}, 8));
}

// The result is hours times 60 plus minutes, even past a day: "25:99" gives 1500+99 = 1599. The
// hour has one or two digits, the minutes need two, and a colon or a dot may part them. Text after
// the time is ignored, so a range yields its start, while words before it make the text
// unreadable. The last literal is split because the hex escape would otherwise swallow the 8.
TEST(ClockMinutesTest, ReadsTimesOfDayWithoutARangeCheck) {
    const std::vector<std::pair<QString, std::optional<int>>> cases = {
        {"19:00", 1140},
        {"7.30", 450},
        {"07:05", 425},
        {"25:99", 1599},
        {" 9:15 ", 555},
        {"19:00-21:00", 1140},
        {"0:00", 0},
        {"7pm", std::nullopt},
        {"", std::nullopt},
        {"123:00", std::nullopt},
        {"9:5", std::nullopt},
        {"at 9:00", std::nullopt},
        {QString::fromUtf8("\xEF\xBB\xBF"
                           "8:00"),
         480},
    };
    for (const auto& [text, minutes] : cases)
        EXPECT_EQ(harlune::minutesOf(text), minutes) << text.toStdString();
    // A Json number is not taken as an hour; only Json text is read as a time.
    EXPECT_EQ(harlune::minutesOf(Json(19)), std::nullopt);
    EXPECT_EQ(harlune::minutesOf(Json("18:30")), 1110);
}

// Whole days are dropped: 1500-1440 = 60 gives "01:00", and 1440 itself gives "00:00".
TEST(ClockMinutesTest, WritesHoursModuloADay) {
    const std::vector<std::pair<int, QString>> cases = {{1140, "19:00"}, {1500, "01:00"}, {0, "00:00"},
                                                        {425, "07:05"},  {1439, "23:59"}, {1440, "00:00"}};
    for (const auto& [minutes, text] : cases)
        EXPECT_EQ(harlune::hhmm(minutes), text) << minutes;
}

// Numbers are cut towards zero, so -2.5 gives -2, but text must already be whole: "12.5" is
// refused. 1e300 does not fit a qint64 and gives no value instead of an overflowed one.
TEST(RecordNumbersTest, ReadsWholeNumbers) {
    const std::vector<std::pair<Json, std::optional<qint64>>> cases = {
        {4, 4},
        {4.9, 4},
        {-2.5, -2},
        {" 12 ", 12},
        {"12.5", std::nullopt},
        {"", std::nullopt},
        {nullptr, std::nullopt},
        {true, std::nullopt},
        {1e300, std::nullopt},
        {Json::array({4}), std::nullopt},
    };
    for (const auto& [value, number] : cases)
        EXPECT_EQ(harlune::wholeNumber(value), number) << value.dump();
}

} // namespace booking_shape_test
