#include "harlune_model/apps/app_spec.h"
#include "harlune_model/apps/site_features.h"
#include "harlune_model/apps/templates/app_template.h"
#include "harlune_model/apps/templates/template_creation.h"
#include "harlune_model/apps/templates/template_switches.h"

#include "platform/json/json.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace harlune;

// Named apart so that its helpers meet no other test file's in a unity batch.
namespace trades_food_templates {
namespace {

const AppTemplate& templateOf(const std::string& id) {
    const AppTemplate* found = templateById(id);
    if (!found)
        throw std::runtime_error("no template " + id);
    return *found;
}

std::vector<std::string> idsOf(const Json& list) {
    std::vector<std::string> ids;
    for (const Json& item : list)
        ids.push_back(item["id"]);
    return ids;
}

const Json& pageOf(const Json& plan, const std::string& id) {
    for (const Json& candidate : plan["pages"])
        if (candidate["id"] == id)
            return candidate;
    throw std::runtime_error("no page " + id);
}

} // namespace

// The cake additions bring one table, one page and one question, each in its place.
TEST(TradesFoodTemplates, CakeShopsAddCakeOrdersInTheirPlaces) {
    for (const char* id : {"cafe", "bakery", "dessert"}) {
        const AppTemplate& tpl = templateOf(id);
        EXPECT_EQ(idsOf(tpl.plan["tables"]),
                  (std::vector<std::string>{"menu_items", "orders", "cake_orders", "opening_hours",
                                            "closures", "reviews"}))
            << id;
        EXPECT_EQ(idsOf(tpl.plan["pages"]),
                  (std::vector<std::string>{"home", "menu", "order", "cakes", "contact"}))
            << id;
        ASSERT_EQ(tpl.setup.size(), 3u) << id;
        EXPECT_EQ(tpl.setup.back().field, "cake_notice") << id;
    }
    for (const char* id : {"coffee", "juice", "takeaway", "foodtruck"}) {
        for (const Json& table : templateOf(id).plan["tables"]) {
            EXPECT_NE(table["id"], "cake_orders") << id;
        }
    }
}

// Enquiry tables take no orders and, having a date but no time, no bookings either; the counter-food
// shops order from their menu, and only the takeaway delivers.
TEST(TradesFoodFeatures, OfferedFeaturesFollowWhatEachTemplateTakes) {
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases{
        {"events", {"reviews", "gallery", "duz"}},
        {"realestate", {"reviews", "duz"}},
        {"cardealer", {"reviews", "duz"}},
        {"trades", {"reviews", "duz"}},
        {"cafe", {"collection", "pay_online", "reviews", "market", "duz"}},
        {"bakery", {"collection", "pay_online", "reviews", "market", "duz"}},
        {"foodtruck", {"collection", "pay_online", "reviews", "market", "duz"}},
        {"takeaway", {"collection", "delivery", "drivers_take", "pay_online", "reviews", "market", "duz"}},
    };
    for (const auto& [id, expected] : cases) {
        std::vector<std::string> offered;
        for (const SiteFeature& feature : siteFeaturesOf(templateOf(id), true))
            offered.push_back(feature.id);
        EXPECT_EQ(offered, expected) << id;
    }
}

// A collection-only shop stops ordering when collection is off: its status option "Collected" is no way
// of ordering, so the orders go with their page and the home button that led there; cakes stay.
TEST(TradesFoodFeatures, CollectionOffEndsOrderingInACounterShop) {
    const AppTemplate& cafe = templateOf("cafe");
    const FeatureSwitches off{{"collection", false}};
    const SwitchedPlan switched = applySwitches(cafe.plan, off);
    EXPECT_EQ(switched.dropped, std::vector<std::string>{"orders"});
    EXPECT_EQ(idsOf(switched.plan["pages"]), (std::vector<std::string>{"home", "menu", "cakes", "contact"}));
    const Json& hero = pageOf(switched.plan, "home")["blocks"][0];
    EXPECT_FALSE(hero.contains("button"));
    EXPECT_FALSE(hero.contains("link"));
    EXPECT_EQ(orderTypesFromSwitches(cafe.plan, off), std::nullopt);
    // Collection on: nothing changes and no order types are set.
    EXPECT_EQ(applySwitches(cafe.plan, {{"collection", true}}).plan, cafe.plan);
    EXPECT_EQ(orderTypesFromSwitches(cafe.plan, {{"collection", true}}), std::nullopt);
}

TEST(TradesFoodFeatures, TakeawayKeepsOrderingWhileOneWayIsLeft) {
    const AppTemplate& takeaway = templateOf("takeaway");
    const std::vector<std::pair<FeatureSwitches, std::optional<std::string>>> kept{
        {{{"delivery", false}}, "Collection"},
        {{{"collection", false}}, "Delivery"},
        {{{"collection", false}, {"delivery", true}}, "Delivery"},
    };
    for (const auto& [switches, types] : kept) {
        const SwitchedPlan switched = applySwitches(takeaway.plan, switches);
        EXPECT_TRUE(switched.dropped.empty());
        EXPECT_EQ(orderTypesFromSwitches(takeaway.plan, switches), types);
    }
    const FeatureSwitches neither{{"collection", false}, {"delivery", false}};
    const SwitchedPlan none = applySwitches(takeaway.plan, neither);
    EXPECT_EQ(none.dropped, std::vector<std::string>{"orders"});
    EXPECT_EQ(idsOf(none.plan["pages"]), (std::vector<std::string>{"home", "menu", "contact"}));
    EXPECT_EQ(orderTypesFromSwitches(takeaway.plan, neither), std::nullopt);
}

// The venue's gallery and reviews come off without taking the pages they sit on.
TEST(TradesFoodFeatures, VenueLosesGalleryAndReviewsButKeepsItsPages) {
    const AppTemplate& events = templateOf("events");
    const SwitchedPlan switched = applySwitches(events.plan, {{"gallery", false}, {"reviews", false}});
    EXPECT_EQ(switched.dropped, std::vector<std::string>{"reviews"});
    EXPECT_EQ(idsOf(switched.plan["pages"]), idsOf(events.plan["pages"]));
    std::vector<std::string> hireBlocks;
    for (const Json& block : pageOf(switched.plan, "hire")["blocks"])
        hireBlocks.push_back(block["type"]);
    EXPECT_EQ(hireBlocks, (std::vector<std::string>{"hero", "features", "form"}));
    for (const Json& block : pageOf(switched.plan, "home")["blocks"])
        EXPECT_NE(block["type"], "testimonials");
}

// The car dealer and the tradesperson start with reviews that ask to be replaced, and only with samples.
TEST(TradesFoodFeatures, PlaceholderReviewsComeOnlyWithTheSamples) {
    const PhotoLookup photos = [](std::string_view, bool) {
        return std::optional<std::string>("/files/p.jpg");
    };
    for (const char* id : {"cardealer", "trades"}) {
        const TemplateApp withSamples = appFromTemplate(templateOf(id), true, {.name = "Acme"}, photos);
        ASSERT_TRUE(withSamples.rows.contains("reviews")) << id;
        std::vector<std::string> names;
        for (const Json& row : withSamples.rows["reviews"])
            names.push_back(row["name"]);
        EXPECT_EQ(names, (std::vector<std::string>{"Example review", "Example review 2", "Example review 3"}))
            << id;
        EXPECT_NE(withSamples.rows["reviews"][0]["quote"].get<std::string>().find("replace it"),
                  std::string::npos);

        const TemplateApp without = appFromTemplate(templateOf(id), false, {.name = "Acme"}, photos);
        EXPECT_FALSE(without.rows.contains("reviews") && !without.rows["reviews"].empty()) << id;
    }
}

} // namespace trades_food_templates
