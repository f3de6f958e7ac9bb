#include "harlune_model/apps/app_spec.h"
#include "harlune_model/apps/site_features.h"
#include "harlune_model/apps/templates/app_template.h"
#include "harlune_model/apps/templates/template_creation.h"
#include "harlune_model/apps/templates/template_setup.h"
#include "harlune_model/apps/templates/template_switches.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace harlune;

namespace {

const Json* tableOf(const Json& plan, const std::string& id) {
    for (const Json& table : plan["tables"])
        if (table["id"] == id)
            return &table;
    return nullptr;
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

} // namespace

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
        gym, true,
        SetupAnswers{.features = {{"duz", false}}, .name = "Iron House", .setup = defaultAnswers(gym)},
        [](std::string_view, bool) { return std::optional<std::string>("/files/photo.jpg"); });
    EXPECT_EQ(app.spec.name, "Iron House");
    ASSERT_NE(app.spec.page("join"), nullptr);
    EXPECT_EQ(app.spec.page("join")->blocks.front().map["title"], "Join Forge");
    EXPECT_EQ(app.spec.toJson().dump().find("Forge Fitness"), std::string::npos);
}
