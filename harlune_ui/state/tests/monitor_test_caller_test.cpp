/*
 * Checks the HTTP requests that let the owner speak as a test call's caller, first on their own
 * and then through CallMonitor::speakAsCaller. A real local peer answers them, and the room name
 * carries its port, so the name alone directs a request to the right peer. Direct calls show
 * failures as VoiceTestCallerError; through the monitor the same texts come out as toasts. Peers
 * answer from what was queued beforehand or hold a request until the test releases it.
 */
#include "harlune_ui/state/tests/monitor_fakes.h"
#include "harlune_ui/state/voice_test_caller.h"

#include "platform/testing/free_port.h"
#include "platform/testing/http_peer.h"
#include "platform/testing/refusal.h"

#include <gtest/gtest.h>

namespace harlune::ui {
namespace {

using namespace monitor_testing;
using namespace std::chrono_literals;
using platform::testing::HttpPeer;
using platform::testing::runTask;

QString roomOn(quint16 port) {
    // Port 43210 gives "voice_vt-43210". The port has to be 1024 or higher, or the name would be
    // read as the default port.
    return QStringLiteral("voice_vt-%1").arg(port);
}

TEST(VoiceTestCaller, ThePortComesFromTheRoomName) {
    struct Case {
        const char* room;
        quint16 port;
    };
    // The port is four or five digits after "_vt", with at most one "-", "_" or ":" between. 1024
    // and 65535 are accepted, while 1023 and 99999 fall back to 8925. A following "a" or "b"
    // spoils the match but "g" doesn't, and the search goes on past a spoilt one:
    // "test_vt1234b_vt2345" gives 2345.
    const Case cases[] = {
        {"pstn-in-voice_vt-8931", 8931}, {"test_vt8931", 8931},  {"test_vt_8931-x", 8931},
        {"test_vt:12345", 12345},        {"test_vt1024", 1024},  {"test_vt65535", 65535},
        {"test_vt1023", 8925},           {"test_vt99999", 8925}, {"test_vt12", 8925},
        {"test_vt12345a", 8925},         {"test_vt1234g", 1234}, {"test_vt--8931", 8925},
        {"test_vt1234b_vt2345", 2345},   {"plain-room", 8925},   {"", 8925},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.room);
        EXPECT_EQ(voiceTestCallerPort(QString::fromUtf8(row.room)), row.port);
    }
}

TEST(VoiceTestCaller, ARequestPostsTheRoomAndTheOwnersName) {
    HttpPeer peer;
    peer.then(HttpPeer::json(Json{{"ok", true}}));
    // The second answer has no body at all, which must still count as success on a 200.
    peer.then(HttpPeer::raw("", 200));
    const QString room = roomOn(peer.port());
    runTask(askVoiceTestCaller(QStringLiteral("takeover"), room, QStringLiteral("Sam"), 2s));
    runTask(askVoiceTestCaller(QStringLiteral("handback"), room, QString(), 2s));

    ASSERT_EQ(peer.seen().size(), 2u);
    EXPECT_EQ(peer.seen()[0].method, QByteArray("POST"));
    EXPECT_EQ(peer.seen()[0].target, QByteArray("/takeover"));
    EXPECT_EQ(peer.seen()[0].header("Content-Type"), QByteArray("application/json"));
    // Compared byte for byte, so "room" has to come before "by" with no spaces between.
    EXPECT_EQ(peer.seen()[0].body,
              QByteArray::fromStdString(R"({"room":")" + room.toStdString() + R"(","by":"Sam"})"));
    EXPECT_EQ(peer.seen()[1].target, QByteArray("/handback"));
    // An empty name leaves "by" out altogether and doesn't send it as an empty string.
    EXPECT_EQ(peer.seen()[1].keys(), (std::vector<std::string>{"room"}));
}

TEST(VoiceTestCaller, AnswersDecideSuccessAndTheFailureText) {
    struct Case {
        const char* name;
        HttpPeer::Script answer;
        QString failure; // empty: success
    };
    // With a 200, only an explicit "ok": false is a failure; a missing "ok", blank text or plain
    // text passes. The failure text is the first that exists of "error", "msg", the body as it
    // came, and "error" with the status, so a bare {"ok": false} on a 200 reads "error 200".
    const Case cases[] = {
        {"ok", HttpPeer::json(Json{{"ok", true}}), QString()},
        {"no ok at all", HttpPeer::json(Json::object()), QString()},
        {"a blank body", HttpPeer::raw("  \n", 200), QString()},
        {"text on 200", HttpPeer::raw("fine", 200), QString()},
        {"ok false with an error", HttpPeer::json(Json{{"ok", false}, {"error", "already speaking"}}),
         QStringLiteral("the voice test caller said: already speaking")},
        {"ok false alone", HttpPeer::json(Json{{"ok", false}}),
         QStringLiteral("the voice test caller said: error 200")},
        {"500 with an empty body", HttpPeer::raw("", 500),
         QStringLiteral("the voice test caller said: error 500")},
        {"a message", HttpPeer::json(Json{{"msg", "no such call"}}, 404),
         QStringLiteral("the voice test caller said: no such call")},
        {"error comes before msg", HttpPeer::json(Json{{"msg", "second"}, {"error", "first"}}, 409),
         QStringLiteral("the voice test caller said: first")},
        {"plain text", HttpPeer::raw("down for a moment", 503),
         QStringLiteral("the voice test caller said: down for a moment")},
        {"JSON that is no object", HttpPeer::raw("[1,2]", 500, "application/json"),
         QStringLiteral("the voice test caller said: [1,2]")},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        HttpPeer peer;
        peer.then(row.answer);
        // Nothing thrown gives an empty text, so one comparison serves both the successes and the
        // failures.
        const QString failure = platform::testing::refusalOf<VoiceTestCallerError>([&] {
            runTask(askVoiceTestCaller(QStringLiteral("takeover"), roomOn(peer.port()), QStringLiteral("Sam"),
                                       2s));
        });
        EXPECT_EQ(failure, row.failure);
    }
}

TEST(VoiceTestCaller, NothingListeningAndNoAnswerAreToldApart) {
    // A port with no listener refuses the connection, which is told as "isn’t running".
    const quint16 nobody = platform::testing::freePort();
    EXPECT_EQ(
        platform::testing::refusalOf<VoiceTestCallerError>(
            [&] { runTask(askVoiceTestCaller(QStringLiteral("takeover"), roomOn(nobody), QString(), 2s)); }),
        QStringLiteral("the voice test caller isn’t running (nothing answers on 127.0.0.1:%1)").arg(nobody));

    HttpPeer peer;
    // The peer takes the request but never answers, so the 200 ms limit decides and the text
    // differs from the refused case.
    peer.then(peer.hold());
    EXPECT_EQ(platform::testing::refusalOf<VoiceTestCallerError>([&] {
                  runTask(
                      askVoiceTestCaller(QStringLiteral("takeover"), roomOn(peer.port()), QString(), 200ms));
              }),
              QStringLiteral("the voice test caller didn’t answer on 127.0.0.1:%1").arg(peer.port()));
}

TEST(CallMonitorSpeakAsCaller, TheOwnerTakesTheCallersPartAndGivesItBack) {
    HttpPeer peer;
    // Serves both requests below with the same answer, so no queue has to match their number.
    peer.otherwise(HttpPeer::json(Json{{"ok", true}}));
    MonitorWorld world;
    const QString room = roomOn(peer.port());
    world.run(world.monitor->listen(room));

    // The flag gives the direction: false takes the caller's part and posts to /takeover, true
    // gives it back and posts to /handback.
    world.run(world.monitor->speakAsCaller(room, false));
    // Listening in stops first: the owner now speaks through the test caller.
    EXPECT_EQ(world.monitor->modeFor(room), MonitorMode::off);
    EXPECT_TRUE(wasLeft(*world.media->lastRoom()));
    world.run(world.monitor->speakAsCaller(room, true));

    ASSERT_EQ(peer.seen().size(), 2u);
    EXPECT_EQ(peer.seen()[0].target, QByteArray("/takeover"));
    EXPECT_EQ(peer.seen()[1].target, QByteArray("/handback"));
    EXPECT_EQ(world.host.events(), (QStringList{QStringLiteral("callerAs %1 Sam").arg(room),
                                                QStringLiteral("callerAs %1 <none>").arg(room)}));
    EXPECT_TRUE(world.host.toasts.isEmpty());
    EXPECT_FALSE(world.monitor->isSwitching(room));
}

TEST(CallMonitorSpeakAsCaller, FailuresAreToastedAndTheRoomLeavesSwitching) {
    struct Case {
        const char* name;
        bool back;
        QString toast;
    };
    const Case cases[] = {
        {"speaking", false, QStringLiteral("Couldn’t speak as the caller: the voice test caller said: busy")},
        {"giving back", true,
         QStringLiteral("Couldn’t hand back to the test caller: the voice test caller said: busy")},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        HttpPeer peer;
        // Sent with status 200, so the failure comes from "ok": false alone.
        peer.then(HttpPeer::json(Json{{"ok", false}, {"error", "busy"}}));
        MonitorWorld world;
        const QString room = roomOn(peer.port());
        world.run(world.monitor->speakAsCaller(room, row.back));
        EXPECT_EQ(world.host.toasts, QStringList{row.toast});
        // The host is told who speaks as the caller only after the peer has agreed.
        EXPECT_TRUE(world.host.events().isEmpty());
        // A room left switching after a failure would have later asks ignored.
        EXPECT_FALSE(world.monitor->isSwitching(room));
    }
}

TEST(CallMonitorSpeakAsCaller, ASecondAskWhileSwitchingAndAskingOnATakenOverCallDoNothing) {
    HttpPeer peer;
    peer.then(peer.hold());
    MonitorWorld world;
    const QString room = roomOn(peer.port());
    // Kept without being run to its end: the request goes out and the task waits for the held
    // answer.
    auto first = world.monitor->speakAsCaller(room, false);
    ASSERT_TRUE(peer.waitForRequests(1));
    EXPECT_TRUE(world.monitor->isSwitching(room));
    // Returns while the first ask is still pending, and asks for the opposite direction, so a
    // second request would show up as /handback.
    world.run(world.monitor->speakAsCaller(room, true));
    peer.release(platform::http::Response::json(Json{{"ok", true}}));
    world.run(std::move(first));
    EXPECT_EQ(peer.seen().size(), 1u);
    EXPECT_FALSE(world.monitor->isSwitching(room));

    // Another room on the same peer: the "-b" after the digits doesn't disturb the port, so a
    // request sent by mistake would raise the count checked below.
    const QString other = roomOn(peer.port()) + QStringLiteral("-b");
    world.run(world.monitor->takeOver(other));
    world.run(world.monitor->speakAsCaller(other, false));
    // The whole list is compared, which also shows that the ask ignored during switching gave no
    // toast.
    EXPECT_EQ(world.host.toasts, QStringList{QStringLiteral(
                                     "You’re already on this call in place of the AI: hand it back first.")});
    EXPECT_EQ(peer.seen().size(), 1u);
    EXPECT_EQ(world.monitor->modeFor(other), MonitorMode::takenOver);
}

} // namespace
} // namespace harlune::ui
