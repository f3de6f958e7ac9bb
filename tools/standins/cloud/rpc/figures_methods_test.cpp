/*
 * Checks the saved reports and the fixture days through the rows a client calls. The state under
 * test is kept in the engine's settings between calls: a list of reports per app and one fixture
 * day, so the order of the calls within a test matters.
 */
#include "tools/standins/cloud/rpc/engine_rows_fixture.h"

#include "platform/core/user_error.h"

#include <gtest/gtest.h>

namespace {

// The reports of an app and the fixture days over "business.today", asked as the client asks them.
class FigureRowsTest : public cloud_standin::testing::EngineRowsFixture {
protected:
    // The order counts: the figure rows wrap the "business.today" that is already there.
    void addMethods(cloud_standin::RpcMethods& rows) override {
        cloud_standin::addTodayMethods(rows);
        cloud_standin::addFigureMethods(rows);
    }
};

TEST_F(FigureRowsTest, SavedReportsAreAskedKeptPerAppAndRemovedByPosition) {
    // No app is made in this test; the report rows use the id just to pick the settings row.
    const Json first = call(QStringLiteral("business.reports"), Json{{"app", 1}});
    EXPECT_EQ(first["standard"].size(), 4u);
    EXPECT_EQ(first["mine"], Json::array());
    EXPECT_EQ(first["canAsk"], true);
    call(QStringLiteral("business.askReport"), Json{{"app", 1}, {"question", " Pies this week? "}});
    call(QStringLiteral("business.askReport"), Json{{"app", 1}, {"question", "Tarts?"}});
    EXPECT_EQ(call(QStringLiteral("business.reports"), Json{{"app", 2}})["mine"], Json::array());
    call(QStringLiteral("business.removeReport"), Json{{"app", 1}, {"index", 0}});
    const Json mine = call(QStringLiteral("business.reports"), Json{{"app", 1}})["mine"];
    ASSERT_EQ(mine.size(), 1u);
    EXPECT_EQ(mine[0]["title"], "Tarts?");
    // One report is left at index 0, so 1 is just past the end. The others are a negative index
    // and a missing one.
    for (const Json& bad :
         {Json{{"app", 1}, {"index", 1}}, Json{{"app", 1}, {"index", -1}}, Json{{"app", 1}}})
        EXPECT_THROW(call(QStringLiteral("business.removeReport"), bad), platform::UserError) << bad.dump();
    EXPECT_THROW(call(QStringLiteral("business.askReport"), Json{{"app", 1}, {"question", "  "}}),
                 platform::UserError);
    // One character over the limit of 300.
    EXPECT_THROW(
        call(QStringLiteral("business.askReport"), Json{{"app", 1}, {"question", std::string(301, 'x')}}),
        platform::UserError);
}

TEST_F(FigureRowsTest, AFixtureDayStandsInForTheEnginesFiguresUntilCleared) {
    // The engine's own answer has no "takings", which makes that key the sign of a fixture day
    // here and after the clearing below.
    EXPECT_FALSE(call(QStringLiteral("business.today"))["orders"].contains("takings"));
    call(QStringLiteral("standin.todayDay"), Json{{"day", "busy"}});
    const Json busy = call(QStringLiteral("business.today"));
    EXPECT_EQ(busy["orders"]["takings"], 123.45);
    EXPECT_EQ(busy["orders"]["hours"].size(), 24u);
    EXPECT_THROW(call(QStringLiteral("standin.todayDay"), Json{{"day", "rainy"}}), platform::UserError);
    call(QStringLiteral("standin.todayDay"), Json{{"day", nullptr}});
    EXPECT_FALSE(call(QStringLiteral("business.today"))["orders"].contains("takings"));
}

} // namespace
