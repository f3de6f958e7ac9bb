/*
 * Checks how CallMonitor enters, leaves and switches calls, by what is left after each operation:
 * the mode per room, notices, toasts, ended calls, room clients, microphones and timers. Two plain
 * joins come first, then tables that cross starting modes with actions, failures with their
 * toasts, and the waits of a join with newer operations. Each table row builds its own world, so
 * nothing carries over between rows. The interleaving tests close a gate, start a task without
 * running it, act, open the gate and only then run the task to its end.
 */
#include "harlune_ui/state/tests/monitor_fakes.h"

#include "platform/async/timeout_error.h"
#include "platform/json/json.h"

#include <gtest/gtest.h>

#include <functional>

namespace harlune::ui {
namespace {

using namespace monitor_testing;
using namespace std::chrono_literals;

// These names also stand written out in the expected notices, such as "takeover pstn-in-a Sam", so
// both have to change together.
const QString kRoomA = QStringLiteral("pstn-in-a");
const QString kRoomB = QStringLiteral("pstn-in-b");
// Expected whole, typographic apostrophe included, when the owner has taken over A and asks to
// hear or take over B.
const QString kAnotherCall = QStringLiteral("You’re on another call: hand it back or end it first.");

TEST(CallMonitorJoin, ListeningJoinsHiddenUnderAListenIdentityWithoutTheMicrophone) {
    MonitorWorld world;
    world.run(world.monitor->listen(kRoomA));

    EXPECT_EQ(world.monitor->modeFor(kRoomA), MonitorMode::listening);
    ASSERT_EQ(world.host.rooms.tokens.size(), 1u);
    // Refers into the list of requests, so it holds only while no further join adds to that list.
    const FakeCallRooms::TokenAsk& ask = world.host.rooms.tokens[0];
    EXPECT_FALSE(ask.canPublish);
    // The prefix tells the kind of join and the rest is the world's fixed id: 35 in base 36 gives
    // "listen-z" here and "owner-z" for a take-over.
    EXPECT_EQ(ask.identity, QStringLiteral("listen-z"));
    EXPECT_EQ(ask.name, QStringLiteral("Sam (listening)"));
    EXPECT_EQ(ask.room, kRoomA);
    EXPECT_FALSE(ask.canUpdateOwnMetadata);
    EXPECT_TRUE(ask.hidden);
    ScriptedMediaRoom& room = *world.media->lastRoom();
    EXPECT_EQ(room.url, QStringLiteral("ws://media.test:7880"));
    // The token fake builds its answer from the identity, so this shows that the token asked for
    // is the one the room was joined with.
    EXPECT_EQ(room.token, QStringLiteral("token-for-listen-z"));
    // Listening must not open a microphone at all, not even a muted one, or it would fail wherever
    // permission is refused.
    EXPECT_TRUE(world.media->microphones().empty());
    // Neither the agent nor the host hears of a listener: no data message goes out and no notice
    // is given.
    EXPECT_TRUE(room.sent.empty());
    EXPECT_TRUE(world.host.events().isEmpty());
    EXPECT_TRUE(world.host.toasts.isEmpty());
    EXPECT_EQ(world.timers.activeCount(), 1); // the level timer
}

TEST(CallMonitorJoin, TakingOverPublishesTheMicrophoneAndTellsTheAgentAndTheEngine) {
    MonitorWorld world;
    world.run(world.monitor->takeOver(kRoomA));

    EXPECT_EQ(world.monitor->modeFor(kRoomA), MonitorMode::takenOver);
    const FakeCallRooms::TokenAsk& ask = world.host.rooms.tokens.at(0);
    EXPECT_TRUE(ask.canPublish);
    EXPECT_EQ(ask.identity, QStringLiteral("owner-z"));
    EXPECT_EQ(ask.name, QStringLiteral("Sam"));
    EXPECT_TRUE(ask.canUpdateOwnMetadata);
    // A take-over differs from listening in each of the rights asked for: it publishes, may update
    // its own metadata, and is visible to the others.
    EXPECT_FALSE(ask.hidden);
    ASSERT_EQ(world.media->microphones().size(), 1u);
    const auto& microphone = *world.media->microphones()[0];
    EXPECT_TRUE(microphone.published);
    EXPECT_FALSE(microphone.stopped);
    EXPECT_TRUE(microphone.options.echoCancellation && microphone.options.noiseSuppression &&
                microphone.options.autoGainControl);
    EXPECT_EQ(world.host.events(), QStringList{QStringLiteral("takeover pstn-in-a Sam")});
    ScriptedMediaRoom& room = *world.media->lastRoom();
    // The agent is told in two ways, by an attribute on the owner and by a data message, and each
    // is expected once right after the join.
    ASSERT_EQ(room.attributes.size(), 1u);
    EXPECT_EQ(room.attributes[0].value(QStringLiteral("harlune.takeover")), QStringLiteral("Sam"));
    ASSERT_EQ(room.sent.size(), 1u);
    EXPECT_EQ(room.sent[0].topic, QStringLiteral("harlune"));
    EXPECT_TRUE(room.sent[0].reliable);
    // Compared as raw bytes, so key order and the lack of spaces count as well as the values.
    EXPECT_EQ(room.sent[0].payload, QByteArray(R"({"takeover":true,"by":"Sam"})"));
}

// The take-over is said again after 3 s, for an agent that missed it, but only to an agent still there.
TEST(CallMonitorJoin, TheTakeOverIsAnnouncedAgainAfterThreeSecondsWhileAnAgentIsInTheRoom) {
    struct Case {
        const char* name;
        bool agentLeaves;
        std::size_t announcements;
    };
    for (const Case& row : {Case{"agent stays", false, 2}, Case{"agent left", true, 1}}) {
        SCOPED_TRACE(row.name);
        MonitorWorld world;
        world.run(world.monitor->takeOver(kRoomA));
        // Taken once and used across the clock steps, so both announcements are counted on the
        // same client.
        ScriptedMediaRoom& room = *world.media->lastRoom();
        if (row.agentLeaves)
            room.leave(QStringLiteral("agent-1"));
        // Stops 100 ms short of the 3 s: 2,900 ms must still show one message, and the next step
        // lands on exactly 3,000 ms, where the second is due.
        world.advance(2'900ms);
        EXPECT_EQ(room.sent.size(), 1u);
        world.advance(100ms);
        EXPECT_EQ(room.sent.size(), row.announcements);
        // The attribute is set again along with the message, so both counts are 2 with the agent
        // present and stay at 1 without it.
        EXPECT_EQ(room.attributes.size(), row.announcements);
        // An agent leaving is not the caller leaving: the call stays taken over.
        EXPECT_EQ(world.monitor->modeFor(kRoomA), MonitorMode::takenOver);
    }
}

// Puts room A in a mode: listening, takenOver or handingBack (the hand-back left waiting for the agent).
struct Prepared {
    // The world is declared before the task, so the task is destroyed first, while the monitor it
    // runs in still exists.
    MonitorWorld world;
    std::optional<QCoro::Task<void>> pending;

    explicit Prepared(MonitorMode mode) {
        // Off is how a fresh world starts; no room client is made for it, which first() reports as
        // null.
        if (mode == MonitorMode::off)
            return;
        if (mode == MonitorMode::listening)
            world.run(world.monitor->listen(kRoomA));
        else
            world.run(world.monitor->takeOver(kRoomA));
        // Hand-back starts from a take-over, hence the shared branch above. The task is kept, not
        // run: it starts with the call and stops where it waits for the agent, so the mode is
        // already handingBack at the check below.
        if (mode == MonitorMode::handingBack)
            pending.emplace(world.monitor->handBack(kRoomA));
        EXPECT_EQ(world.monitor->modeFor(kRoomA), mode);
    }
    ~Prepared() {
        // Dispose comes before the waiting hand-back is run to its end, as nothing here answers
        // for the agent or moves the clock. In the row that disposes the monitor itself this is
        // the second call, so dispose has to stand being repeated.
        world.monitor->dispose();
        if (pending)
            platform::testing::runTask(std::move(*pending));
    }
    ScriptedMediaRoom* first() const {
        // Index 0 is the client of the starting mode when there was one; after a start from off it
        // is whatever the action made.
        return world.media->rooms().empty() ? nullptr : world.media->rooms()[0].get();
    }
};

TEST(CallMonitorJoin, StateTable) {
    using Act = std::function<void(MonitorWorld&)>;
    // Each action runs its task to the end, so the checks see the settled state and not a mode in
    // passing.
    const Act listenA = [](MonitorWorld& w) { w.run(w.monitor->listen(kRoomA)); };
    const Act listenB = [](MonitorWorld& w) { w.run(w.monitor->listen(kRoomB)); };
    const Act takeOverA = [](MonitorWorld& w) { w.run(w.monitor->takeOver(kRoomA)); };
    const Act takeOverB = [](MonitorWorld& w) { w.run(w.monitor->takeOver(kRoomB)); };
    const Act stopListeningA = [](MonitorWorld& w) { w.run(w.monitor->stopListening(kRoomA)); };
    const Act stopA = [](MonitorWorld& w) { w.run(w.monitor->stop(kRoomA)); };
    // Takes the first client without asking whether there is one, so it fits only rows that start
    // in a mode with a room; the same goes for the caller leaving.
    const Act roomGone = [](MonitorWorld& w) { w.media->rooms()[0]->drop(); };
    const Act callerLeaves = [](MonitorWorld& w) {
        w.media->rooms()[0]->leave(QStringLiteral("sip-caller"));
    };
    const Act dispose = [](MonitorWorld& w) { w.monitor->dispose(); };

    // Each row is one step: a starting mode for room A, one action, then the modes of both rooms
    // and what the action added. firstRoomLeft is looked at only when a client existed before the
    // action, so its value in the rows starting from off has no effect.
    struct Case {
        const char* name;
        MonitorMode start;
        Act act;
        MonitorMode modeA;
        MonitorMode modeB;
        QStringList events; // besides the starting take-over
        QStringList ended;
        bool firstRoomLeft;
        // Empty means that no toast is expected, which lets most rows leave it out.
        QString toast{};
    };
    const QStringList none;
    // "gone" and an ended call are separate: stopping gives both, while a room that drops during a
    // take-over gives only the notice, since there is no call left to end.
    const QStringList goneA{QStringLiteral("gone pstn-in-a")};
    const QStringList endedA{kRoomA};
    // Some pairs to keep apart: stop ends the call for everybody, stopListening only leaves it,
    // and does nothing to a take-over. A caller leaving ends a taken-over call but not a listening
    // session. A dropped room is reported as gone only if the owner had taken it over. Asking for
    // another room is refused with a toast while taken over, but silently while handing back.
    const Case cases[] = {
        {"off, listen", MonitorMode::off, listenA, MonitorMode::listening, MonitorMode::off, none, none,
         false},
        {"off, take over",
         MonitorMode::off,
         takeOverA,
         MonitorMode::takenOver,
         MonitorMode::off,
         {QStringLiteral("takeover pstn-in-a Sam")},
         none,
         false},
        {"listening, listen to another room", MonitorMode::listening, listenB, MonitorMode::off,
         MonitorMode::listening, none, none, true},
        {"listening, take the same room over",
         MonitorMode::listening,
         takeOverA,
         MonitorMode::takenOver,
         MonitorMode::off,
         {QStringLiteral("takeover pstn-in-a Sam")},
         none,
         true},
        {"listening, take another room over",
         MonitorMode::listening,
         takeOverB,
         MonitorMode::off,
         MonitorMode::takenOver,
         {QStringLiteral("takeover pstn-in-b Sam")},
         none,
         true},
        {"listening, stop listening", MonitorMode::listening, stopListeningA, MonitorMode::off,
         MonitorMode::off, none, none, true},
        {"listening, stop", MonitorMode::listening, stopA, MonitorMode::off, MonitorMode::off, goneA, endedA,
         true},
        {"listening, room gone", MonitorMode::listening, roomGone, MonitorMode::off, MonitorMode::off, none,
         none, true},
        {"listening, the caller leaves", MonitorMode::listening, callerLeaves, MonitorMode::listening,
         MonitorMode::off, none, none, false},
        {"listening, dispose", MonitorMode::listening, dispose, MonitorMode::off, MonitorMode::off, none,
         none, true},
        {"taken over, take the same room over", MonitorMode::takenOver, takeOverA, MonitorMode::takenOver,
         MonitorMode::off, none, none, false},
        {"taken over, listen to the same room", MonitorMode::takenOver, listenA, MonitorMode::takenOver,
         MonitorMode::off, none, none, false},
        {"taken over, listen to another room", MonitorMode::takenOver, listenB, MonitorMode::takenOver,
         MonitorMode::off, none, none, false, kAnotherCall},
        {"taken over, take another room over", MonitorMode::takenOver, takeOverB, MonitorMode::takenOver,
         MonitorMode::off, none, none, false, kAnotherCall},
        {"taken over, stop listening", MonitorMode::takenOver, stopListeningA, MonitorMode::takenOver,
         MonitorMode::off, none, none, false},
        {"taken over, stop", MonitorMode::takenOver, stopA, MonitorMode::off, MonitorMode::off, goneA, endedA,
         true},
        {"taken over, room gone", MonitorMode::takenOver, roomGone, MonitorMode::off, MonitorMode::off, goneA,
         none, true},
        {"taken over, the caller leaves", MonitorMode::takenOver, callerLeaves, MonitorMode::off,
         MonitorMode::off, goneA, endedA, true},
        {"handing back, listen to another room", MonitorMode::handingBack, listenB, MonitorMode::handingBack,
         MonitorMode::off, none, none, false},
        {"handing back, take the same room over", MonitorMode::handingBack, takeOverA,
         MonitorMode::handingBack, MonitorMode::off, none, none, false},
        {"handing back, stop", MonitorMode::handingBack, stopA, MonitorMode::off, MonitorMode::off, goneA,
         endedA, true},
        {"handing back, room gone", MonitorMode::handingBack, roomGone, MonitorMode::off, MonitorMode::off,
         goneA, none, true},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        Prepared prepared(row.start);
        MonitorWorld& world = prepared.world;
        // Notices from the preparation are cut off below: a start from takenOver has one already,
        // so the comparison begins at index 1.
        const QStringList before = world.host.events();
        const std::size_t roomsBefore = world.media->rooms().size();
        row.act(world);

        EXPECT_EQ(world.monitor->modeFor(kRoomA), row.modeA);
        EXPECT_EQ(world.monitor->modeFor(kRoomB), row.modeB);
        EXPECT_EQ(world.host.events().mid(before.size()), row.events);
        // Ended calls and toasts are compared whole, not from a mark as the notices are, so the
        // preparation must not have caused any either.
        EXPECT_EQ(world.host.rooms.ended, row.ended);
        EXPECT_EQ(world.host.toasts, row.toast.isEmpty() ? QStringList() : QStringList{row.toast});
        // Without the count taken before the action, a start from off would judge the client that
        // the action has just made.
        if (ScriptedMediaRoom* first = prepared.first(); first && roomsBefore > 0) {
            EXPECT_EQ(wasLeft(*first), row.firstRoomLeft);
        }
    }
}

// The failures of a join, each leaving no session, no open microphone and no room client behind.
TEST(CallMonitorJoin, FailuresToastTheirReasonAndLeaveNothingBehind) {
    // speak picks the operation: true takes the call over, false listens. roomMade says whether
    // the join had got as far as making a room client when it failed.
    struct Case {
        const char* name;
        bool speak;
        std::function<void(MonitorWorld&)> script;
        QString toast;
        bool roomMade;
    };
    const auto media = [](MonitorWorld& w) -> ScriptedMediaClient& { return *w.media; };
    // The rows show the order of a join: readiness, microphone and room check fail before a room
    // client exists; token, connect and publish fail after it. The toast opens with what was
    // attempted, "Couldn’t listen in" or "Couldn’t take over the call", except where the cause
    // alone explains it.
    const Case cases[] = {
        {"voice not running", false,
         [](MonitorWorld& w) { w.host.rooms.notReady = QStringLiteral("Live voice isn’t running."); },
         QStringLiteral("Live voice isn’t running."), false},
        {"a text-only call", false, [](MonitorWorld& w) { w.host.rooms.exists = false; },
         QStringLiteral(
             "Couldn’t listen in: this call has no live audio (a text-only test call, or it has just "
             "ended)."),
         false},
        {"microphone denied", true,
         [&](MonitorWorld& w) {
             // "Permission denied" and a text with "NotAllowedError" lead to the same advice on
             // permissions, and the original wording is dropped. Other microphone errors are
             // quoted, as in "Requested device not found".
             media(w).microphoneFailure =
                 std::make_exception_ptr(platform::MediaError(QStringLiteral("Permission denied")));
         },
         QStringLiteral(
             "Your browser didn’t let Brenvik use the microphone. Allow it for this site (on an iPhone: "
             "Settings → Safari or Chrome → Microphone), reload and try again."),
         false},
        {"microphone not allowed", true,
         [&](MonitorWorld& w) {
             media(w).microphoneFailure =
                 std::make_exception_ptr(platform::MediaError(QStringLiteral("NotAllowedError: by policy")));
         },
         QStringLiteral(
             "Your browser didn’t let Brenvik use the microphone. Allow it for this site (on an iPhone: "
             "Settings → Safari or Chrome → Microphone), reload and try again."),
         false},
        {"no microphone", true,
         [&](MonitorWorld& w) {
             media(w).microphoneFailure =
                 std::make_exception_ptr(platform::MediaError(QStringLiteral("Requested device not found")));
         },
         QStringLiteral("Couldn’t open the microphone: Requested device not found"), false},
        {"signalling unreachable", true,
         [&](MonitorWorld& w) {
             // The failure kind picks the sentence and the error text goes in brackets inside it:
             // connect speaks of the connection, publish of the microphone.
             media(w).connectFailure = std::make_exception_ptr(platform::MediaError(
                 QStringLiteral("could not establish signal connection"), platform::MediaFailure::connect));
         },
         QStringLiteral(
             "Couldn’t take over the call: the call’s audio couldn’t be reached from here (could not "
             "establish signal connection). Check the internet connection, or try another network, "
             "and try again."),
         true},
        {"connect timed out", false,
         [&](MonitorWorld& w) {
             // A timeout is told by its type and gets its own sentence; neither "The room" nor the
             // 10 s shows up in the toast.
             media(w).connectFailure =
                 std::make_exception_ptr(platform::TimeoutError(QStringLiteral("The room"), 10s));
         },
         QStringLiteral(
             "Couldn’t listen in: the call didn’t answer in time. Check the internet connection and try "
             "again."),
         true},
        {"publishing refused", true,
         [&](MonitorWorld& w) {
             media(w).publishFailure = std::make_exception_ptr(
                 platform::MediaError(QStringLiteral("track rejected"), platform::MediaFailure::publish));
         },
         QStringLiteral("Couldn’t take over the call: your microphone couldn’t be added to the call (track "
                        "rejected)."),
         true},
        {"no join token", false,
         [](MonitorWorld& w) {
             // The leading "RpcFailure: " must not reach the owner: the toast ends in "the engine
             // is offline." alone.
             w.host.rooms.tokenFailure = std::make_exception_ptr(
                 platform::UserError(QStringLiteral("RpcFailure: the engine is offline.")));
         },
         QStringLiteral("Couldn’t listen in: the engine is offline."), true},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        MonitorWorld world;
        // Scripted before the join starts, as a join with open gates runs straight through its
        // steps.
        row.script(world);
        world.run(row.speak ? world.monitor->takeOver(kRoomA) : world.monitor->listen(kRoomA));

        EXPECT_EQ(world.host.toasts, QStringList{row.toast});
        EXPECT_EQ(world.monitor->modeFor(kRoomA), MonitorMode::off);
        // Holds for the refused publish too, so the host hears of a take-over only once the
        // microphone is in the call.
        EXPECT_TRUE(world.host.events().isEmpty());
        EXPECT_EQ(world.timers.activeCount(), 0);
        for (const auto& microphone : world.media->microphones())
            EXPECT_TRUE(microphone->stopped);
        // Stops the test on a wrong count, since the line below reads index 0.
        ASSERT_EQ(world.media->rooms().size(), row.roomMade ? 1u : 0u);
        if (row.roomMade) {
            EXPECT_TRUE(wasLeft(*world.media->rooms()[0]));
        }
    }
}

// A newer operation arriving while a join waits at one of its steps wins: the older join leaves what it
// made, says nothing and changes nothing.
TEST(CallMonitorJoin, AnOperationArrivingAtEachWaitOfAJoinLeavesTheOldRoomAndChangesNothing) {
    // Listed in the order in which a take-over reaches them; the comparison that sets clientMade
    // depends on that order.
    enum class Stage { microphone, exists, token, connect, publish };
    enum class Newer { listenB, stopA, stopListeningA, roomGone };
    struct StageCase {
        const char* name;
        Stage stage;
    };
    struct NewerCase {
        const char* name;
        Newer newer;
    };
    const StageCase stages[] = {{"microphone", Stage::microphone},
                                {"room check", Stage::exists},
                                {"join token", Stage::token},
                                {"connect", Stage::connect},
                                {"publish", Stage::publish}};
    const NewerCase newers[] = {{"listen to B", Newer::listenB},
                                {"stop A", Newer::stopA},
                                {"stop listening to A", Newer::stopListeningA},
                                {"room gone", Newer::roomGone}};
    for (const StageCase& stage : stages) {
        for (const NewerCase& newer : newers) {
            // The room client is made before its token is asked for, so from the token stage on
            // there is one to leave.
            const bool clientMade = stage.stage >= Stage::token;
            // A room can't drop before it has a client, which leaves 5 × 4 − 2 = 18 combinations.
            if (newer.newer == Newer::roomGone && !clientMade)
                continue;
            SCOPED_TRACE(std::string(stage.name) + " / " + newer.name);
            MonitorWorld world;
            // The first three gates exist before the join and can be closed now. The connect and
            // publish gates belong to a room client that the join has yet to make, so a flag on
            // the media client asks for them to be held, and the pointer is set once that client
            // exists.
            ScriptedGate* gate = nullptr;
            switch (stage.stage) {
            case Stage::microphone:
                gate = &world.media->microphoneGate;
                break;
            case Stage::exists:
                gate = &world.host.rooms.existsGate;
                break;
            case Stage::token:
                gate = &world.host.rooms.tokenGate;
                break;
            case Stage::connect:
                world.media->holdConnect = true;
                break;
            case Stage::publish:
                world.media->holdPublish = true;
                break;
            }
            if (gate)
                gate->close();
            // Starts on the call and runs up to the closed gate. At the microphone and room-check
            // stages no client has been made yet, so `old` is null there.
            auto joining = world.monitor->takeOver(kRoomA);
            ScriptedMediaRoom* old = world.media->lastRoom();
            if (stage.stage == Stage::connect)
                gate = &old->connectGate;
            if (stage.stage == Stage::publish)
                gate = &old->publishGate;
            // One waiter shows that the join stopped at the stage meant; with none, the row would
            // test an operation after a finished join instead.
            ASSERT_EQ(gate->waiting(), 1);
            EXPECT_EQ(world.monitor->modeFor(kRoomA), MonitorMode::connecting);

            // Rooms made from now on connect at once.
            world.media->holdConnect = false;
            world.media->holdPublish = false;
            // The newer operation may itself wait at the same gate: it finishes once the gate opens.
            std::optional<QCoro::Task<void>> newerTask;
            switch (newer.newer) {
            case Newer::listenB:
                newerTask.emplace(world.monitor->listen(kRoomB));
                break;
            case Newer::stopA:
                newerTask.emplace(world.monitor->stop(kRoomA));
                break;
            case Newer::stopListeningA:
                newerTask.emplace(world.monitor->stopListening(kRoomA));
                break;
            case Newer::roomGone:
                old->drop();
                break;
            }
            // Taken once the newer operation has started, so notices it has already given are not
            // blamed on the old join. Nothing may be added after this point.
            const QStringList eventsBefore = world.host.events();
            // The gate opens before either task is run to its end, as both may be waiting at it.
            gate->open();
            world.run(std::move(joining));
            if (newerTask)
                world.run(std::move(*newerTask));

            EXPECT_EQ(world.monitor->modeFor(kRoomA), MonitorMode::off);
            EXPECT_EQ(world.monitor->modeFor(kRoomB),
                      newer.newer == Newer::listenB ? MonitorMode::listening : MonitorMode::off);
            EXPECT_TRUE(world.host.toasts.isEmpty()) << world.host.toasts.join('|').toStdString();
            EXPECT_EQ(world.host.events(), eventsBefore);
            // Covers the time before the snapshot as well: the overtaken join must not have
            // announced itself at any point.
            EXPECT_FALSE(world.host.events().contains(QStringLiteral("takeover pstn-in-a Sam")));
            if (clientMade) {
                ASSERT_NE(old, nullptr);
                EXPECT_TRUE(wasLeft(*old));
                // No take-over message goes out even when the join was stopped at publishing, its
                // last wait.
                EXPECT_TRUE(old->sent.empty());
            } else {
                // The old join never got as far as a room client.
                EXPECT_TRUE(world.host.rooms.tokens.empty() || world.host.rooms.tokens[0].room != kRoomA);
            }
            for (const auto& microphone : world.media->microphones())
                EXPECT_TRUE(microphone->stopped || microphone->published);
            // Only the newer listening session, if any, keeps a timer.
            EXPECT_EQ(world.timers.activeCount(), newer.newer == Newer::listenB ? 1 : 0);
        }
    }
}

// This platform has no media client of its own: a monitor made without one says the call's audio is out of
// reach, and leaves no session.
TEST(CallMonitorJoin, WithThePlatformsOwnMediaClientJoiningFailsAsUnreachableAudio) {
    RecordingHost host;
    CallMonitor monitor(host);
    platform::testing::runTask(monitor.listen(kRoomA));
    ASSERT_EQ(host.toasts.size(), 1);
    // Only the start and the end are compared, because the reason in the brackets comes from the
    // platform's own client.
    EXPECT_TRUE(host.toasts[0].startsWith(
        QStringLiteral("Couldn’t listen in: the call’s audio couldn’t be reached from here (")))
        << host.toasts[0].toStdString();
    EXPECT_TRUE(host.toasts[0].endsWith(
        QStringLiteral("). Check the internet connection, or try another network, and try again.")));
    EXPECT_EQ(monitor.modeFor(kRoomA), MonitorMode::off);
}

// Joins that pile up while an earlier room is still being left: the last one asked for wins.
TEST(CallMonitorJoin, AJoinOvertakenWhileTheOldRoomIsLeftGivesWayToTheNewerOne) {
    MonitorWorld world;
    world.run(world.monitor->listen(kRoomA));
    // Still valid after later joins, as the media client holds its rooms by pointer and a growing
    // list doesn't move them.
    ScriptedMediaRoom& first = *world.media->lastRoom();
    first.disconnectGate.close();

    auto toB = world.monitor->listen(kRoomB);
    // The listen to B is held up at leaving A, before it has asked for anything of its own.
    ASSERT_EQ(first.disconnectGate.waiting(), 1);
    const QString roomC = QStringLiteral("pstn-in-c");
    // Finishes while A's gate is still closed, so the newest join doesn't wait for the leaving
    // that an older one began.
    world.run(world.monitor->listen(roomC));
    first.disconnectGate.open();
    world.run(std::move(toB));

    EXPECT_EQ(world.monitor->modeFor(roomC), MonitorMode::listening);
    EXPECT_EQ(world.monitor->modeFor(kRoomB), MonitorMode::off);
    // Two requests, for A and C: when the listen to B goes on it finds itself overtaken and never
    // asks for a token.
    ASSERT_EQ(world.host.rooms.tokens.size(), 2u);
    EXPECT_EQ(world.host.rooms.tokens[1].room, roomC);
    EXPECT_TRUE(world.host.toasts.isEmpty());
}

} // namespace
} // namespace harlune::ui
