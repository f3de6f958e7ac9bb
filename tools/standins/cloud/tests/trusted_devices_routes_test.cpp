/*
 * Covers the list of devices an account has marked as trusted, and how such a device replaces the
 * two-step code at sign-in. A sign-in with the code and a trust request yields a device token, and
 * later sign-ins send that token instead of a code. Removing devices singly, together or by
 * signing out everywhere is then checked from both sides: the list shrinks, and the old token is
 * met with a demand for the code.
 */
#include "tools/standins/cloud/tests/standin_calls.h"

#include <gtest/gtest.h>

namespace {

using cloud_standin::testing::accessTokenOf;
using cloud_standin::testing::Answer;
using cloud_standin::testing::StandinCalls;
using platform::testing::CloudStandin;

const QString kDevices = QStringLiteral("/api/me/trusted-devices");

class CloudStandinTrustedDevicesTest : public ::testing::Test {
protected:
    // A sign-in of the two-step account with the code that marks this device trusted; its answer.
    Answer trust(const char* name, const char* platform) {
        // The answer is handed back whole because the tests need its access and refresh tokens as
        // well as the device token under "trustedDevice".
        const Answer answer = cloud_standin::testing::signInByLink(
            cloud, calls, QStringLiteral("acct_twostep"),
            Json{{"totp", "246810"}, {"trustDevice", true}, {"deviceName", name}, {"platform", platform}});
        EXPECT_EQ(answer.status, 200) << answer.body.constData();
        return answer;
    }
    Json devices(const QString& access) {
        const Answer answer = calls.call("GET", kDevices, std::nullopt, access);
        EXPECT_EQ(answer.status, 200) << answer.body.constData();
        // An answer without a list counts as an empty one.
        return answer.json.value("devices", Json::array());
    }

    // Must come before calls, which is built from its URL.
    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    StandinCalls calls{cloud.url()};
};

TEST_F(CloudStandinTrustedDevicesTest, ListsTheAccountsOwnDevicesAndRemovesOneOrAll) {
    const Answer laptop = trust("Work laptop", "web");
    // Separates the two creation times, so that newest first is a definite order for the checks
    // below.
    cloud.advanceClock(60);
    const Answer phone = trust("Tara's phone", "ios");
    // The phone's session does the reading from here on, so it stays usable when the laptop is
    // removed.
    const QString access = phone.text("accessToken");

    Json listed = devices(access);
    ASSERT_EQ(listed.size(), 2u) << listed.dump();
    // Newest first, with what the sign-in told and no use yet.
    EXPECT_EQ(listed[0]["label"], "Tara's phone");
    EXPECT_EQ(listed[0]["platform"], "ios");
    EXPECT_EQ(listed[0]["ip"], "127.0.0.1");
    EXPECT_TRUE(listed[0]["lastUsedAt"].is_null());
    EXPECT_TRUE(listed[0]["createdAt"].is_string() && listed[0]["expiresAt"].is_string()) << listed.dump();
    EXPECT_EQ(listed[1]["label"], "Work laptop");

    // A sign-in the laptop's token vouches for (no code) counts as its last use.
    cloud.advanceClock(60);
    // No trust is requested this time, so the list does not grow. The laptop also stays at index 1
    // after being used, because the order follows creation and not last use.
    const Answer vouched = cloud_standin::testing::signInByLink(
        cloud, calls, QStringLiteral("acct_twostep"),
        Json{{"deviceToken", laptop.json.value("trustedDevice", std::string())}});
    ASSERT_EQ(vouched.status, 200) << vouched.body.constData();
    listed = devices(access);
    EXPECT_TRUE(listed[1]["lastUsedAt"].is_string()) << listed.dump();

    // Another account finds none of them, not even by id.
    const QString other = accessTokenOf(cloud, calls, QStringLiteral("acct_owner"));
    EXPECT_EQ(devices(other), Json::array());
    // A real id taken from the owner's list. Another account gets the same 404 for it as the owner
    // gets for an unknown id, so the answer does not tell whether the device exists.
    const QString laptopPath = kDevices + QStringLiteral("/") + platform::stringOf(listed[1]["id"]);
    EXPECT_EQ(calls.call("DELETE", laptopPath, std::nullopt, other).status, 404);
    EXPECT_EQ(calls.call("DELETE", kDevices + QStringLiteral("/dev_nope"), std::nullopt, access).status, 404);

    // The same path works with the right account, which shows that the earlier 404 came from the
    // account and not from the id.
    EXPECT_EQ(calls.call("DELETE", laptopPath, std::nullopt, access).status, 200);
    listed = devices(access);
    ASSERT_EQ(listed.size(), 1u) << listed.dump();
    EXPECT_EQ(listed[0]["label"], "Tara's phone");
    // A removed device asks for the code again.
    EXPECT_EQ(cloud_standin::testing::signInByLink(
                  cloud, calls, QStringLiteral("acct_twostep"),
                  Json{{"deviceToken", laptop.json.value("trustedDevice", std::string())}})
                  .code(),
              "totp_required");

    // Without an id the request removes the remaining devices. The access token itself goes on
    // working, as the next read shows.
    EXPECT_EQ(calls.call("DELETE", kDevices, std::nullopt, access).status, 200);
    EXPECT_EQ(devices(access), Json::array());
    EXPECT_EQ(cloud_standin::testing::signInByLink(
                  cloud, calls, QStringLiteral("acct_twostep"),
                  Json{{"deviceToken", phone.json.value("trustedDevice", std::string())}})
                  .code(),
              "totp_required");
    EXPECT_EQ(calls.call("GET", kDevices).status, 401);
}

TEST_F(CloudStandinTrustedDevicesTest, SigningOutEverywhereEndsEverySignInAndEveryTrustedDevice) {
    const Answer first = trust("Work laptop", "web");
    const Answer second = trust("Tara's phone", "ios");
    // Both devices must be listed first, or the empty list at the end would prove nothing.
    ASSERT_EQ(devices(second.text("accessToken")).size(), 2u);
    EXPECT_EQ(
        calls.call("POST", QStringLiteral("/api/auth/logout-all"), std::nullopt, second.text("accessToken"))
            .status,
        200);
    // Only the second session asked for the sign-out, so the first one shows that it reaches the
    // others. Each must lose both its refresh token and its device token.
    for (const Answer* signIn : {&first, &second}) {
        EXPECT_EQ(calls
                      .post(QStringLiteral("/api/auth/refresh"),
                            Json{{"refreshToken", signIn->text("refreshToken").toStdString()}})
                      .status,
                  401);
        EXPECT_EQ(cloud_standin::testing::signInByLink(
                      cloud, calls, QStringLiteral("acct_twostep"),
                      Json{{"deviceToken", signIn->json.value("trustedDevice", std::string())}})
                      .code(),
                  "totp_required");
    }
    // Needs a new sign-in, which does not mark a device as trusted, so the list has to be empty.
    EXPECT_EQ(devices(accessTokenOf(cloud, calls, QStringLiteral("acct_twostep"))), Json::array());
}

} // namespace
