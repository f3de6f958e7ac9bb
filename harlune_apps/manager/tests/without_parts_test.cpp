/*
 * Checks how switching parts of a template off changes its spec. The tests start from one sample
 * spec, pass it to withoutParts with a set of switches, and compare the ids of the tables and
 * pages that remain, the dropped table ids and single blocks. A table of cases covers the switches
 * alone and in pairs; the later tests look closer at links, at the order in which pages are kept,
 * at order tables with unusual order types, and at entries of the wrong type. Some tests edit the
 * sample by position, so the order of its tables and fields matters.
 */
#include "harlune_apps/manager/without_parts.h"

#include "platform/json/json.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using harlune::FeatureSwitches;
using harlune::SwitchedPlan;
using harlune::withoutParts;

namespace {

// A template with every part: a menu, orders to collect or have delivered, bookings, reviews and a
// gallery, with pages that serve each and a home page that links to the booking page.
Json everyPartSpec() {
    // The bare 7, "x" and "not a page" put one entry of the wrong type into each of the three
    // lists that withoutParts filters. "orders" must stay the second table and its "type" choice
    // the second field, because a later test erases that field by index. Each call parses anew, so
    // a test may change its copy.
    return Json::parse(R"({"name":"Sample","site":{"hero":"unsplash:x"},
      "tables":[
        {"id":"menu","access":"read","fields":[{"id":"name","type":"text"}]},
        {"id":"orders","access":"add","fields":[{"id":"items","type":"links","link":"menu","qty":true},
          {"id":"type","type":"choice","options":["Pick-up","Delivery"]}]},
        {"id":"bookings","access":{"add":true},"fields":[{"id":"day","type":"date"},{"id":"at","type":"time"}]},
        {"id":"reviews","access":"add","fields":[{"id":"text","type":"text"}]},
        7],
      "pages":[
        {"id":"home","blocks":[{"type":"hero","title":"Hi","link":"book","button":"Book now"},
          {"type":"list","table":"menu"},{"type":"gallery","images":[]},{"type":"list","table":"reviews"},"x"]},
        {"id":"order","blocks":[{"type":"hero","title":"Order","link":"home","button":"Home"},
          {"type":"form","table":"orders"}]},
        {"id":"book","blocks":[{"type":"hero","title":"Book"},{"type":"form","table":"bookings"}]},
        {"id":"visit","blocks":[{"type":"form","table":"bookings"},{"type":"list","table":"menu"}]},
        {"id":"photos","blocks":[{"type":"hero","title":"Photos","link":"order"},{"type":"gallery"}]},
        "not a page"]})");
}

// Reads "id" with at(), which throws on an entry that is not an object, so a stray entry left in a
// list fails the test here.
std::vector<std::string> entryIds(const Json& list) {
    std::vector<std::string> ids;
    for (const Json& entry : list)
        ids.push_back(entry.at("id").get<std::string>());
    return ids;
}

// The result refers into the given spec, so the caller must keep that spec alive while using it;
// the tests hold the SwitchedPlan in a local for this.
const Json& keptPage(const Json& spec, const std::string& id) {
    for (const Json& page : spec.at("pages"))
        if (page.at("id") == id)
            return page;
    // Static, so the returned reference stays valid after the call. It is null, and at("blocks")
    // on null throws, so a page missing by mistake fails the test.
    static const Json none;
    return none;
}

using IdList = std::vector<std::string>;

// A page goes when only its hero is left, or when it lost its form and an earlier page was kept.
// Losing a list alone does not remove a page that still has other content.
TEST(WithoutParts, EachSwitchedOffPartTakesItsTablesAndThePagesThatOnlyServedThem) {
    struct Case {
        const char* name;
        FeatureSwitches off;
        IdList dropped;
        IdList tables;
        IdList pages;
    };
    const IdList allTables{"menu", "orders", "bookings", "reviews"};
    const IdList allPages{"home", "order", "book", "visit", "photos"};
    // With "reviews" off, "home" loses one list but keeps its hero, menu and gallery, so all five
    // pages stay. With "gallery" off no table is dropped, yet "photos" is down to its hero and
    // goes. With "collection" off alone, the "Delivery" option still stands, so "orders" remains.
    const std::vector<Case> cases = {
        {"nothing off", {}, {}, allTables, allPages},
        {"parts switched on or unknown",
         {{"booking", true}, {"website", false}, {"market", false}},
         {},
         allTables,
         allPages},
        {"collection alone: delivery still takes orders", {{"collection", false}}, {}, allTables, allPages},
        {"delivery alone", {{"delivery", false}}, {}, allTables, allPages},
        {"collection and delivery",
         {{"collection", false}, {"delivery", false}},
         {"orders"},
         {"menu", "bookings", "reviews"},
         {"home", "book", "visit", "photos"}},
        // "visit" lost its form after a page stayed; "book" is left with its hero only.
        {"booking",
         {{"booking", false}},
         {"bookings"},
         {"menu", "orders", "reviews"},
         {"home", "order", "photos"}},
        {"reviews", {{"reviews", false}}, {"reviews"}, {"menu", "orders", "bookings"}, allPages},
        {"gallery", {{"gallery", false}}, {}, allTables, {"home", "order", "book", "visit"}},
    };
    const Json spec = everyPartSpec();
    for (const Case& c : cases) {
        const SwitchedPlan cut = withoutParts(spec, c.off);
        EXPECT_EQ(cut.dropped, c.dropped) << c.name;
        EXPECT_EQ(entryIds(cut.plan.at("tables")), c.tables) << c.name;
        EXPECT_EQ(entryIds(cut.plan.at("pages")), c.pages) << c.name;
        EXPECT_EQ(cut.plan.at("name"), "Sample") << c.name;
        EXPECT_EQ(cut.plan.at("site"), spec.at("site")) << c.name;
        for (const Json& page : cut.plan.at("pages"))
            for (const Json& block : page.at("blocks")) {
                // Stops the test at the first block of the wrong type, since value() on the next
                // lines throws for anything but an object.
                ASSERT_TRUE(block.is_object()) << c.name;
                for (const std::string& table : c.dropped) {
                    EXPECT_NE(block.value("table", ""), table) << c.name;
                }
            }
    }
    // Compared with a freshly parsed sample after all cases have run on the same spec, so a change
    // made by any one of them would show.
    EXPECT_EQ(spec, everyPartSpec()) << "the given spec is not changed";
}

TEST(WithoutParts, BlocksGoAndLinksToDroppedPagesLoseTheirButtons) {
    const SwitchedPlan noBooking = withoutParts(everyPartSpec(), {{"booking", false}});
    // The hero on "home" linked to "book", which is dropped, so it loses both "link" and "button"
    // and keeps its title. The stray "x" is gone too.
    EXPECT_EQ(keptPage(noBooking.plan, "home").at("blocks"), Json::parse(R"([{"type":"hero","title":"Hi"},
        {"type":"list","table":"menu"},{"type":"gallery","images":[]},{"type":"list","table":"reviews"}])"));
    // "home" is kept, so a link to it stays with its button.
    EXPECT_EQ(keptPage(noBooking.plan, "order").at("blocks")[0],
              Json::parse(R"({"type":"hero","title":"Order","link":"home","button":"Home"})"));

    const SwitchedPlan noOrders = withoutParts(everyPartSpec(), {{"collection", false}, {"delivery", false}});
    // This hero had a link to "order" but no button; the link goes and the gallery keeps the page
    // in place.
    EXPECT_EQ(keptPage(noOrders.plan, "photos").at("blocks")[0],
              Json::parse(R"({"type":"hero","title":"Photos"})"));

    const SwitchedPlan noReviewsNoGallery =
        withoutParts(everyPartSpec(), {{"reviews", false}, {"gallery", false}});
    // Two parts off in one call: the review list and the gallery both go, while "book" is still
    // there and so the link to it is untouched.
    EXPECT_EQ(keptPage(noReviewsNoGallery.plan, "home").at("blocks"),
              Json::parse(R"([{"type":"hero","title":"Hi","link":"book","button":"Book now"},
                  {"type":"list","table":"menu"}])"));
}

// Page order decides here. "visit" loses its form but no page was kept before it, so it stays with
// its menu list. "again" loses its availability block in the same way, but "visit" is already
// kept, so it goes. "plain" had no blocks to lose and stays.
TEST(WithoutParts, APageThatLostItsFormStaysWhenNoEarlierPageStayed) {
    Json spec = everyPartSpec();
    spec["pages"] = Json::parse(R"([
        {"id":"visit","blocks":[{"type":"form","table":"bookings"},{"type":"list","table":"menu"}]},
        {"id":"again","blocks":[{"type":"availability","table":"bookings"},{"type":"list","table":"menu"}]},
        {"id":"plain","blocks":[]}])");
    const SwitchedPlan cut = withoutParts(spec, {{"booking", false}});
    // The parentheses around IdList keep the macro from splitting its argument at the comma inside
    // the braces.
    EXPECT_EQ(entryIds(cut.plan.at("pages")), (IdList{"visit", "plain"}));
    EXPECT_EQ(keptPage(cut.plan, "visit").at("blocks"), Json::parse(R"([{"type":"list","table":"menu"}])"));
}

TEST(WithoutParts, AnOrderTableWithoutOrderTypesKeepsTakingOrders) {
    Json spec = everyPartSpec();
    // Removes the "type" choice and leaves "items" as the only field, so the order table has no
    // order-type field.
    spec["tables"][1]["fields"].erase(1);
    const SwitchedPlan collectionOff = withoutParts(spec, {{"collection", false}});
    EXPECT_TRUE(collectionOff.dropped.empty());
    EXPECT_EQ(entryIds(collectionOff.plan.at("pages")), (IdList{"home", "order", "book", "visit", "photos"}));
    EXPECT_TRUE(withoutParts(spec, {{"collection", false}, {"delivery", false}}).dropped.empty());

    // Order types written any way the patterns know: every one of them marked drops the table.
    spec["tables"][1]["fields"].push_back(
        Json::parse(R"({"id":"how","type":"choice","options":["Click & COLLECT","pickup","Takeaway"]})"));
    // All three spellings count as collection, so switching that off alone leaves no option and
    // the table is dropped.
    EXPECT_EQ(withoutParts(spec, {{"collection", false}}).dropped, IdList{"orders"});
    // Index 1 is now the "how" field pushed above. "Eat in" belongs to neither switch, so one
    // option is left and the table stays even with both off.
    spec["tables"][1]["fields"][1]["options"].push_back("Eat in");
    EXPECT_TRUE(withoutParts(spec, {{"collection", false}, {"delivery", false}}).dropped.empty());
}

TEST(WithoutParts, EntriesThatAreNotObjectsAreLeftOut) {
    const SwitchedPlan cut = withoutParts(everyPartSpec(), {});
    // Five entries less the 7 give four tables; six less the string give five pages; the five
    // blocks on "home" less "x" give four.
    EXPECT_EQ(cut.plan.at("tables").size(), 4u);
    EXPECT_EQ(cut.plan.at("pages").size(), 5u);
    EXPECT_EQ(keptPage(cut.plan, "home").at("blocks").size(), 4u);

    // "tables" is a number and "pages" is absent; both come back as empty lists, so a reader of
    // the plan can rely on finding them.
    const SwitchedPlan bare = withoutParts(Json{{"name", "x"}, {"tables", 3}}, {{"reviews", false}});
    EXPECT_EQ(bare.plan, (Json{{"name", "x"}, {"tables", Json::array()}, {"pages", Json::array()}}));
    // A page without "blocks" gets an empty list, and it is kept because it lost nothing.
    EXPECT_EQ(
        withoutParts(Json{{"name", "x"}, {"pages", Json::array({Json{{"id", "p"}}})}}, {}).plan.at("pages"),
        Json::parse(R"([{"id":"p","blocks":[]}])"));
}

} // namespace
