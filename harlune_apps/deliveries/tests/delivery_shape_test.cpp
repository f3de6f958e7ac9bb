/*
 * Checks the parts that need no stored orders: how DeliveryShape works out from a site's layout
 * which field plays which role, and how it then reads an order through those fields. A layout is
 * written as JSON, siteWith turns it into an AppSpec, and DeliveryShape::of gives a shape, or
 * nothing when the site takes no deliveries. The remaining tests cover the status codes of errors,
 * the matching of drivers to stored users, and the map links, including the splitting of a long
 * route into legs.
 */
#include "harlune_apps/app_data/tests/london_time.h"
#include "harlune_apps/deliveries/deliveries.h"
#include "harlune_apps/deliveries/delivery_shape.h"
#include "harlune_apps/deliveries/driver_ref.h"
#include "harlune_apps/deliveries/map_links.h"

#include <gtest/gtest.h>

#include <QTimeZone>

namespace harlune::testing::delivery_shape_test {
namespace {

// An orders table with these fields before its items and its status.
AppSpec siteWith(const char* fields, const char* statuses = R"(["New", "Delivered"])") {
    // The caller's fields keep their places at the front, which matters because the first suitable
    // field often wins.
    Json orderFields = Json::parse(fields);
    orderFields.push_back(
        {{"id", "items"}, {"label", "Items"}, {"type", "links"}, {"link", "menu"}, {"qty", true}});
    // The status field is a choice too, but it is manager-only, so a status such as "Delivered"
    // can't make it pass for the field that says how an order is handed over.
    orderFields.push_back({{"id", "status"},
                           {"label", "Status"},
                           {"type", "choice"},
                           {"manager_only", true},
                           {"options", Json::parse(statuses)}});
    Json layout = {{"name", "Shop"},
                   {"tables",
                    {{{"id", "menu"}, {"title", "Menu"}, {"fields", {{{"id", "name"}, {"type", "text"}}}}},
                     {{"id", "orders"}, {"title", "Orders"}, {"access", "add"}, {"fields", orderFields}}}}};
    return AppSpec::fromJson(layout);
}

QDateTime utcAt(const char* text) {
    // fromString gives a local time. Setting the zone afterwards keeps the clock reading and
    // changes only what it refers to, so "12:00" means 12:00 UTC in whatever zone the process
    // runs. Converting with toUTC would shift the hour instead.
    QDateTime time = QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd HH:mm"));
    time.setTimeZone(QTimeZone::utc());
    return time;
}

// The dash lets an absent field stand in the same list of strings as the ids that were found.
std::string idOf(const std::optional<FieldSpec>& field) {
    return field ? field->id : std::string("-");
}

// A role goes first to the field with the exact id, then to one of a fitting type or with a
// fitting id. The expected lists give the roles in the order in which the loop below collects
// them.
TEST(DeliveryShapeOf, FindsTheFieldsByIdFirstAndTypeSecond) {
    struct Case {
        const char* name;
        const char* fields;
        // type field, deliver option, name, phone, address, postcode, ready, notes, total ("-" for none)
        std::vector<std::string> expected;
    };
    const char* const type = R"({"id": "type", "type": "choice", "options": ["Collection", "Delivery"]})";
    // Puts the usual type field in front, so that these layouts take deliveries. The comma is
    // written only when more fields follow, as JSON allows none before the closing bracket.
    auto fields = [&](const char* more) {
        return std::string("[") + type + (*more ? ", " : "") + more + "]";
    };
    const std::string plain = fields(
        R"({"id": "name", "type": "text"}, {"id": "phone", "type": "phone"}, {"id": "address", "type": "text"},
           {"id": "postcode", "type": "text"}, {"id": "ready_at", "type": "time"},
           {"id": "notes", "type": "longtext"}, {"id": "total", "type": "money", "manager_only": true})");
    // Here "name" is a longtext field that comes after "customer_name". Its exact id makes it the
    // name, and as the first longtext field it is also the notes, ahead of "extra". The email
    // field is passed over for the address although its id contains the word.
    const std::string byType = fields(
        R"({"id": "customer_name", "type": "text"}, {"id": "name", "type": "longtext"},
           {"id": "email_address", "type": "email"}, {"id": "delivery_address", "type": "text"},
           {"id": "mobile", "type": "phone"}, {"id": "zip", "type": "text"}, {"id": "when", "type": "time"},
           {"id": "extra", "type": "longtext"}, {"id": "order_total", "type": "money", "manager_only": true})");
    // The id is exact and the type is right, but the field is not manager-only, so it is not taken
    // as the total.
    const std::string publicTotal = fields(R"({"id": "total", "type": "money"})");
    const std::string postCode =
        fields(R"({"id": "zip_code", "type": "text"}, {"id": "post_code", "type": "text"})");
    // "Home delivery" contains the word but does not begin with it. Of the two options that do,
    // the earlier one is taken, although "Delivery" would be the plainer match.
    const std::string doorOption = R"([{"id": "kind", "type": "choice",
        "options": ["Collect", "Home delivery", "Deliver to door", "Delivery"]}])";
    // The word is matched in any case, but the option is handed back as the site spells it, here
    // "DELIVERY".
    const std::string hiddenFirst = R"([{"id": "channel", "type": "choice", "manager_only": true,
        "options": ["Delivery"]}, {"id": "type", "type": "choice", "options": ["Eat in", "DELIVERY"]}])";
    // The cases hold pointers into the strings above, which therefore have to stay alive and
    // unchanged until the loop is done.
    const Case cases[] = {
        {"fields with the usual ids",
         plain.c_str(),
         {"type", "Delivery", "name", "phone", "address", "postcode", "ready_at", "notes", "total"}},
        {"an exact id wins over an earlier field of the right type",
         byType.c_str(),
         {"type", "Delivery", "name", "mobile", "delivery_address", "zip", "when", "name", "order_total"}},
        {"a total customers see is not the total",
         publicTotal.c_str(),
         {"type", "Delivery", "-", "-", "-", "-", "-", "-", "-"}},
        {"post_code and zip_code match the postcode pattern, the first wins",
         postCode.c_str(),
         {"type", "Delivery", "-", "-", "-", "zip_code", "-", "-", "-"}},
        {"the first option that begins with deliver",
         doorOption.c_str(),
         {"kind", "Deliver to door", "-", "-", "-", "-", "-", "-", "-"}},
        {"a manager-only type field is passed over",
         hiddenFirst.c_str(),
         {"type", "DELIVERY", "-", "-", "-", "-", "-", "-", "-"}},
    };
    for (const Case& c : cases) {
        const std::optional<DeliveryShape> shape = DeliveryShape::of(siteWith(c.fields));
        // Stops the whole test when there is no shape, because the lines below read through it.
        ASSERT_TRUE(shape) << c.name;
        const std::vector<std::string> found{
            shape->typeField.id,  platform::toStdString(shape->deliverOption),
            idOf(shape->name),    idOf(shape->phone),
            idOf(shape->address), idOf(shape->postcode),
            idOf(shape->readyAt), idOf(shape->notes),
            idOf(shape->total)};
        EXPECT_EQ(found, c.expected) << c.name;
        // siteWith adds these two fields to each layout, so they must be found whatever else the
        // case contains.
        EXPECT_EQ(idOf(shape->items), "items") << c.name;
        EXPECT_EQ(idOf(shape->status), "status") << c.name;
    }
}

// A shape needs a choice field that customers can see, with an option that begins with "deliver".
// Each of the first three layouts fails one part of that rule.
TEST(DeliveryShapeOf, SitesThatTakeNoDeliveriesHaveNoShape) {
    struct Case {
        const char* name;
        AppSpec spec;
    };
    // The last case builds its spec directly, because siteWith would add an orders table.
    const Case cases[] = {
        {"the only delivery choice is manager-only",
         siteWith(R"([{"id": "type", "type": "choice", "manager_only": true, "options": ["Delivery"]}])")},
        {"no option begins with deliver",
         siteWith(R"([{"id": "type", "type": "choice", "options": ["Collection", "Home delivery"]}])")},
        {"a text field that says delivery",
         siteWith(R"([{"id": "type", "type": "text", "options": ["Delivery"]}])")},
        {"no orders table at all", AppSpec::fromJson(Json::parse(R"({"tables": [{"id": "menu",
            "fields": [{"id": "name", "type": "text"}]}]})"))},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(DeliveryShape::of(c.spec)) << c.name;
}

// The two words are picked from the site's own status options and returned in the site's spelling,
// whatever case it uses.
TEST(DeliveryShapeWords, OutForDeliveryAndDelivered) {
    const char* const type = R"([{"id": "type", "type": "choice", "options": ["Delivery"]}])";
    struct Case {
        const char* statuses;
        const char* out;
        const char* delivered;
    };
    // "Delivered" wins over "Done" even when "Done" comes earlier in the list; "Done" is used when
    // there is no "Delivered". The last case shows that the start of a word is not enough: neither
    // "Delivering" nor "Delivered today" is accepted.
    const Case cases[] = {
        {R"(["New", "Preparing", "Out for delivery", "Done"])", "Out for delivery", "Done"},
        {R"(["New", "Done", "Out for delivery", "Delivered"])", "Out for delivery", "Delivered"},
        {R"(["New", "On the way", "Completed"])", "On the way", "Completed"},
        {R"(["New", "ON THE ROAD", "complete"])", "ON THE ROAD", "complete"},
        {R"(["New", "Delivering", "Delivered today"])", "-", "-"},
    };
    for (const Case& c : cases) {
        const std::optional<DeliveryShape> shape = DeliveryShape::of(siteWith(type, c.statuses));
        ASSERT_TRUE(shape) << c.statuses;
        EXPECT_EQ(platform::toStdString(shape->outForDeliveryWord().value_or(QStringLiteral("-"))), c.out)
            << c.statuses;
        EXPECT_EQ(platform::toStdString(shape->deliveredWord().value_or(QStringLiteral("-"))), c.delivered)
            << c.statuses;
    }
}

// GoogleTest makes a new fixture for each test, so each one gets its own shape. The layout has to
// keep its "Delivery" option: without it there is no shape to take out of the optional.
class DeliveryShapeReaders : public ::testing::Test {
protected:
    DeliveryShape shape = *DeliveryShape::of(siteWith(
        R"([{"id": "type", "type": "choice", "options": ["Collection", "Delivery"]},
            {"id": "address", "type": "text"}, {"id": "postcode", "type": "text"},
            {"id": "ready_at", "type": "time"}])"));
};

TEST_F(DeliveryShapeReaders, DeliveryIsReadByPatternAndAddressQueryKeepsInnerBlanks) {
    EXPECT_TRUE(shape.isDelivery(Json{{"type", "DELIVERY"}}));
    // This text is not among the layout's options. The pattern alone decides, so an order whose
    // option has since been reworded still reads as a delivery.
    EXPECT_TRUE(shape.isDelivery(Json{{"type", "Deliver to door"}}));
    EXPECT_FALSE(shape.isDelivery(Json{{"type", "Home delivery"}}));
    EXPECT_FALSE(shape.isDelivery(Json::object()));

    // The bar is there even when both fields are empty, so an empty query is "|" and not an empty
    // string.
    EXPECT_EQ(shape.addressQuery(Json::object()), QStringLiteral("|"));
    // The ends are trimmed after the two parts are joined. The blank in front of the address goes,
    // but the one after it is now inside the text and stays before the bar.
    EXPECT_EQ(shape.addressQuery(Json{{"address", " 1 Quay St "}, {"postcode", "SW1A 1AA "}}),
              QStringLiteral("1 quay st |sw1a 1aa"));
    EXPECT_EQ(shape.addressQuery(Json{{"postcode", "SW1A 1AA"}}), QStringLiteral("|sw1a 1aa"));
}

// The ready time read as a clock time on the UK day of now, whatever the computer's zone.
TEST_F(DeliveryShapeReaders, DueTimeIsTheUkClockTimeTodayInEveryZone) {
    struct Case {
        const char* name;
        const char* now; // UTC
        // Null stands for an order with no "ready_at" field at all.
        Json ready;
        const char* due; // UTC, or "-"
    };
    // In summer the UK clock is one hour ahead of UTC, so 18:30 is due at 17:30 UTC. At 23:30 UTC
    // it is already 00:30 in the UK, so the due time falls on the next day. On the change days the
    // offset is the one that holds at the due time, not at now: at 00:59 UTC in spring the clock
    // has not yet changed, but 02:30 comes after the change and is due at 01:30 UTC.
    const Case cases[] = {
        {"evening written with pm", "2026-12-01 12:00", "7:30pm", "2026-12-01 19:30"},
        {"seconds are ignored", "2026-12-01 12:00", "18:30:00", "2026-12-01 18:30"},
        {"one digit of hours", "2026-12-01 12:00", "9:05", "2026-12-01 09:05"},
        {"noon", "2026-12-01 08:00", "noon", "2026-12-01 12:00"},
        {"not a time", "2026-12-01 12:00", "soon", "-"},
        {"hours out of range", "2026-12-01 12:00", "25:00", "-"},
        {"no ready time", "2026-12-01 12:00", nullptr, "-"},
        {"summer time: the UK clock is an hour ahead", "2026-07-01 12:00", "18:30", "2026-07-01 17:30"},
        {"after UK midnight in summer the UK day has turned", "2026-07-01 23:30", "18:30",
         "2026-07-02 17:30"},
        {"the spring change day, before it", "2026-03-29 00:59", "00:30", "2026-03-29 00:30"},
        {"the spring change day, after it", "2026-03-29 00:59", "02:30", "2026-03-29 01:30"},
        {"the autumn change day, before it", "2026-10-25 00:59", "00:30", "2026-10-24 23:30"},
        {"the autumn change day, after it", "2026-10-25 01:00", "02:00", "2026-10-25 02:00"},
    };
    // One zone lies east of the UK, one west, and one is the UK's own. Code that used the
    // computer's zone would agree with the table only in the last.
    for (const char* zone : {"Asia/Tehran", "America/New_York", "Europe/London"}) {
        const ProcessZone inZone(zone);
        for (const Case& c : cases) {
            const QDateTime now = utcAt(c.now);
            const Json order = c.ready.is_null() ? Json::object() : Json{{"ready_at", c.ready}};
            const std::optional<QDateTime> due = shape.dueAt(order, now);
            // The result is turned to UTC before it is written out, so the comparison does not
            // depend on the zone it carries.
            const QString text =
                due ? due->toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm")) : QStringLiteral("-");
            EXPECT_EQ(text.toStdString(), c.due) << c.name << " in " << zone;
        }
    }
}

TEST(DeliveryErrorStatus, ExactCodeWordsOnly) {
    // The codes are compared exactly: "quota" gives 507, but "Quota" falls through to 400 like an
    // unknown or an empty code.
    const std::pair<const char*, int> cases[] = {
        {"not_yours", 403}, {"not_found", 404}, {"no_deliveries", 404}, {"taken", 409},
        {"finished", 409},  {"too_many", 429},  {"quota", 507},         {"unavailable", 503},
        {"bad_photo", 400}, {"Quota", 400},     {"other", 400},         {"", 400},
    };
    for (const auto& [code, status] : cases)
        EXPECT_EQ(DeliveryError(QStringLiteral("x"), QString::fromLatin1(code)).statusCode(), status) << code;
    // Without a code the error counts as a bad request.
    EXPECT_EQ(DeliveryError(QStringLiteral("Say picked or delivered.")).statusCode(), 400);
}

// An id of the form "site-12" must be equal letter for letter, so neither a longer number nor a
// capital S matches. For another id the stored user is first turned into its key, and "Ann Lee"
// then matches "uannlee".
TEST(DriverMatching, SiteIdsExactlyAndOtherIdsByTheirKey) {
    const DriverWho twelve = DriverWho::site(12, QStringLiteral("Ann"));
    EXPECT_EQ(twelve.id, QStringLiteral("site-12"));
    EXPECT_TRUE(whoMatches(twelve, QStringLiteral("site-12")));
    EXPECT_FALSE(whoMatches(twelve, QStringLiteral("site-120")));
    EXPECT_FALSE(whoMatches(twelve, QStringLiteral("Site-12")));
    EXPECT_FALSE(whoMatches(twelve, std::nullopt));
    // Two empty ids are equal as text but must not match, or a driver without an id would be given
    // orders that have none.
    EXPECT_FALSE(whoMatches(DriverWho{}, QString()));
    EXPECT_TRUE(whoMatches(DriverWho{.id = QStringLiteral("uannlee")}, QStringLiteral("Ann Lee")));

    // The key is in lower case, drops the blank and gets a "u" in front. Dots, underscores and
    // hyphens are kept.
    EXPECT_EQ(legacyKey(QStringLiteral("Ann Lee")), QStringLiteral("uannlee"));
    EXPECT_EQ(legacyKey(QStringLiteral("ann.lee_2-B")), QStringLiteral("uann.lee_2-b"));
    // Forty letters are cut to 32 and get no "u" in front, so the key here runs from a to z and on
    // to f.
    const QString forty = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn");
    EXPECT_EQ(legacyKey(forty), forty.toLower().left(32));

    // An empty user, a map without a user and a value that is no map all mean that there is no
    // driver.
    EXPECT_EQ(driverUserOf(Json{{"_driver", {{"user", ""}}}}), std::nullopt);
    EXPECT_EQ(driverUserOf(Json{{"_driver", {{"name", "Ann"}}}}), std::nullopt);
    EXPECT_EQ(driverUserOf(Json{{"_driver", 7}}), std::nullopt);
    EXPECT_EQ(driverUserOf(Json{{"_driver", {{"user", "site-3"}}}}), QStringLiteral("site-3"));
}

// Coordinates are written with six decimals even when they are whole, so 51 becomes 51.000000. The
// comma inside a point and the bar between waypoints must be percent-encoded, as %2C and %7C.
TEST(MapLinks, PointsWithSixDecimalsEncodedAsUriComponents) {
    const GeoPoint quay{51.5, -0.12};
    EXPECT_EQ(
        googleLink(quay),
        QStringLiteral(
            "https://www.google.com/maps/dir/?api=1&destination=51.500000%2C-0.120000&travelmode=driving"));
    EXPECT_EQ(appleMapsLink(quay), QStringLiteral("maps://?daddr=51.500000%2C-0.120000&dirflg=d"));
    // The arguments are origin, destination and the stops in between, and the stops keep the order
    // given.
    EXPECT_EQ(googleDirections(GeoPoint{51, 0.1}, quay, {GeoPoint{51.1, 0}, GeoPoint{51.2, -0.5}}),
              QStringLiteral("https://www.google.com/maps/dir/?api=1&origin=51.000000%2C0.100000"
                             "&destination=51.500000%2C-0.120000"
                             "&waypoints=51.100000%2C0.000000%7C51.200000%2C-0.500000&travelmode=driving"));
}

// A link takes at most ten positions, so 23 need three legs. A leg starts where the one before it
// ended, and a driver who opens them in turn misses no stretch of the route.
TEST(DirectionLegs, TwentyThreePositionsGiveLegsOfTenTenAndThree) {
    QList<GeoPoint> positions;
    // The latitudes run from 50.01 to 50.23, so no two positions share a key and a wrong stop
    // can't go unnoticed.
    for (int i = 1; i <= 23; ++i)
        positions << GeoPoint{50.0 + i / 100.0, -1.0};
    const GeoPoint start{50, -2};
    const QStringList links = Deliveries::directionLegs(start, positions);
    // The checks below index into the list, so the test must end here if the count is wrong.
    ASSERT_EQ(links.size(), 3);
    auto origin = [](const QString& link) {
        return link.section(QStringLiteral("origin="), 1).section(u'&', 0, 0);
    };
    auto destination = [](const QString& link) {
        return link.section(QStringLiteral("destination="), 1).section(u'&', 0, 0);
    };
    // Counts the stops of a leg, its destination included. Ten stops are nine waypoints with eight
    // encoded bars between them, and 8 + 2 = 10. A link with no waypoints has its destination as
    // the only stop.
    auto stops = [](const QString& link) {
        return link.contains(QStringLiteral("waypoints=")) ? int(link.section(QStringLiteral("waypoints="), 1)
                                                                     .section(u'&', 0, 0)
                                                                     .count(QStringLiteral("%7C"))) +
                                                                 2
                                                           : 1;
    };
    // Takes the position's number counted from one, and encodes the key because the comma is
    // encoded in the link as well.
    auto key = [&](int oneBased) {
        return QString::fromLatin1(QUrl::toPercentEncoding(positions[oneBased - 1].key()));
    };
    EXPECT_EQ(origin(links[0]), QString::fromLatin1(QUrl::toPercentEncoding(start.key())));
    EXPECT_EQ(destination(links[0]), key(10));
    EXPECT_EQ(stops(links[0]), 10);
    EXPECT_EQ(origin(links[1]), key(10));
    EXPECT_EQ(destination(links[1]), key(20));
    EXPECT_EQ(stops(links[1]), 10);
    EXPECT_EQ(origin(links[2]), key(20));
    EXPECT_EQ(destination(links[2]), key(23));
    EXPECT_EQ(stops(links[2]), 3);

    // With nothing to visit there is no link, even when a start is known.
    EXPECT_TRUE(Deliveries::directionLegs(start, {}).isEmpty());
    // Without a start the link has no origin at all. The single position is the destination, which
    // leaves nothing for waypoints.
    const QStringList one = Deliveries::directionLegs(std::nullopt, {positions[0]});
    ASSERT_EQ(one.size(), 1);
    EXPECT_FALSE(one[0].contains(QStringLiteral("origin=")));
    EXPECT_FALSE(one[0].contains(QStringLiteral("waypoints=")));
}

} // namespace
} // namespace harlune::testing::delivery_shape_test
