/*
 * Checks which routing engine callers of makePhoneRouting get. The factory is a replaceable
 * global: by default it returns the one chain that PhoneRouting::standard() and DrivingKit also
 * hold, and a test may put its own callable there. The fixture restores the default after each
 * test, so a replaced factory does not leak into the next one. The last test leaves the factory
 * alone and reads the server address and user agent through environment variables, which it sets
 * and clears itself.
 */
#include "brenvik_app/src/cloud/deliveries/navigation/driving_kit.h"
#include "brenvik_app/src/cloud/deliveries/navigation/phone_routing.h"
#include "brenvik_routing/src/cached_routing.h"
#include "brenvik_routing/src/first_answer_routing.h"
#include "brenvik_routing/src/straight_line_routing.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

// Puts the default factory back, whatever a test put in its place.
class PhoneRoutingTest : public ::testing::Test {
protected:
    // Runs even when an ASSERT ends a test early, so the restore does not depend on the test
    // reaching its last line.
    void TearDown() override { makePhoneRouting = defaultPhoneRouting; }
};

TEST_F(PhoneRoutingTest, TheDefaultFactoryHandsOutTheOneSharedChain) {
    const std::shared_ptr<RoutingEngine> first = makePhoneRouting();
    ASSERT_TRUE(first);
    // Comparing shared pointers compares addresses: these checks ask for the same object, not for
    // an equal chain.
    EXPECT_EQ(makePhoneRouting(), first);
    EXPECT_EQ(DrivingKit::instance().routing(), first);
    EXPECT_EQ(PhoneRouting::standard(), first);
    // The road router behind its cache first, then the straight line.
    const auto* chain = dynamic_cast<const FirstAnswerRouting*>(first.get());
    ASSERT_NE(chain, nullptr);
    ASSERT_EQ(chain->engines().size(), 2u);
    EXPECT_EQ(chain->engines()[0], PhoneRouting::publicValhalla());
    EXPECT_NE(dynamic_cast<const CachedRouting*>(chain->engines()[0].get()), nullptr);
    EXPECT_NE(dynamic_cast<const StraightLineRouting*>(chain->engines()[1].get()), nullptr);
}

TEST_F(PhoneRoutingTest, AReplacedFactoryChangesWhatTheNextCallerGetsAndEarlierCallersKeepTheirs) {
    const std::shared_ptr<RoutingEngine> before = makePhoneRouting();
    const auto other = std::make_shared<StraightLineRouting>(1.0, 30.0);
    // The lambda holds its own shared pointer and returns that same engine on each call.
    makePhoneRouting = [other] { return std::shared_ptr<RoutingEngine>(other); };
    EXPECT_EQ(makePhoneRouting(), other);
    EXPECT_EQ(before, PhoneRouting::standard());
    makePhoneRouting = defaultPhoneRouting;
    EXPECT_EQ(makePhoneRouting(), before);
}

TEST_F(PhoneRoutingTest, TheServerAndSupportAddressAreSettingsWithPublicDefaults) {
    // Cleared first, so that values inherited from the shell cannot stand in for the defaults.
    qunsetenv("BRENVIK_VALHALLA_URL");
    qunsetenv("BRENVIK_SUPPORT_EMAIL");
    EXPECT_TRUE(PhoneRouting::serverAddress().startsWith(QStringLiteral("https://")));
    EXPECT_TRUE(PhoneRouting::userAgent().startsWith(QStringLiteral("Brenvik Delivery (")));
    EXPECT_TRUE(PhoneRouting::userAgent().contains(u'@'));
    qputenv("BRENVIK_VALHALLA_URL", "http://127.0.0.1:8002/");
    qputenv("BRENVIK_SUPPORT_EMAIL", "drivers@example.com");
    EXPECT_EQ(PhoneRouting::serverAddress(), QStringLiteral("http://127.0.0.1:8002/"));
    EXPECT_EQ(PhoneRouting::userAgent(), QStringLiteral("Brenvik Delivery (drivers@example.com)"));
    qunsetenv("BRENVIK_VALHALLA_URL");
    qunsetenv("BRENVIK_SUPPORT_EMAIL");
}

} // namespace
} // namespace brenvik
