#include "tools/standins/cloud/tests/standin_calls.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using cloud_standin::testing::accessTokenOf;
using cloud_standin::testing::Answer;
using cloud_standin::testing::StandinCalls;
using platform::testing::CloudStandin;

const QString devicesPath = QStringLiteral("/api/me/devices");

// Returns the new device's id, or an empty string if the answer carries none. The status check is
// an EXPECT because ASSERT macros need a function returning void, so a refusal is reported and the
// test runs on.
QString registerDevice(StandinCalls& calls, const QString& token, const char* pushToken) {
    const Answer made = calls.call("POST", devicesPath,
                                   Json{{"platform", "linux"},
                                        {"app", "business"},
                                        {"fcmToken", pushToken},
                                        {"voipToken", nullptr},
                                        {"appVersion", "1.2.0"}},
                                   token);
    EXPECT_EQ(made.status, 200) << made.body.constData();
    return QString::fromStdString(made.json.value("id", std::string()));
}

TEST(CloudStandinMeDevices, EachDeviceGetsOrderUpdatesUntilItsOwnerTurnsThemOff) {
    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    StandinCalls calls{cloud.url()};
    const QString owner = accessTokenOf(cloud, calls, "acct_owner");
    const QString admin = accessTokenOf(cloud, calls, "acct_admin");
    EXPECT_EQ(calls.call("GET", devicesPath, std::nullopt, owner).json, Json({{"devices", Json::array()}}));

    const QString first = registerDevice(calls, owner, "push-1");
    const QString second = registerDevice(calls, owner, "push-2");
    const QString adminDevice = registerDevice(calls, admin, "push-3");
    const Json listed = calls.call("GET", devicesPath, std::nullopt, owner).json;
    ASSERT_EQ(listed["devices"].size(), 2u);
    for (const Json& device : listed["devices"]) {
        EXPECT_EQ(device["orderUpdates"], true);
        EXPECT_EQ(device["app"], "business");
        EXPECT_NE(device["id"], adminDevice.toStdString());
    }

    const Answer off = calls.call("PUT", devicesPath + u'/' + first, Json{{"orderUpdates", false}}, owner);
    ASSERT_EQ(off.status, 200) << off.body.constData();
    EXPECT_EQ(off.json["orderUpdates"], false);
    // Held apart: a range-for over a member of the temporary answer would read it after it is gone.
    const Answer after = calls.call("GET", devicesPath, std::nullopt, owner);
    // The expected value is worked out per device: false for the id equal to first, true for
    // second, so a PUT that switched both off would fail here.
    for (const Json& device : after.json["devices"])
        EXPECT_EQ(device["orderUpdates"], device["id"] != first.toStdString()) << device.dump();

    // Another person's device, an unknown one and a body without the setting are refused.
    EXPECT_EQ(
        calls.call("PUT", devicesPath + u'/' + adminDevice, Json{{"orderUpdates", false}}, owner).status,
        404);
    EXPECT_EQ(
        calls.call("PUT", devicesPath + QStringLiteral("/dev_nobody"), Json{{"orderUpdates", false}}, owner)
            .status,
        404);
    // This device belongs to the caller, so the 400 comes from the text "no" standing where a
    // boolean is needed.
    EXPECT_EQ(calls.call("PUT", devicesPath + u'/' + second, Json{{"orderUpdates", "no"}}, owner).status,
              400);
    EXPECT_EQ(calls.call("GET", devicesPath).status, 401);
}

} // namespace
