/*
 * Pins down how three readers of an order's payment state group it: the printed ticket,
 * awaitsPayment() and SitePay::pending(). One table holds the expected answer of each reader for
 * each card-payment state, and the first test also checks that table against SitePay::states(), so
 * a new state fails until somebody decides its row. That test stores real orders and prints them
 * through OrderTickets, while the second passes bare JSON with an acceptance state straight to the
 * two predicates.
 */
#include "harlune_apps/app_data/site_pay.h"
#include "harlune_apps/deliveries/deliveries.h"
#include "harlune_apps/order_apps/order_tickets.h"

#include "harlune_apps/app_data/tests/app_data_fixture.h"

#include <gtest/gtest.h>

#include <set>

using platform::testing::runTask;

namespace harlune::testing::pay_state_readers_test {
namespace {

// The shop's name is also known to paymentLineOf(), which skips it by its text, so the two must
// change together.
const char* const kShop = R"({"name": "Mario's", "tables": [
  {"id": "dishes", "title": "Menu", "fields": [{"id": "name", "label": "Name", "type": "text"},
     {"id": "price", "label": "Price", "type": "money"}]},
  {"id": "orders", "title": "Orders", "access": "add", "fields": [{"id": "name", "label": "Name", "type": "text"},
     {"id": "type", "label": "Type", "type": "choice", "options": ["Collection", "Delivery"]},
     {"id": "items", "label": "Items", "type": "links", "link": "dishes", "qty": true},
     {"id": "payment", "label": "Payment", "type": "choice", "options": ["Card", "Cash", "Unpaid"]},
     {"id": "total", "label": "Total", "type": "money", "manager_only": true}]}
]})";

// How each reader of a card-payment state groups it. Every state the system knows must have a row.
struct StateRow {
    // An empty state stands for an order stored with no "_pay" at all.
    const char* state;
    const char* ticketLine; // the payment line of the full ticket of an order whose payment field says Cash
    bool awaitsPayment;     // still waiting for payment: no delivery, board or history shows it
    bool pendingForOffers;  // its offers and points wait for the payment
};

const StateRow kRows[] = {
    {"", "CASH", false, false},
    {"awaiting", "CASH", true, true},
    {"expired", "CASH", true, false},
    {"later", "CASH", false, false},
    {"texted", "CASH", false, false},
    {"authorized", "PAID BY CARD", true, false},
    {"paid", "PAID BY CARD", false, false},
    {"part_refunded", "CASH", false, false},
    {"refunded", "REFUNDED", false, false},
    {"disputed", "CASH", false, false},
    {"released", "CASH", false, false},
};

// Finds the payment line by its looks: the first tall, bold, centred text that isn't the shop's
// name, which is printed in the same style. A change to the ticket's styling can therefore make
// this return "(none)" or another line.
std::string paymentLineOf(const Ticket& ticket) {
    const Json lines = ticket.toJson()["lines"];
    for (const Json& line : lines)
        if (line.value("t", "") == "text" && line.value("size", "") == "tall" && line.value("bold", false) &&
            line.value("align", "") == "center")
            if (const std::string text = line.value("text", ""); text != "Mario's")
                return text;
    return "(none)";
}

using PayStateReaders = AppDataTest;

TEST_F(PayStateReaders, EveryStateIsGroupedByEveryReader) {
    std::set<std::string> listed;
    for (const StateRow& row : kRows)
        listed.insert(row.state);
    for (const QString& state : SitePay::states())
        EXPECT_TRUE(listed.contains(state.toStdString())) << "no row for the state " << state.toStdString();
    // The loop above catches a state without a row; the size catches a row whose state no longer
    // exists. Repeated rows collapse in the set and go unnoticed.
    EXPECT_EQ(listed.size(), SitePay::states().size() + 1); // and the order without a card payment

    AppData data = dataOf(kShop);
    OrderTickets tickets(data);
    for (const StateRow& row : kRows) {
        SCOPED_TRACE(row.state);
        Json stored{{"name", "Ann"}, {"type", "Delivery"}, {"payment", "Cash"}, {"total", 12.5}};
        // The payment field stays Cash in each row, so a ticket line other than CASH can only come
        // from the state set here.
        if (*row.state)
            stored["_pay"] = Json{{"state", row.state}, {"at", "2026-12-01T12:00:00"}};
        const qint64 id = store(QStringLiteral("orders"), stored);
        const std::optional<Ticket> ticket =
            runTask(tickets.ticket(QStringLiteral("orders"), id, TicketStyle::full));
        ASSERT_TRUE(ticket.has_value());
        EXPECT_EQ(paymentLineOf(*ticket), row.ticketLine);
        EXPECT_EQ(awaitsPayment(stored), row.awaitsPayment);
        // The order is read back as a row too, because the grouping must survive whatever the view
        // adds, hides or reshapes.
        const std::optional<Json> view = runTask(data.row(QStringLiteral("orders"), id, true));
        EXPECT_EQ(awaitsPayment(*view), row.awaitsPayment) << "as the manager's view shows it";
        EXPECT_EQ(SitePay::pending(stored), row.pendingForOffers);
    }
}

TEST_F(PayStateReaders, AcceptanceStatesAreGroupedByTheSameReaders) {
    // These orders carry no "_pay", so the acceptance state alone decides. Waiting and declined
    // orders are held back like unpaid ones, yet only "payment" leaves offers and points pending.
    const struct {
        const char* accept;
        bool awaitsPayment;
        bool pendingForOffers;
    } rows[] = {
        {"payment", true, true},
        {"waiting", true, false},
        {"declined", true, false},
        {"accepted", false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.accept);
        const Json stored{{"name", "Ann"}, {"_accept", {{"state", row.accept}}}};
        EXPECT_EQ(awaitsPayment(stored), row.awaitsPayment);
        EXPECT_EQ(SitePay::pending(stored), row.pendingForOffers);
    }
}

} // namespace
} // namespace harlune::testing::pay_state_readers_test
