#include "brenvik_app/src/calls/call_controller.h"
#include "brenvik_app/src/calls/livekit_call_audio.h"
#include "brenvik_app/src/calls/livekit_team_room.h"
#include "brenvik_app/src/calls/team_call_line.h"
#include "brenvik_app/src/calls/team_calls.h"
#include "brenvik_app/src/cloud/tests/standin_client.h"
#include "platform/testing/checkout_paths.h"

#include "platform/process/run_and_capture.h"
#include "platform/testing/media_room_process.h"
#include "platform/testing/recording_sound_player.h"
#include "platform/testing/standin_media_client.h"

#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using brenvik::standin_client::ownerId;
using brenvik::standin_client::StandinClientTest;
using platform::testing::runTask;

const QString kCallTenant = QStringLiteral("biz_bakery");
const QString kMediaSecret = QStringLiteral("media-room-secret");

// What LiveKit's own server SDK makes of each token (verify_tokens.mjs): {"ok", "claims"} or {"ok": false,
// "error"}. The secret travels in the environment only.
std::vector<Json> livekitTokenChecks(const QStringList& tokens) {
    platform::ProcessCommand command;
    command.program = QStandardPaths::findExecutable(QStringLiteral("node"));
    command.arguments = QStringList{QStringLiteral("verify_tokens.mjs")} + tokens;
    command.workingDirectory = platform::testing::sourcePath(QStringLiteral(LIVEKIT_FIXTURES));
    command.environment.insert(QStringLiteral("TOKEN_SECRET"), kMediaSecret);
    // The run's own limit of 30 seconds is shorter than the 40 seconds given to the task around
    // it, so a hanging script meets the inner limit first.
    const platform::CapturedRun run =
        runTask(platform::runAndCapture(command, std::chrono::seconds(30)), std::chrono::seconds(40));
    // ASSERT_ macros need a function returning void, so a failed run is only recorded here and
    // parsing goes on. Callers therefore assert the number of results before indexing them.
    EXPECT_TRUE(run.exit.succeeded()) << run.standardError.toStdString();
    std::vector<Json> results;
    // The script's output is read as one JSON value per line. Splitting leaves an empty piece
    // after a final newline, which is skipped; a line that does not parse still takes its place as
    // a null Json, so later results keep their positions.
    for (const QByteArray& line : run.standardOutput.split('\n')) {
        if (!line.trimmed().isEmpty())
            results.push_back(platform::parseJson(line).value_or(Json()));
    }
    return results;
}

class TeamCallsStandinTest : public StandinClientTest {
protected:
    // A fatal failure here keeps the test body from running, so no test waits on rooms that never
    // started. The service must learn the room process's address before a call is placed, because
    // the address comes back with each call's token.
    void SetUp() override {
        ASSERT_TRUE(rooms.ready) << rooms.errors.constData();
        cloud->control("POST", QStringLiteral("/_standin/talk"),
                       Json{{"url", platform::toStdString(rooms.url())}});
    }

    // Called while `controller` is being constructed, so `audio` and `line` must already exist.
    // The options hold plain pointers to fixture members.
    brenvik::CallController::Options controllerOptions() {
        brenvik::CallController::Options options;
        options.audio = &audio;
        options.teamLine = &line;
        options.clock = &clock;
        options.timers = &timers;
        return options;
    }
    // The callee's own client in the room, with a join token the service hands the callee (its talk room
    // set to the call's room).
    std::unique_ptr<platform::MediaRoom> joinAsCallee(const QString& room) {
        // The room has to be set before the talk request below, since the token in the reply is
        // what admits the callee to that room.
        cloud->control("POST", QStringLiteral("/_standin/talk"), Json{{"room", platform::toStdString(room)}});
        const auto courier = signedInApi(QStringLiteral("acct_courier"));
        brenvik::RequestOptions options;
        options.body = Json{{"mode", "staff"}, {"language", "auto"}};
        const Json talk =
            runTask(courier->send("POST", QStringLiteral("/api/t/biz_bakery/talk"), std::move(options)));
        std::unique_ptr<platform::MediaRoom> callee = media->makeRoom();
        runTask(callee->connect(rooms.url(), platform::stringOf(talk["token"])));
        return callee;
    }
    // A room that is unknown, a participant who is unknown and one marked as not present all count
    // as absent. That lets the same helper poll for joining, before the room exists, and for
    // leaving, after it may have gone.
    bool ownerPresent(const QString& room) {
        if (!rooms.room(room).is_object())
            return false;
        const Json participant = rooms.participant(room, ownerId);
        return participant.is_object() && participant.value("present", false);
    }
    // The actions the service heard on the room, oldest first.
    QStringList actionsOn(const QString& room) {
        // Keeps repeats and order, so comparing with a list holding one "end" also fails when the
        // service hears it twice.
        QStringList seen;
        const Json record = cloud->control("GET", QStringLiteral("/_standin/team-calls"));
        for (const Json& action : record["actions"]) {
            if (platform::stringOf(action["room"]) == room)
                seen.append(platform::stringOf(action["action"]));
        }
        return seen;
    }

    // Declaration order matters from here to `teamCalls`: each member uses ones above it, and
    // destruction runs in reverse, so the controller goes before the line, the audio and the room
    // process.
    platform::testing::MediaRoomProcess rooms{
        platform::testing::buildPath(QStringLiteral(MEDIA_ROOM_STANDIN_PATH))};
    std::shared_ptr<platform::MediaClient> media = platform::testing::makeStandinMediaClient();
    // The inner lambda keeps its own shared pointer to the media client, so a team room can still
    // make media rooms for as long as it lives.
    brenvik::TeamCallLine line{[client = media] {
        return std::make_shared<brenvik::LiveKitTeamRoom>([client] { return client->makeRoom(); });
    }};
    platform::testing::RecordingSoundPlayers players;
    brenvik::LiveKitCallAudio audio{players.factory()};
    brenvik::CallController controller{controllerOptions()};
    brenvik::TeamCalls teamCalls{controller, line};
};

// The path of an answered call: the owner waits alone, the callee joins, and the callee's leaving
// ends the call on the owner's side.
TEST_F(TeamCallsStandinTest, TheCalleeAnswersRingsAndLeavesAndTheServiceHearsTheEnd) {
    const auto api = signedInApi(ownerId);
    runTask(teamCalls.callDriver(*api, kCallTenant, QStringLiteral("acct_courier"), QStringLiteral("Cole"),
                                 false));
    ASSERT_TRUE(controller.call());
    // Copied, because the call object is gone by the time the last checks need the room's name.
    const QString room = controller.call()->call.room;
    EXPECT_TRUE(room.startsWith(QStringLiteral("team-")));
    EXPECT_EQ(controller.call()->call.caller, QStringLiteral("Cole Courier"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return ownerPresent(room); }, 10'000));
    // The owner being in the room does not make the call connected; only the callee's arrival
    // below does.
    EXPECT_FALSE(controller.call()->connectedAt);

    std::unique_ptr<platform::MediaRoom> callee = joinAsCallee(room);
    // The call is tested again inside the poll because controller.call() turns null once a call is
    // over.
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller.call() && controller.call()->connectedAt; }, 10'000));
    EXPECT_EQ(rooms.microphone(room, ownerId), QList<bool>{true});
    runTask(callee->sendData(R"({"state":"ringing"})", QStringLiteral("brenvik.call"), true));
    EXPECT_TRUE(QTest::qWaitFor([&] { return line.isRinging(room); }, 10'000));

    runTask(callee->disconnect());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !controller.call(); }, 10'000));
    // The callee only left the room, so this "end" has to come from the owner's side.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return actionsOn(room) == QStringList{QStringLiteral("end")}; }, 10'000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !ownerPresent(room); }, 10'000));
    callee->dispose();
}

// A call that is refused while it rings. Both messages come from the room's server and not from a
// participant, so they may change the ringing state and the end reason but must not set
// connectedAt.
TEST_F(TeamCallsStandinTest, TheServiceRingsThenDeclinesBeforeAnyoneAnswers) {
    const auto api = signedInApi(ownerId);
    runTask(teamCalls.callDriver(*api, kCallTenant, QStringLiteral("acct_courier"), QStringLiteral("Cole"),
                                 false));
    ASSERT_TRUE(controller.call());
    const QString room = controller.call()->call.room;
    ASSERT_TRUE(QTest::qWaitFor([&] { return ownerPresent(room); }, 10'000));
    // The media service speaks for the callee's device, which is not in the room.
    ASSERT_TRUE(
        rooms.serverData(room, QStringLiteral("brenvik.call"), QStringLiteral(R"({"state":"ringing"})")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller.call() && controller.call()->ringing; }, 10'000));
    EXPECT_FALSE(controller.call()->connectedAt) << "a message from the service is nobody answering";

    // The reason is sent before the room closes, so the line already knows why when it sees the
    // end.
    ASSERT_TRUE(
        rooms.serverData(room, QStringLiteral("brenvik.call"), QStringLiteral(R"({"ended":"declined"})")));
    ASSERT_TRUE(rooms.closeRoom(room));
    ASSERT_TRUE(QTest::qWaitFor([&] { return line.hasEnded(room); }, 10'000));
    EXPECT_EQ(line.endReason(room), QStringLiteral("declined"));
    // Unlike a call the callee leaves, a declined one stays in the controller with its end reason,
    // here shown as "Declined" for the line's "declined".
    ASSERT_TRUE(controller.call());
    EXPECT_EQ(controller.call()->endReason, QStringLiteral("Declined"));
    EXPECT_TRUE(actionsOn(room).isEmpty()) << "a room that ended by itself tells the service nothing";
}

TEST_F(TeamCallsStandinTest, HangingUpBeforeAnswerLeavesTheRoomAndEndsTheCall) {
    const auto api = signedInApi(ownerId);
    runTask(teamCalls.callDriver(*api, kCallTenant, QStringLiteral("acct_courier"), QStringLiteral("Cole"),
                                 false));
    ASSERT_TRUE(controller.call());
    const QString room = controller.call()->call.room;
    ASSERT_TRUE(QTest::qWaitFor([&] { return ownerPresent(room); }, 10'000));
    // Once the awaited hang-up returns, the call must be gone without polling; only the departure
    // from the room may lag behind.
    runTask(controller.hangUp());
    EXPECT_EQ(controller.call(), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !ownerPresent(room); }, 10'000));
    EXPECT_EQ(actionsOn(room), QStringList{QStringLiteral("end")});
}

TEST_F(TeamCallsStandinTest, TheServicesTokensPassLiveKitsOwnCheck) {
    const auto api = signedInApi(ownerId);
    brenvik::HttpTeamCallsApi calls(*api);
    const brenvik::PlacedCall driver =
        runTask(calls.callDriver(kCallTenant, QStringLiteral("acct_courier"), true));
    const brenvik::PlacedCall order = runTask(calls.callOrderCustomer(kCallTenant, 3, 1042));
    EXPECT_EQ(driver.entry.url, rooms.url());
    // Both tokens go through one run, and the checks below rely on results in argument order:
    // index 0 is the driver's call, index 1 the order's.
    const std::vector<Json> checks = livekitTokenChecks({driver.entry.token, order.entry.token});
    ASSERT_EQ(checks.size(), 2u);
    for (std::size_t at = 0; at < checks.size(); ++at) {
        SCOPED_TRACE(at);
        EXPECT_EQ(checks[at]["ok"], true) << checks[at].dump();
        EXPECT_EQ(checks[at]["claims"]["sub"], "acct_owner");
    }
    // The room inside the signed claims must be the one the service named beside the token, or the
    // client would join a different room from the one it tracks.
    EXPECT_EQ(platform::stringOf(checks[0]["claims"]["video"]["room"]), driver.room);
    EXPECT_EQ(platform::stringOf(checks[1]["claims"]["video"]["room"]), order.room);
    // A token under another secret is refused by the same check.
    cloud->control("POST", QStringLiteral("/_standin/talk"), Json{{"secret", "another-secret"}});
    const brenvik::PlacedCall forgedCall =
        runTask(calls.callDriver(kCallTenant, QStringLiteral("acct_courier"), false));
    const std::vector<Json> forged = livekitTokenChecks({forgedCall.entry.token});
    ASSERT_EQ(forged.size(), 1u);
    EXPECT_EQ(forged[0]["ok"], false);
}

} // namespace
