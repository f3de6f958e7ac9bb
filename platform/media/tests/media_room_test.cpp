#include "platform/media/media_room.h"

#include "platform/testing/checkout_paths.h"
#include "platform/testing/free_port.h"
#include "platform/testing/run_task.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using platform::testing::runTask;

// The missing client is what this computer gives where the media helper is not installed: point the
// helper's place at an empty folder.
class PlatformMediaClient : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(empty.isValid());
        _before = qgetenv("HL_MEDIA_HELPER_DIR");
        _had = qEnvironmentVariableIsSet("HL_MEDIA_HELPER_DIR");
        qputenv("HL_MEDIA_HELPER_DIR", empty.path().toUtf8());
    }
    void TearDown() override {
        if (_had)
            qputenv("HL_MEDIA_HELPER_DIR", _before);
        else
            qunsetenv("HL_MEDIA_HELPER_DIR");
    }

    QTemporaryDir empty;

private:
    QByteArray _before;
    bool _had = false;
};

// Without a built-in client, joining a room must fail as a connection failure (so it is worded as the call's
// audio being out of reach), never look like a joined room.
TEST_F(PlatformMediaClient, RoomsFailToConnectAsAConnectionFailure) {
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
TEST_F(PlatformMediaClient, TheCameraFailsWithTheConnectReason) {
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

// With Node.js and the installed helper the platform's client is the real one: a join that cannot reach a
// server fails as a connection failure with the transport's own reason, not the missing client's.
TEST_F(PlatformMediaClient, TheRealTransportIsUsedWhereTheHelperIsInstalled) {
    EXPECT_FALSE(platform::mediaTransportAvailable()) << "a folder without the helper";
    qputenv("HL_MEDIA_HELPER_DIR", QByteArray());
    EXPECT_FALSE(platform::mediaTransportAvailable()) << "set but empty turns it off";
    if (QStandardPaths::findExecutable(QStringLiteral("node")).isEmpty())
        GTEST_SKIP() << "Node.js is not installed";
    ASSERT_TRUE(QFileInfo::exists(platform::testing::sourcePath(
        QStringLiteral(RTC_HELPER_DIR "/node_modules/@livekit/rtc-node/package.json"))))
        << "the media helper is not installed: run scripts/deps.sh";
    qputenv("HL_MEDIA_HELPER_DIR",
            QFile::encodeName(platform::testing::sourcePath(QStringLiteral(RTC_HELPER_DIR))));
    EXPECT_TRUE(platform::mediaTransportAvailable());
    auto client = platform::makeMediaClient();
    auto room = client->makeRoom();
    try {
        runTask(room->connect(QStringLiteral("ws://127.0.0.1:%1").arg(platform::testing::freePort()),
                              QStringLiteral("token")),
                std::chrono::seconds(30));
        FAIL() << "joined a room where nothing listens";
    } catch (const platform::MediaError& error) {
        EXPECT_EQ(error.kind(), platform::MediaFailure::connect);
        EXPECT_FALSE(error.message().contains(u"no real-time media client")) << error.message().toStdString();
    }
    room->dispose();
}

} // namespace
