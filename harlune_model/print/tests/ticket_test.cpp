#include "harlune_model/print/ticket.h"

#include <gtest/gtest.h>

namespace harlune::testing::ticket_test {
namespace {

TEST(TicketJson, EveryKindOfLineWritesItsKeysInOrderAndLeavesDefaultsOut) {
    const Ticket ticket{
        .title = QStringLiteral("Order #7"),
        .lines = {
            TicketText{.text = QStringLiteral("Plain")},
            TicketText{.text = QStringLiteral("Café №1"),
                       .align = TicketAlign::center,
                       .bold = true,
                       .size = TicketSize::big},
            TicketText{
                .text = QStringLiteral("3 items"), .align = TicketAlign::right, .size = TicketSize::tall},
            TicketPair{.left = QStringLiteral("Placed"), .right = QStringLiteral("7 Mar 18:05")},
            TicketPair{.left = QStringLiteral("TOTAL"),
                       .right = QStringLiteral("£18.50"),
                       .bold = true,
                       .size = TicketSize::tall},
            TicketItem{.qty = 2, .name = QStringLiteral("Margherita")},
            TicketItem{.qty = 1,
                       .name = QStringLiteral("Pepperoni"),
                       .price = QStringLiteral("£11.00"),
                       .notes = {QStringLiteral("Large"), QStringLiteral("No olives")}},
            TicketRule{},
            TicketRule{.heavy = true},
            TicketGap{},
        }};
    EXPECT_EQ(ticket.toJson().dump(),
              R"({"title":"Order #7","lines":[{"t":"text","text":"Plain"},)"
              R"({"t":"text","text":"Café №1","align":"center","bold":true,"size":"big"},)"
              R"({"t":"text","text":"3 items","align":"right","size":"tall"},)"
              R"({"t":"pair","left":"Placed","right":"7 Mar 18:05"},)"
              R"({"t":"pair","left":"TOTAL","right":"£18.50","bold":true,"size":"tall"},)"
              R"({"t":"item","qty":2,"name":"Margherita"},)"
              R"({"t":"item","qty":1,"name":"Pepperoni","price":"£11.00","notes":["Large","No olives"]},)"
              R"({"t":"rule"},{"t":"rule","heavy":true},{"t":"gap"}]})");
    EXPECT_EQ(Ticket::fromJson(ticket.toJson()), ticket);
}

TEST(TicketJson, ReadingBackDropsBadLinesAndFallsBackToDefaults) {
    struct Case {
        const char* name;
        const char* line;
        std::optional<TicketLine> read;
    };
    const std::vector<Case> cases = {
        {"not an object", R"("rule")", std::nullopt},
        {"a list", R"([{"t": "gap"}])", std::nullopt},
        {"no kind", R"({"text": "Hello"})", std::nullopt},
        {"unknown kind", R"({"t": "barcode", "text": "123"})", std::nullopt},
        {"kind in capitals", R"({"t": "Text", "text": "Hello"})", std::nullopt},
        {"text without its keys", R"({"t": "text"})", TicketText{}},
        {"unknown align and size", R"({"t": "text", "text": "A", "align": "middle", "size": "huge"})",
         TicketText{.text = QStringLiteral("A")}},
        {"align in capitals", R"({"t": "text", "text": "A", "align": "CENTER"})",
         TicketText{.text = QStringLiteral("A")}},
        {"bold as a word", R"({"t": "text", "text": "A", "bold": "yes"})",
         TicketText{.text = QStringLiteral("A")}},
        {"bold as 1", R"({"t": "pair", "left": "L", "right": "R", "bold": 1})",
         TicketPair{.left = QStringLiteral("L"), .right = QStringLiteral("R")}},
        {"text that is a number", R"({"t": "pair", "left": 5, "right": "R", "size": "tall"})",
         TicketPair{.right = QStringLiteral("R"), .size = TicketSize::tall}},
        {"qty missing", R"({"t": "item", "name": "Chips"})",
         TicketItem{.qty = 1, .name = QStringLiteral("Chips")}},
        {"qty cut", R"({"t": "item", "qty": 3.7, "name": "Chips"})",
         TicketItem{.qty = 3, .name = QStringLiteral("Chips")}},
        {"qty as text is no number", R"({"t": "item", "qty": "3.7", "name": "Chips"})",
         TicketItem{.qty = 1, .name = QStringLiteral("Chips")}},
        {"price not text, notes not texts",
         R"({"t": "item", "qty": 2, "name": "Chips", "price": 2.5, "notes": ["Salt", 4, null]})",
         TicketItem{.qty = 2, .name = QStringLiteral("Chips"), .notes = {QStringLiteral("Salt")}}},
        {"notes not a list", R"({"t": "item", "name": "Chips", "notes": "Salt"})",
         TicketItem{.qty = 1, .name = QStringLiteral("Chips")}},
        {"heavy as a word", R"({"t": "rule", "heavy": "true"})", TicketRule{}},
        {"heavy", R"({"t": "rule", "heavy": true})", TicketRule{.heavy = true}},
        {"gap with extras", R"({"t": "gap", "text": "x"})", TicketGap{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Json document = {{"title", "T"}, {"lines", Json::array({Json::parse(c.line)})}};
        const Ticket read = Ticket::fromJson(document);
        EXPECT_EQ(read.title, QStringLiteral("T"));
        if (c.read)
            EXPECT_EQ(read.lines, std::vector<TicketLine>{*c.read});
        else
            EXPECT_TRUE(read.lines.empty());
    }
}

TEST(TicketJson, ADocumentWithoutItsPartsReadsAsAnEmptyTicket) {
    for (const char* text : {R"({})", R"([])", R"("ticket")", R"({"title": 7, "lines": {"t": "gap"}})"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Ticket::fromJson(Json::parse(text)), Ticket{});
    }
    // Good lines around bad ones keep their order.
    const Ticket read = Ticket::fromJson(Json::parse(R"({"lines": [{"t": "gap"}, 7, {"t": "rule"}]})"));
    EXPECT_EQ(read.lines, (std::vector<TicketLine>{TicketGap{}, TicketRule{}}));
}

} // namespace
} // namespace harlune::testing::ticket_test
