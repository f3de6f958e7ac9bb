/*
 * Checks how OrderTickets turns a stored order into a Ticket, a list of typed lines, in the
 * kitchen style and the full style. Most tests store an order, make its ticket through the fixture
 * and compare the compact JSON with a string put together from the shared pieces below. Tests
 * about one part of a ticket pick it out of the lines with paymentOf, extrasOf or a loop of their
 * own. The last three tests call functions that need no stored data and so use no fixture.
 */
#include "harlune_apps/order_apps/order_tickets.h"

#include "harlune_apps/app_data/tests/app_data_fixture.h"
#include "platform/testing/category_messages.h"

#include <gtest/gtest.h>

using platform::testing::runTask;

namespace harlune::testing::order_tickets_test {
namespace {

// A pizzeria that eats in, collects and delivers, with every kind of order field a ticket treats apart.
constexpr char kLayout[] = R"({"name": "Mario's",
  "site": {"address": "1 High St", "phone": "0161 555 0100", "currency": "£"},
  "tables": [
  {"id": "dishes", "title": "Menu", "fields": [
     {"id": "name", "label": "Name", "type": "text"},
     {"id": "price", "label": "Price", "type": "money"}]},
  {"id": "dining_tables", "title": "Tables", "fields": [
     {"id": "name", "label": "Name", "type": "text"},
     {"id": "seats", "label": "Seats", "type": "number"}]},
  {"id": "orders", "title": "Orders", "access": ["add"], "fields": [
     {"id": "name", "label": "Name", "type": "text"},
     {"id": "phone", "label": "Phone", "type": "phone"},
     {"id": "address", "label": "Address", "type": "text"},
     {"id": "postcode", "label": "Postcode", "type": "text"},
     {"id": "type", "label": "Type", "type": "choice", "options": ["Collection", "Delivery", "Eat in"]},
     {"id": "table", "label": "Table", "type": "link", "link": "dining_tables"},
     {"id": "ready_time", "label": "Ready for", "type": "time"},
     {"id": "items", "label": "Items", "type": "links", "link": "dishes", "qty": true},
     {"id": "size", "label": "Size", "type": "choice", "options": ["Regular", "Large"]},
     {"id": "payment", "label": "Payment", "type": "choice", "options": ["Card", "Cash", "Unpaid"]},
     {"id": "platform", "label": "Platform", "type": "choice", "options": ["Website", "Just Eat", "Deliveroo"]},
     {"id": "notes", "label": "Notes", "type": "longtext"},
     {"id": "allergies", "label": "Allergies", "type": "text"},
     {"id": "free_side", "label": "Free side", "type": "link", "link": "dishes"},
     {"id": "guests", "label": "Guests", "type": "number"},
     {"id": "email", "label": "Email", "type": "email"},
     {"id": "work_phone", "label": "Work phone", "type": "phone"},
     {"id": "cutlery", "label": "Cutlery", "type": "yesno"},
     {"id": "photo", "label": "Photo", "type": "image"},
     {"id": "status", "label": "Status", "type": "choice", "options": ["New", "Ready"], "manager_only": true},
     {"id": "total", "label": "Total", "type": "money", "manager_only": true}]}
]})";

// The pieces every ticket of the fixture shares: the clock reads noon on 1 December 2026, UK time.
const std::string kHeader =
    R"({"t":"text","text":"Mario's","align":"center","bold":true,"size":"tall"},)"
    R"({"t":"text","text":"1 High St","align":"center"},)"
    R"({"t":"text","text":"0161 555 0100","align":"center"},{"t":"rule","heavy":true},)";
// The gap in front of the placed time is the only one on these tickets, and paymentOf uses it as
// its landmark.
const std::string kPlaced = R"({"t":"gap"},{"t":"pair","left":"Placed","right":"1 Dec 12:00"},)";
// The light rule that parts the sections. It has no "heavy" key, since the JSON leaves out values
// that are at their default.
const std::string kRule = R"({"t":"rule"},)";
// Closes the list and the object that title opens, so it has to come last. The full style has its
// own ending with a line of thanks.
const std::string kKitchenEnd =
    R"({"t":"rule","heavy":true},{"t":"text","text":"Printed 1 Dec 12:00","align":"center"}]})";
const std::string kFullEnd =
    R"({"t":"rule","heavy":true},{"t":"text","text":"Printed 1 Dec 12:00","align":"center"},)"
    R"({"t":"text","text":"Thank you!","align":"center","bold":true}]})";

// The text is pasted into the JSON as it is, so it must not hold quotes or backslashes. The piece
// ends in a comma and therefore needs another line or an ending after it.
std::string big(const std::string& text) {
    return R"({"t":"text","text":")" + text + R"(","align":"center","bold":true,"size":"big"},)";
}
std::string tall(const std::string& text) {
    return R"({"t":"text","text":")" + text + R"(","align":"center","bold":true,"size":"tall"},)";
}
// Has no "align" key, unlike the headings, because the customer's name stands at the default side.
std::string name(const std::string& text) {
    return R"({"t":"text","text":")" + text + R"(","bold":true,"size":"tall"},)";
}
// Opens the ticket's object and its list of lines; one of the two endings must close them. The
// comparison is by text, so the order of keys counts as well as their values.
std::string title(const std::string& number) {
    return R"({"title":"Order #)" + number + R"(","lines":[)";
}

// Stores the dishes and the dining table that the orders link to, and offers helpers that make a
// ticket or read one part of it. The dishes cover the awkward links too: one has an empty name and
// one is deleted.
class OrderTicketsTest : public UkAppDataTest {
protected:
    void SetUp() override {
        UkAppDataTest::SetUp();
        margherita = store(QStringLiteral("dishes"), {{"name", "Margherita"}, {"price", 9.5}});
        pepperoni = store(QStringLiteral("dishes"), {{"name", "Pepperoni"}, {"price", 11}});
        pizza = store(QStringLiteral("dishes"), {{"name", "Pizza"}, {"price", 9.5}});
        unnamed = store(QStringLiteral("dishes"), {{"name", ""}, {"price", 2}});
        // Stored like the others and soft-deleted below, so orders can link to a dish that did
        // exist but is off the menu.
        gone = store(QStringLiteral("dishes"), {{"name", "Calzone"}, {"price", 12}});
        AppData data = dataOf(kLayout);
        // Deleting goes through AppData, which is why the layout is needed here already. It has to
        // follow the store call that yields the id.
        runTask(data.softDelete(QStringLiteral("dishes"), {gone}, {.by = "Sam", .batch = "b1"}));
        window = store(QStringLiteral("dining_tables"), {{"name", "Window 4"}, {"seats", 4}});
    }

    // Builds AppData and OrderTickets anew for each call, and runTask finishes the work before
    // they go out of scope. Gives nullopt when there is no ticket to make. A test may pass another
    // table or layout, the layout as a string that outlives the call.
    std::optional<Ticket> ticketOf(qint64 id, TicketStyle style, const char* table = "orders",
                                   const char* layout = kLayout) {
        AppData data = dataOf(layout);
        OrderTickets tickets(data);
        return runTask(tickets.ticket(QString::fromLatin1(table), id, style));
    }
    // A missing ticket becomes the text "(none)", so a comparison fails with a readable difference
    // instead of reading an empty optional.
    std::string jsonOf(qint64 id, TicketStyle style) {
        const std::optional<Ticket> ticket = ticketOf(id, style);
        return ticket ? ticket->toJson().dump() : "(none)";
    }
    // The full receipt's payment line: the centred text between the placed time and the first light rule.
    std::optional<QString> paymentOf(qint64 id) {
        // Walks the lines in order: text before the gap belongs to the header and headings and is
        // passed over, and the first text after it is the payment line. Pairs such as the placed
        // time are skipped. Reaching a rule first means there is no payment line, which gives
        // nullopt. A missing ticket gives "(no ticket)" instead, so the two cannot be confused.
        const std::optional<Ticket> ticket = ticketOf(id, TicketStyle::full);
        if (!ticket)
            return QStringLiteral("(no ticket)");
        bool placed = false;
        for (const TicketLine& line : ticket->lines) {
            if (std::holds_alternative<TicketGap>(line))
                placed = true;
            else if (placed && std::holds_alternative<TicketRule>(line))
                return std::nullopt;
            else if (const auto* text = std::get_if<TicketText>(&line); placed && text)
                return text->text;
        }
        return std::nullopt;
    }
    // The extra pairs: those after the last light rule.
    static std::vector<std::pair<QString, QString>> extrasOf(const Ticket& ticket) {
        // Pairs are gathered from the start and dropped at each light rule, so those after the
        // last one remain. The heavy rule near the end must not clear them. The ticket has to have
        // extras: on a receipt without them the last section is the totals, and its pairs would be
        // returned.
        std::vector<std::pair<QString, QString>> pairs;
        for (const TicketLine& line : ticket.lines) {
            if (const auto* rule = std::get_if<TicketRule>(&line); rule && !rule->heavy)
                pairs.clear();
            else if (const auto* pair = std::get_if<TicketPair>(&line))
                pairs.emplace_back(pair->left, pair->right);
        }
        return pairs;
    }

    qint64 margherita = 0, pepperoni = 0, pizza = 0, unnamed = 0, gone = 0, window = 0;
};

TEST_F(OrderTicketsTest, CollectionOrderWithADeletedDishInBothStyles) {
    // Fills nearly every kind of field at once, so that one order shows what each style prints and
    // what it leaves out. No total is stored, so the receipt has to add up the items itself.
    const qint64 id = store(QStringLiteral("orders"),
                            {{"name", "Ann"},
                             {"phone", "07700 900123"},
                             {"type", "Collection"},
                             {"ready_time", "18:30"},
                             {"items", Json::array({{{"id", margherita}, {"qty", 2}, {"note", " Well done "}},
                                                    {{"id", gone}, {"qty", 1}}})},
                             {"payment", "Card"},
                             {"notes", "Ring the bell"},
                             {"allergies", "Nuts"},
                             {"email", "ann@example.com"},
                             {"work_phone", "0161 222"},
                             {"cutlery", true},
                             {"status", "New"}});
    // No daily number: the row id stands in.
    const std::string n = std::to_string(id);
    // Both styles share this block. The "Ready for" pair is there because the order has a
    // ready_time; tickets without one go straight on from the placed time.
    const std::string top = big("ORDER #" + n) + big("COLLECTION") + kPlaced +
                            R"({"t":"pair","left":"Ready for","right":"18:30","bold":true,"size":"tall"},)";
    const std::string note = kRule + R"({"t":"text","text":"NOTE: Ring the bell","bold":true},)";
    // The kitchen ticket leaves out the shop header, phone, payment, prices, totals and contact
    // extras. The item's note is trimmed, the deleted dish appears under a general wording, and
    // the count adds up quantities, 2 + 1 = 3, not lines.
    EXPECT_EQ(jsonOf(id, TicketStyle::kitchen),
              title(n) + top + kRule + name("Ann") + kRule +
                  R"({"t":"item","qty":2,"name":"Margherita","notes":["Well done"]},)"
                  R"({"t":"item","qty":1,"name":"An item no longer on the menu"},)"
                  R"({"t":"text","text":"3 items","align":"right"},)" +
                  note + kRule + R"({"t":"pair","left":"Allergies","right":"Nuts"},)" + kKitchenEnd);
    // The subtotal is 2 x £9.50 = £19.00. The deleted dish has no price on its line and adds
    // nothing, although its row still holds 12. The total falls back to the subtotal. The
    // customer's phone stands under the name, so only the email and the work phone join the
    // extras.
    EXPECT_EQ(jsonOf(id, TicketStyle::full),
              title(n) + kHeader + top + tall("CARD") + kRule + name("Ann") +
                  R"({"t":"text","text":"07700 900123"},)" + kRule +
                  R"({"t":"item","qty":2,"name":"Margherita","price":"£19.00","notes":["Well done"]},)"
                  R"({"t":"item","qty":1,"name":"An item no longer on the menu"},)"
                  R"({"t":"text","text":"3 items","align":"right"},)" +
                  kRule + R"({"t":"pair","left":"Subtotal","right":"£19.00"},)" +
                  R"({"t":"pair","left":"TOTAL","right":"£19.00","bold":true,"size":"tall"},)" + note +
                  kRule +
                  R"({"t":"pair","left":"Allergies","right":"Nuts"},)"
                  R"({"t":"pair","left":"Email","right":"ann@example.com"},)"
                  R"({"t":"pair","left":"Work phone","right":"0161 222"},)" +
                  kFullEnd);
}

TEST_F(OrderTicketsTest, TwoSizesOfOneDishTakeTheirPricesInOrder) {
    // The two choices belong to the same dish and differ by 350 pence, which makes 950 for the
    // regular and 1300 for the large one.
    const Json regular = {
        {"group", "size"}, {"id", "regular"}, {"name", "Regular"}, {"price_delta_pence", 0}};
    const Json large = {{"group", "size"}, {"id", "large"}, {"name", "Large"}, {"price_delta_pence", 350}};
    // Both items have the same dish id, so a price looked up by dish alone would give both lines
    // the same amount. Each line has its own _priced entry and must be charged from it.
    const qint64 id = store(
        QStringLiteral("orders"),
        {{"_no", 25},
         {"name", "Fi"},
         {"type", "Collection"},
         {"items", Json::array({{{"id", pizza},
                                 {"qty", 1},
                                 {"_priced", {{"unit_pence", 950}, {"choices", Json::array({regular})}}}},
                                {{"id", pizza},
                                 {"qty", 2},
                                 {"note", "Large"},
                                 {"_priced", {{"unit_pence", 1300}, {"choices", Json::array({large})}}}}})},
         {"payment", "Cash"}});
    // This order has a _no, so the heading shows 25 and not the row id.
    const std::string top = big("ORDER #25") + big("COLLECTION") + kPlaced;
    // The second item has "Large" both as its note and as its choice, and the word is printed
    // once.
    EXPECT_EQ(jsonOf(id, TicketStyle::kitchen),
              title("25") + top + kRule + name("Fi") + kRule +
                  R"({"t":"item","qty":1,"name":"Pizza","notes":["Regular"]},)"
                  R"({"t":"item","qty":2,"name":"Pizza","notes":["Large"]},)"
                  R"({"t":"text","text":"3 items","align":"right"},)" +
                  kKitchenEnd);
    // The lines come to 1 x 950 and 2 x 1300 pence, together 3550, printed as £35.50. The price on
    // an item line is for its whole quantity.
    EXPECT_EQ(jsonOf(id, TicketStyle::full),
              title("25") + kHeader + top + tall("CASH") + kRule + name("Fi") + kRule +
                  R"({"t":"item","qty":1,"name":"Pizza","price":"£9.50","notes":["Regular"]},)"
                  R"({"t":"item","qty":2,"name":"Pizza","price":"£26.00","notes":["Large"]},)"
                  R"({"t":"text","text":"3 items","align":"right"},)" +
                  kRule + R"({"t":"pair","left":"Subtotal","right":"£35.50"},)" +
                  R"({"t":"pair","left":"TOTAL","right":"£35.50","bold":true,"size":"tall"},)" + kFullEnd);
}

TEST_F(OrderTicketsTest, UnpaidOrdersSayWhatToTake) {
    // Has a stored total but no items, so the amount to take can come only from the total field.
    const qint64 owing =
        store(QStringLiteral("orders"),
              {{"_no", 21}, {"name", "Bob"}, {"type", "Collection"}, {"payment", "Unpaid"}, {"total", 18.5}});
    // With a total of 0 there is nothing to collect. The payment is written in small letters to
    // show that case does not matter.
    const qint64 nothingDue =
        store(QStringLiteral("orders"),
              {{"_no", 22}, {"name", "Bo"}, {"type", "Collection"}, {"payment", "unpaid"}, {"total", 0}});
    // The kitchen ticket says nothing about money, not even for an unpaid order. The rule after
    // the name opens an empty items section.
    EXPECT_EQ(jsonOf(owing, TicketStyle::kitchen), title("21") + big("ORDER #21") + big("COLLECTION") +
                                                       kPlaced + kRule + name("Bob") + kRule + kKitchenEnd);
    // Two light rules follow each other because the items section between them is empty. With no
    // items there is no subtotal either, only the stored total.
    EXPECT_EQ(jsonOf(owing, TicketStyle::full),
              title("21") + kHeader + big("ORDER #21") + big("COLLECTION") + kPlaced +
                  tall("NOT PAID: TAKE £18.50") + kRule + name("Bob") + kRule + kRule +
                  R"({"t":"pair","left":"TOTAL","right":"£18.50","bold":true,"size":"tall"},)" + kFullEnd);
    EXPECT_EQ(jsonOf(nothingDue, TicketStyle::kitchen), title("22") + big("ORDER #22") + big("COLLECTION") +
                                                            kPlaced + kRule + name("Bo") + kRule +
                                                            kKitchenEnd);
    // The payment line drops the amount when nothing is due, but the total is still printed as
    // £0.00.
    EXPECT_EQ(jsonOf(nothingDue, TicketStyle::full),
              title("22") + kHeader + big("ORDER #22") + big("COLLECTION") + kPlaced + tall("NOT PAID") +
                  kRule + name("Bo") + kRule + kRule +
                  R"({"t":"pair","left":"TOTAL","right":"£0.00","bold":true,"size":"tall"},)" + kFullEnd);
}

TEST_F(OrderTicketsTest, CardStatesAndThePaymentFieldInBothStyles) {
    // The card state and the payment field contradict each other here, and the card state wins:
    // the ticket must say "PAID BY CARD" although the field still says "Unpaid".
    const qint64 paid =
        store(QStringLiteral("orders"), {{"_no", 31},
                                         {"name", "Cy"},
                                         {"type", "Collection"},
                                         {"payment", "Unpaid"},
                                         {"total", 18.5},
                                         {"_pay", {{"state", "paid"}, {"at", "2026-12-01T11:58:00"}}}});
    // A partial refund has no wording of its own, so the payment field decides and the line reads
    // "CARD".
    const qint64 partRefunded = store(QStringLiteral("orders"), {{"_no", 32},
                                                                 {"name", "Cy"},
                                                                 {"type", "Collection"},
                                                                 {"payment", "Card"},
                                                                 {"total", 18.5},
                                                                 {"_pay", {{"state", "part_refunded"}}}});
    // Runs the same checks for both orders. They share the name, type and total, so the number and
    // the payment line are the only differences between the expected tickets.
    for (const auto& [id, number, line] :
         {std::tuple{paid, "31", "PAID BY CARD"}, std::tuple{partRefunded, "32", "CARD"}}) {
        SCOPED_TRACE(number);
        const std::string top = big(std::string("ORDER #") + number) + big("COLLECTION") + kPlaced;
        EXPECT_EQ(jsonOf(id, TicketStyle::kitchen),
                  title(number) + top + kRule + name("Cy") + kRule + kKitchenEnd);
        EXPECT_EQ(jsonOf(id, TicketStyle::full),
                  title(number) + kHeader + top + tall(line) + kRule + name("Cy") + kRule + kRule +
                      R"({"t":"pair","left":"TOTAL","right":"£18.50","bold":true,"size":"tall"},)" +
                      kFullEnd);
    }
}

TEST_F(OrderTicketsTest, PlatformOrderWithoutAPaymentWasPaidOnThePlatform) {
    // Has no payment value but names an outside platform. The receipt then takes the order as paid
    // there instead of leaving the payment line out.
    const qint64 id = store(QStringLiteral("orders"), {{"_no", 23},
                                                       {"name", "Di"},
                                                       {"type", "Delivery"},
                                                       {"platform", "Just Eat"},
                                                       {"address", "2 Low Rd"},
                                                       {"postcode", "M1 1AA"},
                                                       {"total", 25}});
    // The platform heads the ticket above the order number, in both styles.
    const std::string top = tall("JUST EAT") + big("ORDER #23") + big("DELIVERY") + kPlaced;
    EXPECT_EQ(jsonOf(id, TicketStyle::kitchen), title("23") + top + kRule + name("Di") + kRule + kKitchenEnd);
    // The address and postcode stand under the name on the receipt only; the kitchen ticket for
    // the same delivery leaves them out.
    EXPECT_EQ(jsonOf(id, TicketStyle::full),
              title("23") + kHeader + top + tall("PAID ON JUST EAT") + kRule + name("Di") +
                  R"({"t":"text","text":"2 Low Rd","bold":true},{"t":"text","text":"M1 1AA"},)" + kRule +
                  kRule + R"({"t":"pair","left":"TOTAL","right":"£25.00","bold":true,"size":"tall"},)" +
                  kFullEnd);
}

TEST_F(OrderTicketsTest, EatInOrderIsHeadedByItsTable) {
    // The table is stored as a link to a dining table row, and _accept records that the order was
    // accepted without anyone pressing a button.
    const qint64 id =
        store(QStringLiteral("orders"), {{"_no", 24},
                                         {"name", "Ed"},
                                         {"type", "Eat in"},
                                         {"table", window},
                                         {"items", Json::array({{{"id", pepperoni}, {"qty", 1}}})},
                                         {"payment", "Card"},
                                         {"_accept", {{"state", "accepted"}, {"auto", true}}}});
    // The linked table's name replaces the service type as the heading, in capitals. The
    // acceptance note comes between the headings and the gap, in both styles.
    const std::string top = big("ORDER #24") + big("TABLE WINDOW 4") +
                            R"({"t":"text","text":"Accepted automatically","align":"center"},)" + kPlaced;
    // A count of one prints "1 item", without the plural.
    EXPECT_EQ(jsonOf(id, TicketStyle::kitchen),
              title("24") + top + kRule + name("Ed") + kRule + R"({"t":"item","qty":1,"name":"Pepperoni"},)" +
                  R"({"t":"text","text":"1 item","align":"right"},)" + kKitchenEnd);
    // This item has no _priced entry, so its price comes from the dish: 11 becomes £11.00.
    EXPECT_EQ(jsonOf(id, TicketStyle::full),
              title("24") + kHeader + top + tall("CARD") + kRule + name("Ed") + kRule +
                  R"({"t":"item","qty":1,"name":"Pepperoni","price":"£11.00"},)" +
                  R"({"t":"text","text":"1 item","align":"right"},)" + kRule +
                  R"({"t":"pair","left":"Subtotal","right":"£11.00"},)" +
                  R"({"t":"pair","left":"TOTAL","right":"£11.00","bold":true,"size":"tall"},)" + kFullEnd);
}

TEST_F(OrderTicketsTest, ServiceHeadings) {
    struct Case {
        const char* name;
        Json order;
        const char* heading;
    };
    // A table is used as the heading when the order is eaten in or has no type; a collection keeps
    // its own heading even with a table set. A link to a missing table still prints its number, so
    // staff have something to go by. With neither type nor table the heading is just "ORDER".
    const std::vector<Case> cases = {
        {"eat in at a table", {{"type", "Eat in"}, {"table", window}}, "TABLE WINDOW 4"},
        {"dine-in in other words", {{"type", "dine in"}, {"table", window}}, "TABLE WINDOW 4"},
        {"collection at a table", {{"type", "Collection"}, {"table", window}}, "COLLECTION"},
        {"no type at a table", {{"table", window}}, "TABLE WINDOW 4"},
        {"a table that is not there prints its number", {{"type", "Eat in"}, {"table", 999}}, "TABLE 999"},
        {"eat in without a table", {{"type", " Eat in "}}, "EAT IN"},
        {"no type, no table", Json::object(), "ORDER"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case's fields are added to a base order, so a case lists only what matters to it.
        const qint64 id = store(QStringLiteral("orders"), with({{"name", "Al"}}, c.order));
        const std::optional<Ticket> ticket = ticketOf(id, TicketStyle::kitchen);
        ASSERT_TRUE(ticket);
        // Guards the access to the second line, which would be out of range on a shorter ticket.
        ASSERT_GE(ticket->lines.size(), 2u);
        // The order number is the first line and the service heading the second. That holds for
        // these cases because none of them has a platform, which would add a line above the
        // number.
        const auto* heading = std::get_if<TicketText>(&ticket->lines[1]);
        ASSERT_TRUE(heading);
        EXPECT_EQ(heading->text, QString::fromUtf8(c.heading));
    }
}

// Every amount is whole pence read once from the stored number, halves away from zero.
TEST_F(OrderTicketsTest, PaymentLines) {
    struct Case {
        const char* name;
        Json order;
        // Empty when the receipt must have no payment line at all.
        std::optional<QString> line;
    };
    // The card state is asked first, then the payment field, then the place the order came from;
    // the shop's own website does not count as a platform that took the money. Amounts must be
    // rounded as written: the double nearest to 1.005 lies slightly below it, and multiplying by
    // 100 and rounding would give £1.00 instead of £1.01. A total of 0.004 rounds to no pence, so
    // no amount is asked for.
    const std::vector<Case> cases = {
        {"unpaid 18.5", {{"payment", "Unpaid"}, {"total", 18.5}}, QStringLiteral("NOT PAID: TAKE £18.50")},
        {"unpaid 9.99", {{"payment", "Unpaid"}, {"total", 9.99}}, QStringLiteral("NOT PAID: TAKE £9.99")},
        {"unpaid \"12.50\"",
         {{"payment", "Unpaid"}, {"total", "12.50"}},
         QStringLiteral("NOT PAID: TAKE £12.50")},
        {"unpaid 1.005", {{"payment", "Unpaid"}, {"total", 1.005}}, QStringLiteral("NOT PAID: TAKE £1.01")},
        {"unpaid under a penny", {{"payment", "Unpaid"}, {"total", 0.004}}, QStringLiteral("NOT PAID")},
        {"unpaid, no total", {{"payment", "UNPAID (cash)"}}, QStringLiteral("NOT PAID")},
        {"paid by card whatever the field says",
         {{"payment", "Unpaid"}, {"_pay", {{"state", "paid"}}}},
         QStringLiteral("PAID BY CARD")},
        {"authorised",
         {{"payment", "Cash"}, {"_pay", {{"state", "authorized"}}}},
         QStringLiteral("PAID BY CARD")},
        {"refunded", {{"payment", "Card"}, {"_pay", {{"state", "refunded"}}}}, QStringLiteral("REFUNDED")},
        {"part refunded falls back",
         {{"payment", "Card"}, {"_pay", {{"state", "part_refunded"}}}},
         QStringLiteral("CARD")},
        {"awaiting falls back",
         {{"payment", "Unpaid"}, {"total", 5}, {"_pay", {{"state", "awaiting"}}}},
         QStringLiteral("NOT PAID: TAKE £5.00")},
        {"field value upper-cased",
         {{"payment", " Cash on collection "}},
         QStringLiteral("CASH ON COLLECTION")},
        {"no payment, no label", Json::object(), std::nullopt},
        {"no payment, a platform", {{"platform", "Deliveroo"}}, QStringLiteral("PAID ON DELIVEROO")},
        {"no payment, the website", {{"platform", "Website"}}, std::nullopt},
        {"no payment, a receipt",
         {{"_receipt", {{"platform", "Uber Eats"}, {"ref", "#77"}}}},
         QStringLiteral("PAID ON UBER EATS")},
        {"no payment, a market order", {{"_market", {{"ref", "ab12"}}}}, QStringLiteral("PAID ON BRENVIK")},
        {"stored _pay not a map",
         {{"payment", "Cash"}, {"_pay", Json::array({"paid"})}},
         QStringLiteral("CASH")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The base order has no payment, total or platform, so the payment line depends only on
        // the case.
        const qint64 id =
            store(QStringLiteral("orders"), with({{"name", "Al"}, {"type", "Collection"}}, c.order));
        EXPECT_EQ(paymentOf(id), c.line);
    }
}

TEST_F(OrderTicketsTest, ExtraPairs) {
    // Has one field for each way of treating an extra: text with blanks around it, a link, a
    // number, a value of blanks only, a second phone, a tick, an image and two manager_only
    // fields.
    const qint64 id = store(QStringLiteral("orders"), {{"name", "Ann"},
                                                       {"phone", "07700 900123"},
                                                       {"allergies", "  Nuts  "},
                                                       {"free_side", margherita},
                                                       {"guests", 3},
                                                       {"email", "   "},
                                                       {"work_phone", "0161 222"},
                                                       {"cutlery", true},
                                                       {"photo", "/files/ann.jpg"},
                                                       {"status", "New"},
                                                       {"total", 12}});
    using Pairs = std::vector<std::pair<QString, QString>>;
    // The email of blanks, the tick, the image, the status and the total must appear in neither
    // style's extras.
    const std::optional<Ticket> kitchen = ticketOf(id, TicketStyle::kitchen);
    const std::optional<Ticket> full = ticketOf(id, TicketStyle::full);
    // Both tickets are read through the optional below, so a missing one has to stop the test
    // here.
    ASSERT_TRUE(kitchen && full);
    // As entered (not trimmed); a link by the name of what it names; the phone that is not the customer's
    // only on the receipt.
    EXPECT_EQ(extrasOf(*kitchen), (Pairs{{QStringLiteral("Allergies"), QStringLiteral("  Nuts  ")},
                                         {QStringLiteral("Free side"), QStringLiteral("Margherita")},
                                         {QStringLiteral("Guests"), QStringLiteral("3")}}));
    // The same pairs as in the kitchen plus the work phone. The customer's own phone is absent, as
    // the receipt prints it under the name.
    EXPECT_EQ(extrasOf(*full), (Pairs{{QStringLiteral("Allergies"), QStringLiteral("  Nuts  ")},
                                      {QStringLiteral("Free side"), QStringLiteral("Margherita")},
                                      {QStringLiteral("Guests"), QStringLiteral("3")},
                                      {QStringLiteral("Work phone"), QStringLiteral("0161 222")}}));
}

TEST_F(OrderTicketsTest, LargeOrdersMarkEveryItemOnceAndNotesFollowTheChoices) {
    // A choice with a name alone, without a group, id or price difference, which is enough to be
    // printed.
    const Json large = {{"name", "Large"}};
    // The size set on the whole order applies to each item. The items also cover loose input: a
    // quantity of 2.9, items without a quantity, a dish with an empty name and an item that is
    // plain text instead of an object.
    const qint64 id = store(
        QStringLiteral("orders"),
        {{"name", "Lu"},
         {"size", "LARGE please"},
         {"items", Json::array({{{"id", margherita}, {"qty", 2.9}, {"note", "Extra basil"}},
                                {{"id", pizza},
                                 {"note", "Large"},
                                 {"_priced", {{"unit_pence", 1300}, {"choices", Json::array({large})}}}},
                                {{"id", unnamed}},
                                "Garlic bread"})}});
    const std::optional<Ticket> ticket = ticketOf(id, TicketStyle::kitchen);
    ASSERT_TRUE(ticket);
    std::vector<TicketItem> items;
    std::optional<QString> count;
    // Collects the items and the count line. The count is the only text set to the right on a
    // ticket, so the alignment is enough to recognise it.
    for (const TicketLine& line : ticket->lines) {
        if (const auto* item = std::get_if<TicketItem>(&line))
            items.push_back(*item);
        else if (const auto* text = std::get_if<TicketText>(&line); text && text->align == TicketAlign::right)
            count = text->text;
    }
    const QString noLonger = QStringLiteral("An item no longer on the menu");
    // The quantity 2.9 is cut to 2 and a missing one counts as 1. The pizza gets "Large" from the
    // order's size, its own choice and its note, yet shows it once. On the first item the size
    // comes before the customer's note. The plain text item keeps its text as the name.
    EXPECT_EQ(items,
              (std::vector<TicketItem>{
                  {.qty = 2,
                   .name = QStringLiteral("Margherita"),
                   .notes = {QStringLiteral("Large"), QStringLiteral("Extra basil")}},
                  {.qty = 1, .name = QStringLiteral("Pizza"), .notes = {QStringLiteral("Large")}},
                  {.qty = 1, .name = noLonger, .notes = {QStringLiteral("Large")}},
                  {.qty = 1, .name = QStringLiteral("Garlic bread"), .notes = {QStringLiteral("Large")}},
              }));
    // 2 + 1 + 1 + 1 = 5, counted after the fraction has been cut off.
    EXPECT_EQ(count, QStringLiteral("5 items"));
}

TEST_F(OrderTicketsTest, MissingTableOrOrderGivesNoTicket) {
    const qint64 id = store(QStringLiteral("orders"), {{"name", "Ann"}});
    // Shows first that the order does give a ticket, so the refusals below are due to the wrong
    // table, the wrong id or the deletion.
    EXPECT_TRUE(ticketOf(id, TicketStyle::full));
    EXPECT_FALSE(ticketOf(id, TicketStyle::full, "bookings"));
    // An id well past the last stored row, so it cannot belong to another record.
    EXPECT_FALSE(ticketOf(id + 1000, TicketStyle::kitchen));
    AppData data = dataOf(kLayout);
    // The order is only marked as deleted, and that alone must be enough to give no ticket.
    runTask(data.softDelete(QStringLiteral("orders"), {id}, {.by = "Sam", .batch = "b2"}));
    EXPECT_FALSE(ticketOf(id, TicketStyle::full));
}

// Odd system state is read as absent and logged; it never stops the ticket.
TEST_F(OrderTicketsTest, OddPaymentAndPlaceStateNeverStopTheTicket) {
    // A table whose own field is called "pay": its text must not pass for a card payment.
    const std::string layout = with(Json::parse(kLayout), Json{{"tables", Json::array({Json::parse(R"(
        {"id": "orders", "title": "Orders", "fields": [{"id": "name", "label": "Name", "type": "text"},
         {"id": "pay", "label": "Pay", "type": "text"},
         {"id": "payment", "label": "Payment", "type": "choice", "options": ["Cash", "Card"]}]})")})}})
                                   .dump();
    // Both the table's own pay field and the system's _pay hold the text "paid". Neither is a
    // proper card state, so the payment field has to decide.
    const qint64 id = store(
        QStringLiteral("orders"),
        {{"name", "Gil"}, {"pay", "paid"}, {"payment", "Cash"}, {"_pay", "paid"}, {"_geo", "by the park"}});
    // Has to exist before the ticket is made, because it gathers the warnings logged in this
    // category while it is there.
    platform::testing::CategoryMessages warnings("harlune.apps.orders", QtWarningMsg);
    // The layout string is a local variable that lives until the end of the test, so the pointer
    // passed here stays valid during the call.
    const std::optional<Ticket> ticket = ticketOf(id, TicketStyle::full, "orders", layout.c_str());
    ASSERT_TRUE(ticket);
    // Looks for the complete line, style included. Had either text passed for a card state, the
    // line would say "PAID BY CARD" instead.
    EXPECT_TRUE(std::find(ticket->lines.begin(), ticket->lines.end(),
                          TicketLine{TicketText{.text = QStringLiteral("CASH"),
                                                .align = TicketAlign::center,
                                                .bold = true,
                                                .size = TicketSize::tall}}) != ticket->lines.end());
    // Exactly one warning is expected. The size is asserted first because the next check reads the
    // first entry.
    ASSERT_EQ(warnings.lines.size(), 1);
    EXPECT_TRUE(warnings.lines[0].contains(QStringLiteral("not a map")));

    // Stored state of the wrong type in the usual layout: the ticket is made, the payment field decides.
    const qint64 odd = store(QStringLiteral("orders"), {{"name", "Hal"},
                                                        {"payment", "Cash"},
                                                        {"_pay", 7},
                                                        {"_geo", Json::array({1, 2})},
                                                        {"_accept", "yes"}});
    EXPECT_EQ(paymentOf(odd), QStringLiteral("CASH"));
}

TEST_F(OrderTicketsTest, LinkNames) {
    // One OrderTickets object serves all the cases, so a name looked up for one case must not leak
    // into the next.
    AppData data = dataOf(kLayout);
    OrderTickets tickets(data);
    struct Case {
        const char* name;
        const char* table;
        Json value;
        QString text;
    };
    // A number is an id and is looked up, also when it is stored as a decimal such as 2.0. Text is
    // printed as it stands and never looked up, even when it consists of digits that match a dish.
    // A deleted, unnamed or missing record gives the same general wording, while a table that the
    // layout does not have leaves the bare number.
    const std::vector<Case> cases = {
        {"a dish", "dishes", margherita, QStringLiteral("Margherita")},
        {"a whole number written as a decimal", "dishes", double(pepperoni), QStringLiteral("Pepperoni")},
        {"a deleted dish", "dishes", gone, QStringLiteral("An item no longer on the menu")},
        {"a dish without a name", "dishes", unnamed, QStringLiteral("An item no longer on the menu")},
        {"no such record", "dishes", 99999, QStringLiteral("An item no longer on the menu")},
        {"an id that is text", "dishes", "Garlic bread", QStringLiteral("Garlic bread")},
        {"a number as text is text", "dishes", std::to_string(margherita), QString::number(margherita)},
        {"a table that is not there", "sides", margherita, QString::number(margherita)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(runTask(tickets.linkName(QString::fromLatin1(c.table), c.value)), c.text);
    }
}

TEST(OrderTicketTimes, DatesAndTimesPrintShort) {
    struct Case {
        Json value;
        const char* text;
    };
    // Real dates lose their year and leading zero, and times lose their seconds. Anything that is
    // not a real date and time is printed as entered apart from the blanks around it: 30 February
    // and 25:00 stay whole rather than being moved to a nearby valid value. A number prints as its
    // digits and null as nothing.
    const std::vector<Case> cases = {
        {"2025-03-07 18:05", "7 Mar 18:05"},
        {"2025-03-07", "7 Mar"},
        {"2025-12-25T09:30:15", "25 Dec 09:30"},
        {"2025-01-31T23:59:59.250", "31 Jan 23:59"},
        {"  2025-11-02  ", "2 Nov"},
        {"18:30", "18:30"},
        {"2025-02-30", "2025-02-30"},
        {"2025-03-07 25:00", "2025-03-07 25:00"},
        {"7 March", "7 March"},
        {" tomorrow ", "tomorrow"},
        {12, "12"},
        {nullptr, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OrderTickets::when(c.value), QString::fromUtf8(c.text)) << c.value.dump();
}

TEST(OrderTicketStyle, AKitchenMemberAlwaysPrintsKitchenTickets) {
    // The first argument is the member's role and the second the style asked for. The kitchen role
    // overrides the request, so a full receipt with its phone numbers and prices is not printed
    // for it.
    EXPECT_EQ(OrderTickets::styleFor(QStringLiteral("kitchen"), TicketStyle::full), TicketStyle::kitchen);
    EXPECT_EQ(OrderTickets::styleFor(QStringLiteral("kitchen"), TicketStyle::kitchen), TicketStyle::kitchen);
    // Any other role tested here gets the style it asked for; a manager may print a kitchen ticket
    // as well.
    EXPECT_EQ(OrderTickets::styleFor(QStringLiteral("counter"), TicketStyle::full), TicketStyle::full);
    EXPECT_EQ(OrderTickets::styleFor(QStringLiteral("manager"), TicketStyle::kitchen), TicketStyle::kitchen);
    // Without a role the request stands.
    EXPECT_EQ(OrderTickets::styleFor(std::nullopt, TicketStyle::full), TicketStyle::full);
}

TEST(OrderTicketNumber, TheDailyNumberWhenWhole) {
    // Either key can hold the number, and _no is preferred when both do.
    EXPECT_EQ(orderNumberOf(Json{{"_no", 3}}), 3);
    EXPECT_EQ(orderNumberOf(Json{{"order_no", 4}}), 4);
    EXPECT_EQ(orderNumberOf(Json{{"_no", 5}, {"order_no", 6}}), 5);
    // The text "3" is not a whole number, so _no is passed over and order_no is used. A value of
    // the wrong type therefore does not block the other key.
    EXPECT_EQ(orderNumberOf(Json{{"_no", "3"}, {"order_no", 7}}), 7);
    // A fraction is refused and not cut to 1, unlike an item's quantity. With no usable number the
    // result is empty, and the ticket then shows the row id.
    EXPECT_EQ(orderNumberOf(Json{{"_no", 1.5}}), std::nullopt);
    EXPECT_EQ(orderNumberOf(Json::object()), std::nullopt);
}

} // namespace
} // namespace harlune::testing::order_tickets_test
