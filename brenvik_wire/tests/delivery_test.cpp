/*
 * Pins down how a delivery record is read from JSON with Delivery::fromJson and written back with
 * toJson: the defaults, the loose values that are tolerated and the wrong types that make a read
 * throw. Small inline Json objects hold just the keys under test, while tests that need a complete
 * record take the first order of a fixture. Round trips are compared with Delivery's own equality,
 * so a whole record is checked at once. The last test drives loadDeliveries through a fake call
 * that runTask runs to its end, so no network takes part.
 */
#include "brenvik_wire/delivery.h"
#include "brenvik_wire/delivery_board.h"
#include "brenvik_wire/load_deliveries.h"
#include "brenvik_wire/wire_type_error.h"

#include "brenvik_wire/tests/wire_fixture.h"
#include "platform/testing/run_task.h"

#include <gtest/gtest.h>

#include <limits>

using namespace brenvik;
using brenvik::testing::wireFixture;
using brenvik::testing::wireTypeErrorField;
using platform::testing::runTask;

namespace {

// ReadsTheEnginesRecord spells out the values of this very order, so putting another order first
// in the fixture breaks it. A missing or unparsable fixture throws with its name.
Json firstOpenDelivery() {
    return wireFixture("deliveries_board.json")["orders"][0];
}

// Goes through real JSON text, which also catches values that survive in a Json object but change
// when dumped and parsed again.
Delivery throughText(const Delivery& delivery) {
    return Delivery::fromJson(
        *platform::parseJson(QByteArray::fromStdString(platform::dumpJson(delivery.toJson()))));
}

} // namespace

TEST(Delivery, AnEmptyObjectTakesEveryDefault) {
    const Delivery delivery = Delivery::fromJson(Json::object());
    // The id stays a Json value because both numbers (41) and texts ("A-7") occur; an absent one
    // is empty text, not null.
    EXPECT_EQ(delivery.id, Json(""));
    EXPECT_FALSE(delivery.arrival);
    EXPECT_FALSE(delivery.onTheWay);
    EXPECT_FALSE(delivery.orderNo);
    // Qt treats a null and an empty QString as equal, so this holds for either.
    EXPECT_EQ(delivery.name, QString());
    EXPECT_FALSE(delivery.fulfilmentStatus);
    EXPECT_EQ(delivery.paymentState, OrderPayment::unknown());
    EXPECT_EQ(delivery.refundedPence, 0);
    EXPECT_EQ(delivery.currency, QStringLiteral("gbp"));
    EXPECT_EQ(delivery.inPersonMethod, QStringLiteral("cash"));
    EXPECT_TRUE(delivery.pictures.isEmpty());
    EXPECT_TRUE(delivery.items.empty());
    EXPECT_TRUE(delivery.total.is_null());
    EXPECT_FALSE(delivery.geo);
    EXPECT_FALSE(delivery.driver);
    EXPECT_FALSE(delivery.stop);
    EXPECT_FALSE(delivery.pinned);
    EXPECT_FALSE(delivery.km);
    EXPECT_EQ(delivery.receiptPhotos, 0);
    // Absent and null are the same everywhere.
    Json nulls = Json::object();
    // The fixture supplies the key names, so the null check reaches just the keys this order
    // holds. Adding a key to that order extends the check.
    const Json full = firstOpenDelivery();
    for (const auto& [key, value] : full.items())
        nulls[key] = nullptr;
    EXPECT_EQ(Delivery::fromJson(nulls), delivery);
}

TEST(Delivery, ReadsTheEnginesRecord) {
    const Delivery delivery = Delivery::fromJson(firstOpenDelivery());
    EXPECT_EQ(delivery.id, Json(41));
    EXPECT_EQ(delivery.orderNo, 17);
    EXPECT_EQ(delivery.addressNotes, QStringLiteral("Blue door"));
    ASSERT_EQ(delivery.items.size(), 2u);
    EXPECT_EQ(delivery.items[1], (DeliveryItem{QStringLiteral("Garlic bread"), 1}));
    EXPECT_EQ(delivery.total, Json(24.5));
    EXPECT_EQ(delivery.fulfilmentStatus, QStringLiteral("out"));
    EXPECT_EQ(delivery.paymentStatus, QStringLiteral("paid"));
    EXPECT_TRUE(delivery.paymentState.isPaid());
    EXPECT_EQ(delivery.geo, (Geo{51.4816, -3.1791, QStringLiteral("postcode")}));
    EXPECT_EQ(delivery.driver, (Driver{QStringLiteral("site-4"), QStringLiteral("Sam")}));
    EXPECT_EQ(delivery.stop, 1);
    EXPECT_TRUE(delivery.pinned);
    EXPECT_EQ(delivery.eta, QStringLiteral("2026-03-20T18:25:00.000Z"));
    EXPECT_EQ(delivery.km, 2.4);
    EXPECT_EQ(delivery.arrival, (Json{{"at", "2026-03-20T18:24:00.000Z"}}));
    EXPECT_EQ(delivery.dropoffs, (std::vector<Json>{Json{{"at", "door"}}}));
    EXPECT_TRUE(delivery.onTheWay);
    EXPECT_EQ(delivery.inPersonMethod, QStringLiteral("card"));
    EXPECT_EQ(delivery.pictures, QStringList{QStringLiteral("receipts/41-1.jpg")});
}

TEST(Delivery, WritingAndReadingBackKeepsEveryField) {
    const Delivery read = Delivery::fromJson(firstOpenDelivery());
    // A field that was never read would be absent on both sides and still compare equal. These
    // checks make sure the round trip has something to lose.
    ASSERT_TRUE(read.orderNo && read.driver && read.pinned && read.eta && read.km);
    EXPECT_EQ(Delivery::fromJson(read.toJson()), read);
    EXPECT_EQ(throughText(read), read);
    const Delivery bare = Delivery::fromJson(Json::object());
    EXPECT_EQ(throughText(bare), bare);
    // An absent position and the default cash method are left out of the written object, not
    // written as null or "cash".
    const Json written = bare.toJson();
    EXPECT_FALSE(written.contains("geo"));
    EXPECT_FALSE(written.contains("in_person_method"));
}

TEST(Delivery, OnlyACardMethodIsWrittenBack) {
    const struct {
        // The outcome after reading, writing and reading again: "cheque" ends as "cash" because
        // the key is not written for it and a missing key reads as cash.
        Json method;
        const char* expected;
    } cases[] = {{"card", "card"}, {"cash", "cash"}, {"cheque", "cash"}, {Json(), "cash"}};
    for (const auto& c : cases) {
        const Delivery read = Delivery::fromJson(Json{{"in_person_method", c.method}});
        EXPECT_EQ(throughText(read).inPersonMethod, QString::fromUtf8(c.expected)) << c.method.dump();
    }
}

TEST(Delivery, TheWriterWritesAPositionOnlyWithItsSource) {
    // Coordinates are held as doubles, so the text "52" and the integer 1 are both written back as
    // reals.
    const Delivery withSource =
        Delivery::fromJson(Json{{"geo", {{"lat", "52"}, {"lng", 1}, {"src", "gps"}}}});
    EXPECT_EQ(withSource.toJson()["geo"], (Json{{"lat", 52.0}, {"lng", 1.0}, {"src", "gps"}}));
    // A position without a source is still written; just its "src" key is left out.
    const Delivery noSource = Delivery::fromJson(Json{{"geo", {{"lat", 52}, {"lng", 1}}}});
    EXPECT_EQ(noSource.toJson()["geo"], (Json{{"lat", 52.0}, {"lng", 1.0}}));
    // Json equality takes 52 and 52.0 as the same number, so the written type needs a check of its
    // own.
    EXPECT_TRUE(noSource.toJson()["geo"]["lat"].is_number_float());
}

TEST(Delivery, LooseValuesAreTolerated) {
    const Delivery delivery = Delivery::fromJson(Json{
        {"id", "A-7"},
        {"order_no", 12.7},
        {"refunded_pence", 12.5},
        {"stop", -3.9},
        {"receipt_photos", Json(std::numeric_limits<std::uint64_t>::max())},
        {"name", Json{{"first", "Ann"}}},
        {"phone", 7700900123},
        {"items", Json::array({Json{{"name", "Tea"}}, "Cake", Json{{"name", nullptr}, {"qty", 1.5}}})},
        {"pictures", Json::array({3, "b.jpg"})},
        {"arrival", "soon"},
        {"driver", {{"id", 12}}},
        {"payment_state", "paid"},
        {"payment_status", "paid"},
        {"geo", {{"lat", 0}, {"lng", 0}}},
        {"km", "Infinity"},
    });
    EXPECT_EQ(delivery.id, Json("A-7"));
    // Fractions are cut toward zero: 12.7 gives 12, and -3.9 below gives -3, not -4.
    EXPECT_EQ(delivery.orderNo, 12);
    EXPECT_EQ(delivery.refundedPence, 12);
    EXPECT_EQ(delivery.stop, -3);
    // An unsigned value above the signed 64-bit range is held at its upper end instead of wrapping
    // to a negative count.
    EXPECT_EQ(delivery.receiptPhotos, std::numeric_limits<qint64>::max());
    EXPECT_EQ(delivery.name, QStringLiteral("{\"first\":\"Ann\"}"));
    EXPECT_EQ(delivery.phone, QStringLiteral("7700900123"));
    // "Cake" is no object, yet it keeps its place as an item with an empty name and quantity 1.
    // Quantities may be fractional, as the 1.5 shows.
    const std::vector<DeliveryItem> items{{QStringLiteral("Tea"), 1}, {QString(), 1}, {QString(), 1.5}};
    EXPECT_EQ(delivery.items, items);
    EXPECT_EQ(delivery.pictures, (QStringList{QStringLiteral("3"), QStringLiteral("b.jpg")}));
    // An arrival must be an object; the text "soon" is dropped without an error.
    EXPECT_FALSE(delivery.arrival);
    EXPECT_EQ(delivery.driver, (Driver{QStringLiteral("12"), QString()}));
    // The payment state needs a whole record, so the bare text "paid" never counts as paid. The
    // separate payment status is plain text and keeps it.
    EXPECT_EQ(delivery.paymentState, OrderPayment::unknown());
    EXPECT_EQ(delivery.paymentStatus, QStringLiteral("paid"));
    EXPECT_FALSE(delivery.geo);
    EXPECT_EQ(delivery.km, std::numeric_limits<double>::infinity());
    EXPECT_TRUE(Delivery::fromJson(Json{{"pictures", "a.jpg"}}).pictures.isEmpty());
}

// The id decides whether there is a driver at all. It is trimmed first, so " \t " counts as no id
// and the name "Sam" is dropped along with it.
TEST(Delivery, ADriverNeedsAnIdThatIsNotBlank) {
    const struct {
        const char* name;
        Json driver;
        std::optional<Driver> expected;
    } cases[] = {
        {"blank id", Json{{"id", " \t "}, {"name", "Sam"}}, std::nullopt},
        {"no id", Json{{"name", "Sam"}}, std::nullopt},
        {"not an object", "site-4", std::nullopt},
        {"trimmed id", Json{{"id", " site-4 "}, {"name", "Sam"}},
         Driver{QStringLiteral("site-4"), QStringLiteral("Sam")}},
        {"online null", Json{{"id", "d"}, {"online", nullptr}}, Driver{QStringLiteral("d"), QString()}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Delivery::fromJson(Json{{"driver", c.driver}}).driver, c.expected) << c.name;
}

// Numeric text is fine for "km" and for coordinates, but these fields throw on it. The error names
// the innermost key: a bad quantity inside an item reports "qty", not "items".
TEST(Delivery, AWrongTypeWhereANumberOrBooleanIsNeededFailsTheRead) {
    const struct {
        const char* field;
        Json delivery;
    } cases[] = {
        {"order_no", Json{{"order_no", "12"}}},
        {"refunded_pence", Json{{"refunded_pence", "0"}}},
        {"stop", Json{{"stop", true}}},
        {"receipt_photos", Json{{"receipt_photos", Json::array()}}},
        {"qty", Json{{"items", Json::array({Json{{"name", "Tea"}, {"qty", "2"}}})}}},
        {"online", Json{{"driver", {{"id", "d"}, {"online", "yes"}}}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(wireTypeErrorField([&] { Delivery::fromJson(c.delivery); }), QString::fromUtf8(c.field))
            << c.delivery.dump();
    // Without an assigned driver its "online" is never looked at.
    EXPECT_EQ(wireTypeErrorField([] {
                  Delivery::fromJson(Json{{"driver", {{"id", " "}, {"online", 1}}}});
              }),
              QString());
}

TEST(Delivery, LoadDeliveriesReadsTheAnswerInOrder) {
    QString sentMethod;
    Json sentParams;
    // The bare 5 in the middle must come out as an all-default delivery, so that positions still
    // match the engine's order.
    const Json answer = Json::array({Json{{"id", 2}, {"stop", 1}}, 5, Json{{"id", 1}, {"stop", 2}}});
    // The captures of a coroutine lambda live in the lambda object, so it must outlive the task.
    // Being a named local, it does: runTask finishes before the test goes on.
    const DeliveriesCall call = [&](const QString& method, const Json& params) -> QCoro::Task<Json> {
        sentMethod = method;
        sentParams = params;
        co_return answer;
    };
    const std::vector<Delivery> deliveries = runTask(loadDeliveries(
        call, QStringLiteral("deliveries.reorder"), Json{{"driver", "site-4"}, {"orders", {2, 1}}}));
    EXPECT_EQ(sentMethod, QStringLiteral("deliveries.reorder"));
    EXPECT_EQ(sentParams, (Json{{"driver", "site-4"}, {"orders", {2, 1}}}));
    ASSERT_EQ(deliveries.size(), 3u);
    EXPECT_EQ(deliveries[0].id, Json(2));
    EXPECT_EQ(deliveries[1], Delivery::fromJson(Json::object()));
    EXPECT_EQ(deliveries[2].stop, 2);

    // An answer that is an object instead of a list gives no deliveries rather than an error.
    const DeliveriesCall notAList = [](const QString&, const Json&) -> QCoro::Task<Json> {
        co_return Json{{"orders", Json::array()}};
    };
    EXPECT_TRUE(
        runTask(loadDeliveries(notAList, QStringLiteral("deliveries.optimise"), Json::object())).empty());
}
