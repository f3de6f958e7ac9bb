#include "brenvik_environment/brenvik_environment.h"
#include "brenvik_environment/region_service.h"
#include "brenvik_environment/server_region.h"
#include "platform/testing/category_messages.h"

#include <gtest/gtest.h>

using namespace brenvik;

namespace {

class RegionTest : public ::testing::Test {
protected:
    void TearDown() override {
        clearCurrentRegionForTesting();
        setBuildApiBaseForTesting({});
        qunsetenv(kDevApiBaseVariable);
    }
};

struct DevBaseCase {
    const char* address;
    bool accepted;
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

TEST_F(RegionTest, DevApiBaseIsHttpsOrPlainHttpOnThisComputerOnly) {
    const DevBaseCase cases[] = {
        {"http://127.0.0.1:8080", true},
        {"http://127.0.0.1:8080/", true},
        {"http://localhost:9000", true},
        {"HTTP://LOCALHOST:9000", true},
        {"http://[::1]:7000", true},
        {"https://api.staging.example.com", true},
        {"https://10.0.0.5:8443", true},
        {"http://10.0.0.5:8080", false},
        {"http://192.168.1.20", false},
        {"http://api.example.com", false},
        {"http://localhost.example.com", false},
        {"http://127.0.0.1.example.com", false},
        {"http://127.0.0.2:8080", false},
        {"http://user:secret@127.0.0.1:8080", false},
        {"ftp://127.0.0.1", false},
        {"ws://127.0.0.1:8080", false},
        {"127.0.0.1:8080", false},
        {"https://", false},
        {"not an address", false},
    };
    for (const DevBaseCase& item : cases)
        EXPECT_EQ(acceptableDevApiBase(QString::fromLatin1(item.address)), item.accepted) << item.address;
}

TEST_F(RegionTest, AnAcceptedDevApiBaseWinsOverRegionAndBuild) {
    setCurrentRegion(ServerRegion::uk);
    qputenv(kDevApiBaseVariable, " http://127.0.0.1:41234 ");
    EXPECT_EQ(apiBaseUrl(), "http://127.0.0.1:41234");
    EXPECT_EQ(apiBaseUrlFor(ServerRegion::ir), "http://127.0.0.1:41234");
    EXPECT_EQ(apiBaseUrlFor(std::nullopt), "http://127.0.0.1:41234");

    qputenv(kDevApiBaseVariable, "");
    EXPECT_EQ(apiBaseUrl(), regionUrl(ServerRegion::uk, "api"));
}

TEST_F(RegionTest, ARefusedDevApiBaseIsIgnoredWithOneWarning) {
    platform::testing::CategoryMessages warnings("brenvik.environment", QtWarningMsg);
    qputenv(kDevApiBaseVariable, "http://user:hunter2@192.168.1.20:8080/?key=abc");
    EXPECT_EQ(apiBaseUrl(), buildApiBase());
    EXPECT_EQ(apiBaseUrl(), buildApiBase());
    EXPECT_EQ(apiBaseUrlFor(ServerRegion::uk), regionUrl(ServerRegion::uk, "api"));
    ASSERT_EQ(warnings.lines.size(), 1);
    EXPECT_TRUE(warnings.lines[0].contains("BRENVIK_DEV_API_BASE")) << warnings.lines[0].toStdString();
    EXPECT_TRUE(warnings.lines[0].contains("192.168.1.20")) << warnings.lines[0].toStdString();
    // The warning never repeats a secret the address carried.
    EXPECT_FALSE(warnings.lines[0].contains("hunter2"));
    EXPECT_FALSE(warnings.lines[0].contains("key=abc"));
}
