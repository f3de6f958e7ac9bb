#include "harlune_model/apps/app_spec.h"
#include "harlune_model/apps/image_ref.h"
#include "harlune_model/apps/look/app_styles.h"
#include "harlune_model/apps/site_features.h"
#include "harlune_model/apps/templates/app_template.h"
#include "harlune_model/apps/templates/template_creation.h"
#include "harlune_model/apps/templates/template_switches.h"

#include "platform/json/json.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace harlune;

// Named apart so that its helpers meet no other test file's in a unity batch.
namespace trades_food_templates {
namespace {

// The venue, trade and counter-food templates, in the order they are offered.
const std::vector<std::string> kIds{"events",  "realestate", "cardealer", "cafe",      "coffee", "bakery",
                                    "dessert", "juice",      "takeaway",  "foodtruck", "trades"};

Json fixture(const std::string& id) {
    QFile file(QStringLiteral(__FILE__).section(QLatin1Char('/'), 0, -2) +
               QStringLiteral("/fixtures/templates/") + QString::fromStdString(id) + QStringLiteral(".json"));
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    return Json::parse(file.readAll().toStdString());
}

const AppTemplate& templateOf(const std::string& id) {
    const AppTemplate* found = templateById(id);
    if (!found)
        throw std::runtime_error("no template " + id);
    return *found;
}

std::vector<std::string> stringsOf(const Json& list) {
    std::vector<std::string> texts;
    if (list.is_array())
        for (const Json& item : list)
            texts.push_back(item.get<std::string>());
    return texts;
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

class TradesFoodTemplate : public ::testing::TestWithParam<std::string> {};

INSTANTIATE_TEST_SUITE_P(Each, TradesFoodTemplate, ::testing::ValuesIn(kIds),
                         [](const ::testing::TestParamInfo<std::string>& param) { return param.param; });

} // namespace

// The hand-written fixture is the template word for word, keys in order; a dump comparison also tells 11.0
// from 11.
TEST_P(TradesFoodTemplate, WritesExactlyItsFixture) {
    const Json expected = fixture(GetParam());
    ASSERT_FALSE(expected.is_null()) << "missing fixture " << GetParam();
    const Json actual = templateOf(GetParam()).toJson();
    EXPECT_EQ(platform::dumpJson(actual), platform::dumpJson(expected))
        << "differences: " << Json::diff(expected, actual).dump(1);
}

// The plan is read as a stored app is and nothing is repaired on the way: every table, field, flag, option,
// show-when condition, page, block and site value comes through as written.
TEST_P(TradesFoodTemplate, PlanReadsAsAnAppWithoutCorrection) {
    const AppTemplate& tpl = templateOf(GetParam());
    const AppSpec spec = AppSpec::fromJson(tpl.plan);
    EXPECT_EQ(spec.name, tpl.plan["name"]);
    EXPECT_EQ(spec.summary, tpl.plan["summary"]);

    // A mistyped style would quietly read as the default one.
    const std::string style = tpl.plan["site"]["style"];
    EXPECT_EQ(SiteStyle::byId(style).id, style);
    for (const auto& [key, value] : tpl.plan["site"].items()) {
        const std::string* kept = spec.siteValue(key);
        ASSERT_NE(kept, nullptr) << "site setting dropped: " << key;
        EXPECT_EQ(*kept, value.get<std::string>()) << key;
    }

    ASSERT_EQ(spec.tables.size(), tpl.plan["tables"].size());
    for (const Json& table : tpl.plan["tables"]) {
        const std::string id = table["id"];
        const TableSpec* read = spec.table(id);
        ASSERT_NE(read, nullptr) << id;
        EXPECT_EQ(read->title, table["title"]) << id;
        EXPECT_EQ(read->purpose, table["purpose"]) << id;
        EXPECT_EQ(read->single, table["kind"] == "single") << id;
        const std::string access = table["access"];
        EXPECT_EQ(read->access.see, access == "see") << id;
        EXPECT_EQ(read->access.add, access == "add") << id;
        for (const Json& field : table["fields"]) {
            const std::string name = field["id"];
            const FieldSpec* got = read->fieldNamed(name);
            ASSERT_NE(got, nullptr) << id << "." << name;
            EXPECT_EQ(got->label, field["label"]) << id << "." << name;
            EXPECT_EQ(got->type, field["type"]) << id << "." << name;
            EXPECT_EQ(got->required, field.value("required", false)) << id << "." << name;
            EXPECT_EQ(got->managerOnly, field.value("manager_only", false)) << id << "." << name;
            EXPECT_EQ(got->options, stringsOf(field.value("options", Json::array()))) << id << "." << name;
            EXPECT_EQ(got->link,
                      field.contains("link") ? std::optional<std::string>(field["link"]) : std::nullopt)
                << id << "." << name;
            EXPECT_EQ(got->qty, field.value("qty", false)) << id << "." << name;
            if (!field.contains("when")) {
                EXPECT_FALSE(got->when.has_value()) << id << "." << name;
                continue;
            }
            ASSERT_TRUE(got->when.has_value()) << id << "." << name;
            const Json& when = field["when"];
            const std::string choice = when.begin().key();
            EXPECT_EQ(got->when->field, choice);
            EXPECT_EQ(got->when->values, stringsOf(when.begin().value()));
            // The condition names a choice of the same table and only options it has.
            const FieldSpec* condition = read->fieldNamed(choice);
            ASSERT_NE(condition, nullptr);
            EXPECT_EQ(condition->type, "choice");
            for (const std::string& value : got->when->values) {
                EXPECT_NE(std::find(condition->options.begin(), condition->options.end(), value),
                          condition->options.end())
                    << value;
            }
        }
    }

    ASSERT_EQ(spec.pages.size(), tpl.plan["pages"].size());
    for (const Json& page : tpl.plan["pages"]) {
        const PageSpec* read = spec.page(page["id"].get<std::string>());
        ASSERT_NE(read, nullptr) << page["id"];
        EXPECT_EQ(read->title, page["title"]);
        ASSERT_EQ(read->blocks.size(), page["blocks"].size()) << page["id"];
        for (std::size_t i = 0; i < read->blocks.size(); ++i) {
            const Json& block = page["blocks"][i];
            const Json& kept = read->blocks[i].map;
            // Every key the template wrote survives: "only" names a yes/no field, "link" an existing page.
            for (const auto& [key, value] : block.items()) {
                EXPECT_EQ(kept.value(key, Json()), value) << page["id"] << " block " << i << " key " << key;
            }
            if (block.contains("link")) {
                EXPECT_NE(spec.page(block["link"].get<std::string>()), nullptr);
            }
        }
    }

    for (const SetupQuestion& question : tpl.setup) {
        if (question.table) {
            const TableSpec* table = spec.table(*question.table);
            ASSERT_NE(table, nullptr) << question.question;
            EXPECT_NE(table->fieldNamed(question.field), nullptr) << question.question;
        } else if (question.kind == "site" || question.kind == "yesno") {
            const auto& keys = AppSpec::siteKeys();
            EXPECT_NE(std::find(keys.begin(), keys.end(), question.field), keys.end()) << question.question;
        }
    }
}

// Sample rows fit the tables they fill: known fields, values of the field's kind, required ones present.
TEST_P(TradesFoodTemplate, SampleRowsFitTheirTables) {
    const AppTemplate& tpl = templateOf(GetParam());
    const AppSpec spec = AppSpec::fromJson(tpl.plan);
    static const QRegularExpression date(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    static const QRegularExpression time(QStringLiteral("^\\d{2}:\\d{2}$"));
    ASSERT_TRUE(tpl.example.contains("reviews"));
    for (const auto& [tableId, rows] : tpl.example.items()) {
        const TableSpec* table = spec.table(tableId);
        ASSERT_NE(table, nullptr) << tableId;
        ASSERT_TRUE(rows.is_array() && !rows.empty()) << tableId;
        for (const Json& row : rows) {
            for (const FieldSpec& field : table->fields) {
                if (field.required) {
                    EXPECT_TRUE(row.contains(field.id))
                        << tableId << " lacks " << field.id << ": " << row.dump();
                }
            }
            for (const auto& [key, value] : row.items()) {
                const FieldSpec* field = table->fieldNamed(key);
                ASSERT_NE(field, nullptr) << tableId << "." << key;
                const std::string where = tableId + "." + key + " = " + value.dump();
                if (field->type == "choice") {
                    ASSERT_TRUE(value.is_string()) << where;
                    EXPECT_NE(
                        std::find(field->options.begin(), field->options.end(), value.get<std::string>()),
                        field->options.end())
                        << where;
                } else if (field->type == "yesno") {
                    EXPECT_TRUE(value.is_boolean()) << where;
                } else if (field->type == "number" || field->type == "money") {
                    EXPECT_TRUE(value.is_number()) << where;
                } else if (field->type == "date") {
                    EXPECT_TRUE(date.match(QString::fromStdString(value.get<std::string>())).hasMatch())
                        << where;
                } else if (field->type == "time") {
                    EXPECT_TRUE(time.match(QString::fromStdString(value.get<std::string>())).hasMatch())
                        << where;
                } else {
                    EXPECT_TRUE(value.is_string() && !value.get<std::string>().empty()) << where;
                }
            }
            if (tableId == "reviews") {
                EXPECT_TRUE(row["rating"] >= 1 && row["rating"] <= 5) << row.dump();
            }
        }
    }
}

// Every picture a template carries is a stock photo reference that app creation can fetch: the site's hero,
// block images and the values of image fields in sample rows.
TEST_P(TradesFoodTemplate, PicturesAreStockPhotoReferences) {
    const AppTemplate& tpl = templateOf(GetParam());
    const AppSpec spec = AppSpec::fromJson(tpl.plan);
    std::vector<std::string> pictures{tpl.plan["site"]["hero"].get<std::string>()};
    for (const Json& page : tpl.plan["pages"])
        for (const Json& block : page["blocks"])
            if (block.contains("image"))
                pictures.push_back(block["image"]);
    for (const auto& [tableId, rows] : tpl.example.items())
        for (const Json& row : rows)
            for (const auto& [key, value] : row.items())
                if (const FieldSpec* field = spec.table(tableId)->fieldNamed(key); field->type == "image")
                    pictures.push_back(value);
    for (const std::string& picture : pictures) {
        EXPECT_TRUE(picture.starts_with("unsplash:")) << picture;
        EXPECT_TRUE(isImageRef(picture)) << picture;
    }
}

TEST(TradesFoodTemplates, OfferedAfterTutoringWithFoodBeforeTradesLast) {
    std::vector<std::string> offered;
    for (const AppTemplate& tpl : appTemplates())
        offered.push_back(tpl.id);
    const auto events = std::find(offered.begin(), offered.end(), "events");
    ASSERT_NE(events, offered.end());
    ASSERT_GE(offered.end() - events, static_cast<long>(kIds.size()));
    EXPECT_EQ(std::vector<std::string>(events, events + static_cast<long>(kIds.size())), kIds);
    EXPECT_EQ(offered.back(), "trades");
    if (const auto tutoring = std::find(offered.begin(), offered.end(), "tutoring");
        tutoring != offered.end()) {
        EXPECT_EQ(tutoring + 1, events);
    }
    for (const std::string& id : kIds) {
        EXPECT_EQ(std::count(offered.begin(), offered.end(), id), 1) << id;
    }
}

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
