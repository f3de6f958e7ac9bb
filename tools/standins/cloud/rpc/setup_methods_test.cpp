/*
 * Runs "business.create" over the fixture's engine and checks both the answers and the engine's
 * own list of apps, so an app made behind a correct-looking answer is noticed too.
 */
#include "tools/standins/cloud/rpc/engine_rows_fixture.h"

#include "harlune_apps/manager/apps_manager.h"

#include <gtest/gtest.h>

namespace {

// The set-up's "business.create" over a hosted engine, asked as the client asks it.
class SetupRowsTest : public cloud_standin::testing::EngineRowsFixture {
protected:
    // The hub rows are needed as well, because the first test asks "business.overview" directly.
    void addMethods(cloud_standin::RpcMethods& rows) override {
        cloud_standin::addHubMethods(rows);
        cloud_standin::addSetupMethods(rows);
    }
};

TEST_F(SetupRowsTest, CreatingMakesOneOrderingAppNamedAsAskedAndRepeatsMakeNoMore) {
    EXPECT_FALSE(call(QStringLiteral("business.overview")).contains("app"));
    const Json made =
        call(QStringLiteral("business.create"),
             Json{{"type", "pizza"}, {"name", " Olive Pizza "}, {"features", Json{{"delivery", true}}}});
    ASSERT_TRUE(made.contains("app"));
    EXPECT_EQ(made["name"], "Olive Pizza");
    EXPECT_EQ(made["orders"], true);
    // Type and name both differ from the first call, so the old app and name in the answer show
    // that the new arguments were ignored.
    const Json again = call(QStringLiteral("business.create"), Json{{"type", "cafe"}, {"name", "Other"}});
    EXPECT_EQ(again["app"], made["app"]);
    EXPECT_EQ(again["name"], "Olive Pizza");
    EXPECT_EQ(model->appsManager().apps().size(), 1u);
}

TEST_F(SetupRowsTest, WrongArgumentsAreRefusedAndMakeNothing) {
    const struct {
        const char* name;
        Json n;
    } cases[] = {
        {"no name", Json{{"type", "cafe"}}},
        {"blank name", Json{{"type", "cafe"}, {"name", "  "}}},
        {"no type", Json{{"name", "Olive"}}},
        {"features not an object", Json{{"type", "cafe"}, {"name", "Olive"}, {"features", Json::array()}}},
        {"a feature not a flag",
         Json{{"type", "cafe"}, {"name", "Olive"}, {"features", Json{{"booking", 1}}}}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(refusal(QStringLiteral("business.create"), c.n).isEmpty());
    }
    // Checked once after all the cases: a single app made by one of the refused calls would fail
    // it.
    EXPECT_TRUE(model->appsManager().apps().empty());
}

} // namespace
