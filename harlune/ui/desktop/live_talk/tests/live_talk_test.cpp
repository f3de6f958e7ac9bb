/*
 * Exercises the live talk panel with the real engine but a scripted media client, so a test can
 * make the agent speak, fail a connection or drop a room at a chosen moment. Most tests start the
 * engine, make a panel and go live; the scripted room records microphone switches, calls and
 * disconnects, and the model and the database show the outcome. Time stands still unless a test
 * moves the manual clock, which makes the 350 ms microphone delay and the stored lengths exact.
 * Events that arrive after a conversation ended must change nothing.
 */
#include "harlune/ui/desktop/live_talk/tests/live_talk_fixture.h"

#include "harlune_core/data/db.h"
#include "harlune_core/services/voice_engine/voice_engine.h"
#include "harlune_engine/engine/app_engine.h"
#include "harlune_model/models/catalog.h"
#include "platform/core/user_error.h"

#include <QDir>
#include <QRegularExpression>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <vector>

namespace harlune::desk {
namespace {

using platform::MediaError;
using platform::MediaFailure;
using testing::LiveTalkTest;

// Gives an empty string for a claim that is absent or not text, so the comparison fails with a
// readable value instead of an exception.
QString claimText(const Json& value) {
    return value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString();
}

TEST_F(LiveTalkTest, StartingIsRefusedWithoutTheHostSideOrAnAi) {
    struct Case {
        const char* name;
        bool host;
        QString toast;
    };
    const Case cases[] = {
        {"no voice engine before the host side", false,
         QStringLiteral("Live talk runs on the main computer.")},
        {"no AI set up", true, QStringLiteral("Set up the AI first (Settings).")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Called by hand so that every case begins with a stopped engine. The fixture's option
        // hook was set in SetUp and stays in place for the next start.
        TearDown();
        toasts.clear();
        // The engine that owned this object is gone after TearDown(). Clearing the pointer also
        // keeps the check in startLive() honest, as a leftover pointer would pass it.
        voice = nullptr;
        if (c.host)
            startLive(true, false);
        else
            startState();
        makeTalk();
        // The scripted client lives as long as the fixture, not the engine, so the number of rooms
        // is compared with the count before the attempt.
        const size_t roomsBefore = media->rooms().size();
        platform::testing::runTask(talk->begin());
        EXPECT_TRUE(toasted(c.toast)) << toasts.join(u'|').toStdString();
        EXPECT_EQ(media->rooms().size(), roomsBefore);
        EXPECT_EQ(talk->status(), QString());
    }
}

// Looks inside the signed token, because the room's name, the person's identity and the shown name
// are handed over there and not as separate arguments.
TEST_F(LiveTalkTest, JoinsANamedRoomAsThePersonWithTheMicrophoneOn) {
    struct Case {
        const char* name;
        QString mode;
        QString language;
        // Empty means nobody is signed in, and the person is then shown as "You".
        std::optional<QString> user;
        QString shownAs;
    };
    const Case cases[] = {
        {"owner, language detected, nobody signed in", QStringLiteral("owner"), QStringLiteral("auto"),
         std::nullopt, QStringLiteral("You")},
        {"caller in Persian, signed in", QStringLiteral("caller"), QStringLiteral("fa"),
         QStringLiteral("Sam Reyes"), QStringLiteral("Sam Reyes")},
    };
    startLive();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::testing::runTask(engine().setVoiceLanguage(c.language));
        if (c.user)
            engine().setUser(User{7, *c.user, QStringLiteral("sam")});
        else
            engine().setUser(std::nullopt);
        makeTalk(c.mode);
        platform::testing::ScriptedMediaRoom* room = goLive();
        ASSERT_TRUE(room);
        EXPECT_EQ(room->url, engine().localMediaUrl());
        EXPECT_EQ(room->url, QStringLiteral("ws://127.0.0.1:7880"));
        const Json claims = tokenClaims(room->token);
        const QString roomName = claimText(claims["video"]["room"]);
        // The name is built from mode, language and a random part, so owner with detected language
        // matches "talk-owner-auto-" followed by base 36 digits.
        const QRegularExpression pattern(QStringLiteral("^talk-%1-%2-([0-9a-z]+)$").arg(c.mode, c.language));
        const QRegularExpressionMatch match = pattern.match(roomName);
        ASSERT_TRUE(match.hasMatch()) << roomName.toStdString();
        bool ok = false;
        // Read back as a base 36 number to check its range: it must fit into 32 bits, whatever the
        // number of digits.
        const qulonglong drawn = match.captured(1).toULongLong(&ok, 36);
        EXPECT_TRUE(ok);
        EXPECT_LT(drawn, 1ULL << 32);
        // The identity reuses the random part of the room's name, which ties the person to this
        // one conversation.
        EXPECT_EQ(claimText(claims["sub"]), QStringLiteral("you-") + match.captured(1));
        EXPECT_EQ(claimText(claims["name"]), c.shownAs);
        EXPECT_EQ(room->microphoneSwitches, std::vector<bool>{true});
        // More than one listener would make the panel handle every event of the room twice.
        EXPECT_EQ(room->activeListeners(), 1);
        // No agent has reported a state yet, so being connected still reads as joining.
        EXPECT_EQ(talk->statusLine(), QString::fromUtf8("Duz is joining…"));
        EXPECT_EQ(talk->buttonLabel(), QStringLiteral("End conversation"));
        EXPECT_FALSE(talk->settingsEnabled());
        platform::testing::runTask(talk->end());
    }
}

// Covers the microphone rule as a table of steps. With talk over off, speaking switches it off at
// once; another state switches it on after 350 ms, unless speaking resumes or the person mutes
// before then. With talk over on, speaking counts like any other state.
TEST_F(LiveTalkTest, TheMicrophoneFollowsTheAgentOnTheEnginesClock) {
    struct Case {
        const char* name;
        bool talkOver;
        QStringList steps;
        // Switches after the one that joined with the microphone on.
        std::vector<bool> switches;
    };
    const QString speaking = QStringLiteral("agent:speaking");
    const QString listening = QStringLiteral("agent:listening");
    // In the quick return case, speaking adds an off, listening starts the delay, and speaking
    // again after 200 ms cancels it and adds a second off. The further 500 ms then bring nothing,
    // so the result is two offs. A switch is recorded even if the microphone already was in that
    // state, which is why thinking right after joining adds an on.
    const Case cases[] = {
        {"talk over off: off at once while speaking", false, {speaking}, {false}},
        {"talk over off: back on 350 ms after another state",
         false,
         {speaking, listening, "wait:349"},
         {false}},
        {"350 ms reached", false, {speaking, listening, "wait:349", "wait:1"}, {false, true}},
        {"thinking counts as another state", false, {QStringLiteral("agent:thinking"), "wait:350"}, {true}},
        {"a quick return to speaking cancels the re-enable",
         false,
         {speaking, listening, "wait:200", speaking, "wait:500"},
         {false, false}},
        {"talk over on: speaking keeps the microphone, on again later", true, {speaking, "wait:350"}, {true}},
        {"muted: no state turns it on",
         false,
         {"mute", listening, "wait:400", speaking, "wait:400"},
         {false}},
        {"mute wins over a pending re-enable", false, {listening, "wait:100", "mute", "wait:400"}, {false}},
        {"an interrupt does not unmute", false, {speaking, "mute", "interrupt", "wait:400"}, {false, false}},
    };
    startLive();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::testing::runTask(engine().saveVoiceSetting(
            QStringLiteral("bargeIn"), c.talkOver ? QStringLiteral("1") : QStringLiteral("0")));
        // The new panel is made after the setting was saved, and replaces the one from the case
        // before.
        makeTalk();
        platform::testing::ScriptedMediaRoom* room = goLive();
        ASSERT_TRUE(room);
        // Each step: "agent:<state>", "wait:<ms>" on the engine's clock, "mute" or "interrupt".
        for (const QString& step : c.steps) {
            if (step.startsWith(QStringLiteral("agent:")))
                agentIs(step.mid(6));
            else if (step.startsWith(QStringLiteral("wait:")))
                wait(step.mid(5).toInt());
            else if (step == QStringLiteral("mute"))
                platform::testing::runTask(talk->toggleMute());
            else if (step == QStringLiteral("interrupt"))
                platform::testing::runTask(talk->interruptAgent());
        }
        QCoreApplication::processEvents();
        // Skips the switch made on joining. The room is live at this point, so there is at least
        // that one entry.
        std::vector<bool> after(room->microphoneSwitches.begin() + 1, room->microphoneSwitches.end());
        EXPECT_EQ(after, c.switches);
        platform::testing::runTask(talk->end());
        // A timer left running could switch a microphone after the conversation is over.
        EXPECT_FALSE(talk->microphonePending()) << "ending cancels the pending re-enable";
    }
}

// An interrupt that fails or times out must neither leave the person muted, end the conversation
// nor show a message. All three outcomes are therefore held to the same expectations.
TEST_F(LiveTalkTest, InterruptCallsTheAgentAndGivesTheMicrophoneBackWhateverItAnswers) {
    struct Case {
        const char* name;
        // Null lets the call succeed; otherwise the scripted room throws this error from it.
        std::exception_ptr failure;
    };
    const Case cases[] = {
        {"the agent stops", nullptr},
        {"the call fails", std::make_exception_ptr(MediaError(QStringLiteral("Method not supported")))},
        {"no answer in time",
         std::make_exception_ptr(MediaError(QStringLiteral("timed out"), MediaFailure::timeout))},
    };
    startLive();
    // With talk over allowed, the microphone would stay on while the agent speaks and its return
    // could not be seen.
    platform::testing::runTask(engine().saveVoiceSetting(QStringLiteral("bargeIn"), QStringLiteral("0")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        toasts.clear();
        makeTalk();
        platform::testing::ScriptedMediaRoom* room = goLive();
        ASSERT_TRUE(room);
        room->rpcFailure = c.failure;
        // There is no destination until a participant has reported an agent state, so this first
        // interrupt must send nothing.
        platform::testing::runTask(talk->interruptAgent());
        EXPECT_TRUE(room->rpcCalls.empty()) << "nobody to interrupt before the agent reported a state";
        agentIs(QStringLiteral("speaking"));
        // Confirms that the microphone is off first; without this the later check for on would
        // prove little.
        ASSERT_EQ(room->microphoneSwitches.back(), false);
        platform::testing::runTask(talk->interruptAgent());
        ASSERT_EQ(room->rpcCalls.size(), 1u);
        EXPECT_EQ(room->rpcCalls[0].destination, agent.identity);
        EXPECT_EQ(room->rpcCalls[0].method, QStringLiteral("hl.interrupt"));
        EXPECT_EQ(room->rpcCalls[0].payload, QString());
        EXPECT_EQ(room->rpcCalls[0].timeout, std::chrono::milliseconds(15'000));
        // The clock has not moved since the agent spoke, so this is the interrupt giving the
        // microphone back at once.
        EXPECT_EQ(room->microphoneSwitches.back(), true);
        EXPECT_TRUE(talk->live());
        // Lets a message that was queued by the failed call appear before checking that there is
        // none.
        QCoreApplication::processEvents();
        EXPECT_TRUE(toasts.isEmpty()) << toasts.join(u'|').toStdString();
        platform::testing::runTask(talk->end());
    }
}

// The status line is chosen from three things: the agent's state, whether talking over is allowed
// and whether the person is muted. An unknown state such as "dancing" is kept in agentState() but
// reads as listening.
TEST_F(LiveTalkTest, StatusLinesFollowTheAgentAndTheSettings) {
    struct Case {
        const char* name;
        QString agentState;
        bool talkOver;
        bool muted;
        QString line;
    };
    const Case cases[] = {
        {"joining", QString(), true, false, QString::fromUtf8("Duz is joining…")},
        {"initializing", QStringLiteral("initializing"), true, false, QString::fromUtf8("Duz is joining…")},
        {"listening", QStringLiteral("listening"), true, false, QString::fromUtf8("Listening — go ahead")},
        {"listening, muted", QStringLiteral("listening"), true, true, QStringLiteral("Microphone off")},
        {"thinking", QStringLiteral("thinking"), true, false, QString::fromUtf8("Duz is thinking…")},
        {"speaking, talk over", QStringLiteral("speaking"), true, false,
         QString::fromUtf8("Duz is speaking — just talk to interrupt")},
        {"speaking, no talk over", QStringLiteral("speaking"), false, false,
         QString::fromUtf8("Duz is speaking — tap Interrupt to cut in")},
        {"a state nobody knows is kept as it came", QStringLiteral("dancing"), true, false,
         QString::fromUtf8("Listening — go ahead")},
    };
    startLive();
    makeTalk();
    // The idle texts are checked on a panel that has not gone live; the loop makes a new panel for
    // each case.
    EXPECT_EQ(talk->statusLine(), QStringLiteral("Tap to start a live conversation"));
    EXPECT_EQ(talk->buttonLabel(), QStringLiteral("Start live conversation"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::testing::runTask(engine().saveVoiceSetting(
            QStringLiteral("bargeIn"), c.talkOver ? QStringLiteral("1") : QStringLiteral("0")));
        makeTalk();
        goLive();
        // An empty state stands for an agent that has reported nothing, so no attribute change is
        // sent at all.
        if (!c.agentState.isEmpty())
            agentIs(c.agentState);
        // Muting comes after the agent's state, so the line has to change on the mute alone.
        if (c.muted)
            platform::testing::runTask(talk->toggleMute());
        EXPECT_EQ(talk->agentState(), c.agentState);
        EXPECT_EQ(talk->statusLine(), c.line);
        EXPECT_EQ(talk->agentSpeaking(), c.agentState == QStringLiteral("speaking"));
        platform::testing::runTask(talk->end());
    }
}

// A participant becomes the agent to interrupt by reporting the exact "lk.agent.state" key. The
// stranger sends a similar key and a matching value under another key; neither may change the
// state or the destination.
TEST_F(LiveTalkTest, AttributesWithoutTheAgentStateAreIgnored) {
    startLive();
    makeTalk();
    platform::testing::ScriptedMediaRoom* room = goLive();
    agentIs(QStringLiteral("listening"));
    const platform::MediaParticipant stranger{QStringLiteral("stranger"), platform::ParticipantKind::other};
    room->changeAttributes(stranger, {{QStringLiteral("mood"), QStringLiteral("speaking")},
                                      {QStringLiteral("lk.agent.stat"), QStringLiteral("speaking")}});
    // An empty set of attributes must not be taken as a cleared state.
    room->changeAttributes(stranger, {});
    EXPECT_EQ(talk->agentState(), QStringLiteral("listening"));
    // Only the participant that reported a state is interrupted.
    agentIs(QStringLiteral("speaking"));
    platform::testing::runTask(talk->interruptAgent());
    ASSERT_EQ(room->rpcCalls.size(), 1u);
    EXPECT_EQ(room->rpcCalls[0].destination, agent.identity);
}

// A list view keeps its scroll position and rows as long as the model is not reset, so the
// transcript has to use inserts, changes and removals instead.
TEST_F(LiveTalkTest, TranscriptKeepsOneLinePerSegmentAndNeverResets) {
    startLive();
    makeTalk();
    goLive();
    LiveTranscript& lines = talk->lines();
    QSignalSpy resets(&lines, &QAbstractItemModel::modelReset);
    QSignalSpy inserts(&lines, &QAbstractItemModel::rowsInserted);
    QSignalSpy changes(&lines, &QAbstractItemModel::dataChanged);
    QSignalSpy moves(talk.get(), &LiveTalkModel::transcriptMoved);
    // The four messages belong to three segments. The second one repeats "s1", so it replaces
    // "Book a" in place: three inserts, one change and four moves of the transcript.
    said(QStringLiteral("s1"), true, QStringLiteral("Book a"));
    said(QStringLiteral("s1"), true, QStringLiteral("Book a table"));
    said(QStringLiteral("s2"), false, QStringLiteral("For how many?"));
    said(QStringLiteral("s3"), true, QStringLiteral("Four"));
    const QList<LiveLine> expected{{QStringLiteral("you"), QStringLiteral("Book a table")},
                                   {QStringLiteral("ai"), QStringLiteral("For how many?")},
                                   {QStringLiteral("you"), QStringLiteral("Four")}};
    EXPECT_EQ(lines.lines(), expected);
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(inserts.count(), 3);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(moves.count(), 4);

    // A runaway segment is kept whole but shown cut.
    const QString huge(1 << 20, u'a');
    // 1,048,576 characters. The full text stays in lines(), and just the role used for showing
    // cuts it to the limit plus one character.
    said(QStringLiteral("s4"), false, huge);
    EXPECT_EQ(lines.lines().last().text.size(), huge.size());
    const QString shown = lines.data(lines.index(3), LiveTranscript::TextRole).toString();
    EXPECT_EQ(shown.size(), LiveTranscript::kShownChars + 1);

    talk->clearTranscript();
    EXPECT_EQ(lines.count(), 0);
    // Clearing counts as well: the rows must go by removal, without a reset.
    EXPECT_EQ(resets.count(), 0);
}

// Connects the panel's transcript with the stored call. The room must be closed and the panel idle
// in every case, whether or not a row is written.
TEST_F(LiveTalkTest, EndingStoresTheConversationOnlyWhenThePersonSpoke) {
    struct Case {
        const char* name;
        QString mode;
        std::vector<std::tuple<QString, bool, QString>> said;
        // Clears the transcript before ending, after which the person counts as having said
        // nothing and no call is stored.
        bool clearFirst;
        bool stored;
    };
    const Case cases[] = {
        {"instructions",
         QStringLiteral("owner"),
         {{"a", true, "  Call the baker  "},
          {"b", false, "On it."},
          {"c", false, "   "},
          {"d", true, "Thanks"}},
         false,
         true},
        {"a test call", QStringLiteral("caller"), {{"a", false, "Hello!"}, {"b", true, "Hi"}}, false, true},
        {"only the agent spoke", QStringLiteral("owner"), {{"a", false, "Hello?"}}, false, false},
        {"the person only said blanks",
         QStringLiteral("owner"),
         {{"a", true, "  \n "}, {"b", false, "Hm?"}},
         false,
         false},
        {"cleared lines are not stored", QStringLiteral("owner"), {{"a", true, "Hi"}}, true, false},
    };
    startLive();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one database, so the stored calls are counted against the number before
        // the conversation.
        const qsizetype before = engine().db().query(QStringLiteral("calls")).size();
        makeTalk(c.mode);
        platform::testing::ScriptedMediaRoom* room = goLive();
        // The manual clock has not moved during the join, so this equals the start time that the
        // model recorded.
        const qint64 startedAt = clock.nowMs();
        for (const auto& [segment, person, text] : c.said)
            said(segment, person, text);
        if (c.clearFirst)
            talk->clearTranscript();
        // Moves the time without firing timers. The 61.9 seconds must be stored as 61.
        clock.advance(std::chrono::milliseconds(61'900));
        platform::testing::runTask(talk->end());
        EXPECT_TRUE(room->disposed);
        EXPECT_EQ(room->disconnects, 1);
        EXPECT_EQ(room->activeListeners(), 0);
        EXPECT_FALSE(talk->hasRoom());
        EXPECT_EQ(talk->status(), QString());
        EXPECT_EQ(talk->agentState(), QString());
        const QList<DbRow> calls = engine().db().query(QStringLiteral("calls"));
        ASSERT_EQ(calls.size(), before + (c.stored ? 1 : 0));
        if (!c.stored)
            continue;
        // The newest call comes first in the query's result.
        const DbRow& row = calls.first();
        EXPECT_EQ(row.text(QStringLiteral("direction")), QStringLiteral("test"));
        EXPECT_EQ(row.text(QStringLiteral("started_at")).toLongLong(), startedAt);
        EXPECT_EQ(row.integer(QStringLiteral("duration_s")), 61);
        EXPECT_EQ(row.text(QStringLiteral("line")), QString::fromUtf8("This computer · auto"));
        EXPECT_EQ(row.text(QStringLiteral("name")), c.mode == QStringLiteral("caller")
                                                        ? QStringLiteral("Live test call")
                                                        : QStringLiteral("Live instructions"));
    }
    // For the same reason the last row is the oldest one, from the instructions case. Its blank
    // segment "c" is missing from the transcript, while the spaces around the first line are kept.
    const DbRow first = engine().db().query(QStringLiteral("calls")).last();
    EXPECT_EQ(first.text(QStringLiteral("summary")), QStringLiteral("  Call the baker  "));
    EXPECT_EQ(first.text(QStringLiteral("transcript")),
              QStringLiteral(R"([{"who":"you","text":"  Call the baker  "},{"who":"ai","text":"On it."},)"
                             R"({"who":"you","text":"Thanks"}])"));
}

// A panel can join several rooms one after another, and an old room may still send events. Just
// the room in use may end the conversation or change what is shown.
TEST_F(LiveTalkTest, TheRoomsDisconnectionEndsOnlyTheCurrentConversation) {
    startLive();
    makeTalk();
    platform::testing::ScriptedMediaRoom* first = goLive();
    said(QStringLiteral("a"), true, QStringLiteral("First"));
    platform::testing::runTask(talk->end());
    EXPECT_EQ(talk->lines().count(), 1) << "the last transcript stays until the next one connects";
    platform::testing::ScriptedMediaRoom* second = goLive();
    ASSERT_NE(first, second);
    // Connecting again is what clears the old transcript.
    EXPECT_EQ(talk->lines().count(), 0);

    // The old room's late events: its listener is gone, and a stray one is not heard either.
    for (const auto& entry : first->listeners)
        entry->active = true;
    // The listeners were switched on again above, so these events do reach the panel's handlers,
    // and those have to tell the old room from the current one. The state, the transcript and the
    // conversation must all stay as they were.
    first->drop();
    first->changeAttributes(agent, {{QStringLiteral("lk.agent.state"), QStringLiteral("speaking")}});
    platform::MediaTranscription late{QStringLiteral("z"), platform::TranscriptSpeaker::agent, agent.identity,
                                      QStringLiteral("late"), true};
    first->transcribe(late);
    QCoreApplication::processEvents();
    EXPECT_TRUE(talk->live());
    EXPECT_EQ(talk->agentState(), QString());
    EXPECT_EQ(talk->lines().count(), 0);

    // The person has to speak in this conversation too, or its end would store nothing and the
    // count below would not grow.
    said(QStringLiteral("b"), true, QStringLiteral("Second"));
    const qsizetype before = engine().db().query(QStringLiteral("calls")).size();
    second->drop();
    // Nobody awaits the ending that a drop sets off, so the test polls until both the room and the
    // status are gone.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !talk->hasRoom() && talk->status().isEmpty(); }, 5000));
    EXPECT_TRUE(second->disposed);
    EXPECT_EQ(engine().db().query(QStringLiteral("calls")).size(), before + 1);
}

// The mode is part of the room's name and of the stored call, so a running conversation cannot
// carry on under another one. Changing it while idle must neither join nor leave anything.
TEST_F(LiveTalkTest, AModeChangeEndsTheConversationButNotTheIdlePanel) {
    startLive();
    makeTalk();
    talk->setMode(QStringLiteral("caller"));
    EXPECT_EQ(media->rooms().size(), 0u);
    platform::testing::ScriptedMediaRoom* room = goLive();
    talk->setMode(QStringLiteral("owner"));
    // setMode() returns before the conversation has ended, hence the wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return room->disposed && talk->status().isEmpty(); }, 5000));
    EXPECT_FALSE(talk->hasRoom());
}

// The panel is destroyed in the middle of a conversation, with a line to store and a microphone
// delay running. The ending has to finish without the panel: leave the room once, store the call
// and cancel the delay.
TEST_F(LiveTalkTest, LeavingThePageEndsTheConversationAndDropsLaterEvents) {
    startLive();
    makeTalk();
    platform::testing::ScriptedMediaRoom* room = goLive();
    said(QStringLiteral("a"), true, QStringLiteral("Bye"));
    // Listening starts the 350 ms delay, so a timer is pending when the panel goes away.
    agentIs(QStringLiteral("listening"));
    const qsizetype before = engine().db().query(QStringLiteral("calls")).size();
    talk.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return room->disposed; }, 5000));
    EXPECT_EQ(room->disconnects, 1);
    // The call must already be stored by the time the room is disposed, as nothing waits for it
    // separately.
    EXPECT_EQ(engine().db().query(QStringLiteral("calls")).size(), before + 1);
    // The pending re-enable was cancelled with the panel.
    wait(1000);
    // Just the switch from joining is there, although far more than 350 ms have passed.
    EXPECT_EQ(room->microphoneSwitches, std::vector<bool>{true});
    for (const auto& entry : room->listeners)
        entry->active = true;
    // The listeners were made active again, so these late events are delivered although the panel
    // no longer exists. They must be dropped without a message.
    said(QStringLiteral("b"), false, QStringLiteral("Still there?"));
    agentIs(QStringLiteral("speaking"));
    room->drop();
    QCoreApplication::processEvents();
    EXPECT_TRUE(toasts.isEmpty()) << toasts.join(u'|').toStdString();
}

// The room object exists before the connection is made, so a refused connection leaves something
// to clean up: the room is disposed, its listener removed and the panel idle again. The message
// joins a fixed opening with the error's own text.
TEST_F(LiveTalkTest, AFailedJoinClosesWhatStartedAndSaysWhy) {
    startLive();
    makeTalk();
    media->connectFailure = std::make_exception_ptr(MediaError(
        QStringLiteral("the media server at ws://127.0.0.1:7880 did not answer"), MediaFailure::connect));
    platform::testing::runTask(talk->begin());
    EXPECT_TRUE(toasted(QString::fromUtf8(
        "Couldn’t start the live conversation: the media server at ws://127.0.0.1:7880 did not answer")))
        << toasts.join(u'|').toStdString();
    ASSERT_EQ(media->rooms().size(), 1u);
    EXPECT_TRUE(media->lastRoom()->disposed);
    EXPECT_EQ(media->lastRoom()->activeListeners(), 0);
    EXPECT_EQ(talk->status(), QString());
    EXPECT_FALSE(talk->hasRoom());
    // The settings were locked for the attempt and have to be open again after it.
    EXPECT_TRUE(talk->settingsEnabled());
}

TEST_F(LiveTalkTest, ThisComputersOwnMediaClientIsNotReadyAndNeverLooksLive) {
    // Set but empty, the helper folder turns the product's own client off, whatever this machine installed.
    struct NoHelper {
        const std::optional<QByteArray> before = qEnvironmentVariableIsSet("HL_MEDIA_HELPER_DIR")
                                                     ? std::optional(qgetenv("HL_MEDIA_HELPER_DIR"))
                                                     : std::nullopt;
        // The old value is read by the member's initialiser, which runs before this body; read any
        // later, it would already be the empty one.
        NoHelper() { qputenv("HL_MEDIA_HELPER_DIR", ""); }
        // Restores the variable even if an ASSERT leaves the test early. A variable that was not
        // set is removed again instead of being left empty, because the two differ.
        ~NoHelper() { before ? qputenv("HL_MEDIA_HELPER_DIR", *before) : qunsetenv("HL_MEDIA_HELPER_DIR"); }
    } noHelper;
    // Has to come before startLive(), which copies the client into the engine's options. Null
    // makes the engine use its own.
    client = nullptr;
    startLive();
    makeTalk();
    platform::testing::runTask(talk->begin());
    EXPECT_TRUE(
        toasted(QString::fromUtf8("Couldn’t start the live conversation: no real-time media client is "
                                  "built into this program on this computer")))
        << toasts.join(u'|').toStdString();
    EXPECT_FALSE(talk->live());
    EXPECT_EQ(talk->status(), QString());
    // Shows that the scripted client was really out of play.
    EXPECT_TRUE(media->rooms().empty());
}

// Here the start runs its course but the engine does not become ready. The panel then shows the
// engine's own error, or a general hint if there is none, and never gets as far as making a room.
TEST_F(LiveTalkTest, AVoiceEngineThatDoesNotStartIsReportedWithItsError) {
    startLive(false);
    makeTalk();
    QStringList statuses;
    QObject::connect(talk.get(), &LiveTalkModel::changed, talk.get(), [&] {
        // Changes that leave the status as it was are skipped, so the list holds the sequence of
        // different texts: the starting text, then empty again.
        if (statuses.isEmpty() || statuses.last() != talk->status())
            statuses.append(talk->status());
    });
    platform::testing::runTask(talk->begin(), std::chrono::seconds(60));
    ASSERT_FALSE(voice->ready());
    const QString expected = voice->lastError().value_or(
        QString::fromUtf8("The voice engine didn’t start. See Settings → Voice & hearing."));
    EXPECT_TRUE(toasted(expected)) << toasts.join(u'|').toStdString();
    EXPECT_EQ(statuses, (QStringList{QString::fromUtf8("Starting the voice engine…"), QString()}));
    EXPECT_TRUE(media->rooms().empty());
}

// Differs from an engine that does not become ready: reading a script throws, so the start itself
// fails and its message gets the same opening as a failed connection.
TEST_F(LiveTalkTest, AVoiceEngineStartThatFailsOutrightIsReportedAsAFailedStart) {
    // The agent's scripts cannot be read, so the start itself fails before the engine runs.
    const auto live = customise;
    customise = [live](AppStateOptions& made) {
        // The fixture's own hook runs first; without it there would be no staged voice engine for
        // the test to use.
        live(made);
        made.engine.packageAssetText = [](QString path) -> QCoro::Task<QString> {
            // The error is raised inside a coroutine, so it surfaces where the task is awaited.
            // All other files are read as usual, which limits the failure to this one script.
            if (path == QLatin1String("assets/engine/voice_policy.py"))
                throw platform::UserError(QStringLiteral("The voice policy could not be read."));
            co_return Catalog::readBundledAsset(path);
        };
    };
    startLive(false);
    ASSERT_TRUE(QDir().mkpath(QDir(voice->dataDir()).filePath(QStringLiteral("engine"))));
    makeTalk();
    platform::testing::runTask(talk->begin(), std::chrono::seconds(30));
    EXPECT_TRUE(toasted(
        QString::fromUtf8("Couldn’t start the live conversation: The voice policy could not be read.")))
        << toasts.join(u'|').toStdString();
    EXPECT_EQ(talk->status(), QString());
    EXPECT_FALSE(talk->live());
    EXPECT_TRUE(media->rooms().empty());
}

// One button both starts and ends the conversation. Between the two, while a connection is being
// made, a press must do neither.
TEST_F(LiveTalkTest, ThePressDoesNothingWhileConnecting) {
    startLive();
    makeTalk();
    // Keeps the connection waiting at a gate, so the connecting state lasts until the test opens
    // it.
    media->holdConnect = true;
    talk->press();
    // press() returns at once, so the room may not exist yet. The condition checks for it before
    // asking whether the connection has reached the gate.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return media->lastRoom() && media->lastRoom()->connectGate.waiting() == 1; }, 5000));
    EXPECT_EQ(talk->status(), QString::fromUtf8("Connecting…"));
    EXPECT_TRUE(talk->starting());
    talk->press();
    talk->press();
    QCoreApplication::processEvents();
    // One room and no disconnect: the extra presses neither started a second conversation nor gave
    // up the first.
    EXPECT_EQ(media->rooms().size(), 1u);
    EXPECT_EQ(media->lastRoom()->disconnects, 0);
    media->lastRoom()->connectGate.open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return talk->live(); }, 5000));
    // Now that the conversation is live, the same press ends it.
    talk->press();
    ASSERT_TRUE(QTest::qWaitFor([&] { return talk->status().isEmpty(); }, 5000));
    EXPECT_TRUE(media->lastRoom()->disposed);
}

} // namespace
} // namespace harlune::desk
