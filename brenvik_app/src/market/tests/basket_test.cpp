/*
 * Checks how a basket is keyed, priced, merged, stored and rebuilt, using one small menu that is
 * parsed from JSON in memory. The first tests work on BasketLine and Basket directly. The later
 * ones feed market records to basket_entries::basketFrom, which sorts items into lines and
 * problems with the help of a DishGate, and check the entry that localEntry writes. Several tests
 * go full circle, from basket to JSON and back, and compare shapeText to show that nothing was
 * lost.
 */
#include "brenvik_app/src/market/basket.h"
#include "brenvik_app/src/market/basket_sync_entries.h"
#include "brenvik_app/src/market/dish_gate.h"
#include "platform/json/record_error.h"

#include <gtest/gtest.h>

#include <limits>

namespace brenvik::market {
namespace {

// Each dish serves a case of its own: soup is plain, fish has a second price for the large size,
// nuts carries an allergen, curry needs exactly one rice choice, and gold costs the largest
// qint64. Prices and ids are repeated as literals in the tests, so a change here has to be
// followed there.
Json basketTestPlaceJson() {
    Json curry{
        {"id", "curry"},
        {"name", "Chicken curry"},
        {"price_pence", 1300},
        {"option_groups",
         Json::array(
             {Json{{"id", "rice"},
                   {"name", "Rice"},
                   {"min", 1},
                   {"max", 1},
                   {"choices",
                    Json::array({Json{{"id", "plain"}, {"name", "Plain"}, {"price_delta_pence", 0}},
                                 Json{{"id", "pilau"}, {"name", "Pilau"}, {"price_delta_pence", 150}}})}}})}};
    return Json{
        {"id", "place_1"},
        {"name", "Harbour"},
        {"items",
         Json::array(
             {Json{{"id", "soup"}, {"name", "Soup"}, {"price_pence", 550}},
              Json{{"id", "fish"}, {"name", "Fish"}, {"price_pence", 1250}, {"price_large_pence", 1550}},
              Json{{"id", "nuts"}, {"name", "Nut salad"}, {"price_pence", 700}, {"allergens", "peanuts"}},
              curry,
              Json{{"id", "gold"},
                   {"name", "Gold leaf"},
                   {"price_pence", std::numeric_limits<qint64>::max()}}})}};
}

// Every call parses the menu afresh, so no test can see another's changes.
PlacePtr basketTestPlace() {
    return std::make_shared<const Place>(Place::fromJson(basketTestPlaceJson()));
}

// The result refers to the dish that was found in the place, so the caller keeps its PlacePtr
// alive while using it. An unknown id is reported by name.
const MenuItem& basketTestDish(const PlacePtr& place, const char* id) {
    const MenuItem* dish = findDish(*place, QString::fromLatin1(id));
    EXPECT_NE(dish, nullptr) << id;
    return *dish;
}

// The key is what decides whether two additions are the same line. Its parts are the dish id, then
// ":large", then ":" with the options joined by commas, then "#" with the note, and a part that is
// absent leaves no separator behind.
TEST(BasketLineTest, TheKeyNamesDishSizeSortedOptionsAndNote) {
    MenuItem dish;
    dish.id = QStringLiteral("d7");
    struct KeyCase {
        bool large = false;
        QStringList options{};
        QString note{};
        QString key{};
    };
    // The first case gives its options out of order and expects them sorted. The second has a note
    // of white space alone, which counts as no note. The third shows that case matters, with "B"
    // before "b" as two separate options, and that a note is trimmed and its inner runs of spaces
    // become one.
    const KeyCase cases[] = {
        {true,
         {QStringLiteral("spicy"), QStringLiteral("extra-cheese")},
         QStringLiteral("no ice"),
         QStringLiteral("d7:large:extra-cheese,spicy#no ice")},
        {false, {}, QStringLiteral(" \t\n "), QStringLiteral("d7")},
        {false,
         {QStringLiteral("b"), QStringLiteral("B")},
         QStringLiteral("  two   words "),
         QStringLiteral("d7:B,b#two words")},
    };
    for (const KeyCase& entry : cases) {
        EXPECT_EQ(BasketLine(dish, entry.large, entry.options, entry.note).key(), entry.key);
    }
    // A note is cut to 120 characters, so 130 lose their last ten.
    const QString longNote = QString(130, u'x');
    EXPECT_EQ(BasketLine(dish, false, {}, longNote).note(), QString(120, u'x'));
}

// The large price replaces the normal one, so a large fish costs 1550 and not 1250 plus 1550. A
// choice adds its delta instead: curry with pilau is 1300 + 150 = 1450.
TEST(BasketLineTest, UnitPricesFollowTheSizeAndTheChosenOptions) {
    const PlacePtr place = basketTestPlace();
    EXPECT_EQ(BasketLine(basketTestDish(place, "soup"), false, {}).unitPricePence(), 550);
    EXPECT_EQ(BasketLine(basketTestDish(place, "fish"), true, {}).unitPricePence(), 1550);
    EXPECT_EQ(BasketLine(basketTestDish(place, "fish"), false, {}).unitPricePence(), 1250);
    EXPECT_EQ(BasketLine(basketTestDish(place, "curry"), false, {QStringLiteral("pilau")}).unitPricePence(),
              1450);

    Basket basket(place);
    // The three refusals differ: the rice group wants at least one choice, "chips" is not among
    // its choices, and soup has no option groups at all. A refused dish must leave the basket as
    // it was.
    EXPECT_FALSE(addIfValid(basket, basketTestDish(place, "curry"), false, {}, 1));
    EXPECT_FALSE(addIfValid(basket, basketTestDish(place, "curry"), false, {QStringLiteral("chips")}, 1));
    EXPECT_FALSE(addIfValid(basket, basketTestDish(place, "soup"), false, {QStringLiteral("pilau")}, 1));
    EXPECT_TRUE(basket.isEmpty());
    EXPECT_TRUE(addIfValid(basket, basketTestDish(place, "curry"), false, {QStringLiteral("plain")}, 2));
    EXPECT_EQ(basket.lines.size(), 1u);
}

// Lines merge by key, so neither the order of the options nor spaces around the note make a new
// line, and the quantities become 1 + 2 = 3. Basket::add is called directly here and takes both
// rice choices although the group allows one; checking against the menu is the work of addIfValid.
TEST(BasketTest, TheSameLineAddsUpAndAnotherNoteMakesASecondLine) {
    const PlacePtr place = basketTestPlace();
    Basket basket(place);
    MenuItem dish = basketTestDish(place, "curry");
    basket.add(dish, true, 1, {QStringLiteral("pilau"), QStringLiteral("plain")}, QStringLiteral("mild"));
    basket.add(dish, true, 2, {QStringLiteral("plain"), QStringLiteral("pilau")}, QStringLiteral(" mild "));
    ASSERT_EQ(basket.lines.size(), 1u);
    EXPECT_EQ(basket.lines[0].qty, 3);
    basket.add(dish, true, 1, {QStringLiteral("plain"), QStringLiteral("pilau")}, QStringLiteral("hot"));
    EXPECT_EQ(basket.lines.size(), 2u);

    // Absurd quantities are held at the largest one instead of wrapping to a negative count.
    const qint64 most = std::numeric_limits<qint64>::max();
    Basket huge(place);
    huge.add(basketTestDish(place, "soup"), false, most);
    huge.add(basketTestDish(place, "soup"), false, most);
    EXPECT_EQ(huge.lines[0].qty, most);
}

// The basket goes through dumped text and not just a Json value, so the types must survive real
// writing and parsing. Basket::fromJson gets no place, which means the stored form has to carry
// the menu as well.
TEST(BasketTest, ItsStoredFormReadsBackWithNotesAndFlags) {
    const PlacePtr place = basketTestPlace();
    Basket basket(place);
    basket.orderType = OrderType::delivery;
    basket.address = Json{{"address_id", "a1"}, {"postcode", "AB1 2CD"}};
    basket.options = Json{{"cutlery", true}};
    ASSERT_TRUE(
        addIfValid(basket, basketTestDish(place, "fish"), true, {}, 2, QStringLiteral("extra vinegar")));
    ASSERT_TRUE(addIfValid(basket, basketTestDish(place, "curry"), false, {QStringLiteral("pilau")}, 1));
    basket.lines[1].aiAdded = true;
    basket.lines[1].confirmInApp = true;

    const Basket read = Basket::fromJson(Json::parse(basket.toJson().dump()));
    EXPECT_EQ(read.placeId(), QStringLiteral("place_1"));
    EXPECT_EQ(read.orderType, OrderType::delivery);
    EXPECT_EQ(read.shapeText(), basket.shapeText());
    ASSERT_EQ(read.lines.size(), 2u);
    EXPECT_EQ(read.lines[0].note(), QStringLiteral("extra vinegar"));
    EXPECT_TRUE(read.lines[1].aiAdded);
    EXPECT_TRUE(read.lines[1].confirmInApp);
    // A flag that was never set must read back as false, beside two that were set on the same
    // line.
    EXPECT_FALSE(read.lines[1].checkedInApp);

    // Quantities outside 1 to 99 or not written as integers are left out; a wrong kind of lines fails.
    Json stored = basket.toJson();
    // Of these six entries just the last stays. Its 99 is the upper bound, while "missing" has a
    // good quantity but names no dish of the stored place.
    stored["lines"] = Json::array({Json{{"id", "soup"}, {"qty", 0}}, Json{{"id", "soup"}, {"qty", 100}},
                                   Json{{"id", "soup"}, {"qty", "2"}}, Json{{"id", "soup"}, {"qty", 2.0}},
                                   Json{{"id", "missing"}, {"qty", 1}}, Json{{"id", "soup"}, {"qty", 99}}});
    const Basket filtered = Basket::fromJson(stored);
    ASSERT_EQ(filtered.lines.size(), 1u);
    EXPECT_EQ(filtered.lines[0].qty, 99);
    // A single bad entry is dropped quietly, but lines that are not an array say nothing reliable
    // about the basket, so the whole read throws.
    stored["lines"] = Json::object();
    EXPECT_THROW(Basket::fromJson(stored), platform::RecordError);
}

TEST(BasketTest, SentItemsCarryPricesThenTheProblemsKeysThatGoBack) {
    const PlacePtr place = basketTestPlace();
    Basket basket(place);
    basket.add(basketTestDish(place, "soup"), false, 2, {}, QStringLiteral("hot"));
    // Of this record just the id and quantity are expected to go out; the note, the null size, the
    // name and the problem text stay behind. The line before it sends its unit price, 550 for a
    // quantity of 2, not the total of 1100.
    basket.problems.push_back(Json{
        {"id", "gone"}, {"qty", 1}, {"note", "x"}, {"size", nullptr}, {"name", "Old"}, {"problem", "Gone"}});
    EXPECT_EQ(basket.sentItems(),
              Json::parse(R"([{"id":"soup","qty":2,"note":"hot","price_pence":550},{"id":"gone","qty":1}])"));
    EXPECT_FALSE(basket.isEmpty());
    // Emptiness is judged by the lines alone: the problem record is still there when isEmpty turns
    // true.
    basket.lines.clear();
    EXPECT_TRUE(basket.isEmpty());
}

Json basketTestRecord(Json items) {
    return Json{{"place_id", "place_1"}, {"type", "Delivery"}, {"items", std::move(items)}};
}

// Ten items end as two lines and four problems. The first three have unusable quantities and leave
// neither, the two soups merge into one line, one of the two nut salads passes the gate, and the
// missing dish, the other nut salad, the fish and the curry become problems in item order.
TEST(BasketFromRecordTest, ItemsBecomeLinesOrProblemRecords) {
    const PlacePtr place = basketTestPlace();
    DishGate gate;
    // The allergy stops the nut salad unless its item carries confirm_in_app, which is why that
    // dish appears twice below.
    gate.setAllergies({QStringLiteral("peanuts")});
    Json record = basketTestRecord(Json::array({
        Json{{"id", "soup"}, {"qty", 0}},
        Json{{"id", "soup"}, {"qty", -2}},
        Json{{"id", "soup"}, {"qty", 1.5}},
        Json{{"id", "soup"}, {"qty", 2}, {"price_pence", 500}, {"ai_added", true}},
        Json{{"id", "soup"}, {"qty", 1}, {"price_pence", 550}, {"ai_added", "yes"}},
        Json{{"id", "missing"}, {"qty", 1}, {"price_pence", 100}},
        Json{{"id", "nuts"}, {"qty", 1}},
        Json{{"id", "nuts"}, {"qty", 1}, {"confirm_in_app", true}, {"note", "no dressing"}},
        Json{{"id", "fish"}, {"qty", 1}, {"size", "large"}},
        Json{{"id", "curry"}, {"qty", 1}, {"options", Json::array({"chips"})}},
    }));
    // Review lines belong to items by position: index 3 is the first valid soup, 6 the unconfirmed
    // nut salad and 8 the fish. The sevens are fillers of the wrong kind that must be passed over
    // without shifting the count, and the curry at index 9 has no review line.
    record["review"] =
        Json{{"lines", Json::array({7, 7, 7, Json{{"price_was_pence", 450}}, 7, 7,
                                    Json{{"name", "Nut salad"}, {"problem", "Contains peanuts"}}, 7,
                                    Json{{"available", false}}})}};
    // The postcode stands at the top of the record and has to end up in the basket's address. A
    // null address counts as none and does not fail the build.
    record["postcode"] = "AB1";
    record["address"] = nullptr;
    const Basket basket = basket_entries::basketFrom(record, place, gate);

    EXPECT_EQ(basket.orderType, OrderType::delivery);
    ASSERT_EQ(basket.lines.size(), 2u);
    EXPECT_EQ(basket.lines[0].key(), QStringLiteral("soup"));
    EXPECT_EQ(basket.lines[0].qty, 3);
    EXPECT_FALSE(basket.lines[0].aiAdded); // the later item's flags win, and "yes" is not true
    EXPECT_EQ(basket.lines[1].key(), QStringLiteral("nuts#no dressing"));
    EXPECT_TRUE(basket.lines[1].confirmInApp);
    // The review's earlier price comes first; the later equal price leaves the first one.
    EXPECT_EQ(basket.priceWas.value(QStringLiteral("soup")), 450);
    EXPECT_EQ(basket.priceWas.size(), 1);

    ASSERT_EQ(basket.problems.size(), 4u);
    // With no menu dish and no review text to draw on, the record falls back to a general name and
    // message.
    EXPECT_EQ(basket.problems[0],
              Json::parse(R"({"id":"missing","qty":1,"name":"A dish","problem":"Not available any more."})"));
    // For the nut salad the review's own wording is used. The fish and the curry take their names
    // from the menu, since no review line names them.
    EXPECT_EQ(basket.problems[1]["name"], "Nut salad");
    EXPECT_EQ(basket.problems[1]["problem"], "Contains peanuts");
    EXPECT_EQ(basket.problems[2]["name"], "Fish");
    EXPECT_EQ(basket.problems[3]["name"], "Chicken curry");
    EXPECT_EQ(basket.address, Json::parse(R"({"postcode":"AB1"})"));
    EXPECT_EQ(basket.options, Json::object());
}

// Each part in turn is replaced by a number, and the build must throw instead of going on without
// it. This is stricter than for a single bad quantity or review line, which is skipped.
TEST(BasketFromRecordTest, PartsOfTheWrongKindFailTheBuild) {
    const PlacePtr place = basketTestPlace();
    const DishGate gate;
    const char* parts[] = {"review", "options", "address", "items"};
    for (const char* part : parts) {
        Json record = basketTestRecord(Json::array({Json{{"id", "soup"}, {"qty", 1}}}));
        record[part] = 5;
        EXPECT_THROW(basket_entries::basketFrom(record, place, gate), platform::RecordError) << part;
    }
    // The same holds further down: an item's options must be a list, and so must the lines inside
    // a review that is itself an object.
    Json record = basketTestRecord(Json::array({Json{{"id", "soup"}, {"qty", 1}, {"options", "plain"}}}));
    EXPECT_THROW(basket_entries::basketFrom(record, place, gate), platform::RecordError);
    record = basketTestRecord(Json::array());
    record["review"] = Json{{"lines", "none"}};
    EXPECT_THROW(basket_entries::basketFrom(record, place, gate), platform::RecordError);
}

TEST(BasketFromRecordTest, AbsurdPricesAndTenThousandLinesStayWhole) {
    const PlacePtr place = basketTestPlace();
    const DishGate gate;
    Json items = Json::array();
    // The differing notes give every soup its own key, so none of them merge. The two gold items
    // below share one key, which makes 10,001 lines.
    for (int i = 0; i < 10'000; ++i)
        items.push_back(Json{{"id", "soup"}, {"qty", 1}, {"note", "n" + std::to_string(i)}});
    items.push_back(Json{{"id", "gold"}, {"qty", std::numeric_limits<qint64>::max()}});
    // This value does not fit a qint64 and would become -1 in a plain conversion. The line must
    // still show the largest qint64.
    items.push_back(Json{{"id", "gold"}, {"qty", std::numeric_limits<quint64>::max()}});
    const Basket basket = basket_entries::basketFrom(basketTestRecord(items), place, gate);
    ASSERT_EQ(basket.lines.size(), 10'001u);
    EXPECT_EQ(basket.lines.back().unitPricePence(), std::numeric_limits<qint64>::max());
    EXPECT_EQ(basket.lines.back().qty, std::numeric_limits<qint64>::max());
    // What is sent reads back as the same basket.
    Json again = basketTestRecord(basket.sentItems());
    EXPECT_EQ(basket_entries::basketFrom(again, place, gate).shapeText(), basket.shapeText());
}

TEST(BasketEntryTest, AnEmptiedBasketIsWrittenWithoutPlace) {
    // The entry is compared as text, so the order of its keys counts too. A null basket gives an
    // empty item list and the type "Collection", and no "merge" key appears when that argument is
    // false.
    const Json entry = basket_entries::localEntry(QStringLiteral("place_1"), nullptr, false, Json::object(),
                                                  1'700'000'000'123);
    EXPECT_EQ(
        entry.dump(),
        R"({"place_id":"place_1","type":"Collection","items":[],"updated_at":"2023-11-14T22:13:20.123Z","dirty":true,"options":{}})");
    EXPECT_EQ(basket_entries::isoMs(entry["updated_at"]), 1'700'000'000'123);
    // Digits beyond the millisecond are cut off, so .123456 reads as 123. Text that is no time,
    // and a value that is not text, give no result.
    EXPECT_EQ(basket_entries::isoMs(Json("2023-11-14T22:13:20.123456Z")), 1'700'000'000'123);
    EXPECT_FALSE(basket_entries::isoMs(Json("yesterday")));
    EXPECT_FALSE(basket_entries::isoMs(Json(17)));

    const PlacePtr place = basketTestPlace();
    Basket basket(place);
    // The address is spread over the top level of the entry, so its place_id would clash with the
    // entry's own. The entry's must win, while address_id comes through.
    basket.address = Json{{"address_id", "a1"}, {"place_id", "other"}};
    basket.add(basketTestDish(place, "soup"));
    // The place in the Json passed along is kept in preference to the basket's own.
    const Json written = basket_entries::localEntry(QStringLiteral("place_1"), &basket, true,
                                                    Json{{"place", {{"id", "kept"}}}}, 0);
    EXPECT_EQ(written["place"], Json::parse(R"({"id":"kept"})"));
    EXPECT_EQ(written["merge"], true);
    EXPECT_EQ(written["address_id"], "a1");
    EXPECT_EQ(written["place_id"], "place_1");
}

} // namespace
} // namespace brenvik::market
