/*
 * Pins how a receipt draft is written to and read from JSON: the order of its keys, the coercion
 * of loosely typed input, and that what parseReceiptAnswer returns can be read straight into a
 * draft.
 */
#include "brenvik_app/src/local_ai/receipt_draft.h"
#include "brenvik_app/src/local_ai/receipt_parse.h"

#include <gtest/gtest.h>

using namespace brenvik;

TEST(ReceiptDraft, JsonHasFifteenKeysInOrderAndRoundTrips) {
    ReceiptDraft draft;
    draft.platform = "Deliveroo";
    draft.name = "Sam";
    draft.type = "Collection";
    draft.due = "19:00";
    // The default-built second item puts an item's defaults into the dump: empty name, qty 1,
    // price 0 and a null menu_id.
    draft.items = {ReceiptItem{"Chips", 2, 250, Json("m1")}, ReceiptItem{}};
    draft.totalPence = 500;
    // Zero is a value of its own: it must be written as 0, while the two fees left unset come out
    // as null.
    draft.discountPence = 0;
    draft.problems = {"Check it."};
    const Json json = draft.toJson();
    // Compared as text, so a changed key order fails as well as a changed value.
    EXPECT_EQ(
        json.dump(),
        R"({"platform":"Deliveroo","ref":"","name":"Sam","phone":"","type":"Collection","address":"",)"
        R"("postcode":"","notes":"","due":"19:00","items":[{"name":"Chips","qty":2,"price_pence":250,)"
        R"("menu_id":"m1"},{"name":"","qty":1,"price_pence":0,"menu_id":null}],"total_pence":500,)"
        R"("delivery_fee_pence":null,"service_fee_pence":null,"discount_pence":0,"problems":["Check it."]})");
    EXPECT_EQ(ReceiptDraft::fromJson(json), draft);
}

TEST(ReceiptDraft, FromAnyJson) {
    const ReceiptDraft draft = ReceiptDraft::fromJson(Json::parse(R"({
        "ref": 42, "type": "collection", "due": "", "items": [7, {"qty": "2.6", "price_pence": "x"}],
        "total_pence": "12.5", "delivery_fee_pence": true, "service_fee_pence": 1e308,
        "discount_pence": "NaN", "problems": ["a", 3, null]})"));
    EXPECT_EQ(draft.ref, "42");
    EXPECT_EQ(draft.type, "Collection");
    EXPECT_EQ(draft.due, std::nullopt);
    ASSERT_EQ(draft.items.size(), 2u);
    // The bare 7 is no object, yet it keeps its place in the list as a default item.
    EXPECT_EQ(draft.items[0], ReceiptItem{});
    EXPECT_EQ(draft.items[1].qty, 3);
    EXPECT_EQ(draft.items[1].pricePence, 0);
    // Draft amounts are already pence, so "12.5" rounds to 13, whereas parsePence reads 12.5 as
    // pounds and gives 1250.
    EXPECT_EQ(draft.totalPence, 13);
    EXPECT_EQ(draft.deliveryFeePence, std::nullopt);
    // Too large for a count of pence, so it is left unset instead of overflowing.
    EXPECT_EQ(draft.serviceFeePence, std::nullopt);
    EXPECT_EQ(draft.discountPence, std::nullopt);
    EXPECT_EQ(draft.problems, QStringList({"a", "3", ""}));
    EXPECT_EQ(ReceiptDraft::fromJson(Json("not an object")), ReceiptDraft{});
    EXPECT_EQ(ReceiptDraft::fromJson(Json::object()).type, "Delivery");
}

TEST(ReceiptDraft, ReadsTheNormalisedAnswer) {
    const ReceiptDraft draft = ReceiptDraft::fromJson(parseReceiptAnswer(
        R"({"name": "Sam", "address": "1 Road, LS1 4AP", "items": [{"name": "Tea", "price": "£2"}], "total": 2})"));
    EXPECT_EQ(draft.name, "Sam");
    EXPECT_EQ(draft.postcode, "LS1 4AP");
    EXPECT_EQ(draft.address, "1 Road");
    EXPECT_EQ(draft.items, std::vector<ReceiptItem>({ReceiptItem{"Tea", 1, 200, Json()}}));
    EXPECT_EQ(draft.totalPence, 200);
    EXPECT_EQ(draft.due, std::nullopt);
}
