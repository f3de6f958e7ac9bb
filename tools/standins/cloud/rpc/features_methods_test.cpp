/*
 * Runs the "business.features" and "business.setFeature" rows against a hosted engine, first with
 * no app in it and then with a restaurant made from its template. Calls within one test share that
 * test's engine, so a switch written by one call is read back from its settings by the next.
 * Answers are compared by feature id, and one test also holds them against the methods' contracts.
 */
#include "tools/standins/cloud/rpc/engine_rows_fixture.h"

#include "platform/testing/checkout_paths.h"
#include "tools/standins/cloud/control/contracts.h"

#include <gtest/gtest.h>

namespace {

class FeatureRowsTest : public cloud_standin::testing::EngineRowsFixture {
protected:
    void addMethods(cloud_standin::RpcMethods& rows) override { cloud_standin::addFeatureMethods(rows); }

    // Null stands for an id that isn't in the list. It equals neither true nor false, so a feature
    // that went missing fails the comparison instead of passing as switched off.
    static Json onOf(const Json& list, const char* id) {
        for (const Json& feature : list) {
            if (feature["id"] == id)
                return feature["on"];
        }
        return Json();
    }
    // An empty result is the good one, hence EXPECT_FALSE at the callers. A method without a
    // contract gives a text too, so a lost contract fails the test rather than skipping the check.
    static std::optional<QString> contractProblem(const char* method, const Json& answer) {
        const cloud_standin::Contracts contracts = cloud_standin::Contracts::fromFolder(
            platform::testing::sourcePath(QStringLiteral(CLOUD_STANDIN_CONTRACTS)));
        if (!contracts.find("RPC", QString::fromLatin1(method)))
            return QStringLiteral("no contract");
        return contracts.checkAnswer("RPC", QString::fromLatin1(method),
                                     QByteArray::fromStdString(answer.dump()));
    }
};

TEST_F(FeatureRowsTest, WithoutAnOrderingAppNothingIsOffered) {
    EXPECT_EQ(call(QStringLiteral("business.features")), Json::array());
    // The request itself is well formed; it is refused because the offered list is empty, so no id
    // can be found in it.
    EXPECT_EQ(refusal(QStringLiteral("business.setFeature"), Json{{"id", "delivery"}, {"on", false}}),
              QStringLiteral("That feature isn’t offered here."));
}

TEST_F(FeatureRowsTest, TheRestaurantsFeaturesStartAsTheCatalogueSaysAndASwitchSticks) {
    makeApp("restaurant", "Harbour Kitchen");
    const Json first = call(QStringLiteral("business.features"));
    EXPECT_FALSE(contractProblem("business.features", first));
    ASSERT_TRUE(first.is_array());
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first[0]["id"], "collection");
    EXPECT_EQ(first[0]["title"], "Orders to collect");
    // Nothing has been switched yet, so both values are the catalogue's defaults: one on, one off.
    EXPECT_EQ(onOf(first, "delivery"), true);
    EXPECT_EQ(onOf(first, "pay_online"), false);

    const Json changed = call(QStringLiteral("business.setFeature"), Json{{"id", "delivery"}, {"on", false}});
    EXPECT_FALSE(contractProblem("business.setFeature", changed));
    EXPECT_EQ(onOf(changed, "delivery"), false);
    EXPECT_EQ(onOf(changed, "collection"), true);
    // The answer to a switch is built from the values in memory, while this call reads the stored
    // row again. Equality shows that the write arrived and that the order stayed the same.
    EXPECT_EQ(call(QStringLiteral("business.features")), changed);
    EXPECT_EQ(changed.size(), first.size());
}

TEST_F(FeatureRowsTest, BadSwitchesAreRefused) {
    makeApp("restaurant", "Harbour Kitchen");
    EXPECT_EQ(refusal(QStringLiteral("business.setFeature"), Json{{"id", "teleport"}, {"on", true}}),
              QStringLiteral("That feature isn’t offered here."));
    EXPECT_FALSE(
        refusal(QStringLiteral("business.setFeature"), Json{{"id", "delivery"}, {"on", "no"}}).isEmpty());
    EXPECT_FALSE(refusal(QStringLiteral("business.setFeature"), Json{{"on", true}}).isEmpty());
    // Each refusal above is thrown before the settings row is written, so delivery still has its
    // default.
    EXPECT_EQ(onOf(call(QStringLiteral("business.features")), "delivery"), true);
}

} // namespace
