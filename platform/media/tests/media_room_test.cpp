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

// A video call on this platform goes on without the camera, failing with the same reason as joining.
TEST(PlatformMediaClient, TheCameraFailsWithTheConnectReason) {
    auto client = platform::makeMediaClient();
    auto room = client->makeRoomWith(platform::MediaRoomOptions{});
    QString connectReason;
    try {
        runTask(room->connect(QStringLiteral("ws://127.0.0.1:7880"), QStringLiteral("token")));
    } catch (const platform::MediaError& error) {
        connectReason = error.message();
    }
    ASSERT_FALSE(connectReason.isEmpty());
    for (const bool on : {true, false}) {
        try {
            runTask(room->setCameraEnabled(on));
            ADD_FAILURE() << "the camera switched without a media client";
        } catch (const platform::MediaError& error) {
            EXPECT_EQ(error.kind(), platform::MediaFailure::connect);
            EXPECT_EQ(error.message(), connectReason);
        }
    }
    EXPECT_THROW(runTask(room->switchCamera()), platform::MediaError);
    EXPECT_FALSE(room->localCameraTrack().has_value());
    EXPECT_TRUE(room->latestFrame(QStringLiteral("TR_1")).isNull());
    room->dispose();
}

} // namespace
