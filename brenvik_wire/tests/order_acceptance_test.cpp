/*
 * Checks how an acceptance is read and written, and how an engine's answer becomes one list of
 * items waiting for a decision. OrderAcceptance::fromJson gives either a filled value or
 * OrderAcceptance::none(), and throws when an acceptance it keeps has a status of the wrong type.
 * waitingItemsFrom works on the whole answer, putting orders before bookings, and each item
 * carries such an acceptance. ordersRpc is run against a fake call that records what was asked.
 */
#include "brenvik_wire/order_acceptance.h"
#include "brenvik_wire/waiting_item.h"
#include "brenvik_wire/wire_type_error.h"

#include "brenvik_wire/tests/wire_fixture.h"
#include "platform/testing/run_task.h"

#include <gtest/gtest.h>

using namespace brenvik;
using brenvik::testing::wireFixture;
using brenvik::testing::wireTypeErrorField;
using platform::testing::runTask;

namespace {

// Flags and statuses keep their defaults here; a test that expects more sets it on its own copy.
OrderAcceptance waitingForYou() {
    OrderAcceptance acceptance;
    acceptance.state = QStringLiteral("waiting");
    acceptance.label = QStringLiteral("Waiting for you");
    return acceptance;
}

} // namespace

// To be kept, a record needs the state "waiting" or "payment" and a label that is text. The label
// may be empty, as the payment case shows, but not missing.
TEST(OrderAcceptance, OnlyWaitingAndPaymentAreKept) {
    struct Case {
        const char* name;
        Json value;
        std::optional<QString> state;
    };
    const Case cases[] = {
        {"waiting", Json{{"state", "waiting"}, {"label", "Waiting"}}, QStringLiteral("waiting")},
        {"payment", Json{{"state", "payment"}, {"label", ""}}, QStringLiteral("payment")},
        {"accepted", Json{{"state", "accepted"}, {"label", "Accepted"}}, std::nullopt},
        {"no state", Json{{"label", "Waiting"}}, std::nullopt},
        {"label that is no text", Json{{"state", "waiting"}, {"label", 1}}, std::nullopt},
        {"no label", Json{{"state", "waiting"}}, std::nullopt},
        {"not an object", "waiting", std::nullopt},
        // Statuses are only checked on an acceptance that is kept.
        {"accepted with a bad status", Json{{"state", "accepted"}, {"label", "x"}, {"accept_status", 1}},
         std::nullopt},
    };
    for (const Case& c : cases) {
        const OrderAcceptance acceptance = OrderAcceptance::fromJson(c.value);
        // A refused record is compared with none() as a whole, so no part of it, such as its
        // label, may linger.
        if (c.state)
            EXPECT_EQ(acceptance.state, *c.state) << c.name;
        else
            EXPECT_EQ(acceptance, OrderAcceptance::none()) << c.name;
        // An empty optional never equals a text, so refused cases must answer false here, and so
        // must "payment", which is kept but does not wait.
        EXPECT_EQ(acceptance.isWaiting(), c.state == QStringLiteral("waiting")) << c.name;
    }
}

TEST(OrderAcceptance, FlagsAndStatusesRoundTrip) {
    const Json full{{"state", "waiting"}, {"label", "Waiting for you"},  {"card_held", true},
                    {"brenvik", true},    {"accept_status", "accepted"}, {"decline_status", "declined"}};
    const OrderAcceptance read = OrderAcceptance::fromJson(full);
    EXPECT_TRUE(read.cardHeld);
    EXPECT_TRUE(read.ownMarket);
    EXPECT_EQ(read.acceptStatus, QStringLiteral("accepted"));
    // Equality with the input shows that no key is added, dropped or renamed when every field is
    // set.
    EXPECT_EQ(read.toJson(), full);

    // Flags count just when they are JSON true: the text "true" and the number 1 read as false
    // without an error. A null status is the same as none.
    const OrderAcceptance loose = OrderAcceptance::fromJson(Json{{"state", "payment"},
                                                                 {"label", "Card"},
                                                                 {"card_held", "true"},
                                                                 {"brenvik", 1},
                                                                 {"accept_status", nullptr}});
    EXPECT_FALSE(loose.cardHeld);
    EXPECT_FALSE(loose.ownMarket);
    EXPECT_FALSE(loose.acceptStatus);
    // False flags and absent statuses are left out, which keeps the written record as small as
    // this one.
    EXPECT_EQ(loose.toJson(), (Json{{"state", "payment"}, {"label", "Card"}}));
    // toJson gives an optional, and none() has no JSON form at all, so a writer must be ready for
    // no value.
    EXPECT_EQ(OrderAcceptance::none().toJson(), std::nullopt);
}

TEST(OrderAcceptance, AStatusThatIsNoTextFailsTheRead) {
    for (const char* key : {"accept_status", "decline_status"}) {
        // Statuses are stricter than flags: true is no text, so the read throws and names the key.
        const Json value{{"state", "waiting"}, {"label", "x"}, {key, true}};
        EXPECT_EQ(wireTypeErrorField([&] { OrderAcceptance::fromJson(value); }), QString::fromUtf8(key));
    }
}

TEST(OrderAcceptance, OrdersRpcAsksTheEngineForItsOrders) {
    QStringList sent;
    const OrderAcceptance::BusinessCallMap callMap = [&sent](const QString& method,
                                                             const Json& params) -> QCoro::Task<Json> {
        sent << method + QLatin1Char(' ') + platform::dumpJsonQ(params);
        co_return Json{{"orders", Json::array()}, {"bookings", Json::array()}};
    };
    // The engine's answer comes back as it is, without being turned into items.
    EXPECT_EQ(runTask(OrderAcceptance::ordersRpc(callMap)),
              (Json{{"orders", Json::array()}, {"bookings", Json::array()}}));
    // One call is made, and its parameters are an empty object, not null.
    EXPECT_EQ(sent, QStringList{QStringLiteral("business.orders {}")});
}

TEST(WaitingItems, TheWaitingOrdersThenBookingsOfAnAnswer) {
    const std::vector<WaitingItem> items = waitingItemsFrom(wireFixture("business_orders.json"));
    OrderAcceptance market = waitingForYou();
    market.cardHeld = true;
    market.ownMarket = true;
    market.acceptStatus = QStringLiteral("accepted");
    market.declineStatus = QStringLiteral("declined");
    OrderAcceptance refusable = waitingForYou();
    refusable.declineStatus = QStringLiteral("refused");
    // Details join the items as quantity and name, and further text follows after a middle dot.
    // The last row expects the literal text "null" in first place, yet is still titled and flagged
    // as a booking.
    const std::vector<WaitingItem> expected{
        {QStringLiteral("orders"), 51, QStringLiteral("Order #21"), false, market,
         QStringLiteral("2× Margherita, 1× Cola")},
        {QStringLiteral("orders"), 52, QStringLiteral("Order"), false, waitingForYou(),
         QStringLiteral("1× Chips, 1× Dip · Leave at the gate")},
        {QStringLiteral("bookings"), 8, QStringLiteral("Booking"), true, refusable,
         QStringLiteral("Window table, 4 people")},
        {QStringLiteral("null"), 9, QStringLiteral("Booking"), true, waitingForYou(), QString()},
    };
    // Must stop the test on a mismatch, since the loop indexes both lists with the same counter.
    ASSERT_EQ(items.size(), expected.size());
    for (std::size_t i = 0; i < items.size(); ++i)
        EXPECT_EQ(items[i], expected[i]) << i << ": " << items[i].id << " " << items[i].details.toStdString();
}

TEST(WaitingItems, ListsOfTheWrongTypeFailTheRead) {
    const Json waiting{{"state", "waiting"}, {"label", "Waiting"}};
    // An empty field means that no error is expected, so null or absent lists are accepted. It
    // cannot hide an error without a field, because wireTypeErrorField answers "(value)" for that.
    const struct {
        const char* field;
        Json answer;
    } cases[] = {
        {"orders", Json{{"orders", Json{{"id", 1}}}}},
        {"bookings", Json{{"orders", Json::array()}, {"bookings", "none"}}},
        {"items", Json{{"bookings", Json::array({Json{{"id", 1}, {"acceptance", waiting}, {"items", 3}}})}}},
        {"", Json{{"orders", nullptr}, {"bookings", Json::array()}}},
        {"", Json::object()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(wireTypeErrorField([&] { waitingItemsFrom(c.answer); }), QString::fromUtf8(c.field))
            << c.answer.dump();
}
