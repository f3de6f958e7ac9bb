#include "brenvik_environment/brenvik_environment.h"
#include "brenvik_environment/region_service.h"
#include "brenvik_environment/server_region.h"

#include <gtest/gtest.h>

using namespace brenvik;

namespace {

class RegionTest : public ::testing::Test {
protected:
    void TearDown() override {
        clearCurrentRegionForTesting();
        setBuildApiBaseForTesting({});
    }
};

} // namespace

TEST_F(RegionTest, HostsAreFormedFromTheRegionDomain) {
    const QString ir = regionDomain(ServerRegion::ir);
    const auto env = BrenvikEnvironment::forRegion(ServerRegion::ir);
    EXPECT_EQ(env.name(), "production");
    EXPECT_EQ(env.hostName(""), ir);
    EXPECT_EQ(env.hostName("api"), "api." + ir);
    EXPECT_EQ(currentRegionUrl(), "https://" + ir);
    EXPECT_EQ(currentRegionUrl("business"), "https://business." + ir);
    EXPECT_EQ(regionUrl(ServerRegion::uk, "api"), "https://api." + regionDomain(ServerRegion::uk));
    EXPECT_EQ(toString(ServerRegion::uk), "ServerRegion.uk");
}

TEST_F(RegionTest, UnsetRegionFallsBackToIrAndTheBuildApiBase) {
    EXPECT_TRUE(isIrRegion());
    EXPECT_EQ(apiBaseUrl(), buildApiBase());
    EXPECT_EQ(siteBaseUrl(), regionUrl(ServerRegion::ir));
    EXPECT_EQ(apiBaseUrlFor(ServerRegion::uk), regionUrl(ServerRegion::uk, "api"));

    setCurrentRegion(ServerRegion::uk);
    EXPECT_FALSE(isIrRegion());
    EXPECT_EQ(apiBaseUrl(), regionUrl(ServerRegion::uk, "api"));
    EXPECT_EQ(siteBaseUrl(), regionUrl(ServerRegion::uk));
}

TEST_F(RegionTest, BuildRegionComparesTheApiBaseExactly) {
    EXPECT_EQ(buildRegion(), ServerRegion::ir); // the shipped default
    setBuildApiBaseForTesting(regionUrl(ServerRegion::ir, "api") + "/");
    EXPECT_EQ(buildRegion(), ServerRegion::uk);
    setBuildApiBaseForTesting(regionUrl(ServerRegion::uk, "api"));
    EXPECT_EQ(buildRegion(), ServerRegion::uk);
}

TEST(RegionService, WireNamesAreSnakeCaseInDeclarationOrder) {
    QStringList wire;
    for (const RegionService service : allRegionServices())
        wire << wireName(service);
    EXPECT_EQ(wire, QStringList({"stripe", "twilio", "google_sign_in", "apple_sign_in", "microsoft_sign_in",
                                 "firebase_push", "apple_push", "sentry", "google_maps", "companies_house",
                                 "food_hygiene_ratings", "app_stores"}));
    EXPECT_EQ(toString(RegionService::googleMaps), "RegionService.googleMaps");
    EXPECT_EQ(signInService("apple"), RegionService::appleSignIn);
    EXPECT_EQ(signInService("google"), RegionService::googleSignIn);
    EXPECT_EQ(signInService("github"), RegionService::microsoftSignIn);
}
