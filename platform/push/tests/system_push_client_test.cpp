/*
 * Pins down how the client behaves on a system without push messages: it starts normally, answers
 * permission questions without granting, and reports missing tokens as either nothing or a
 * UserError, depending on the call.
 */
#include "platform/core/user_error.h"
#include "platform/push/push_client.h"
#include "platform/testing/run_task.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace platform {
namespace {

using platform::testing::runTask;

TEST(SystemPushClientTest, StartsButNeverGrantsThePermission) {
    const auto client = makeSystemPushClient();
    runTask(client->start());
    EXPECT_EQ(runTask(client->permission()), PushPermission::notDetermined);
    PushPermissionAsk ask;
    ask.alert = true;
    ask.sound = true;
    EXPECT_EQ(runTask(client->requestPermission(ask)), PushPermission::notDetermined);
    // Asking does not change what is read afterwards.
    EXPECT_EQ(runTask(client->permission()), PushPermission::notDetermined);
}

TEST(SystemPushClientTest, HasNoTokenNorLaunchMessage) {
    const auto client = makeSystemPushClient();
    // The spies are attached before start, so that a signal emitted while starting would be
    // counted too.
    QSignalSpy refreshed(client.get(), &PushClient::tokenRefreshed);
    QSignalSpy received(client.get(), &PushClient::messageReceived);
    QSignalSpy opened(client.get(), &PushClient::messageOpened);
    runTask(client->start());
    EXPECT_EQ(runTask(client->platformToken()), std::nullopt);
    EXPECT_FALSE(runTask(client->launchMessage()).has_value());
    try {
        runTask(client->token());
        // Reached only when token() returns; without this line a missing exception would pass
        // unnoticed.
        ADD_FAILURE() << "a push token without a push service";
    } catch (const UserError& error) {
        EXPECT_EQ(error.message(), "This computer has no push service.");
    }
    // Sizes cannot be negative, so a sum of zero means that none of the three signals was emitted.
    EXPECT_EQ(refreshed.size() + received.size() + opened.size(), 0);
}

} // namespace
} // namespace platform
