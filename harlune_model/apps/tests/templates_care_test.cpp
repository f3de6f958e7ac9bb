#include "harlune_model/apps/app_spec.h"
#include "harlune_model/apps/image_ref.h"
#include "harlune_model/apps/look/app_styles.h"
#include "harlune_model/apps/site_features.h"
#include "harlune_model/apps/templates/app_template.h"
#include "harlune_model/apps/templates/template_creation.h"
#include "harlune_model/apps/templates/template_setup.h"
#include "harlune_model/apps/templates/template_switches.h"

#include <QFile>

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

using namespace harlune;

namespace {

// The templates of the fitness, shop, appointment and stay group, in the order they are offered.
const std::vector<std::string> kGroup{"gym", "shop", "clinic", "hotel", "garage", "tutoring"};

// The hand-written template: what the business sees before anything is made.
Json fixture(const std::string& id) {
    QFile file(QStringLiteral(__FILE__).section(QLatin1Char('/'), 0, -2) +
               QStringLiteral("/fixtures/templates/") + QString::fromStdString(id) + QStringLiteral(".json"));
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    return Json::parse(file.readAll().toStdString());
}

// Where two values first part, key order included; empty when they are the same.
std::string firstDifference(const Json& actual, const Json& expected, const std::string& path = "") {
    // 14 and 14.0 are equal numbers but not the same writing; signed and unsigned whole numbers are.
    if (actual.is_number() && expected.is_number())
        return actual.dump() == expected.dump()
                   ? std::string()
                   : path + ": " + actual.dump() + " instead of " + expected.dump();
    if (actual.type() != expected.type())
        return path + ": " + actual.dump() + " instead of " + expected.dump();
    if (actual.is_object()) {
        auto a = actual.begin();
        auto e = expected.begin();
        for (; a != actual.end() && e != expected.end(); ++a, ++e) {
            if (a.key() != e.key())
                return path + ": key \"" + a.key() + "\" where \"" + e.key() + "\" belongs";
            if (std::string d = firstDifference(a.value(), e.value(), path + "/" + a.key()); !d.empty())
                return d;
        }
        if (a != actual.end())
            return path + ": extra key \"" + a.key() + "\"";
        if (e != expected.end())
            return path + ": missing key \"" + e.key() + "\"";
        return {};
    }
    if (actual.is_array()) {
        for (std::size_t i = 0; i < std::min(actual.size(), expected.size()); ++i)
            if (std::string d = firstDifference(actual[i], expected[i], path + "/" + std::to_string(i));
                !d.empty())
                return d;
        if (actual.size() != expected.size())
            return path + ": " + std::to_string(actual.size()) + " entries instead of " +
                   std::to_string(expected.size());
        return {};
    }
    return actual == expected ? std::string()
                              : path + ": " + actual.dump() + " instead of " + expected.dump();
}

// Key order is the writer's business once a value is read back; compare contents only.
nlohmann::json unordered(const Json& value) {
    return nlohmann::json::parse(value.dump());
}

const Json* tableOf(const Json& plan, const std::string& id) {
    for (const Json& table : plan["tables"])
        if (table["id"] == id)
            return &table;
    return nullptr;
}

const Json* fieldOf(const Json& table, const std::string& id) {
    for (const Json& field : table["fields"])
        if (field["id"] == id)
            return &field;
    return nullptr;
}

bool isStockPhoto(const Json& value) {
    static const std::regex pattern("unsplash:[A-Za-z0-9_-]+");
    return value.is_string() && std::regex_match(value.get<std::string>(), pattern) &&
           isImageRef(value.get<std::string>());
}

// Why a sample value does not suit its field; empty when it does.
std::string misfit(const Json& field, const Json& value, const Json& example) {
    static const std::regex date(R"(\d{4}-\d{2}-\d{2})");
    static const std::regex time(R"(\d{2}:\d{2})");
    const std::string type = field["type"];
    const auto text = [&] { return value.is_string() ? value.get<std::string>() : std::string(); };
    if (type == "image")
        return isStockPhoto(value) ? "" : "not a stock photo";
    if (type == "choice") {
        const Json& options = field["options"];
        return std::find(options.begin(), options.end(), value) != options.end() ? "" : "not an option";
    }
    if (type == "yesno")
        return value.is_boolean() ? "" : "not true or false";
    if (type == "number" || type == "money")
        return value.is_number() ? "" : "not a number";
    if (type == "date")
        return std::regex_match(text(), date) ? "" : "not a date";
    if (type == "time")
        return std::regex_match(text(), time) ? "" : "not a time";
    if (type == "link") {
        const Json& linked = example.value(field["link"].get<std::string>(), Json::array());
        const bool found = std::any_of(linked.begin(), linked.end(),
                                       [&](const Json& row) { return row.value("name", Json()) == value; });
        return found ? "" : "names no sample row";
    }
    return value.is_string() ? "" : "not a text";
}

const AppTemplate& templateNamed(const std::string& id) {
    const AppTemplate* found = templateById(id);
    if (!found)
        throw std::runtime_error("no template " + id);
    return *found;
}

// Every question answered with what its box is first filled with.
Json defaultAnswers(const AppTemplate& from) {
    Json answers = Json::object();
    for (const SetupQuestion& question : from.setup)
        answers[question.question] = question.answer;
    return answers;
}

std::vector<std::string> idsOf(const Json& list) {
    std::vector<std::string> ids;
    for (const Json& entry : list)
        ids.push_back(entry.value("id", ""));
    return ids;
}

const SiteFeature* offered(const std::vector<SiteFeature>& features, const std::string& id) {
    const auto found =
        std::find_if(features.begin(), features.end(), [&](const SiteFeature& f) { return f.id == id; });
    return found == features.end() ? nullptr : &*found;
}

class CareTemplate : public testing::TestWithParam<std::string> {};

} // namespace

TEST_P(CareTemplate, WritesExactlyAsWrittenByHand) {
    const Json expected = fixture(GetParam());
    ASSERT_TRUE(expected.is_object()) << "fixture of " << GetParam() << " missing";
    const Json actual = templateNamed(GetParam()).toJson();
    EXPECT_EQ(firstDifference(actual, expected), "");
}

// Reading the plan as an app layout must change nothing: every table, field, option, link, "when", block
// and setting the template names has to exist and be acceptable as written.
TEST_P(CareTemplate, PlanReadsAsALayoutWithoutRepairs) {
    const Json plan = templateNamed(GetParam()).plan;
    const AppSpec spec = AppSpec::fromJson(plan);
    EXPECT_EQ(spec.name, plan["name"]);
    EXPECT_EQ(spec.summary, plan["summary"]);

    Json site = Json::object();
    for (const auto& [key, value] : spec.site)
        site[key] = value;
    EXPECT_EQ(unordered(site), unordered(plan["site"]));

    ASSERT_EQ(spec.tables.size(), plan["tables"].size());
    for (std::size_t t = 0; t < spec.tables.size(); ++t) {
        const TableSpec& table = spec.tables[t];
        const Json& written = plan["tables"][t];
        SCOPED_TRACE(written["id"].get<std::string>());
        EXPECT_EQ(table.id, written["id"]);
        EXPECT_EQ(table.title, written["title"]);
        EXPECT_EQ(table.purpose, written["purpose"]);
        EXPECT_EQ(table.single, written["kind"] == "single");
        // "see" shows the rows and takes none; "add" takes rows and shows none.
        EXPECT_EQ(table.access,
                  (Access{.see = written["access"] == "see", .add = written["access"] == "add"}));
        ASSERT_EQ(table.fields.size(), written["fields"].size());
        for (std::size_t f = 0; f < table.fields.size(); ++f)
            EXPECT_EQ(unordered(table.fields[f].toJson()), unordered(written["fields"][f]));
    }

    ASSERT_EQ(spec.pages.size(), plan["pages"].size());
    for (std::size_t p = 0; p < spec.pages.size(); ++p) {
        const PageSpec& page = spec.pages[p];
        const Json& written = plan["pages"][p];
        SCOPED_TRACE(written["id"].get<std::string>());
        EXPECT_EQ(page.id, written["id"]);
        EXPECT_EQ(page.title, written["title"]);
        EXPECT_FALSE(page.manager);
        ASSERT_EQ(page.blocks.size(), written["blocks"].size());
        for (std::size_t b = 0; b < page.blocks.size(); ++b)
            EXPECT_EQ(unordered(page.blocks[b].map), unordered(written["blocks"][b]));
    }
    EXPECT_EQ(spec.pages.front().id, "home");
    EXPECT_EQ(spec.pages.back().id, "contact");
}

// An unknown style would quietly fall back to another look.
TEST_P(CareTemplate, WearsAnOfferedStylePreset) {
    const std::string style = templateNamed(GetParam()).plan["site"]["style"];
    const std::vector<const SiteStyle*>& presets = sitePresets();
    EXPECT_TRUE(std::any_of(presets.begin(), presets.end(), [&](const SiteStyle* preset) {
        return preset->id == style;
    })) << style;
}

TEST_P(CareTemplate, QuestionsFillWhatExists) {
    const AppTemplate& made = templateNamed(GetParam());
    const std::vector<std::string>& siteKeys = AppSpec::siteKeys();
    std::set<std::string> asked;
    for (const SetupQuestion& question : made.setup) {
        SCOPED_TRACE(question.question);
        EXPECT_TRUE(asked.insert(question.question).second) << "asked twice";
        if (question.kind == "names" || question.kind == "count" || question.kind == "value") {
            ASSERT_TRUE(question.table);
            const Json* table = tableOf(made.plan, *question.table);
            ASSERT_NE(table, nullptr);
            EXPECT_NE(fieldOf(*table, question.field), nullptr);
        } else if (question.kind == "hours") {
            EXPECT_FALSE(question.table);
            EXPECT_NE(tableOf(made.plan, "opening_hours"), nullptr);
            // The suggested range is the one filled in, so the owner sees its shape.
            EXPECT_EQ(question.hint, "e.g. " + question.answer);
        } else {
            ASSERT_TRUE(question.kind == "site" || question.kind == "yesno") << question.kind;
            EXPECT_FALSE(question.table);
            EXPECT_NE(std::find(siteKeys.begin(), siteKeys.end(), question.field), siteKeys.end());
        }
    }
}

// Sample rows must be rows the tables can hold: known fields, option labels, link values naming a sample
// row of the linked table, stock photos, and every required field filled.
TEST_P(CareTemplate, SampleRowsFitTheirTables) {
    const AppTemplate& made = templateNamed(GetParam());
    EXPECT_TRUE(isStockPhoto(made.plan["site"]["hero"]));
    EXPECT_TRUE(made.example.contains("reviews"));
    for (const auto& [tableId, rows] : made.example.items()) {
        SCOPED_TRACE(tableId);
        const Json* table = tableOf(made.plan, tableId);
        ASSERT_NE(table, nullptr);
        ASSERT_FALSE(rows.empty());
        if ((*table)["kind"] == "single") {
            EXPECT_EQ(rows.size(), 1u);
        }
        for (const Json& row : rows) {
            SCOPED_TRACE(row.dump());
            for (const Json& field : (*table)["fields"]) {
                if (field.value("required", false) && !field.value("manager_only", false)) {
                    EXPECT_TRUE(row.contains(field["id"].get<std::string>())) << field["id"];
                }
            }
            for (const auto& [key, value] : row.items()) {
                const Json* field = fieldOf(*table, key);
                ASSERT_NE(field, nullptr) << key;
                EXPECT_EQ(misfit(*field, value, made.example), "") << key;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Templates, CareTemplate, testing::ValuesIn(kGroup),
                         [](const testing::TestParamInfo<std::string>& named) { return named.param; });

TEST(CareTemplates, OfferedTogetherInOrder) {
    std::vector<std::string> ids;
    for (const AppTemplate& offered : appTemplates())
        ids.push_back(offered.id);
    const auto first = std::find(ids.begin(), ids.end(), kGroup.front());
    ASSERT_GE(ids.end() - first, static_cast<std::ptrdiff_t>(kGroup.size()));
    EXPECT_TRUE(std::equal(kGroup.begin(), kGroup.end(), first));
    // Whichever other templates are offered, the group sits between the salon group and the events one.
    const std::set<std::string> before{"restaurant", "pizza", "salon", "barber"};
    for (auto id = ids.begin(); id != ids.end(); ++id) {
        if (id < first) {
            EXPECT_TRUE(before.count(*id)) << *id << " offered before the gym";
        } else if (id >= first + static_cast<std::ptrdiff_t>(kGroup.size())) {
            EXPECT_FALSE(before.count(*id)) << *id << " offered after the tutoring school";
        }
    }
    if (ids.end() - first > static_cast<std::ptrdiff_t>(kGroup.size())) {
        EXPECT_EQ(*(first + static_cast<std::ptrdiff_t>(kGroup.size())), "events");
    }
}

// The guesthouse's room count names its rooms and the guests question fills each of them.
TEST(CareTemplates, HotelDefaultAnswersMakeEightRoomsForTwo) {
    const AppTemplate& hotel = templateNamed("hotel");
    const Json rows = setupRows(hotel, defaultAnswers(hotel), false);
    ASSERT_EQ(rows.value("rooms", Json()).size(), 8u);
    for (std::size_t i = 0; i < 8; ++i)
        EXPECT_EQ(rows["rooms"][i], (Json{{"name", "Room " + std::to_string(i + 1)}, {"guests", 2}}));
    EXPECT_EQ(rows["opening_hours"],
              Json::array({Json{{"opens", "07:00"}, {"closes", "23:00"}, {"days", "Every day"}}}));
    EXPECT_FALSE(rows.contains("bookings"));
}

// Answering the trainers question replaces the sample coaches; the sample classes keep the coach names
// they were written with.
TEST(CareTemplates, GymTrainersAnswerLeavesClassesNamingSampleCoaches) {
    const AppTemplate& gym = templateNamed("gym");
    Json answers = defaultAnswers(gym);
    answers["Who are your trainers? Their names, one a line"] = "Sam\nAlex";
    const Json rows = setupRows(gym, answers, true);
    EXPECT_EQ(rows["trainers"], Json::array({Json{{"name", "Sam"}}, Json{{"name", "Alex"}}}));
    EXPECT_EQ(rows["classes"], gym.example["classes"]);
    EXPECT_EQ(rows["classes"][0]["trainer"], "Jess");
    EXPECT_EQ(rows["opening_hours"][0]["opens"], "06:00");
}

// Class sign-ups have a date but no time: the gym takes no bookings, so no switch can take them away.
TEST(CareTemplates, GymSignUpsAreNotBookings) {
    const AppTemplate& gym = templateNamed("gym");
    EXPECT_TRUE(bookingTablesOf(gym.plan["tables"]).empty());
    const std::vector<SiteFeature> features = siteFeaturesOf(gym, true);
    EXPECT_EQ(offered(features, "booking"), nullptr);
    const SwitchedPlan switched = applySwitches(gym.plan, {{"booking", false}});
    EXPECT_TRUE(switched.dropped.empty());
    EXPECT_EQ(switched.plan, gym.plan);
}

// Appointments have a date and a time: switching bookings off takes them, the booking page and the home
// page's button to it.
TEST(CareTemplates, ClinicAppointmentsAreOnlineBookings) {
    const AppTemplate& clinic = templateNamed("clinic");
    const std::vector<SiteFeature> features = siteFeaturesOf(clinic, true);
    const SiteFeature* booking = offered(features, "booking");
    ASSERT_NE(booking, nullptr);
    EXPECT_EQ(booking->title, "Online bookings");
    EXPECT_EQ(booking->description, "Customers book on your website: appointment requests.");

    const SwitchedPlan switched = applySwitches(clinic.plan, {{"booking", false}});
    EXPECT_EQ(switched.dropped, std::vector<std::string>{"appointments"});
    EXPECT_EQ(idsOf(switched.plan["pages"]),
              (std::vector<std::string>{"home", "treatments", "team", "plans", "faq", "contact"}));
    const Json& hero = switched.plan["pages"][0]["blocks"][0];
    EXPECT_FALSE(hero.contains("button") || hero.contains("link")) << hero.dump();
}

// A booking picks several services without quantities: no order basket, so nothing to collect or deliver,
// although its status has a "Collected" stage.
TEST(CareTemplates, GarageBookingIsNoOrderTable) {
    const AppTemplate& garage = templateNamed("garage");
    const Json* bookings = tableOf(garage.plan, "bookings");
    ASSERT_NE(bookings, nullptr);
    EXPECT_FALSE(isOrderTable(*bookings));
    EXPECT_EQ(orderTableOf(garage.plan["tables"]), nullptr);
    const std::vector<SiteFeature> features = siteFeaturesOf(garage, true);
    for (const char* id : {"collection", "delivery", "drivers_take", "pay_online"})
        EXPECT_EQ(offered(features, id), nullptr) << id;
}

TEST(CareTemplates, ShopOrdersFollowCollectionAndDeliverySwitches) {
    const AppTemplate& shop = templateNamed("shop");
    const Json* orders = orderTableOf(shop.plan["tables"]);
    ASSERT_NE(orders, nullptr);
    EXPECT_EQ((*orders)["id"], "orders");
    ASSERT_NE(orderTypeFieldOf(*orders), nullptr);
    EXPECT_EQ((*orderTypeFieldOf(*orders))["id"], "type");

    EXPECT_EQ(orderTypesFromSwitches(shop.plan, {{"delivery", false}}), "Collection");
    EXPECT_EQ(orderTypesFromSwitches(shop.plan, {{"collection", false}}), "Delivery");
    EXPECT_TRUE(applySwitches(shop.plan, {{"delivery", false}}).dropped.empty());

    // With neither way left the orders go, with the order page and the home page's button to it.
    const SwitchedPlan neither = applySwitches(shop.plan, {{"collection", false}, {"delivery", false}});
    EXPECT_EQ(neither.dropped, std::vector<std::string>{"orders"});
    EXPECT_EQ(idsOf(neither.plan["pages"]), (std::vector<std::string>{"home", "products", "contact"}));
    EXPECT_EQ(neither.plan["pages"][0]["blocks"][0],
              heroBlock("Fresh, local and ready when you are",
                        "Order online: collect in minutes or have it delivered."));
    EXPECT_EQ(shop.plan["pages"][0]["blocks"][0]["link"], "order") << "the template itself stays as it was";
}

// Only the whole sample name gives way to the business's: "Join Forge" keeps its sample word.
TEST(CareTemplates, GymSampleWordsOutliveTheNewName) {
    const AppTemplate& gym = templateNamed("gym");
    const TemplateApp app = appFromTemplate(
        gym, true, {.name = "Iron House", .answers = defaultAnswers(gym)},
        [](std::string_view, bool) { return std::optional<std::string>("/files/photo.jpg"); });
    EXPECT_EQ(app.spec.name, "Iron House");
    ASSERT_NE(app.spec.page("join"), nullptr);
    EXPECT_EQ(app.spec.page("join")->blocks.front().map["title"], "Join Forge");
    EXPECT_EQ(app.spec.toJson().dump().find("Forge Fitness"), std::string::npos);
}
