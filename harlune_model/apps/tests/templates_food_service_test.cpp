/*
 * Checks the restaurant, pizza, salon and barber templates from their look to the finished app.
 * One parameterized fixture runs the style check once for each template. FoodServiceSetup holds
 * helpers that answer the setup questions and apply them to the site, and FoodServiceSwitches
 * builds on it to look at the pages left after features are switched off. The last tests take the
 * whole path through appFromTemplate, with and without samples. Expected values are tied to the
 * wording and the order of questions in the templates, so changing a template can mean changing a
 * test here.
 */
#include "harlune_model/apps/app_spec.h"
#include "harlune_model/apps/look/app_styles.h"
#include "harlune_model/apps/site_features.h"
#include "harlune_model/apps/templates/app_template.h"
#include "harlune_model/apps/templates/template_creation.h"
#include "harlune_model/apps/templates/template_setup.h"
#include "harlune_model/apps/templates/template_switches.h"

#include <algorithm>

#include <gtest/gtest.h>

using namespace harlune;
// The parameter is a template id. The TEST_P below runs only for the ids listed in
// INSTANTIATE_TEST_SUITE_P.
class FoodServiceTemplate : public ::testing::TestWithParam<std::string> {
protected:
    const AppTemplate& made() const {
        const AppTemplate* found = templateById(GetParam());
        // Throwing makes GoogleTest report the missing id as a failed test, where using the null
        // pointer would end the whole program.
        if (found == nullptr)
            throw std::runtime_error("no template " + GetParam());
        return *found;
    }

    static bool contains(const std::vector<std::string>& list, const std::string& value) {
        return std::find(list.begin(), list.end(), value) != list.end();
    }
};

// An unknown style, or one not made for the kind of business, would quietly give the site another look.
TEST_P(FoodServiceTemplate, WearsAPresetMadeForItsKindOfBusiness) {
    // As a new app has it: the template's id in its core tells its kind of business.
    AppSpec spec = AppSpec::fromJson(made().plan);
    // core is optional and has to be filled before its templateId can be set.
    spec.core = CoreSpec{};
    spec.core->templateId = made().id;
    // If style() put another style in place of the plan's own, the two would differ here.
    EXPECT_EQ(spec.style(), made().plan["site"]["style"]);
    const std::vector<const SiteStyle*>& offered = sitePresets();
    const auto preset = std::find_if(offered.begin(), offered.end(),
                                     [&](const SiteStyle* style) { return style->id == spec.style(); });
    // Fatal, because the iterator is dereferenced on the next line.
    ASSERT_NE(preset, offered.end()) << spec.style();
    EXPECT_TRUE(contains((*preset)->kinds, spec.siteKind())) << spec.style() << " for " << spec.siteKind();
}

// The last argument names each test after its template. GoogleTest accepts only letters, digits
// and underscores there, so an id with a hyphen could not be added as it is.
INSTANTIATE_TEST_SUITE_P(Templates, FoodServiceTemplate,
                         ::testing::Values("restaurant", "pizza", "salon", "barber"),
                         [](const ::testing::TestParamInfo<std::string>& param) { return param.param; });

// What the owner's setup answers make of these templates. The setup steps hand back every question with its
// box first filled with the question's own answer, so an untouched question answers with its default.
class FoodServiceSetup : public ::testing::Test {
protected:
    // The reference leads to the shared template itself, which is why the helpers below copy what
    // they change.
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

    // Works on a copy of the plan's site, because applySiteAnswers writes in place; the template
    // can then be compared with the result.
    static Json siteAfter(const AppTemplate& from, const Json& answers) {
        Json site = from.plan["site"];
        applySiteAnswers(site, from.setup, answers);
        return site;
    }
};

TEST_F(FoodServiceSetup, RestaurantDefaultsMakeTenTablesOfFourInPlaceOfTheSamples) {
    const AppTemplate& restaurant = made("restaurant");
    // Seven samples against ten counted tables: the different numbers show below that the samples
    // were replaced, not kept or mixed in.
    ASSERT_EQ(restaurant.example["dining_tables"].size(), 7U);
    const Json rows = setupRows(restaurant, untouchedAnswers(restaurant), true);
    const Json& tables = rows["dining_tables"];
    ASSERT_EQ(tables.size(), 10U);
    // The table number is text, "1" to "10", while seats is a number. The single answer 4 fills
    // all ten rows.
    for (std::size_t i = 0; i < tables.size(); ++i)
        EXPECT_EQ(tables[i], (Json{{"number", std::to_string(i + 1)}, {"seats", 4}}));
    EXPECT_EQ(rows["opening_hours"],
              Json::parse(R"([{"opens":"12:00","closes":"22:00","days":"Every day"}])"));
    // The other samples stay.
    EXPECT_EQ(rows["menu_items"], restaurant.example["menu_items"]);
}

TEST_F(FoodServiceSetup, TableQrIsOnUnlessTheOwnerSaysNo) {
    const AppTemplate& restaurant = made("restaurant");
    // Relies on the QR question being the last one in the restaurant's setup.
    const std::string question = restaurant.setup.back().question;
    // The plan must not hold the key already, or the "yes" found below would not prove that it
    // came from the question.
    ASSERT_FALSE(restaurant.plan["site"].contains("table_qr"));
    EXPECT_EQ(siteAfter(restaurant, untouchedAnswers(restaurant))["table_qr"], "yes");
    // With no answer at all, a yes/no question still takes its default.
    EXPECT_EQ(siteAfter(restaurant, Json::object())["table_qr"], "yes");
    Json answers = untouchedAnswers(restaurant);
    answers[question] = "no";
    // "no" leaves the key out instead of storing the word.
    EXPECT_FALSE(siteAfter(restaurant, answers).contains("table_qr"));
}

TEST_F(FoodServiceSetup, UnansweredSettingsDropTheSampleValues) {
    struct Case {
        const char* id;
        std::vector<std::string> dropped;
    };
    // The named settings belong to questions whose box starts empty. An untouched question
    // therefore sends an empty answer, which removes the sample value, so no invented fee or
    // booking length reaches a real site.
    for (const Case& c : {Case{"pizza", {"delivery_fee", "min_order"}}, Case{"barber", {"booking_minutes"}},
                          Case{"restaurant", {}}, Case{"salon", {}}}) {
        const AppTemplate& from = made(c.id);
        const Json site = siteAfter(from, untouchedAnswers(from));
        for (const std::string& key : c.dropped) {
            // The key must be in the plan first; otherwise its absence afterwards would show
            // nothing.
            EXPECT_TRUE(from.plan["site"].contains(key)) << c.id << " " << key;
            EXPECT_FALSE(site.contains(key)) << c.id << " " << key;
        }
        // Everything else of the sample profile is kept.
        for (const auto& [key, value] : from.plan["site"].items())
            if (std::find(c.dropped.begin(), c.dropped.end(), key) == c.dropped.end()) {
                // A key that went missing reads as null here and fails the comparison, instead of
                // being passed over.
                EXPECT_EQ(site.value(key, Json()), value) << c.id << " " << key;
            }
    }
    Json answers = untouchedAnswers(made("pizza"));
    // Relies on the delivery fee being the second question of the pizza setup; the spaces check
    // that the value is trimmed.
    answers[made("pizza").setup[1].question] = " 1.99 ";
    EXPECT_EQ(siteAfter(made("pizza"), answers)["delivery_fee"], "1.99");
}

TEST_F(FoodServiceSetup, StaffNamesReplaceTheSampleStaff) {
    // The two templates keep their staff in tables with different ids but ask for the names in the
    // same way.
    for (const auto& [id, table] : {std::pair{"salon", "stylists"}, std::pair{"barber", "barbers"}}) {
        const AppTemplate& from = made(id);
        // Relies on the staff question being the first one in both setups.
        const std::string question = from.setup.front().question;
        Json answers = untouchedAnswers(from);
        // Mixes both separators: a new line after Ana and a comma after Bea.
        answers[question] = "Ana\nBea, Cleo";
        EXPECT_EQ(setupRows(from, answers, true)[table],
                  Json::parse(R"([{"name":"Ana"},{"name":"Bea"},{"name":"Cleo"}])"))
            << id;
        // Left empty, the sample staff stay with the samples and are absent without them.
        EXPECT_EQ(setupRows(from, untouchedAnswers(from), true)[table], from.example[table]) << id;
        // The key is absent altogether, not present with an empty list.
        EXPECT_FALSE(setupRows(from, untouchedAnswers(from), false).contains(table)) << id;
        // Put off for later, no invented staff reach the new site.
        answers = untouchedAnswers(from);
        // The text must equal the question exactly, since that is how the answers are keyed.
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

    // The reference points into the given plan, so the plan has to outlive it; callers keep the
    // switched plan in a variable for that reason.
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
    // Only the restaurant's home button survives, since it does not lead to the booking page. The
    // buttons of the salon and the barber do, and would point to a page that is gone.
    for (const Case& c : {Case{"restaurant", "reservations", false}, Case{"salon", "appointments", true},
                          Case{"barber", "appointments", true}}) {
        const Json& plan = made(c.id).plan;
        const SwitchedPlan switched = applySwitches(plan, {{"booking", false}});
        EXPECT_EQ(switched.dropped, std::vector<std::string>{c.table}) << c.id;
        std::vector<std::string> expected = pageIds(plan);
        // All three plans need a page "book": erasing at end() is undefined. The other pages must
        // keep their order.
        expected.erase(std::find(expected.begin(), expected.end(), "book"));
        EXPECT_EQ(pageIds(switched.plan), expected) << c.id;
        const Json& hero = pageOf(switched.plan, "home")["blocks"][0];
        // The button and its link go or stay together, so no label is left without a target.
        EXPECT_EQ(hero.contains("button"), !c.homeButtonGoes) << c.id;
        EXPECT_EQ(hero.contains("link"), !c.homeButtonGoes) << c.id;
        // Reading the switched plan must leave nothing for cleaned() to correct, such as a link to
        // a removed page.
        EXPECT_EQ(AppSpec::fromJson(switched.plan).cleaned(), AppSpec::fromJson(switched.plan)) << c.id;
    }
}

TEST_F(FoodServiceSwitches, AppointmentTemplatesOfferOnlineBookingsNotTableBookings) {
    for (const char* id : {"salon", "barber"}) {
        const std::vector<SiteFeature> features = siteFeaturesOf(made(id), false);
        const auto booking = std::find_if(features.begin(), features.end(),
                                          [](const SiteFeature& feature) { return feature.id == "booking"; });
        ASSERT_NE(booking, features.end()) << id;
        // The wording tells appointments from tables: the same feature id is called "Table
        // bookings" for the restaurant below.
        EXPECT_EQ(booking->title, "Online bookings") << id;
        // Neither template offers collection or delivery, so an owner never sees a switch for them
        // here.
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
    // Switching the gallery off removes blocks only, so no table is reported as dropped.
    EXPECT_TRUE(switched.dropped.empty());
    const Json& blocks = pageOf(switched.plan, "private_dining")["blocks"];
    // Fatal, and needed besides the loop: a page left with no blocks would pass the loop without a
    // single check.
    ASSERT_EQ(blocks.size(), 3U);
    for (const Json& block : blocks)
        EXPECT_NE(block["type"], "gallery");
}

TEST_F(FoodServiceSwitches, OrderTypesLeftWhenCollectionOrDeliveryIsOff) {
    struct Case {
        const char* id;
        FeatureSwitches switches;
        // Empty when there is no list to set: either both switches are on, or no order type is
        // left at all.
        std::optional<std::string> types;
        bool ordersStay;
    };
    // The restaurant also serves "Dine-in", so its orders stay even with collection and delivery
    // both off. Pizza has only those two types: with one off the other remains, and with both off
    // the orders table goes.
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
        // The order page must exist exactly as long as the table behind it.
        EXPECT_EQ(std::find(pages.begin(), pages.end(), "order") != pages.end(), c.ordersStay) << where;
        EXPECT_EQ(switched.dropped.empty(), c.ordersStay) << where;
        if (!c.ordersStay) {
            EXPECT_EQ(switched.dropped, std::vector<std::string>{"orders"}) << where;
            // The home page's first block linked to the order page, so its link has to go with
            // that page.
            EXPECT_FALSE(pageOf(switched.plan, "home")["blocks"][0].contains("link")) << where;
        }
    }
}

// The whole making of an app from these templates: the business's name, and what leaving out the samples
// takes away.
TEST_F(FoodServiceSwitches, BusinessNameReplacesOnlyTheFullSampleName) {
    // Gives the same path for every photo, since these checks look only at names and texts.
    const PhotoLookup photos = [](std::string_view, bool) {
        return std::optional<std::string>("/files/p.jpg");
    };
    // The quotes in the name show that the cleaned form, with single quotes, is also the one put
    // into the page texts.
    const SetupAnswers luigi{.features = {{"duz", false}},
                             .name = "Luigi \"Lou\" Rossi",
                             .setup = untouchedAnswers(made("restaurant"))};
    const TemplateApp restaurant = appFromTemplate(made("restaurant"), true, luigi, photos);
    EXPECT_EQ(restaurant.spec.name, "Luigi 'Lou' Rossi");
    // The sample name stood in the middle of this sentence and was replaced there, with the words
    // around it left alone.
    EXPECT_EQ(restaurant.spec.page("vouchers")->blocks[0].map["text"],
              "A Luigi 'Lou' Rossi gift voucher: for any amount, valid for a year, on food and wine.");

    const SetupAnswers sharp{
        .features = {{"duz", false}}, .name = "Sharp & Co", .setup = untouchedAnswers(made("barber"))};
    const TemplateApp barber = appFromTemplate(made("barber"), true, sharp, photos);
    EXPECT_EQ(barber.spec.name, "Sharp & Co");
    // The title does not hold the full sample name, so it keeps its words although the business is
    // now Sharp & Co.
    EXPECT_EQ(barber.spec.page("club")->blocks[0].map["title"], "The Kings Cut club");
    // The booking length was left unanswered, so its sample value is missing from the finished app
    // too.
    EXPECT_EQ(barber.spec.siteValue("booking_minutes"), nullptr);
}

TEST_F(FoodServiceSwitches, RestaurantWithoutSamplesKeepsItsPagesButNotTheirSampleTexts) {
    const AppTemplate& from = made("restaurant");
    const SetupAnswers details{
        .features = {{"duz", false}}, .name = "Bella", .setup = untouchedAnswers(from)};
    const TemplateApp app = appFromTemplate(from, false, details, {});
    std::vector<std::string> pages;
    for (const PageSpec& page : app.spec.pages)
        pages.push_back(page.id);
    // Leaving out the samples thins out pages but removes none of them, and their order stays.
    EXPECT_EQ(pages, pageIds(from.plan));
    for (const PageSpec& page : app.spec.pages)
        for (const Block& block : page.blocks) {
            EXPECT_NE(block.type(), "features") << page.id;
            // The contact block itself stays, unlike the features blocks; only its sample text is
            // taken out.
            if (block.type() == "contact") {
                EXPECT_FALSE(block.map.contains("text")) << page.id;
            }
        }
    // The counts are what remains on each page once the sample blocks are gone, so adding a block
    // to one of these pages in the template changes them.
    EXPECT_EQ(app.spec.page("home")->blocks.size(), 4U);
    EXPECT_EQ(app.spec.page("private_dining")->blocks.size(), 3U);
    EXPECT_EQ(app.spec.page("vouchers")->blocks.size(), 2U);
    // The profile's own sample texts are left out like those on the pages; siteValue gives null
    // for a missing key.
    EXPECT_EQ(app.spec.siteValue("about"), nullptr);
    EXPECT_EQ(app.spec.siteValue("footer"), nullptr);
    // The counted tables and the hours come from the answers, not the samples.
    EXPECT_EQ(app.rows["dining_tables"].size(), 10U);
    // No setup question fills the menu, so without samples it has no rows and no key.
    EXPECT_FALSE(app.rows.contains("menu_items"));
}
