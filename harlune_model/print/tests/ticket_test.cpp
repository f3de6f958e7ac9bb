/*
 * Pins down the JSON form of tickets in both directions: the exact text that toJson writes and
 * what fromJson makes of good, odd and hostile input. Reading has three outcomes, and each has its
 * own test: an unsuitable value falls back to a default, a line of no known kind is dropped, and a
 * wrongly shaped document or item throws TicketReadError for the whole ticket. The single-line
 * functions are checked beside the full ticket, since Ticket::fromJson reads each line through
 * them.
 */
#include "harlune_model/print/ticket.h"

#include <gtest/gtest.h>

namespace harlune::testing::ticket_test {
namespace {

TEST(TicketJson, EveryKindOfLineWritesItsKeysInOrderAndLeavesDefaultsOut) {
    // Holds every kind of line, with the optional parts both left at their defaults and set, so
    // that each key is seen written and left out.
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
    // The text is compared byte for byte, so the order in which keys are added matters: "title"
    // comes before "lines", which sorted keys would turn round.
    EXPECT_EQ(ticket.toJson().dump(),
              R"({"title":"Order #7","lines":[{"t":"text","text":"Plain"},)"
              R"({"t":"text","text":"Café №1","align":"center","bold":true,"size":"big"},)"
              R"({"t":"text","text":"3 items","align":"right","size":"tall"},)"
              R"({"t":"pair","left":"Placed","right":"7 Mar 18:05"},)"
              R"({"t":"pair","left":"TOTAL","right":"£18.50","bold":true,"size":"tall"},)"
              R"({"t":"item","qty":2,"name":"Margherita"},)"
              R"({"t":"item","qty":1,"name":"Pepperoni","price":"£11.00","notes":["Large","No olives"]},)"
              R"({"t":"rule"},{"t":"rule","heavy":true},{"t":"gap"}]})");
    // Keys left out on writing have to come back as the same defaults, or this comparison fails.
    EXPECT_EQ(Ticket::fromJson(ticket.toJson()), ticket);
}

TEST(TicketJson, ReadingBackDropsBadLinesAndFallsBackToDefaults) {
    struct Case {
        const char* name;
        const char* line;
        // Holds nothing when the line is to be dropped, which differs from a line read with all
        // its defaults, such as TicketText{}.
        std::optional<TicketLine> read;
    };
    // Names match exactly, so "CENTER" or the number 1 gives the default alignment, and a flag is
    // set only by the JSON value true, not by 1 or "true". Where a text is expected, other values
    // are taken in their text form: 5 becomes "5" and an object its compact JSON. Quantities are
    // cut towards zero, 2.9 to 2 and -2.9 to -2. A null note stays as an empty one, so four notes
    // are still four.
    const std::vector<Case> cases = {
        {"not an object", R"("rule")", std::nullopt},
        {"a list", R"([{"t": "gap"}])", std::nullopt},
        {"no kind", R"({"text": "Hello"})", std::nullopt},
        {"kind not text", R"({"t": 1, "text": "Hello"})", std::nullopt},
        {"unknown kind", R"({"t": "barcode", "text": "123"})", std::nullopt},
        {"kind in capitals", R"({"t": "Text", "text": "Hello"})", std::nullopt},
        {"text without its keys", R"({"t": "text"})", TicketText{}},
        {"text null", R"({"t": "text", "text": null})", TicketText{}},
        {"unknown align and size", R"({"t": "text", "text": "A", "align": "middle", "size": "huge"})",
         TicketText{.text = QStringLiteral("A")}},
        {"align in capitals", R"({"t": "text", "text": "A", "align": "CENTER"})",
         TicketText{.text = QStringLiteral("A")}},
        {"align as its position", R"({"t": "text", "text": "A", "align": 1, "size": 2})",
         TicketText{.text = QStringLiteral("A")}},
        {"bold as a word", R"({"t": "text", "text": "A", "bold": "true"})",
         TicketText{.text = QStringLiteral("A")}},
        {"bold as 1", R"({"t": "pair", "left": "L", "right": "R", "bold": 1})",
         TicketPair{.left = QStringLiteral("L"), .right = QStringLiteral("R")}},
        {"texts that are other values", R"({"t": "pair", "left": 5, "right": true, "size": "tall"})",
         TicketPair{.left = QStringLiteral("5"), .right = QStringLiteral("true"), .size = TicketSize::tall}},
        {"text that is an object", R"({"t": "text", "text": {"a": [1, 2.5]}, "align": "right"})",
         TicketText{.text = QStringLiteral(R"({"a":[1,2.5]})"), .align = TicketAlign::right}},
        {"qty missing", R"({"t": "item", "name": "Chips"})",
         TicketItem{.qty = 1, .name = QStringLiteral("Chips")}},
        {"qty null", R"({"t": "item", "qty": null, "name": "Chips"})",
         TicketItem{.qty = 1, .name = QStringLiteral("Chips")}},
        {"qty cut", R"({"t": "item", "qty": 2.9, "name": "Chips"})",
         TicketItem{.qty = 2, .name = QStringLiteral("Chips")}},
        {"qty negative cut towards zero", R"({"t": "item", "qty": -2.9})", TicketItem{.qty = -2}},
        {"price and notes that are other values",
         R"({"t": "item", "qty": 2, "name": 10, "price": 4.5, "notes": ["Salt", 4, null, false]})",
         TicketItem{
             .qty = 2,
             .name = QStringLiteral("10"),
             .price = QStringLiteral("4.5"),
             .notes = {QStringLiteral("Salt"), QStringLiteral("4"), QString(), QStringLiteral("false")}}},
        {"price null", R"({"t": "item", "name": "Chips", "price": null, "notes": null})",
         TicketItem{.name = QStringLiteral("Chips")}},
        {"price empty", R"({"t": "item", "name": "Chips", "price": ""})",
         TicketItem{.name = QStringLiteral("Chips"), .price = QString()}},
        {"look of an item is not kept", R"({"t": "item", "name": "Chips", "bold": true, "size": "big"})",
         TicketItem{.name = QStringLiteral("Chips")}},
        {"heavy as a word", R"({"t": "rule", "heavy": "true"})", TicketRule{}},
        {"heavy", R"({"t": "rule", "heavy": true, "bold": true, "size": "big"})", TicketRule{.heavy = true}},
        {"gap with extras", R"({"t": "gap", "text": "x"})", TicketGap{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Json line = Json::parse(c.line);
        // The line is read alone first and then inside a ticket, so a failure shows which of the
        // two steps went wrong.
        EXPECT_EQ(ticketLineFromJson(line), c.read);
        // Json::array keeps the list explicit: it has one element even when the line under test is
        // itself a list.
        const Json document = {{"title", "T"}, {"lines", Json::array({line})}};
        const Ticket read = Ticket::fromJson(document);
        EXPECT_EQ(read.title, QStringLiteral("T"));
        // A dropped line leaves no placeholder behind, and the title is still read.
        if (c.read)
            EXPECT_EQ(read.lines, std::vector<TicketLine>{*c.read});
        else
            EXPECT_TRUE(read.lines.empty());
    }
}

TEST(TicketJson, AnEmptyPriceIsKeptAndNoPriceWritesNoKey) {
    // The price is present but empty, which is not the same as no price. Writing has to test for
    // presence, not for emptiness, or the key would be lost and the ticket would not read back
    // equal.
    const TicketItem empty{.name = QStringLiteral("Chips"), .price = QString()};
    EXPECT_EQ(empty.toJson().dump(), R"({"t":"item","qty":1,"name":"Chips","price":""})");
    const TicketItem none{.name = QStringLiteral("Chips")};
    EXPECT_EQ(none.toJson().dump(), R"({"t":"item","qty":1,"name":"Chips"})");
    EXPECT_EQ(ticketLineToJson(TicketRule{}).dump(), R"({"t":"rule"})");
}

TEST(TicketJson, ADocumentWithoutItsPartsReadsAsAnEmptyTicket) {
    // A missing key, a null and an empty list all come to the same ticket.
    for (const char* text : {R"({})", R"({"title": null, "lines": null})", R"({"lines": []})"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Ticket::fromJson(Json::parse(text)), Ticket{});
    }
    // The title goes through the same text form as the texts of lines, so a number is accepted.
    EXPECT_EQ(Ticket::fromJson(Json::parse(R"({"title": 7})")).title, QStringLiteral("7"));
    EXPECT_EQ(Ticket::fromJson(Json::parse(R"({"title": 7.25})")).title, QStringLiteral("7.25"));
    // Good lines around bad ones keep their order.
    const Ticket read = Ticket::fromJson(Json::parse(R"({"lines": [{"t": "gap"}, 7, {"t": "rule"}]})"));
    // The 7 is not an object and is dropped. The extra parentheses keep the macro from splitting
    // the braced list at its comma.
    EXPECT_EQ(read.lines, (std::vector<TicketLine>{TicketGap{}, TicketRule{}}));
}

TEST(TicketJson, AWronglyShapedDocumentFailsTheWholeRead) {
    // The shapes that fail are a document that is not an object, "lines" that are not a list, and
    // an item whose "qty" is not a number or whose "notes" are not a list. Null is not among them,
    // as it counts as missing.
    for (const char* text : {
             R"([])",
             R"("ticket")",
             R"({"lines": {"t": "gap"}})",
             R"({"lines": "gap"})",
             R"({"lines": 0})",
             R"({"lines": [{"t": "gap"}, {"t": "item", "qty": "3"}]})",
             R"({"lines": [{"t": "item", "qty": true}]})",
             R"({"lines": [{"t": "item", "qty": [1]}]})",
             R"({"lines": [{"t": "item", "notes": "Salt"}]})",
             R"({"lines": [{"t": "item", "notes": {"a": "Salt"}}]})",
         }) {
        SCOPED_TRACE(text);
        // A good line ahead of the bad one does not help: the gap before the item with "qty": "3"
        // is lost with the rest, as no partial ticket is returned.
        EXPECT_THROW(Ticket::fromJson(Json::parse(text)), TicketReadError);
    }
    // Only items check those keys.
    EXPECT_EQ(Ticket::fromJson(Json::parse(R"({"lines": [{"t": "text", "qty": "3", "notes": 1}]})")).lines,
              std::vector<TicketLine>{TicketText{}});
}

// Wraps the inner value in the given number of arrays, from the inside out: depth 2 around 1 gives
// [[1]]. A loop is used because a recursive builder would not survive the 200000 levels asked for
// below.
Json nestedArrays(int depth, Json inner) {
    Json value = std::move(inner);
    for (int i = 0; i < depth; ++i) {
        Json outer = Json::array();
        // Moving hands over the whole nest in one step; a copy here would walk all the levels
        // built so far on every round.
        outer.push_back(std::move(value));
        value = std::move(outer);
    }
    return value;
}

TEST(TicketJson, TextsOfHostileValuesStayBounded) {
    // Nested as deep as a text form may go, the value is written out; one level more gives no text
    // rather than a serialiser that recurses without end.
    const Json deepest = nestedArrays(64, Json(1));
    const Json tooDeep = nestedArrays(65, Json(1));
    Json deeper = nestedArrays(200000, Json(1)); // moved only: copying recurses too
    Json document = {{"title", deepest}, {"lines", Json::array()}};
    Json item = {{"t", "item"}, {"notes", Json::array()}};
    item["notes"].push_back(tooDeep);
    item["notes"].push_back(std::move(deeper));
    // 63 arrays and the object inside them make 64 levels, just within the limit, so this note is
    // written out in full.
    item["notes"].push_back(nestedArrays(63, Json::object())); // an object is a level too
    document["lines"].push_back(std::move(item));
    const Ticket read = Ticket::fromJson(document);
    // The title sits exactly at the limit: 64 opening brackets, the 1, and 64 closing ones.
    EXPECT_EQ(read.title, QString(64, QLatin1Char('[')) + u'1' + QString(64, QLatin1Char(']')));
    ASSERT_EQ(read.lines.size(), 1U);
    const auto& notes = std::get<TicketItem>(read.lines[0]).notes;
    // The two notes that are too deep become empty but keep their places, so the third is still
    // third.
    EXPECT_EQ(notes, (QStringList{QString(), QString(),
                                  QString(63, QLatin1Char('[')) + QStringLiteral("{}") +
                                      QString(63, QLatin1Char(']'))}));

    // A wide value is cut to 64 KiB, never inside a character.
    Json wide = Json::array();
    for (int i = 0; i < 40000; ++i)
        wide.push_back("é");
    // Each "é" takes 4 bytes with its quotes and one more for the comma, so the 40000 of them make
    // about 200000 bytes, well over the cap of 65536.
    const Json line = {{"t", "text"}, {"text", wide}};
    const std::optional<TicketLine> text = ticketLineFromJson(line);
    ASSERT_TRUE(text);
    const QString cut = std::get<TicketText>(*text).text;
    EXPECT_TRUE(cut.startsWith(QStringLiteral(R"(["é","é",)")));
    EXPECT_LE(cut.toUtf8().size(), 64 * 1024);
    // As é is two bytes in UTF-8, avoiding a split can cost one byte at most.
    EXPECT_GE(cut.toUtf8().size(), 64 * 1024 - 1);
    // Half a character would have turned into the replacement character when the bytes were
    // decoded.
    EXPECT_FALSE(cut.contains(QChar::ReplacementCharacter));
    // A string is a text as it stands, however long.
    const QString longText(100000, QLatin1Char('a'));
    // 100000 characters are more than the 65536 bytes allowed for a serialised value, yet nothing
    // is cut: the cap applies to lists and objects only.
    EXPECT_EQ(
        std::get<TicketText>(*ticketLineFromJson(Json{{"t", "text"}, {"text", longText.toStdString()}})).text,
        longText);
}

TEST(TicketJson, StylesAndLooksAreNamedByTheirJsonForm) {
    EXPECT_EQ(ticketStyleNamed(QStringLiteral("full")), TicketStyle::full);
    EXPECT_EQ(ticketStyleNamed(QStringLiteral("kitchen")), TicketStyle::kitchen);
    // Neither case nor surrounding blanks are forgiven: "Kitchen" and "normal " name nothing.
    EXPECT_EQ(ticketStyleNamed(QStringLiteral("Kitchen")), std::nullopt);
    EXPECT_EQ(ticketStyleName(TicketStyle::kitchen), QStringLiteral("kitchen"));
    EXPECT_EQ(ticketStyleName(TicketStyle::full), QStringLiteral("full"));
    EXPECT_EQ(ticketAlignNamed(QStringLiteral("center")), TicketAlign::center);
    EXPECT_EQ(ticketSizeNamed(QStringLiteral("big")), TicketSize::big);
    EXPECT_EQ(ticketSizeNamed(QStringLiteral("normal ")), std::nullopt);
}

} // namespace
} // namespace harlune::testing::ticket_test
