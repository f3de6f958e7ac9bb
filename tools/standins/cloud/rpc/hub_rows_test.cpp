/*
 * Runs the business hub's two methods against a hosted engine and checks the JSON they answer. The
 * fixture registers the rows, and each test calls them by name, so lookup, argument checks and
 * storage are covered together. Dishes are written through the app's own data layer, the same one
 * the overview counts from. Marks are read back through a separate overview call, which shows that
 * they were stored and not merely echoed.
 */
#include "tools/standins/cloud/rpc/engine_rows_fixture.h"

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/manager/apps_manager.h"

#include <gtest/gtest.h>

namespace {

using cloud_standin::testing::kEngineRowsTime;
using platform::testing::runTask;

// The hub's overview of a hosted engine and its set-up marks, asked as the client asks them.
class HubRowsTest : public cloud_standin::testing::EngineRowsFixture {
protected:
    void addMethods(cloud_standin::RpcMethods& rows) override { cloud_standin::addHubMethods(rows); }

    // The app must already exist, as the result of dataOf is used directly. The table has to be
    // the one the orders' "items" field links to, or the dishes would not be counted.
    void addDish(qint64 app, Json dish) {
        harlune::AddOptions options;
        options.manager = true;
        runTask(model->appsManager().dataOf(app)->add(QStringLiteral("menu_items"), std::move(dish), options),
                kEngineRowsTime);
    }
};

TEST_F(HubRowsTest, AnEngineWithoutAnOrderingAppTakesNoOrdersYet) {
    const Json answer = call(QStringLiteral("business.overview"));
    EXPECT_EQ(answer["orders"], false);
    // A missing "app" key, not a null one, is how the answer says that no app was found.
    EXPECT_FALSE(answer.contains("app"));
    EXPECT_EQ(answer["menuItems"], 0);
    EXPECT_EQ(answer["missing"], Json::array({"menu"}));
    EXPECT_EQ(answer["steps"], Json::parse(R"(["type","details","place","hours","menu","ordering"])"));
    EXPECT_EQ(answer["setup"], Json::array());
}

TEST_F(HubRowsTest, TheFirstOrderingAppNamesTheBusinessAndCountsItsDishGaps) {
    const qint64 app = makeApp("restaurant", "Olive");
    addDish(app, Json{{"name", "Margherita"}, {"category", "Pizza"}, {"price", 9}});
    addDish(app, Json{{"name", "Salad"}, {"category", "Starters"}, {"price", 6}});
    const Json answer = call(QStringLiteral("business.overview"));
    EXPECT_EQ(answer["app"], app);
    EXPECT_EQ(answer["name"], "Olive");
    EXPECT_EQ(answer["orders"], true);
    EXPECT_EQ(answer["menuItems"], 2);
    EXPECT_EQ(answer["missing"], Json::array());
    // Both dishes lack allergens, diets and a photo, yet each counts once here: 2, not 6.
    EXPECT_EQ(answer["dishGaps"]["any"], 2);
    EXPECT_EQ(answer["dishGaps"]["photo"], 2);
}

TEST_F(HubRowsTest, MarkedStepsAreKeptOnceInTheOrderMarked) {
    EXPECT_EQ(call(QStringLiteral("business.markSetup"), Json{{"steps", {"menu", "type"}}})["steps"],
              Json::array({"menu", "type"}));
    EXPECT_EQ(call(QStringLiteral("business.markSetup"), Json{{"steps", {"type", "hours"}}})["steps"],
              Json::array({"menu", "type", "hours"}));
    EXPECT_EQ(call(QStringLiteral("business.overview"))["setup"], Json::array({"menu", "type", "hours"}));
    EXPECT_FALSE(refusal(QStringLiteral("business.markSetup"), Json{{"steps", {"menu", 3}}}).isEmpty());
    EXPECT_FALSE(refusal(QStringLiteral("business.markSetup"), Json::object()).isEmpty());
    // The refused list began with the valid "menu", and the stored marks are still the same three.
    EXPECT_EQ(call(QStringLiteral("business.overview"))["setup"], Json::array({"menu", "type", "hours"}));
}

} // namespace
