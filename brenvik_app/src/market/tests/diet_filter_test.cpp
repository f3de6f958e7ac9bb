#include "brenvik_app/src/market/diet_filter.h"

#include "brenvik_app/src/market/dish_gate.h"
#include "brenvik_app/src/market/my_data.h"
#include "brenvik_app/src/market/tests/market_api_fixture.h"

#include <gtest/gtest.h>

namespace brenvik::market {
namespace {

using platform::testing::runTask;

// A dish whose confirmed allergy facts list the allergens, tagged with the diets.
MenuItem dietFilterDish(const Json& contains, const Json& diets = Json::array()) {
    // The facts are always confirmed, because the gate hides a dish for its diets only then. An
    // empty allergen list is sent as an explicit "none", which differs from saying nothing.
    return MenuItem::fromJson(
        Json{{"id", "d"},
             {"allergy", {{"contains", contains}, {"none", contains.empty()}, {"confirmed", true}}},
             {"diets", diets}},
        QStringLiteral("p"));
}

class DietFilterTest : public api_testing::MarketApiStandinTest {
protected:
    // MyData asks for this through a lambda, so a test signs out by changing the flag, without
    // building the objects again.
    bool signedIn = true;
    std::unique_ptr<MyData> mine;
    // Declared after mine and therefore destroyed before it, which matters because the filter is
    // built on a reference to *mine.
    std::unique_ptr<DietFilter> filter;

    // Signs in with the saved diet preferences laid on the stand-in and loads them.
    void loadSaved(const Json& diets, const Json& allergies) {
        cloud->control("POST", QStringLiteral("/_standin/customer/account"),
                       Json{{"account", platform::toStdString(standin_client::ownerId)},
                            {"prefs", {{"diets", diets}, {"allergies", allergies}}}});
        signIn();
        mine = std::make_unique<MyData>(*market, [this] { return signedIn; });
        // Built before the refresh, so the loaded preferences have to reach the gate by the filter
        // following MyData; apply() is not called here.
        filter = std::make_unique<DietFilter>(prefs, *mine, market->gate());
        runTask(mine->refresh());
    }

    void setSwitch(const char* key, bool on) {
        // The switch is written to the region's preferences first, as apply() reads it from there.
        runTask(prefs.server().setBool(QLatin1String(key), on));
        filter->apply();
    }
};

TEST_F(DietFilterTest, OffGivesTheGateNoFit) {
    loadSaved(Json::array({"Vegan"}), Json::array({"peanuts"}));
    EXPECT_FALSE(market->gate().fit().has_value());
    EXPECT_TRUE(market->gate().hidePlaces());
    setSwitch(DietFilter::onKey, true);
    EXPECT_TRUE(market->gate().fit().has_value());
    setSwitch(DietFilter::onKey, false);
    EXPECT_FALSE(market->gate().fit().has_value());
}

// The saved texts of one case and the sets they should become; the sets stay empty where no text
// is recognised.
struct DietFilterCase {
    const char* name = "";
    Json diets = Json::array();
    Json allergies = Json::array();
    std::set<harlune::Diet> fitDiets{};
    std::set<QString> fitAllergens{};
};

class DietFilterSaved : public DietFilterTest, public ::testing::WithParamInterface<DietFilterCase> {};

TEST_P(DietFilterSaved, OnTurnsTheSavedTextsIntoTheFit) {
    const DietFilterCase& laid = GetParam();
    // The switch is on before the filter exists, so its constructor and the later refresh have to
    // produce the fit between them.
    runTask(prefs.server().setBool(QLatin1String(DietFilter::onKey), true));
    loadSaved(laid.diets, laid.allergies);
    // Holds for the case with nothing saved as well: switched on, the filter gives an empty fit
    // and not an absent one.
    ASSERT_TRUE(market->gate().fit().has_value());
    EXPECT_EQ(market->gate().fit()->diets, laid.fitDiets);
    EXPECT_EQ(market->gate().fit()->allergens, laid.fitAllergens);
}

// The case names become part of the test names, so they must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, DietFilterSaved,
    ::testing::Values(DietFilterCase{"known",
                                     Json::array({"Vegan", "gluten-free"}),
                                     Json::array({"Peanuts ", "MILK"}),
                                     {harlune::Diet::vegan, harlune::Diet::glutenFree},
                                     {"peanuts", "milk"}},
                      DietFilterCase{
                          "unknownDropped", Json::array({"Paleo"}), Json::array({"peanut butter"}), {}, {}},
                      DietFilterCase{"nothingSaved", Json::array(), Json::array(), {}, {}}),
    [](const auto& named) { return std::string(named.param.name); });

// "Peanuts " with its trailing space must match the key "peanuts" on both routes: through the fit
// while the filter is on, and through the gate's own allergies while it is off.
TEST_F(DietFilterTest, TheTrailingSpaceAllergyHidesPeanutDishesOnlyThroughTheFit) {
    loadSaved(Json::array(), Json::array({"Peanuts "}));
    const MenuItem peanuts = dietFilterDish(Json::array({"peanuts"}));
    // Off, and before the saved allergies reach the gate: nothing is hidden.
    EXPECT_FALSE(market->gate().unsafe(peanuts));
    setSwitch(DietFilter::onKey, true);
    EXPECT_TRUE(market->gate().unsafe(peanuts));
    EXPECT_FALSE(market->gate().unsafe(dietFilterDish(Json::array({"milk"}))));

    // Off again, with the saved allergies handed to the gate as the session does: still matched.
    setSwitch(DietFilter::onKey, false);
    ASSERT_FALSE(market->gate().fit().has_value());
    market->gate().setAllergies(mine->dietPrefs()->allergies);
    EXPECT_TRUE(market->gate().unsafe(peanuts));
}

TEST_F(DietFilterTest, FollowsTheDataAndTheHidePlacesSwitch) {
    runTask(prefs.server().setBool(QLatin1String(DietFilter::onKey), true));
    loadSaved(Json::array({"vegan"}), Json::array());
    // The dish answers the diet question with vegetarian alone, which clashes with the saved
    // vegan, and its facts are confirmed, so the gate hides it.
    EXPECT_TRUE(market->gate().unsafe(dietFilterDish(Json::array(), Json::array({"vegetarian"}))));
    setSwitch(DietFilter::hidePlacesKey, false);
    EXPECT_FALSE(market->gate().hidePlaces());

    // Signed out: the data forgets its preferences and the fit keeps nothing.
    signedIn = false;
    mine->reset();
    // The switch is still on, so reset() leaves a fit in place but empties its diets, and the dish
    // hidden above is shown again.
    ASSERT_TRUE(market->gate().fit().has_value());
    EXPECT_TRUE(market->gate().fit()->diets.empty());
    EXPECT_FALSE(market->gate().unsafe(dietFilterDish(Json::array(), Json::array({"vegetarian"}))));

    // Disposed, it no longer follows the data.
    filter->dispose();
    // A filter still following the data would find the switch off at this reset() and take the fit
    // away. That the fit remains shows dispose() has cut the link.
    runTask(prefs.server().setBool(QLatin1String(DietFilter::onKey), false));
    mine->reset();
    EXPECT_TRUE(market->gate().fit().has_value());
}

TEST_F(DietFilterTest, SwitchesAreReadInTheRegion) {
    // This sets the bare key, outside any region. The filter for "eu" must not see it.
    runTask(prefs.store().setBool(QLatin1String(DietFilter::onKey), true));
    signIn();
    mine = std::make_unique<MyData>(*market, [this] { return signedIn; });
    DietFilter elsewhere(prefs.forRegion(QStringLiteral("eu")), *mine, market->gate());
    EXPECT_FALSE(market->gate().fit().has_value());
    // The region's key is the bare key behind "brenvik.server.eu.". It is spelled out so that a
    // change in how region keys are built fails here.
    runTask(prefs.store().setBool(QStringLiteral("brenvik.server.eu.brenvik.customer.diet_filter"), true));
    elsewhere.apply();
    EXPECT_TRUE(market->gate().fit().has_value());
}

} // namespace
} // namespace brenvik::market
