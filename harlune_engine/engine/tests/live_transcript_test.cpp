/*
 * Follows the transcript of a call from partial speech to the list of recently ended calls. Caller
 * text arrives through callerSaid or callerLine, and AI text through addAiLine as streamed pieces
 * or aiSaid as reports. Each room has at most a trailing line still open, which later input
 * extends, replaces or closes, and the same calls update the room's speaking state. Changes of
 * state also drive a delayed notice and the sweep that ends quiet calls. Some tests move the clock
 * alone, while others use the fixture's advance, which also fires due timers.
 */
#include "harlune_engine/engine/tests/live_calls_fixture.h"

namespace harlune::testing {
namespace {

using namespace std::chrono_literals;

TEST_F(LiveCallsTest, PartialCallerTextGrowsIntoOneFinalLine) {
    // Each partial result carries the whole utterance so far, so it replaces the open line's text
    // instead of being appended. Outer spaces are trimmed.
    live->callerSaid(kRoom, QStringLiteral("  I'd like"));
    EXPECT_EQ(live->liveCalls().at(kRoom).caller, "speaking");
    live->callerSaid(kRoom, QStringLiteral("I'd like a table"));
    live->callerSaid(kRoom, QStringLiteral("I'd like a table for two "), true);
    EXPECT_EQ(lines(), QStringList{"caller:I'd like a table for two!"});
    EXPECT_EQ(live->liveCalls().at(kRoom).caller, "listening");

    // The same final result again adds nothing; a new partial opens a new line.
    live->callerSaid(kRoom, QStringLiteral("I'd like a table for two"), true);
    EXPECT_EQ(lines().size(), 1);
    live->callerSaid(kRoom, QStringLiteral("at eight"));
    EXPECT_EQ(lines(), (QStringList{"caller:I'd like a table for two!", "caller:at eight"}));
}

TEST_F(LiveCallsTest, CallerTextLosesCardNumbersAndEmptyInputChangesNothing) {
    live->callerSaid(kRoom, QStringLiteral("my card is 4111 1111 1111 1111 thanks"), true);
    EXPECT_EQ(lines(), QStringList{"caller:my card is [card number removed] thanks!"});
    // Text that trims to nothing is dropped, and so is text for an empty room name. The state map
    // keeps its single entry, so the empty name does not become a room either.
    live->callerSaid(kRoom, QStringLiteral("   "), true);
    live->callerSaid(QString(), QStringLiteral("hello"), true);
    EXPECT_EQ(lines().size(), 1);
    EXPECT_EQ(live->liveCalls().size(), 1u);
}

TEST_F(LiveCallsTest, SimulatedCallerLinesCarryTheOwnersName) {
    live->liveCallerAs(kRoom, QStringLiteral("Sam"));
    live->callerSaid(kRoom, QStringLiteral("Hi"), true);
    EXPECT_EQ(lines().last(), "caller:Hi![Sam (as caller)]");
}

TEST_F(LiveCallsTest, CallerLineTidiesTheTranscriptEnd) {
    struct Case {
        const char* name;
        std::function<void()> before;
        QString said;
        QStringList after;
    };
    const auto partial = [this](const char* text) { live->callerSaid(kRoom, QString::fromUtf8(text)); };
    const auto finished = [this](const char* text) {
        live->callerSaid(kRoom, QString::fromUtf8(text), true);
    };
    const auto ai = [this](const char* text) { live->aiSaid(kRoom, QString::fromUtf8(text), true); };
    const Case cases[] = {
        {"a two-word holding line goes with the unfinished words",
         [&] {
             finished("Hello");
             ai("Hi there, how can I help?");
             partial("I want to");
             ai("One moment.");
         },
         QStringLiteral("I want to book"),
         {"caller:Hello!", "ai:Hi there, how can I help?!", "caller:I want to book!"}},
        {"a longer AI line stays",
         [&] {
             // Four words are too many for a holding line, so it stays and shields the partial
             // before it. That partial remains open, which is why it has no "!" in the expected
             // list.
             partial("I want to");
             ai("Let me check that.");
         },
         QStringLiteral("I want to book"),
         {"caller:I want to", "ai:Let me check that.!", "caller:I want to book!"}},
        {"the same words behind notes only close that line",
         [&] {
             // The comparison ignores case and punctuation, so "yes please" matches and the line
             // keeps its first wording. Of the two "!" expected, one belongs to the text and the
             // other is the done mark added by lines().
             partial("Yes, please!");
             live->liveNote(kRoom, QStringLiteral("Sam took over the call"));
         },
         QStringLiteral("yes please"),
         {"caller:Yes, please!!", "note:Sam took over the call!"}},
        {"a trailing caller line is replaced",
         [&] {
             ai("Hello, how can I help?");
             partial("book a");
         },
         QStringLiteral("Book a table."),
         {"ai:Hello, how can I help?!", "caller:Book a table.!"}},
    };
    for (const Case& c : cases) {
        // The cases share one room, so each starts by ending the call the previous case left
        // behind.
        live->endLiveCall(kRoom);
        c.before();
        live->callerLine(kRoom, c.said);
        EXPECT_EQ(lines(), c.after) << c.name;
        EXPECT_EQ(live->liveCalls().at(kRoom).caller, "listening") << c.name;
    }
}

TEST_F(LiveCallsTest, ReplyMarkersBecomeNotes) {
    struct Case {
        const char* name;
        QStringList pieces;
        QStringList after;
    };
    // Markers are cut out of the text, and their place in the transcript depends on their kind.
    // The connect and voice notes go before the words of their own piece, even when the marker
    // came last, while the hangup note follows the words and closes their line. A voice marker
    // also names the AI lines after it, and a transfer marker leaves no note.
    const Case cases[] = {
        {"connect marker after text",
         {"Putting you through. [connect:3]"},
         {"note:♪ on hold — connecting a person!", "ai:Putting you through. "}},
        {"a space joins an open line", {"Hello", " ", "there"}, {"ai:Hello there"}},
        {"a space with no open line adds nothing", {" "}, {}},
        {"voice marker names later lines",
         {"[voice:nova|Maya] Hi, Maya here.", "[hangup]"},
         {"note:♪ on hold — passed to Maya!", "ai:Hi, Maya here.![Maya]", "note:Call ended!"}},
        {"hangup closes the line", {"Goodbye! [hangup]"}, {"ai:Goodbye! !", "note:Call ended!"}},
        {"transfer markers vanish", {"[transfer:kitchen]Sure"}, {"ai:Sure"}},
    };
    for (const Case& c : cases) {
        // Ending the call also clears the voice name. Otherwise "Maya" would be attached to the AI
        // lines of the later cases.
        live->endLiveCall(kRoom);
        for (const QString& piece : c.pieces)
            live->addAiLine(kRoom, piece);
        EXPECT_EQ(lines(), c.after) << c.name;
    }
    live->endLiveCall(kRoom);
    live->addAiLine(kRoom, QStringLiteral("Still me"));
    EXPECT_EQ(lines().last(), "ai:Still me") << "the voice name went with the call's end";
    EXPECT_EQ(live->liveCalls().at(kRoom).agent, "speaking");
}

TEST_F(LiveCallsTest, VoiceNameStaysForLaterAiLines) {
    live->addAiLine(kRoom, QStringLiteral("[voice:nova| Maya ]Hello"));
    // Empty final text closes the open AI line and leaves its words alone.
    live->aiSaid(kRoom, QString(), true);
    live->callerSaid(kRoom, QStringLiteral("Hi"), true);
    // The voice marker came in through addAiLine, yet the name is also put on lines reported
    // through aiSaid: both read the same name kept for the room.
    live->aiSaid(kRoom, QStringLiteral("How can I help?"), false);
    EXPECT_EQ(lines().last(), "ai:How can I help?[Maya]");
    EXPECT_TRUE(live->voicedRooms().contains(kRoom));
    EXPECT_EQ(live->liveCalls().at(kRoom).agent, "speaking");
    live->aiSaid(kRoom, QString(), true);
    EXPECT_EQ(lines().last(), "ai:How can I help?![Maya]");
    EXPECT_EQ(live->liveCalls().at(kRoom).agent, "listening");
}

TEST_F(LiveCallsTest, AStreamedTurnClosesTheAiLineUnlessTheVoiceAgentReportsIt) {
    live->callerLine(kRoom, QStringLiteral("A table for two"));
    live->addAiLine(kRoom, QStringLiteral("Booked for two."));
    // Moving the clock shows that closing the line refreshes the state's time. Without that, it
    // would still hold the moment of the last piece, 5 s earlier.
    clock.advance(std::chrono::seconds(5));
    live->closeAiLine(kRoom);
    EXPECT_EQ(lines(), (QStringList{"caller:A table for two!", "ai:Booked for two.!"}));
    EXPECT_EQ(live->liveCalls().at(kRoom).at, clock.nowMs());
    EXPECT_EQ(live->liveCalls().at(kRoom).number, "447700900123");

    // The caller's open line is not the AI's to close.
    live->callerSaid(kOther, QStringLiteral("hello"));
    live->closeAiLine(kOther);
    EXPECT_EQ(lines(kOther), QStringList{"caller:hello"});

    // In a voiced room the voice agent closes its own lines.
    live->aiSaid(kOther, QStringLiteral("Hi there."), false);
    live->closeAiLine(kOther);
    EXPECT_EQ(lines(kOther), (QStringList{"caller:hello", "ai:Hi there."}));
}

TEST_F(LiveCallsTest, StateKeepsWhatIsNotGivenAndReadsTheNumberFromTheRoom) {
    // The number is taken from between the underscores of the room name:
    // "pstn-in-2-_447700900123_x1" gives "447700900123". The room "talk-owner-1" further down has
    // no such part and gets an empty number.
    live->setCallState(kRoom, QStringLiteral("thinking"));
    LiveCallState state = live->liveCalls().at(kRoom);
    EXPECT_EQ(state.agent, "thinking");
    EXPECT_EQ(state.caller, "listening");
    EXPECT_EQ(state.number, "447700900123");
    EXPECT_EQ(state.at, clock.nowMs());

    clock.advance(5s);
    live->setCallState(kRoom, std::nullopt, QStringLiteral("speaking"), QStringLiteral("+447700900555"));
    // Absent and empty differ by argument: nullopt keeps the old word, an empty agent word
    // overwrites it, and an empty number is treated as not given.
    live->setCallState(kRoom, QString(), std::nullopt, QString());
    state = live->liveCalls().at(kRoom);
    EXPECT_EQ(state.agent, "") << "an empty word is stored as given";
    EXPECT_EQ(state.caller, "speaking");
    EXPECT_EQ(state.number, "+447700900555") << "an empty number keeps the known one";
    EXPECT_EQ(state.at, clock.nowMs());

    live->setCallState(QStringLiteral("talk-owner-1"));
    EXPECT_EQ(live->liveCalls().at(QStringLiteral("talk-owner-1")).number, "");
    live->setCallState(QString(), QStringLiteral("speaking"));
    EXPECT_FALSE(live->liveCalls().count(QString()));
}

TEST_F(LiveCallsTest, StateChangesNotifyAtMostOncePer120ms) {
    // Changes come at 0, 20, 40, 60 and 80 ms, and the notice at 120 ms. The delay therefore runs
    // from the first change and is not restarted by later ones; restarted, it would end at 200 ms.
    for (int i = 0; i < 5; ++i) {
        live->callerSaid(kRoom, QStringLiteral("word %1").arg(i));
        advance(20ms);
    }
    EXPECT_EQ(notices, 0) << "within the first 120 ms";
    advance(20ms);
    EXPECT_EQ(notices, 1);
    EXPECT_FALSE(live->stateNoticePending());
    advance(1s);
    EXPECT_EQ(notices, 1) << "no change, no notice";
    live->setCallState(kRoom, QStringLiteral("speaking"));
    advance(119ms);
    EXPECT_EQ(notices, 1);
    advance(1ms);
    EXPECT_EQ(notices, 2);
}

TEST_F(LiveCallsTest, QuietCallsEndAtTheNextStateChange) {
    live->callerSaid(kRoom, QStringLiteral("Hello"), true);
    // kOther is touched at 0, 60 and 120 s so that it stays alive itself. Its state changes are
    // also what triggers the sweep over the other rooms, kRoom among them.
    live->setCallState(kOther);
    clock.advance(60s);
    live->setCallState(kOther);
    clock.advance(60s);
    live->setCallState(kOther);
    EXPECT_TRUE(live->liveCalls().count(kRoom)) << "exactly 120 s quiet stays";
    clock.advance(1ms);
    // Only the clock has moved and no timers were run, so the notice counted here comes directly
    // from ending the call, not from the 120 ms delay.
    const int before = notices;
    live->setCallState(kOther);
    EXPECT_FALSE(live->liveCalls().count(kRoom));
    EXPECT_FALSE(live->liveText().count(kRoom));
    EXPECT_GT(notices, before);
    ASSERT_EQ(live->recentLive().size(), 1);
    const EndedCall& ended = live->recentLive().first();
    EXPECT_EQ(ended.room, kRoom);
    EXPECT_EQ(ended.number, "447700900123");
    // The end time is when the sweep noticed the silence, not when the caller was last heard. No
    // "Call ended" note is added on this path, so the one spoken line is the whole transcript.
    EXPECT_EQ(ended.ended, clock.nowMs());
    EXPECT_EQ(ended.lines.size(), 1);
}

TEST_F(LiveCallsTest, RecentCallsKeepTheTwelveNewest) {
    live->setCallState(QStringLiteral("no-transcript"));
    live->endLiveCall(QStringLiteral("no-transcript"));
    EXPECT_TRUE(live->recentLive().isEmpty()) << "a room without a transcript adds nothing";
    // Thirteen calls are one more than the list holds. New entries go to the front, so room 13 is
    // first and room 1 has dropped off the back.
    for (int i = 1; i <= 13; ++i) {
        const QString room = QStringLiteral("talk-owner-%1").arg(i);
        live->addAiLine(room, QStringLiteral("Hello"));
        live->endLiveCall(room);
    }
    ASSERT_EQ(live->recentLive().size(), LiveCalls::maxRecent);
    EXPECT_EQ(live->recentLive().first().room, "talk-owner-13");
    EXPECT_EQ(live->recentLive().last().room, "talk-owner-2");
    // addAiLine left this line open, and ending the call closed it before it was stored.
    EXPECT_TRUE(live->recentLive().first().lines.first().done);
    EXPECT_TRUE(live->liveCalls().empty());
}

} // namespace
} // namespace harlune::testing
