#include "tools/standins/cloud/rpc/engine_rows_fixture.h"

#include <gtest/gtest.h>

namespace {

// The website switch of a hosted engine, asked as the client asks it, with the overview it answers.
class WebsiteRowsTest : public cloud_standin::testing::EngineRowsFixture {
protected:
    void addMethods(cloud_standin::RpcMethods& rows) override {
        cloud_standin::addHubMethods(rows);
        cloud_standin::addWebsiteMethods(rows);
    }
};

TEST_F(WebsiteRowsTest, TheSwitchAnswersTheOverviewAndTheOverviewKeepsIt) {
    EXPECT_EQ(call(QStringLiteral("business.overview"))["website"], false);
    const Json on = call(QStringLiteral("business.setWebsite"), Json{{"on", true}});
    EXPECT_EQ(on["website"], true);
    EXPECT_EQ(on["websiteUrl"], "https://bakery.brenvik.example/");
    EXPECT_TRUE(on.contains("steps"));
    EXPECT_EQ(call(QStringLiteral("business.overview"))["website"], true);
    const Json off = call(QStringLiteral("business.setWebsite"), Json{{"on", false}});
    EXPECT_EQ(off["website"], false);
    EXPECT_FALSE(off.contains("websiteUrl"));
    EXPECT_EQ(call(QStringLiteral("business.overview"))["website"], false);
}

TEST_F(WebsiteRowsTest, RefusesASwitchWithoutATrueOrFalse) {
    for (const Json& arguments :
         {Json::object(), Json{{"on", "yes"}}, Json{{"on", nullptr}}, Json{{"on", 1}}}) {
        SCOPED_TRACE(arguments.dump());
        EXPECT_FALSE(refusal(QStringLiteral("business.setWebsite"), arguments).isEmpty());
    }
    EXPECT_EQ(call(QStringLiteral("business.overview"))["website"], false);
}

} // namespace
