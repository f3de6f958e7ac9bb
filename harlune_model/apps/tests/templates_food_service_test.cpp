#include "harlune_model/apps/app_spec.h"
#include "harlune_model/apps/image_ref.h"
#include "harlune_model/apps/look/app_styles.h"
#include "harlune_model/apps/site_features.h"
#include "harlune_model/apps/templates/app_template.h"
#include "harlune_model/apps/templates/template_creation.h"
#include "harlune_model/apps/templates/template_setup.h"
#include "harlune_model/apps/templates/template_switches.h"

#include <QFile>

#include <algorithm>
#include <regex>

#include <gtest/gtest.h>

using namespace harlune;

// Helpers are members of the fixture so that no name collides with other tests built in the same unit.
class FoodServiceTemplate : public ::testing::TestWithParam<std::string> {
protected:
    static Json fixture(const std::string& id) {
        QFile file(QStringLiteral(__FILE__).section(QLatin1Char('/'), 0, -2) +
                   QStringLiteral("/fixtures/templates/") + QString::fromStdString(id) +
                   QStringLiteral(".json"));
        if (!file.open(QIODevice::ReadOnly))
            return nullptr;
        return Json::parse(file.readAll().toStdString());
    }

    // Where two values first part ("plan.tables[2].fields[3].label: ..."), or "" when they are equal to the
    // letter, key order and number kinds included.
    static std::string firstDifference(const Json& actual, const Json& expected, const std::string& path) {
        if (actual.type() == expected.type() && actual.is_object() && actual.size() == expected.size()) {
            auto a = actual.begin();
            for (auto e = expected.begin(); e != expected.end(); ++a, ++e) {
                if (a.key() != e.key())
                    return path + ": key " + a.key() + " where " + e.key() + " is expected";
                if (std::string d = firstDifference(*a, *e, path + "." + e.key()); !d.empty())
                    return d;
            }
            return {};
        }
        if (actual.type() == expected.type() && actual.is_array() && actual.size() == expected.size()) {
            for (std::size_t i = 0; i < actual.size(); ++i)
                if (std::string d =
                        firstDifference(actual[i], expected[i], path + "[" + std::to_string(i) + "]");
                    !d.empty())
                    return d;
            return {};
        }
        if (actual.dump() == expected.dump())
            return {};
        return path + ": " + actual.dump() + " where " + expected.dump() + " is expected";
    }

    // Every key of `expected` holds the same value in `actual`, and `actual` has no other key.
    static void expectSameMap(const Json& actual, const Json& expected, const std::string& where) {
        for (const auto& [key, value] : expected.items())
            EXPECT_EQ(actual.value(key, Json()), value) << where << " key " << key;
        EXPECT_EQ(actual.size(), expected.size()) << where << ": " << actual.dump();
    }

    static Access accessOf(const std::string& word) {
        if (word == "see")
            return {.see = true, .add = false};
        if (word == "add")
            return {.see = false, .add = true};
        return {};
    }

    static bool contains(const std::vector<std::string>& list, const std::string& value) {
        return std::find(list.begin(), list.end(), value) != list.end();
    }

    static bool isStockPhoto(const Json& value) {
        return value.is_string() && value.get<std::string>().rfind("unsplash:", 0) == 0 &&
               isImageRef(value.get<std::string>());
    }

    const AppTemplate& made() const {
        const AppTemplate* found = templateById(GetParam());
        if (found == nullptr)
            throw std::runtime_error("no template " + GetParam());
        return *found;
    }
};

TEST_P(FoodServiceTemplate, WritesExactlyItsHandWrittenFixture) {
    const Json expected = fixture(GetParam());
    ASSERT_TRUE(expected.is_object());
    EXPECT_EQ(firstDifference(made().toJson(), expected, GetParam()), "");
}

TEST_P(FoodServiceTemplate, PlanReadsAsAnAppWithoutCorrection) {
    const Json& plan = made().plan;
    const AppSpec spec = AppSpec::fromJson(plan);
    EXPECT_EQ(spec.cleaned(), spec);
    EXPECT_EQ(spec.name, plan["name"]);
    EXPECT_EQ(spec.summary, plan["summary"]);

    for (const auto& [key, value] : plan["site"].items()) {
        const std::string* kept = spec.siteValue(key);
        ASSERT_NE(kept, nullptr) << "site setting " << key << " refused";
        EXPECT_EQ(*kept, value) << key;
    }
    EXPECT_EQ(spec.site.size(), plan["site"].size());

    ASSERT_EQ(spec.tables.size(), plan["tables"].size());
    for (std::size_t i = 0; i < spec.tables.size(); ++i) {
        const TableSpec& table = spec.tables[i];
        const Json& planned = plan["tables"][i];
        EXPECT_EQ(table.id, planned["id"]);
        EXPECT_EQ(table.title, planned["title"]);
        EXPECT_EQ(table.purpose, planned["purpose"]);
        EXPECT_EQ(table.single, planned["kind"] == "single") << table.id;
        EXPECT_EQ(table.access, accessOf(planned["access"])) << table.id;
        for (const Json& field : planned["fields"]) {
            const FieldSpec* read = table.fieldNamed(field["id"].get<std::string>());
            ASSERT_NE(read, nullptr) << table.id << "." << field["id"];
            expectSameMap(read->toJson(), field, table.id + "." + read->id);
        }
        // Cleaning may only add the spice level that a "spicy" yes/no field brings.
        for (const FieldSpec& field : table.fields)
            EXPECT_TRUE(field.id == "spice_level" ||
                        std::any_of(planned["fields"].begin(), planned["fields"].end(),
                                    [&](const Json& f) { return f["id"] == field.id; }))
                << table.id << "." << field.id;
    }

    ASSERT_EQ(spec.pages.size(), plan["pages"].size());
    for (std::size_t i = 0; i < spec.pages.size(); ++i) {
        const PageSpec& page = spec.pages[i];
        const Json& planned = plan["pages"][i];
        EXPECT_EQ(page.id, planned["id"]);
        EXPECT_EQ(page.title, planned["title"]);
        EXPECT_FALSE(page.manager);
        ASSERT_EQ(page.blocks.size(), planned["blocks"].size()) << page.id;
        for (std::size_t b = 0; b < page.blocks.size(); ++b)
            expectSameMap(page.blocks[b].map, planned["blocks"][b], page.id + " block " + std::to_string(b));
    }
    EXPECT_EQ(spec.pages.front().id, "home");
    EXPECT_EQ(spec.pages.back().id, "contact");
}

TEST_P(FoodServiceTemplate, EveryNameItUsesExists) {
    const AppSpec spec = AppSpec::fromJson(made().plan);
    for (const TableSpec& table : spec.tables)
        for (const FieldSpec& field : table.fields) {
            if (field.link) {
                EXPECT_NE(spec.table(*field.link), nullptr) << table.id << "." << field.id;
            }
            if (!field.when)
                continue;
            const FieldSpec* choice = table.fieldNamed(field.when->field);
            ASSERT_NE(choice, nullptr) << table.id << "." << field.id;
            EXPECT_EQ(choice->type, "choice");
            for (const std::string& option : field.when->values)
                EXPECT_TRUE(contains(choice->options, option))
                    << table.id << "." << field.id << ": " << option;
        }
    for (const PageSpec& page : spec.pages)
        for (const Block& block : page.blocks) {
            if (const std::optional<std::string> table = block.table()) {
                EXPECT_NE(spec.table(*table), nullptr) << page.id << ": " << *table;
            }
            if (block.map.contains("link")) {
                EXPECT_NE(spec.page(block.map["link"].get<std::string>()), nullptr) << page.id;
            }
        }

    std::vector<std::string> counted;
    for (const SetupQuestion& question : made().setup) {
        if (question.kind == "site" || question.kind == "yesno") {
            EXPECT_TRUE(contains(AppSpec::siteKeys(), question.field)) << question.question;
            EXPECT_FALSE(question.table) << question.question;
        } else if (question.kind == "hours") {
            const TableSpec* hours = spec.table("opening_hours");
            ASSERT_NE(hours, nullptr);
            for (const char* field : {"opens", "closes", "days"})
                EXPECT_NE(hours->fieldNamed(field), nullptr);
        } else {
            ASSERT_TRUE(question.table) << question.question;
            const TableSpec* table = spec.table(*question.table);
            ASSERT_NE(table, nullptr) << question.question;
            EXPECT_NE(table->fieldNamed(question.field), nullptr) << question.question;
            // A value question fills rows that a count question before it made.
            if (question.kind == "value") {
                EXPECT_TRUE(contains(counted, *question.table)) << question.question;
            }
            if (question.kind == "count")
                counted.push_back(*question.table);
        }
    }
}

TEST_P(FoodServiceTemplate, SampleRowsFitTheirTables) {
    const AppSpec spec = AppSpec::fromJson(made().plan);
    static const std::regex date(R"(\d{4}-\d{2}-\d{2})");
    static const std::regex time(R"(\d{2}:\d{2})");
    ASSERT_TRUE(made().example.contains("reviews"));
    for (const auto& [id, rows] : made().example.items()) {
        const TableSpec* table = spec.table(id);
        ASSERT_NE(table, nullptr) << id;
        ASSERT_FALSE(rows.empty()) << id;
        for (const Json& row : rows)
            for (const auto& [key, value] : row.items()) {
                const FieldSpec* field = table->fieldNamed(key);
                ASSERT_NE(field, nullptr) << id << "." << key;
                const std::string where = id + "." + key + " = " + value.dump();
                const std::string& type = field->type;
                if (type == "choice")
                    EXPECT_TRUE(value.is_string() && contains(field->options, value.get<std::string>()))
                        << where;
                else if (type == "yesno")
                    EXPECT_TRUE(value.is_boolean()) << where;
                else if (type == "number" || type == "money")
                    EXPECT_TRUE(value.is_number()) << where;
                else if (type == "image")
                    EXPECT_TRUE(isStockPhoto(value)) << where;
                else if (type == "date")
                    EXPECT_TRUE(value.is_string() && std::regex_match(value.get<std::string>(), date))
                        << where;
                else if (type == "time")
                    EXPECT_TRUE(value.is_string() && std::regex_match(value.get<std::string>(), time))
                        << where;
                else
                    EXPECT_TRUE(value.is_string() && !value.get<std::string>().empty()) << where;
            }
        // A row must not lack what the public form would require of it.
        for (const Json& row : rows)
            for (const FieldSpec& field : table->fields)
                if (field.required) {
                    EXPECT_TRUE(row.contains(field.id))
                        << id << " row " << row.dump() << " lacks " << field.id;
                }
    }
}

TEST_P(FoodServiceTemplate, EveryPictureIsAStockPhotoReference) {
    const Json& plan = made().plan;
    EXPECT_TRUE(isStockPhoto(plan["site"]["hero"]));
    int pictures = 0;
    for (const Json& page : plan["pages"])
        for (const Json& block : page["blocks"]) {
            if (block.contains("image")) {
                EXPECT_TRUE(isStockPhoto(block["image"])) << block.dump();
                ++pictures;
            }
            for (const Json& image : block.value("images", Json::array()))
                EXPECT_TRUE(isStockPhoto(image)) << block.dump();
        }
    for (const auto& [id, rows] : made().example.items())
        for (const Json& row : rows)
            for (const char* key : {"photo", "image"})
                if (row.contains(key)) {
                    EXPECT_TRUE(isStockPhoto(row[key])) << id << ": " << row.dump();
                    ++pictures;
                }
    EXPECT_GT(pictures, 0);
}

// An unknown style, or one not made for the kind of business, would quietly give the site another look.
TEST_P(FoodServiceTemplate, WearsAPresetMadeForItsKindOfBusiness) {
    const AppSpec spec = AppSpec::fromJson(made().plan);
    EXPECT_EQ(spec.style(), made().plan["site"]["style"]);
    const std::vector<const SiteStyle*>& offered = sitePresets();
    const auto preset = std::find_if(offered.begin(), offered.end(),
                                     [&](const SiteStyle* style) { return style->id == spec.style(); });
    ASSERT_NE(preset, offered.end()) << spec.style();
    EXPECT_TRUE(contains((*preset)->kinds, spec.styleHints()))
        << spec.style() << " for " << spec.styleHints();
}

INSTANTIATE_TEST_SUITE_P(Templates, FoodServiceTemplate,
                         ::testing::Values("restaurant", "pizza", "salon", "barber"),
                         [](const ::testing::TestParamInfo<std::string>& param) { return param.param; });

TEST(FoodServiceTemplates, OfferedFirstInOrder) {
    const std::vector<AppTemplate>& all = appTemplates();
    ASSERT_GE(all.size(), 4U);
    EXPECT_EQ(all[0].id, "restaurant");
    EXPECT_EQ(all[1].id, "pizza");
    EXPECT_EQ(all[2].id, "salon");
    EXPECT_EQ(all[3].id, "barber");
}

// What the owner's setup answers make of these templates. The setup steps hand back every question with its
// box first filled with the question's own answer, so an untouched question answers with its default.
class FoodServiceSetup : public ::testing::Test {
protected:
    static const AppTemplate& made(std::string_view id) {
        const AppTemplate* found = templateById(id);
        if (found == nullptr)
            throw std::runtime_error("no template " + std::string(id));
        return *found;
    }

    static Json untouchedAnswers(const AppTemplate& from) {
        Json answers = Json::object();
        for (const SetupQuestion& question : from.setup)
            answers[question.question] = question.answer;
        return answers;
    }

    static Json siteAfter(const AppTemplate& from, const Json& answers) {
        Json site = from.plan["site"];
        applySiteAnswers(site, from.setup, answers);
        return site;
    }
};

TEST_F(FoodServiceSetup, RestaurantDefaultsMakeTenTablesOfFourInPlaceOfTheSamples) {
    const AppTemplate& restaurant = made("restaurant");
    ASSERT_EQ(restaurant.example["dining_tables"].size(), 7U);
    const Json rows = setupRows(restaurant, untouchedAnswers(restaurant), true);
    const Json& tables = rows["dining_tables"];
    ASSERT_EQ(tables.size(), 10U);
    for (std::size_t i = 0; i < tables.size(); ++i)
        EXPECT_EQ(tables[i], (Json{{"number", std::to_string(i + 1)}, {"seats", 4}}));
    EXPECT_EQ(rows["opening_hours"],
              Json::parse(R"([{"opens":"12:00","closes":"22:00","days":"Every day"}])"));
    // The other samples stay.
    EXPECT_EQ(rows["menu_items"], restaurant.example["menu_items"]);
}

TEST_F(FoodServiceSetup, TableQrIsOnUnlessTheOwnerSaysNo) {
    const AppTemplate& restaurant = made("restaurant");
    const std::string question = restaurant.setup.back().question;
    ASSERT_FALSE(restaurant.plan["site"].contains("table_qr"));
    EXPECT_EQ(siteAfter(restaurant, untouchedAnswers(restaurant))["table_qr"], "yes");
    EXPECT_EQ(siteAfter(restaurant, Json::object())["table_qr"], "yes");
    Json answers = untouchedAnswers(restaurant);
    answers[question] = "no";
    EXPECT_FALSE(siteAfter(restaurant, answers).contains("table_qr"));
}

TEST_F(FoodServiceSetup, UnansweredSettingsDropTheSampleValues) {
    struct Case {
        const char* id;
        std::vector<std::string> dropped;
    };
    for (const Case& c : {Case{"pizza", {"delivery_fee", "min_order"}}, Case{"barber", {"booking_minutes"}},
                          Case{"restaurant", {}}, Case{"salon", {}}}) {
        const AppTemplate& from = made(c.id);
        const Json site = siteAfter(from, untouchedAnswers(from));
        for (const std::string& key : c.dropped) {
            EXPECT_TRUE(from.plan["site"].contains(key)) << c.id << " " << key;
            EXPECT_FALSE(site.contains(key)) << c.id << " " << key;
        }
        // Everything else of the sample profile is kept.
        for (const auto& [key, value] : from.plan["site"].items())
            if (std::find(c.dropped.begin(), c.dropped.end(), key) == c.dropped.end()) {
                EXPECT_EQ(site.value(key, Json()), value) << c.id << " " << key;
            }
    }
    Json answers = untouchedAnswers(made("pizza"));
    answers[made("pizza").setup[1].question] = " 1.99 ";
    EXPECT_EQ(siteAfter(made("pizza"), answers)["delivery_fee"], "1.99");
}

TEST_F(FoodServiceSetup, StaffNamesReplaceTheSampleStaff) {
    for (const auto& [id, table] : {std::pair{"salon", "stylists"}, std::pair{"barber", "barbers"}}) {
        const AppTemplate& from = made(id);
        const std::string question = from.setup.front().question;
        Json answers = untouchedAnswers(from);
        answers[question] = "Ana\nBea, Cleo";
        EXPECT_EQ(setupRows(from, answers, true)[table],
                  Json::parse(R"([{"name":"Ana"},{"name":"Bea"},{"name":"Cleo"}])"))
            << id;
        // Left empty, the sample staff stay with the samples and are absent without them.
        EXPECT_EQ(setupRows(from, untouchedAnswers(from), true)[table], from.example[table]) << id;
        EXPECT_FALSE(setupRows(from, untouchedAnswers(from), false).contains(table)) << id;
        // Put off for later, no invented staff reach the new site.
        answers = untouchedAnswers(from);
        answers["__later__"] = question;
        EXPECT_FALSE(setupRows(from, answers, true).contains(table)) << id;
    }
}

// What switching website features off takes out of these templates.
class FoodServiceSwitches : public FoodServiceSetup {
protected:
    static std::vector<std::string> pageIds(const Json& plan) {
        std::vector<std::string> ids;
        for (const Json& page : plan["pages"])
            ids.push_back(page["id"]);
        return ids;
    }

    static const Json& pageOf(const Json& plan, std::string_view id) {
        for (const Json& page : plan["pages"])
            if (page["id"] == id)
                return page;
        throw std::runtime_error("no page " + std::string(id));
    }
};

TEST_F(FoodServiceSwitches, BookingsOffDropTheBookingTableAndItsPageAndTheButtonsToIt) {
    struct Case {
        const char* id;
        const char* table;
        bool homeButtonGoes;
    };
    for (const Case& c : {Case{"restaurant", "reservations", false}, Case{"salon", "appointments", true},
                          Case{"barber", "appointments", true}}) {
        const Json& plan = made(c.id).plan;
        const SwitchedPlan switched = applySwitches(plan, {{"booking", false}});
        EXPECT_EQ(switched.dropped, std::vector<std::string>{c.table}) << c.id;
        std::vector<std::string> expected = pageIds(plan);
        expected.erase(std::find(expected.begin(), expected.end(), "book"));
        EXPECT_EQ(pageIds(switched.plan), expected) << c.id;
        const Json& hero = pageOf(switched.plan, "home")["blocks"][0];
        EXPECT_EQ(hero.contains("button"), !c.homeButtonGoes) << c.id;
        EXPECT_EQ(hero.contains("link"), !c.homeButtonGoes) << c.id;
        EXPECT_EQ(AppSpec::fromJson(switched.plan).cleaned(), AppSpec::fromJson(switched.plan)) << c.id;
    }
}

TEST_F(FoodServiceSwitches, AppointmentTemplatesOfferOnlineBookingsNotTableBookings) {
    for (const char* id : {"salon", "barber"}) {
        const std::vector<SiteFeature> features = siteFeaturesOf(made(id), false);
        const auto booking = std::find_if(features.begin(), features.end(),
                                          [](const SiteFeature& feature) { return feature.id == "booking"; });
        ASSERT_NE(booking, features.end()) << id;
        EXPECT_EQ(booking->title, "Online bookings") << id;
        for (const SiteFeature& feature : features)
            EXPECT_TRUE(feature.id != "collection" && feature.id != "delivery") << id << " " << feature.id;
    }
    const std::vector<SiteFeature> restaurant = siteFeaturesOf(made("restaurant"), false);
    const auto booking = std::find_if(restaurant.begin(), restaurant.end(),
                                      [](const SiteFeature& feature) { return feature.id == "booking"; });
    ASSERT_NE(booking, restaurant.end());
    EXPECT_EQ(booking->title, "Table bookings");
}

TEST_F(FoodServiceSwitches, GalleryOffKeepsPrivateDiningWithoutItsGallery) {
    const SwitchedPlan switched = applySwitches(made("restaurant").plan, {{"gallery", false}});
    EXPECT_TRUE(switched.dropped.empty());
    const Json& blocks = pageOf(switched.plan, "private_dining")["blocks"];
    ASSERT_EQ(blocks.size(), 3U);
    for (const Json& block : blocks)
        EXPECT_NE(block["type"], "gallery");
}

TEST_F(FoodServiceSwitches, OrderTypesLeftWhenCollectionOrDeliveryIsOff) {
    struct Case {
        const char* id;
        FeatureSwitches switches;
        std::optional<std::string> types;
        bool ordersStay;
    };
    const std::vector<Case> cases{
        {"restaurant", {{"delivery", false}}, "Collection,Dine-in", true},
        {"restaurant", {{"collection", false}}, "Delivery,Dine-in", true},
        {"restaurant", {{"collection", false}, {"delivery", false}}, "Dine-in", true},
        {"restaurant", {{"collection", true}, {"delivery", true}}, std::nullopt, true},
        {"pizza", {{"delivery", false}}, "Collection", true},
        {"pizza", {{"collection", false}}, "Delivery", true},
        {"pizza", {{"collection", false}, {"delivery", false}}, std::nullopt, false},
    };
    for (const Case& c : cases) {
        const Json& plan = made(c.id).plan;
        const std::string where = std::string(c.id) + " " + Json(c.switches).dump();
        EXPECT_EQ(orderTypesFromSwitches(plan, c.switches), c.types) << where;
        const SwitchedPlan switched = applySwitches(plan, c.switches);
        const std::vector<std::string> pages = pageIds(switched.plan);
        EXPECT_EQ(std::find(pages.begin(), pages.end(), "order") != pages.end(), c.ordersStay) << where;
        EXPECT_EQ(switched.dropped.empty(), c.ordersStay) << where;
        if (!c.ordersStay) {
            EXPECT_EQ(switched.dropped, std::vector<std::string>{"orders"}) << where;
            EXPECT_FALSE(pageOf(switched.plan, "home")["blocks"][0].contains("link")) << where;
        }
    }
}

// The whole making of an app from these templates: the business's name, and what leaving out the samples
// takes away.
TEST_F(FoodServiceSwitches, BusinessNameReplacesOnlyTheFullSampleName) {
    const PhotoLookup photos = [](std::string_view, bool) {
        return std::optional<std::string>("/files/p.jpg");
    };
    const BusinessDetails luigi{.name = "Luigi \"Lou\" Rossi",
                                .answers = untouchedAnswers(made("restaurant"))};
    const TemplateApp restaurant = appFromTemplate(made("restaurant"), true, luigi, photos);
    EXPECT_EQ(restaurant.spec.name, "Luigi 'Lou' Rossi");
    EXPECT_EQ(restaurant.spec.page("vouchers")->blocks[0].map["text"],
              "A Luigi 'Lou' Rossi gift voucher: for any amount, valid for a year, on food and wine.");

    const BusinessDetails sharp{.name = "Sharp & Co", .answers = untouchedAnswers(made("barber"))};
    const TemplateApp barber = appFromTemplate(made("barber"), true, sharp, photos);
    EXPECT_EQ(barber.spec.name, "Sharp & Co");
    EXPECT_EQ(barber.spec.page("club")->blocks[0].map["title"], "The Kings Cut club");
    EXPECT_EQ(barber.spec.siteValue("booking_minutes"), nullptr);
}

TEST_F(FoodServiceSwitches, RestaurantWithoutSamplesKeepsItsPagesButNotTheirSampleTexts) {
    const AppTemplate& from = made("restaurant");
    const BusinessDetails details{.name = "Bella", .answers = untouchedAnswers(from)};
    const TemplateApp app = appFromTemplate(from, false, details, {});
    std::vector<std::string> pages;
    for (const PageSpec& page : app.spec.pages)
        pages.push_back(page.id);
    EXPECT_EQ(pages, pageIds(from.plan));
    for (const PageSpec& page : app.spec.pages)
        for (const Block& block : page.blocks) {
            EXPECT_NE(block.type(), "features") << page.id;
            if (block.type() == "contact") {
                EXPECT_FALSE(block.map.contains("text")) << page.id;
            }
        }
    EXPECT_EQ(app.spec.page("home")->blocks.size(), 4U);
    EXPECT_EQ(app.spec.page("private_dining")->blocks.size(), 3U);
    EXPECT_EQ(app.spec.page("vouchers")->blocks.size(), 2U);
    EXPECT_EQ(app.spec.siteValue("about"), nullptr);
    EXPECT_EQ(app.spec.siteValue("footer"), nullptr);
    // The counted tables and the hours come from the answers, not the samples.
    EXPECT_EQ(app.rows["dining_tables"].size(), 10U);
    EXPECT_FALSE(app.rows.contains("menu_items"));
}
