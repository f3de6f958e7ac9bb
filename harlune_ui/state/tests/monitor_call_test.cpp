/*
 * Drives the call monitor against a scripted media room, a recording host and timers that move
 * only when a test advances them. A test connects with takeOver or listen, changes the room, lets
 * time pass where the monitor polls, then reads the monitor's per-room answers and what the host
 * and room recorded. Connecting comes first, because the room under test is fetched from the media
 * fake afterwards. The hand-back tests hold the unfinished task in a fixture, so that they can act
 * on the room while it is still waiting.
 */
#include "harlune_ui/state/tests/monitor_fakes.h"

#include "platform/json/json.h"

#include <gtest/gtest.h>

#include <functional>

namespace harlune::ui {
namespace {

using namespace monitor_testing;
using namespace std::chrono_literals;

// Expected host lines such as "gone pstn-in-7" spell this name out, so changing it means changing
// them too.
const QString kRoom = QStringLiteral("pstn-in-7");

// Picks the onCall lines out of everything the host recorded, in order, so that other notices do
// not disturb the counts.
QStringList onCallLines(const RecordingHost& host) {
    QStringList lines;
    for (const QString& line : host.notices) {
        if (line.startsWith(QLatin1String("onCall ")))
            lines << line;
    }
    return lines;
}

// Each tick reads the room; listeners hear only a level change above 0.03 or a new speaker.
TEST(CallMonitorLevels, TicksFollowTheLoudestAndTheSpeakerAndNotifyOnlyOnRealChanges) {
    struct Step {
        const char* name;
        std::function<void(ScriptedMediaRoom&)> change;
        double level;
        QString speaker;
        bool notifies;
        // The line's last two digits tell whether the caller and the owner are speaking, in that
        // order; a speaking agent sets neither.
        QString onCall;
    };
    // The steps build on each other in one room. The move from 0.5 to 0.52 is only 0.02, so the
    // level stays at 0.5. The next reading, 0.54, is 0.04 from that kept 0.5 although just 0.02
    // from the reading before, so it notifies: the comparison is with the last level kept, not the
    // last one read.
    const Step steps[] = {
        {"silence", [](ScriptedMediaRoom&) {}, 0, QString(), false, QStringLiteral("onCall pstn-in-7 0 0")},
        {"the agent speaks", [](ScriptedMediaRoom& r) { r.setAudio(QStringLiteral("agent-1"), 0.5, true); },
         0.5, QStringLiteral("agent"), true, QStringLiteral("onCall pstn-in-7 0 0")},
        {"a small change", [](ScriptedMediaRoom& r) { r.setAudio(QStringLiteral("agent-1"), 0.52, true); },
         0.5, QStringLiteral("agent"), false, QStringLiteral("onCall pstn-in-7 0 0")},
        {"a change above the step",
         [](ScriptedMediaRoom& r) { r.setAudio(QStringLiteral("agent-1"), 0.54, true); }, 0.54,
         QStringLiteral("agent"), true, QStringLiteral("onCall pstn-in-7 0 0")},
        {"the owner speaks over the agent",
         [](ScriptedMediaRoom& r) {
             // The agent is still speaking at 0.54 from the step before, so the owner is named
             // over it. In the next step the caller is named at 0.2 while the level stays 0.8: the
             // speaker goes by rank, the level by loudness.
             r.local = platform::LocalParticipantState{0.8, true};
         },
         0.8, QStringLiteral("owner"), true, QStringLiteral("onCall pstn-in-7 0 1")},
        {"the caller comes first",
         [](ScriptedMediaRoom& r) { r.setAudio(QStringLiteral("sip-caller"), 0.2, true); }, 0.8,
         QStringLiteral("caller"), true, QStringLiteral("onCall pstn-in-7 1 1")},
        {"everyone quiet",
         [](ScriptedMediaRoom& r) {
             // All three sources have to be silenced, as any one left over would keep the level or
             // the speaker from clearing.
             r.setAudio(QStringLiteral("sip-caller"), 0, false);
             r.setAudio(QStringLiteral("agent-1"), 0, false);
             r.local = platform::LocalParticipantState{0, false};
         },
         0, QString(), true, QStringLiteral("onCall pstn-in-7 0 0")},
    };
    MonitorWorld world;
    world.run(world.monitor->takeOver(kRoom));
    ScriptedMediaRoom& room = *world.media->lastRoom();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change(room);
        const int notifiedBefore = world.notified;
        // Both counts are taken after the room change and before time moves, so the differences
        // below belong to this tick alone.
        const qsizetype linesBefore = onCallLines(world.host).size();
        // Long enough for exactly one tick, which the single added onCall line below confirms.
        world.advance(150ms);
        EXPECT_DOUBLE_EQ(world.monitor->levelFor(kRoom), step.level);
        EXPECT_EQ(world.monitor->speakerFor(kRoom), step.speaker);
        EXPECT_EQ(world.notified - notifiedBefore, step.notifies ? 1 : 0);
        const QStringList lines = onCallLines(world.host);
        // A tick sends its onCall line even when listeners hear nothing, as with the small change.
        // The assertion stops the test here, because last() must not be called on an empty list.
        ASSERT_EQ(lines.size(), linesBefore + 1);
        EXPECT_EQ(lines.last(), step.onCall);
    }
}

TEST(CallMonitorLevels, AMutedOwnerAndAListenerAreNotCountedAndAListenerSendsNoOnCall) {
    struct Case {
        const char* name;
        bool takeOver;
        bool mute;
        double level;
        QString speaker;
        qsizetype onCallLines;
    };
    // All rows get the same audio, owner at 0.9 and agent at 0.1. Muting or merely listening takes
    // the owner out, so the level drops from 0.9 to 0.1 and the agent becomes the speaker.
    const Case cases[] = {
        {"taken over", true, false, 0.9, QStringLiteral("owner"), 1},
        {"taken over, muted", true, true, 0.1, QStringLiteral("agent"), 1},
        {"listening", false, false, 0.1, QStringLiteral("agent"), 0},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        MonitorWorld world;
        world.run(row.takeOver ? world.monitor->takeOver(kRoom) : world.monitor->listen(kRoom));
        if (row.mute)
            world.run(world.monitor->toggleMute(kRoom));
        ScriptedMediaRoom& room = *world.media->lastRoom();
        // Set after the mute, so the owner still reads as speaking at 0.9 and has to be left out
        // because of the mute.
        room.local = platform::LocalParticipantState{0.9, true};
        room.setAudio(QStringLiteral("agent-1"), 0.1, true);
        world.advance(150ms);
        EXPECT_DOUBLE_EQ(world.monitor->levelFor(kRoom), row.level);
        EXPECT_EQ(world.monitor->speakerFor(kRoom), row.speaker);
        EXPECT_EQ(onCallLines(world.host).size(), row.onCallLines);
    }
}

TEST(CallMonitorLevels, TheTimerStopsWithTheSession) {
    MonitorWorld world;
    world.run(world.monitor->listen(kRoom));
    // One tick passes first, to show that the timer keeps running after it fires and is ended only
    // by stopListening.
    world.advance(150ms);
    EXPECT_EQ(world.timers.activeCount(), 1);
    world.run(world.monitor->stopListening(kRoom));
    EXPECT_EQ(world.timers.activeCount(), 0);
}

// A taken-over call whose hand-back can be paused and inspected. A QCoro task starts running when
// it is called, so after start() the hand-back has already gone as far as its first wait; finish()
// then runs it to its end.
struct HandBackWorld : MonitorWorld {
    // Borrowed from the media fake, and still read after the session has ended to see whether the
    // room was left.
    ScriptedMediaRoom* room = nullptr;
    std::optional<QCoro::Task<void>> handing;

    HandBackWorld() {
        run(monitor->takeOver(kRoom));
        room = media->lastRoom();
    }
    // A failed ASSERT can leave a test with the hand-back still pending. The monitor is disposed
    // first, and the leftover task is then run to its end while the monitor and the fakes still
    // exist.
    ~HandBackWorld() {
        monitor->dispose();
        if (handing)
            platform::testing::runTask(std::move(*handing));
    }
    void start() { handing.emplace(monitor->handBack(kRoom)); }
    // Needs an earlier start(), because dereferencing an empty optional is undefined.
    void finish() {
        run(std::move(*handing));
        // Moving from the task leaves the optional engaged, so without the reset the destructor
        // would run a moved-from task.
        handing.reset();
    }
};

TEST(CallMonitorHandBack, ANewAgentJoiningEndsTheSessionAndTellsTheEngine) {
    HandBackWorld world;
    world.start();
    EXPECT_EQ(world.monitor->modeFor(kRoom), MonitorMode::handingBack);
    // The first entry was written by takeOver in the fixture's constructor, the second by the
    // hand-back.
    ASSERT_EQ(world.room->attributes.size(), 2u);
    // The default value separates a key that was sent empty, which clears the mark, from a key
    // that was not sent at all.
    EXPECT_EQ(world.room->attributes[1].value(QStringLiteral("harlune.takeover"), QStringLiteral("<unset>")),
              QString());
    ASSERT_EQ(world.host.rooms.agentsSent.size(), 1u);
    EXPECT_EQ(world.host.rooms.agentsSent[0].first, kRoom);
    EXPECT_EQ(world.host.rooms.agentsSent[0].second, QStringLiteral(R"({"handback":true,"by":"Sam"})"));

    // Two checks of 200 ms pass without a new agent, and the hand-back has to go on waiting.
    world.advance(400ms);
    EXPECT_EQ(world.monitor->modeFor(kRoom), MonitorMode::handingBack);
    world.room->join(agent(QStringLiteral("agent-2")));
    world.advance(200ms);
    world.finish();

    EXPECT_EQ(world.monitor->modeFor(kRoom), MonitorMode::off);
    // A completed hand-back is reported as handedBack, not as the gone event used when a call ends
    // or its room drops.
    EXPECT_EQ(world.host.events().last(), QStringLiteral("handedBack pstn-in-7"));
    EXPECT_TRUE(wasLeft(*world.room));
    EXPECT_TRUE(world.host.toasts.isEmpty());
    EXPECT_EQ(world.timers.activeCount(), 0);
}

TEST(CallMonitorHandBack, AnAgentThatNeverComesBackLeavesTheCallTakenOverAfterFiftyChecks) {
    HandBackWorld world;
    world.start();
    // Runs 49 checks, 9.8 seconds in all, after which the hand-back must still be waiting. The
    // single advance further down is the fiftieth check, at 10 seconds, and that one gives up.
    for (int check = 1; check < 50; ++check)
        world.advance(200ms);
    EXPECT_EQ(world.monitor->modeFor(kRoom), MonitorMode::handingBack);
    EXPECT_TRUE(world.host.toasts.isEmpty());
    world.advance(200ms);
    world.finish();

    EXPECT_EQ(world.monitor->modeFor(kRoom), MonitorMode::takenOver);
    // The hand-back had cleared this attribute, so giving up has to write the owner's name back as
    // the latest entry.
    EXPECT_EQ(world.room->attributes.back().value(QStringLiteral("harlune.takeover")), QStringLiteral("Sam"));
    ASSERT_EQ(world.host.toasts.size(), 1);
    EXPECT_EQ(world.host.toasts[0],
              QStringLiteral(
                  "Couldn’t hand the call back to the AI (the AI didn’t join). You’re still on the call."));
    EXPECT_TRUE(world.host.toasts[0].endsWith(QStringLiteral("You’re still on the call.")));
    EXPECT_FALSE(world.host.events().contains(QStringLiteral("handedBack pstn-in-7")));
    // The owner stays connected, since giving up returns to the taken-over state instead of ending
    // the session.
    EXPECT_FALSE(wasLeft(*world.room));
}

TEST(CallMonitorHandBack, ARefusedDispatchRestoresTheTakeOverAndSaysWhy) {
    HandBackWorld world;
    // Has to be set before start(), because the agent is requested straight away, before any timer
    // runs. For the same reason no time is advanced in this test.
    world.host.rooms.sendAgentFailure =
        std::make_exception_ptr(platform::UserError(QStringLiteral("Error: the media server refused it...")));
    world.start();
    world.finish();

    EXPECT_EQ(world.monitor->modeFor(kRoom), MonitorMode::takenOver);
    EXPECT_EQ(world.room->attributes.back().value(QStringLiteral("harlune.takeover")), QStringLiteral("Sam"));
    // The reason is tidied before it goes between the brackets: "Error: the media server refused
    // it..." loses its "Error: " prefix and its trailing dots.
    EXPECT_EQ(world.host.toasts,
              QStringList{QStringLiteral("Couldn’t hand the call back to the AI (the media "
                                         "server refused it). You’re still on the call.")});
}

TEST(CallMonitorHandBack, AFailingAttributeChangeDoesNotStopTheHandBack) {
    HandBackWorld world;
    // Set once the fixture has taken the call over, so that only the attribute change made by the
    // hand-back fails.
    world.room->attributesFailure =
        std::make_exception_ptr(platform::MediaError(QStringLiteral("no permission")));
    world.start();
    world.room->join(agent(QStringLiteral("agent-2")));
    world.advance(200ms);
    world.finish();
    EXPECT_EQ(world.monitor->modeFor(kRoom), MonitorMode::off);
    EXPECT_TRUE(world.host.toasts.isEmpty());
}

TEST(CallMonitorHandBack, TheRoomGoingAwayMeanwhileEndsItWithoutAToast) {
    HandBackWorld world;
    world.start();
    world.advance(200ms);
    world.room->drop();
    // The drop takes effect at once, without waiting for the next check.
    EXPECT_EQ(world.monitor->modeFor(kRoom), MonitorMode::off);
    // Passes the whole waiting time of fifty checks, to show that the pending hand-back neither
    // shows its toast nor puts the ended session back to taken over.
    for (int check = 0; check < 50; ++check)
        world.advance(200ms);
    world.finish();

    EXPECT_EQ(world.host.events().last(), QStringLiteral("gone pstn-in-7"));
    EXPECT_TRUE(world.host.toasts.isEmpty());
    EXPECT_EQ(world.monitor->modeFor(kRoom), MonitorMode::off);
}

TEST(CallMonitorHandBack, OnlyATakenOverCallOfTheRoomIsHandedBack) {
    MonitorWorld world;
    world.run(world.monitor->listen(kRoom));
    // Both calls must finish without effect: the first because the room is only listened to, the
    // second because that room is not the one followed.
    world.run(world.monitor->handBack(kRoom));
    world.run(world.monitor->handBack(QStringLiteral("pstn-in-other")));
    EXPECT_EQ(world.monitor->modeFor(kRoom), MonitorMode::listening);
    EXPECT_TRUE(world.host.rooms.agentsSent.empty());
}

TEST(CallMonitorCallerGone, OnlyTheCallerLeavingATakenOverCallEndsIt) {
    struct Case {
        const char* name;
        bool takeOver;
        std::vector<MediaParticipant> inRoom;
        QString leaving;
        bool ends;
    };
    // While a SIP caller is in the room, its leaving alone decides, even if a web participant
    // stays. Without one, the call ends when the last web caller is gone: with web-1 and web-2
    // present, web-1 leaving changes nothing. A call that is only listened to is not ended from
    // here.
    const Case cases[] = {
        {"the SIP caller leaves", true, {agent("agent-1"), sipCaller()}, QStringLiteral("sip-caller"), true},
        {"the SIP caller leaves while a web participant stays",
         true,
         {agent("agent-1"), sipCaller(), webCaller("web-1")},
         QStringLiteral("sip-caller"),
         true},
        {"a second agent leaves while the SIP caller stays",
         true,
         {agent("agent-1"), agent("agent-2"), sipCaller()},
         QStringLiteral("agent-2"),
         false},
        {"a web caller leaves, only the agent is left",
         true,
         {agent("agent-1"), webCaller("web-1")},
         QStringLiteral("web-1"),
         true},
        {"one of two web callers leaves",
         true,
         {agent("agent-1"), webCaller("web-1"), webCaller("web-2")},
         QStringLiteral("web-1"),
         false},
        {"the SIP caller leaves a call only listened to",
         false,
         {agent("agent-1"), sipCaller()},
         QStringLiteral("sip-caller"),
         false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        MonitorWorld world;
        // Set before connecting, since this is the list the room starts with.
        world.media->participantsOnConnect = row.inRoom;
        world.run(row.takeOver ? world.monitor->takeOver(kRoom) : world.monitor->listen(kRoom));
        // Remembered so that one check serves the rows that go on, whether they were taken over or
        // listened to.
        const MonitorMode before = world.monitor->modeFor(kRoom);
        ScriptedMediaRoom& room = *world.media->lastRoom();
        // No time is advanced afterwards, so the whole reaction has to be in place when leave
        // returns.
        room.leave(row.leaving);

        EXPECT_EQ(world.monitor->modeFor(kRoom), row.ends ? MonitorMode::off : before);
        // Comparing the whole list also catches a call that is ended twice.
        EXPECT_EQ(world.host.rooms.ended, row.ends ? QStringList{kRoom} : QStringList());
        EXPECT_EQ(world.host.events().contains(QStringLiteral("gone pstn-in-7")), row.ends);
        EXPECT_EQ(wasLeft(room), row.ends);
    }
}

TEST(CallMonitorCallerGone, AFailingEndCallStillLeavesTheRoom) {
    MonitorWorld world;
    // The failure must not stop the clean-up: the room is left all the same, and the owner sees no
    // toast about it.
    world.host.rooms.endCallFailure =
        std::make_exception_ptr(platform::UserError(QStringLiteral("gone already")));
    world.run(world.monitor->takeOver(kRoom));
    ScriptedMediaRoom& room = *world.media->lastRoom();
    room.leave(QStringLiteral("sip-caller"));
    EXPECT_TRUE(wasLeft(room));
    EXPECT_TRUE(world.host.toasts.isEmpty());
}

// The agent's notices: only its own, on the monitor's topic, as non-blank text; long ones are cut.
TEST(CallMonitorNotices, NoticesFromTheAgentAreKeptTrimmedAndCut) {
    // With its leading space the text has 201 characters. The expected notice is the first 200 as
    // sent, that is one space and 199 letters, whereas the short row loses its outer spaces.
    const QString longText = QStringLiteral(" ") + QString(200, QLatin1Char('n'));
    struct Case {
        const char* name;
        QByteArray payload;
        QString topic;
        QString from;
        std::optional<QString> notice;
    };
    const Json longNotice = Json{{"notice", platform::toStdString(longText)}};
    // "ghost" matches no participant, so it cannot count as an agent. The malformed payloads are
    // dropped quietly: none may throw, and none may leave a notice.
    const Case cases[] = {
        {"plain", R"({"notice":"Caller wants a table for four"})", "harlune", "agent-1",
         QStringLiteral("Caller wants a table for four")},
        {"spaces around", R"({"notice":"  Booked for 3pm \n"})", "harlune", "agent-1",
         QStringLiteral("Booked for 3pm")},
        {"201 characters", QByteArray::fromStdString(platform::dumpJson(longNotice)), "harlune", "agent-1",
         longText.left(200)},
        {"only spaces", R"({"notice":"   "})", "harlune", "agent-1", std::nullopt},
        {"from the caller", R"({"notice":"hi"})", "harlune", "sip-caller", std::nullopt},
        {"from nobody known", R"({"notice":"hi"})", "harlune", "ghost", std::nullopt},
        {"another topic", R"({"notice":"hi"})", "lk-chat", "agent-1", std::nullopt},
        {"not JSON", "notice: hi", "harlune", "agent-1", std::nullopt},
        {"not an object", R"(["hi"])", "harlune", "agent-1", std::nullopt},
        {"not text", R"({"notice":42})", "harlune", "agent-1", std::nullopt},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        MonitorWorld world;
        world.run(world.monitor->listen(kRoom));
        const int before = world.notified;
        world.media->lastRoom()->receive(row.payload, row.topic, row.from);
        EXPECT_EQ(world.monitor->noticeFor(kRoom), row.notice);
        // A dropped message must not wake the listeners either, so the count has to stay exactly
        // the same.
        EXPECT_EQ(world.notified - before, row.notice ? 1 : 0);
    }
}

TEST(CallMonitorNotices, ANoticeForAnEndedSessionIsDropped) {
    MonitorWorld world;
    world.run(world.monitor->listen(kRoom));
    // Fetched before the second listen, because lastRoom() refers to the new room from then on.
    ScriptedMediaRoom& first = *world.media->lastRoom();
    world.run(world.monitor->listen(QStringLiteral("pstn-in-8")));
    // The old room's listener is gone: nothing reaches the monitor from it.
    first.receive(R"({"notice":"late"})", QStringLiteral("harlune"), QStringLiteral("agent-1"));
    // Both rooms are asked, as the late notice must neither revive the old session nor land on the
    // new one.
    EXPECT_EQ(world.monitor->noticeFor(QStringLiteral("pstn-in-8")), std::nullopt);
    EXPECT_EQ(world.monitor->noticeFor(kRoom), std::nullopt);
}

TEST(CallMonitorMute, MutingSwitchesTheMicrophoneOnATakenOverCallOnly) {
    MonitorWorld world;
    world.run(world.monitor->takeOver(kRoom));
    ScriptedMediaRoom& room = *world.media->lastRoom();
    world.run(world.monitor->toggleMute(kRoom));
    EXPECT_TRUE(world.monitor->isMutedFor(kRoom));
    world.run(world.monitor->toggleMute(kRoom));
    EXPECT_FALSE(world.monitor->isMutedFor(kRoom));
    // The entries are the microphone's new state, the reverse of the mute flag: muting records
    // false, unmuting true. Taking over adds no entry of its own.
    EXPECT_EQ(room.microphoneSwitches, (std::vector<bool>{false, true}));

    // A separate world, so that no switch from the taken-over call can show up in the empty list
    // expected here.
    MonitorWorld listening;
    listening.run(listening.monitor->listen(kRoom));
    listening.run(listening.monitor->toggleMute(kRoom));
    EXPECT_FALSE(listening.monitor->isMutedFor(kRoom));
    EXPECT_TRUE(listening.media->lastRoom()->microphoneSwitches.empty());
}

TEST(CallMonitorMute, AFailedSwitchReachesTheCaller) {
    MonitorWorld world;
    world.run(world.monitor->takeOver(kRoom));
    world.media->lastRoom()->switchFailure =
        std::make_exception_ptr(platform::MediaError(QStringLiteral("track ended")));
    // Unlike a failing endCall, which is swallowed, this error travels through the task to whoever
    // awaits toggleMute.
    EXPECT_THROW(world.run(world.monitor->toggleMute(kRoom)), platform::MediaError);
}

TEST(CallMonitorStop, StoppingEndsTheCallEvenWhenEndingFailsAndLeavesTheRoom) {
    MonitorWorld world;
    world.host.rooms.endCallFailure =
        std::make_exception_ptr(platform::UserError(QStringLiteral("no such room")));
    world.run(world.monitor->takeOver(kRoom));
    world.run(world.monitor->stop(kRoom));
    EXPECT_EQ(world.monitor->modeFor(kRoom), MonitorMode::off);
    EXPECT_EQ(world.host.events().last(), QStringLiteral("gone pstn-in-7"));
    // The room is listed although ending it failed, so the list shows what was asked for, not what
    // succeeded.
    EXPECT_EQ(world.host.rooms.ended, QStringList{kRoom});
    EXPECT_TRUE(wasLeft(*world.media->lastRoom()));
    // Stopping a room that is not followed does nothing.
    world.run(world.monitor->stop(QStringLiteral("pstn-in-8")));
    EXPECT_EQ(world.host.rooms.ended, QStringList{kRoom});
}

TEST(CallMonitorDispose, DisposingLeavesTheRoomAndNotifiesNoMore) {
    MonitorWorld world;
    world.run(world.monitor->takeOver(kRoom));
    ScriptedMediaRoom& room = *world.media->lastRoom();
    world.monitor->dispose();
    EXPECT_TRUE(wasLeft(room));
    EXPECT_EQ(world.monitor->modeFor(kRoom), MonitorMode::off);
    EXPECT_EQ(world.timers.activeCount(), 0);
    // Taken after dispose, so only notifications caused by the later listen would count.
    const int before = world.notified;
    world.run(world.monitor->listen(kRoom));
    EXPECT_EQ(world.notified, before);
    // Still the one room from takeOver: a disposed monitor does not connect again when asked to
    // listen.
    EXPECT_EQ(world.media->rooms().size(), 1u);
}

} // namespace
} // namespace harlune::ui
