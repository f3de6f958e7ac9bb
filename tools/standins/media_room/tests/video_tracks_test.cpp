#include "platform/testing/scripted_camera.h"
#include "tools/standins/media_room/tests/media_room_fixture.h"

#include <QUrlQuery>
#include <QWebSocket>

namespace standin::testing {
namespace {

using platform::CameraPosition;
using platform::MediaError;
using platform::MediaTrackPublication;
using platform::testing::runTask;
using platform::testing::ScriptedCamera;

// One flat colour lets a test recognise the sending camera from a single pixel, even after scaling
// and lossy compression.
QImage videoTracksPicture(QColor colour, QSize size = QSize(640, 480)) {
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(colour);
    return picture;
}

// The track events one side heard, one line each, with the tracks and pictures kept aside.
struct TrackHeard {
    QStringList lines;
    // Joined and left events add a line but no track, so an index here matches one in lines only
    // while no such event came before it.
    std::vector<MediaTrackPublication> tracks;
    QStringList frames;

    // The handlers keep a pointer to this object, so it must stay at the same address while a
    // listener uses them.
    platform::MediaRoomHandlers handlers() {
        platform::MediaRoomHandlers out;
        // Only the pointer to the word is kept, so what must outlive the handlers; the string
        // literals passed below do.
        const auto track = [this](const char* what) {
            return [this, what](platform::MediaParticipant from, MediaTrackPublication published) {
                lines.append(QStringLiteral("%1 %2").arg(QLatin1String(what), from.identity));
                tracks.push_back(published);
            };
        };
        out.participantConnected = [this](platform::MediaParticipant joined) {
            lines.append(QStringLiteral("joined ") + joined.identity);
        };
        out.participantDisconnected = [this](platform::MediaParticipant left) {
            lines.append(QStringLiteral("left ") + left.identity);
        };
        out.trackSubscribed = track("subscribed");
        out.trackUnsubscribed = track("unsubscribed");
        out.trackMuted = track("muted");
        out.trackUnmuted = track("unmuted");
        out.frameReceived = [this](QString sid) { frames.append(sid); };
        return out;
    }
};

// Kept behind a unique_ptr by joinWithCamera, so that heard does not move once the handlers point
// at it.
struct VideoMember {
    std::unique_ptr<platform::MediaRoom> room;
    std::unique_ptr<platform::MediaRoomListener> listener;
    TrackHeard heard;
};

// Clients with a scripted front and back camera each.
class VideoTracksTest : public MediaRoomTest {
protected:
    // Listening starts before connecting, so events that come with the connection are not missed.
    // The default-constructed tracks and frames start empty for each member.
    std::unique_ptr<VideoMember> joinWithCamera(const QString& identity, const QString& room) {
        auto front = std::make_shared<ScriptedCamera>(CameraPosition::front,
                                                      QList<QImage>{videoTracksPicture(Qt::red)});
        auto back = std::make_shared<ScriptedCamera>(CameraPosition::back,
                                                     QList<QImage>{videoTracksPicture(Qt::blue)});
        // The map and the options share the same camera objects, so a test can drive and inspect
        // exactly what the room captures from. Joining again under the same identity would replace
        // the entry.
        cameras[identity] = {front, back};
        platform::testing::StandinMediaOptions options;
        options.connectTimeout = 2s;
        options.requestTimeout = 2s;
        options.camera = [front, back](CameraPosition position) -> std::shared_ptr<platform::CameraFrames> {
            return position == CameraPosition::front ? front : back;
        };
        auto member = std::make_unique<VideoMember>();
        member->room = platform::testing::makeStandinMediaClient(options)->makeRoom();
        member->listener = member->room->listen(member->heard.handlers());
        runTask(member->room->connect(server.url(), token(identity, room)));
        return member;
    }

    // A participant without a tracks entry gives an empty array, so size() and empty() work on the
    // result. Callers that take element 0 need a track to have been published first.
    Json reportedTracks(const QString& room, const QString& identity) {
        return server.participant(room, identity).value("tracks", Json::array());
    }

    // For each identity, first is the front camera and second the back one.
    std::map<QString, std::pair<std::shared_ptr<ScriptedCamera>, std::shared_ptr<ScriptedCamera>>> cameras;
};

TEST_F(VideoTracksTest, PublishingMutingAndLeavingReachTheOtherSide) {
    auto anna = joinWithCamera("anna", "call-1");
    auto ben = joinWithCamera("ben", "call-1");
    // Anna was there first and hears Ben join. Ben gets no joined event for Anna, so his own lines
    // start with her track.
    ASSERT_TRUE(QTest::qWaitFor([&] { return anna->heard.lines.size() >= 1; }, 5000));
    EXPECT_EQ(anna->heard.lines, QStringList{"joined ben"});

    runTask(anna->room->setCameraEnabled(true, {}));
    const std::optional<platform::LocalCameraTrack> own = anna->room->localCameraTrack();
    ASSERT_TRUE(own.has_value());
    EXPECT_FALSE(own->muted);
    EXPECT_EQ(own->position, CameraPosition::front);
    EXPECT_TRUE(cameras["anna"].first->running());
    ASSERT_TRUE(QTest::qWaitFor([&] { return ben->heard.lines.size() >= 1; }, 5000));
    // The size is the 1280 by 720 announced when publishing, not the 640 by 480 of the scripted
    // picture, as no picture has been sent yet.
    EXPECT_EQ(ben->heard.tracks[0], (MediaTrackPublication{own->sid, true, platform::MediaTrackKind::video,
                                                           false, QSize(1280, 720)}));
    ASSERT_EQ(ben->room->remoteParticipants().size(), 1);
    EXPECT_EQ(ben->room->remoteParticipants()[0].videoTracks,
              QList<MediaTrackPublication>{ben->heard.tracks[0]});

    // Switching the camera off mutes the track instead of removing it, which is why the sid is the
    // same after switching it on again.
    runTask(anna->room->setCameraEnabled(false, {}));
    EXPECT_FALSE(cameras["anna"].first->running()) << "capture stops while the track is muted";
    runTask(anna->room->setCameraEnabled(true, {}));
    EXPECT_EQ(anna->room->localCameraTrack()->sid, own->sid) << "unmuting keeps the track";
    runTask(anna->room->disconnect());
    // One publish, one mute, one unmute and the disconnect, which ends the track before the member
    // leaves, make five lines.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ben->heard.lines.size() >= 5; }, 5000));
    EXPECT_EQ(ben->heard.lines, (QStringList{"subscribed anna", "muted anna", "unmuted anna",
                                             "unsubscribed anna", "left anna"}));
    // Ben heard no joined line, so tracks lines up with lines here: 0 is subscribed, 1 muted and 2
    // unmuted.
    EXPECT_TRUE(ben->heard.tracks[1].muted);
    EXPECT_FALSE(ben->heard.tracks[2].muted);
    EXPECT_FALSE(anna->room->localCameraTrack().has_value()) << "the track ends with the connection";

    // The server keeps the track's record after Anna has left, with its last state: unmuted.
    const Json reported = reportedTracks("call-1", "anna");
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(platform::stringOf(reported[0]["sid"]), own->sid);
    EXPECT_EQ(reported[0].value("width", 0), 1280);
    EXPECT_EQ(reported[0].value("muted", true), false);
}

TEST_F(VideoTracksTest, ALateJoinerFindsTheTracksAlreadyPublished) {
    auto anna = joinWithCamera("anna", "call-1");
    // On and then off leaves a track that is published but muted, the state the late joiner has to
    // find.
    runTask(anna->room->setCameraEnabled(true, {}));
    runTask(anna->room->setCameraEnabled(false, {}));
    auto ben = joinWithCamera("ben", "call-1");
    // There is no wait here: the participants and their tracks must already be in place when
    // connect finishes.
    ASSERT_EQ(ben->room->remoteParticipants().size(), 1);
    const QList<MediaTrackPublication> tracks = ben->room->remoteParticipants()[0].videoTracks;
    ASSERT_EQ(tracks.size(), 1);
    EXPECT_EQ(tracks[0].sid, anna->room->localCameraTrack()->sid);
    EXPECT_TRUE(tracks[0].muted);
    EXPECT_TRUE(tracks[0].subscribed);
}

TEST_F(VideoTracksTest, CameraPicturesArriveAsSmallFramesOfTheTrack) {
    auto anna = joinWithCamera("anna", "call-1");
    auto ben = joinWithCamera("ben", "call-1");
    runTask(anna->room->setCameraEnabled(true, {}));
    const QString sid = anna->room->localCameraTrack()->sid;
    // Ben has to know the track before a picture is sent, so that the frame he receives belongs to
    // a track he has subscribed to.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ben->heard.tracks.empty(); }, 5000));

    ASSERT_TRUE(cameras["anna"].first->send());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ben->heard.frames.isEmpty(); }, 5000));
    EXPECT_EQ(ben->heard.frames, QStringList{sid});
    const QImage seen = ben->room->latestFrame(sid);
    EXPECT_EQ(seen.size(), QSize(160, 120)) << "sent with its longest side cut to 160, keeping its shape";
    // The limits are loose because the pictures travel as JPEG, which does not keep exact colours.
    const QColor middle = seen.pixelColor(80, 60);
    EXPECT_GT(middle.red(), 200);
    EXPECT_LT(middle.blue(), 60);
    EXPECT_EQ(anna->room->latestFrame(sid).size(), QSize(160, 120)) << "this side sees its own camera too";
    EXPECT_TRUE(ben->room->latestFrame(QStringLiteral("TR_none")).isNull());

    // After the flip the back camera's pictures go out under the same track.
    EXPECT_EQ(runTask(anna->room->switchCamera()), CameraPosition::back);
    EXPECT_FALSE(cameras["anna"].first->running());
    EXPECT_TRUE(cameras["anna"].second->running());
    // A stopped camera refuses to send, so the front camera adds no frame after the flip.
    EXPECT_FALSE(cameras["anna"].first->send());
    ASSERT_TRUE(cameras["anna"].second->send());
    ASSERT_TRUE(QTest::qWaitFor([&] { return ben->heard.frames.size() >= 2; }, 5000));
    // Blue under the old sid shows that the newer picture replaced the red one.
    EXPECT_GT(ben->room->latestFrame(sid).pixelColor(80, 60).blue(), 200);
    EXPECT_EQ(anna->room->localCameraTrack()->position, CameraPosition::back);
    // One picture from each camera makes two, counted on a single track.
    EXPECT_EQ(reportedTracks("call-1", "anna")[0].value("framesRelayed", 0), 2);
}

TEST_F(VideoTracksTest, TheRoomPassesOnAtMostTenFramesASecond) {
    auto anna = joinWithCamera("anna", "call-1");
    auto ben = joinWithCamera("ben", "call-1");
    runTask(anna->room->setCameraEnabled(true, {}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ben->heard.tracks.empty(); }, 5000));
    // The pictures go out in one burst without waiting between them, so they fall within the same
    // second and meet the limit.
    for (int sent = 0; sent < 15; ++sent)
        ASSERT_TRUE(cameras["anna"].first->send());
    // Relayed and dropped must add up to 15 before either is checked; reading earlier could catch
    // the server halfway through the burst.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const Json track = reportedTracks("call-1", "anna")[0];
            return track.value("framesRelayed", 0) + track.value("framesDropped", 0) == 15;
        },
        5000));
    const Json track = reportedTracks("call-1", "anna")[0];
    EXPECT_EQ(track.value("framesRelayed", 0), 10);
    EXPECT_EQ(track.value("framesDropped", 0), 5);
    // Waiting for ten alone would not notice an eleventh, so pending events are handled once more
    // before the exact count.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ben->heard.frames.size() >= 10; }, 5000));
    QCoreApplication::processEvents();
    EXPECT_EQ(ben->heard.frames.size(), 10);
}

TEST_F(VideoTracksTest, CameraMovesWithoutATrackOrCameraFail) {
    auto anna = joinWithCamera("anna", "call-1");
    EXPECT_THROW(runTask(anna->room->switchCamera()), MediaError) << "no camera track yet";
    // Switching off without a track is accepted quietly, while switchCamera above throws.
    runTask(anna->room->setCameraEnabled(false, {}));
    EXPECT_FALSE(anna->room->localCameraTrack().has_value()) << "switching off publishes nothing";

    // A device without cameras.
    auto bare = client->makeRoom();
    runTask(bare->connect(server.url(), token("bare", "call-1")));
    // A try block is used because the message and kind are checked too; ADD_FAILURE covers the
    // case where nothing is thrown.
    try {
        runTask(bare->setCameraEnabled(true, {}));
        ADD_FAILURE() << "published a camera the device does not have";
    } catch (const MediaError& error) {
        EXPECT_EQ(error.message(), "This device has no camera.");
        EXPECT_EQ(error.kind(), platform::MediaFailure::publish);
    }
    // The failure must come before anything is announced, so the server knows no track for this
    // member.
    EXPECT_TRUE(reportedTracks("call-1", "bare").empty());

    // This room was not connected, so switching the camera on has to fail as well.
    auto offline = client->makeRoom();
    EXPECT_THROW(runTask(offline->setCameraEnabled(true, {})), MediaError);
    runTask(bare->disconnect());
}

TEST_F(VideoTracksTest, TheRoomRefusesOversizedFramesAndBadTrackMoves) {
    auto ben = joinWithCamera("ben", "call-1");
    QUrl url(server.url() + "/rtc");
    url.setQuery(QUrlQuery{{"access_token", token("raw", "call-1")}});
    QWebSocket socket;
    QStringList frames;
    QObject::connect(&socket, &QWebSocket::textMessageReceived,
                     [&](const QString& text) { frames.append(text); });
    socket.open(url);
    // The server speaks first after the connection opens. Waiting for that message makes frames[0]
    // the greeting and frames[1] the reply to the publish below.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !frames.isEmpty(); }, 5000));
    socket.sendTextMessage(R"({"type":"publishTrack","width":320,"height":240,"id":1})");
    ASSERT_TRUE(QTest::qWaitFor([&] { return frames.size() >= 2; }, 5000));
    const QString sid = platform::stringOf(platform::parseJson(frames[1])->value("sid", Json()));
    ASSERT_FALSE(sid.isEmpty()) << frames[1].toStdString();

    // 360 * 1024 is 368,640 characters, more than the server accepts for one frame.
    const std::string tooBig(360 * 1024, 'A');
    // Each message has one fault: too large a picture, an unknown sid, a muted value that is not a
    // boolean, a negative width and a sid that is a number.
    const Json moves[] = {
        Json{{"type", "frame"}, {"sid", sid.toStdString()}, {"jpeg", tooBig}, {"id", 2}},
        Json{{"type", "muteTrack"}, {"sid", "TR_other"}, {"muted", true}, {"id", 3}},
        Json{{"type", "muteTrack"}, {"sid", sid.toStdString()}, {"muted", "yes"}, {"id", 4}},
        Json{{"type", "publishTrack"}, {"width", -1}, {"height", 240}, {"id", 5}},
        Json{{"type", "unpublishTrack"}, {"sid", 7}, {"id", 6}},
    };
    for (const Json& move : moves)
        socket.sendTextMessage(platform::dumpJsonQ(move));
    // Two earlier messages and five replies make seven. The loop starts at index 2 to skip the
    // greeting and the good publish, and needs an error in each of the rest.
    ASSERT_TRUE(QTest::qWaitFor([&] { return frames.size() >= 2 + qsizetype(std::size(moves)); }, 5000));
    for (qsizetype at = 2; at < frames.size(); ++at) {
        SCOPED_TRACE(frames[at].toStdString());
        EXPECT_TRUE(platform::parseJson(frames[at])->contains("error"));
    }
    // Only the oversized frame counts as refused; the other four are not frames and leave the
    // counters alone.
    const Json track = reportedTracks("call-1", "raw")[0];
    EXPECT_EQ(track.value("framesRefused", 0), 1);
    EXPECT_EQ(track.value("framesRelayed", 0), 0);
    EXPECT_EQ(reportedTracks("call-1", "raw").size(), 1u) << "the bad publish made no track";

    // A correct unpublish after all the errors shows that the connection and the track survived
    // them.
    socket.sendTextMessage(platform::dumpJsonQ(Json{{"type", "unpublishTrack"}, {"sid", sid.toStdString()}}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return ben->heard.lines.contains("unsubscribed raw"); }, 5000));
    EXPECT_TRUE(ben->heard.frames.isEmpty()) << "the refused frame reached nobody";
    EXPECT_TRUE(ben->room->remoteParticipants()[0].videoTracks.isEmpty());
    // The record outlives the track and is marked as unpublished. The default of true makes a
    // missing field fail the check.
    EXPECT_EQ(reportedTracks("call-1", "raw")[0].value("published", true), false);
}

} // namespace
} // namespace standin::testing
