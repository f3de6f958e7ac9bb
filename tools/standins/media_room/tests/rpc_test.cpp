#include "tools/standins/media_room/tests/media_room_fixture.h"

#include <QElapsedTimer>

namespace standin::testing {
namespace {

using platform::MediaError;
using platform::MediaFailure;
using platform::testing::runTask;

// The kind stays at other after a success too, so only answer tells a success from a plain
// failure.
struct CallOutcome {
    std::optional<QString> answer;
    QString error;
    MediaFailure kind = MediaFailure::other;
};

// Only MediaError becomes an outcome; other exceptions leave this function and fail the test. The
// 10 s given to runTask must stay longer than timeout, or the call's own time-out could not be the
// one observed.
CallOutcome call(platform::MediaRoom& room, const QString& destination, const QString& method,
                 std::chrono::milliseconds timeout = 2s) {
    CallOutcome outcome;
    try {
        outcome.answer = runTask(room.performRpc(destination, method, "{}", timeout), 10s);
    } catch (const MediaError& error) {
        outcome.error = error.message();
        outcome.kind = error.kind();
    }
    return outcome;
}

TEST_F(MediaRoomTest, TheAgentAnswersFailsOrIgnoresAnInterrupt) {
    const struct {
        const char* mode; // empty: as the agent starts
        QString text;
        std::optional<QString> answer;
        QString error;
        MediaFailure kind;
    } cases[] = {
        {"", {}, QStringLiteral("ok"), {}, MediaFailure::other},
        {"answer", "stopped", QStringLiteral("stopped"), {}, MediaFailure::other},
        {"fail", "nothing to interrupt", std::nullopt, "nothing to interrupt", MediaFailure::other},
    };
    auto member = join("you-1", "talk-1");
    ASSERT_TRUE(server.addAgent("talk-1", "agent-1"));
    // The cases share one agent and their order matters. The empty mode skips answerRpc, so it has
    // to run before a later row replaces the behaviour the agent starts with.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        if (*c.mode) {
            ASSERT_TRUE(server.answerRpc("talk-1", c.mode, c.text));
        }
        const CallOutcome outcome = call(*member->room, "agent-1", "hl.interrupt");
        EXPECT_EQ(outcome.answer, c.answer);
        EXPECT_EQ(outcome.error, c.error);
        EXPECT_EQ(outcome.kind, c.kind);
    }
    // One call per case makes three entries. The timeoutMs of 2000 is call()'s default of 2 s, so
    // this also shows that the caller's time-out is sent along.
    const Json calls = server.room("talk-1")["rpcCalls"];
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0], (Json{{"caller", "you-1"},
                              {"destination", "agent-1"},
                              {"method", "hl.interrupt"},
                              {"payload", "{}"},
                              {"timeoutMs", 2000}}));
}

TEST_F(MediaRoomTest, AnUnansweredCallTimesOutAfterItsOwnTimeOut) {
    auto member = join("you-1", "talk-1");
    ASSERT_TRUE(server.addAgent("talk-1", "agent-1"));
    ASSERT_TRUE(server.answerRpc("talk-1", "never"));
    QElapsedTimer clock;
    clock.start();
    const CallOutcome outcome = call(*member->room, "agent-1", "hl.interrupt", 300ms);
    EXPECT_EQ(outcome.kind, MediaFailure::timeout);
    EXPECT_FALSE(outcome.answer.has_value());
    // 300 ms less 5 % is 285, and 250 leaves some margin below that. The upper limit stays far
    // under the 10 s that call() allows, so a hang is not taken for a time-out.
    EXPECT_GE(clock.elapsed(), 250) << "gave up before its time-out (timers may be 5 % early)";
    EXPECT_LT(clock.elapsed(), 3000);
    // The room still works after the abandoned call.
    runTask(member->room->setMicrophoneEnabled(true));
    EXPECT_EQ(server.microphone("talk-1", "you-1"), QList<bool>{true});
}

TEST_F(MediaRoomTest, CallsTheAgentOrPeopleCannotAnswerFail) {
    auto member = join("you-1", "talk-1");
    auto other = join("other", "talk-1");
    ASSERT_TRUE(server.addAgent("talk-1", "agent-1"));
    const struct {
        const char* destination;
        const char* method;
        const char* error;
    } cases[] = {
        {"nobody", "hl.interrupt", "Recipient not found"},
        {"agent-1", "hl.dance", "Method not supported at destination"},
        // Routed to the other client, which has no methods.
        {"other", "hl.interrupt", "Method not supported at destination"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.destination);
        const CallOutcome outcome = call(*member->room, c.destination, c.method);
        EXPECT_FALSE(outcome.answer.has_value());
        EXPECT_EQ(outcome.error, c.error);
        EXPECT_EQ(outcome.kind, MediaFailure::other);
    }
}

TEST_F(MediaRoomTest, CallsWithoutARoomFail) {
    // The room is made but not connected, so each operation has to throw a MediaError instead of
    // waiting for a connection.
    auto room = client->makeRoom();
    EXPECT_THROW(runTask(room->performRpc("agent-1", "hl.interrupt", "", 1s)), MediaError);
    EXPECT_THROW(runTask(room->setMicrophoneEnabled(true)), MediaError);
    EXPECT_THROW(runTask(room->sendData("x", "t", true)), MediaError);
}

} // namespace
} // namespace standin::testing
