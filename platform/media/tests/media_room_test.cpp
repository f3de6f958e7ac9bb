#include "platform/media/media_room.h"

#include "platform/testing/run_task.h"

#include <gtest/gtest.h>

namespace {

using platform::testing::runTask;

// Without a built-in client, joining a room must fail as a connection failure (so it is worded as the call's
// audio being out of reach), never look like a joined room.
TEST(PlatformMediaClient, RoomsFailToConnectAsAConnectionFailure) {
    auto client = platform::makeMediaClient();
    auto room = client->makeRoom();
    try {
        runTask(room->connect(QStringLiteral("ws://127.0.0.1:7880"), QStringLiteral("token")));
        FAIL() << "connected without a media client";
    } catch (const platform::MediaError& error) {
        EXPECT_EQ(error.kind(), platform::MediaFailure::connect);
        EXPECT_FALSE(error.message().isEmpty());
    }
    EXPECT_FALSE(room->isConnected());
    EXPECT_FALSE(room->localParticipant().has_value());
    EXPECT_TRUE(room->remoteParticipants().isEmpty());
    runTask(room->disconnect());
    room->dispose();
}

} // namespace
