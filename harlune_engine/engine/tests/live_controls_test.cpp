/*
 * Exercises what a person can do to a live call: answer its ring, take it over, hand it back,
 * speak as the caller, or drop it. These actions share state per room, so the tests check side
 * effects together: the pending ring answer, the transcript notes, the speaking flags and the call
 * slot. A takeover has to come before handing back or reporting who speaks, since both are ignored
 * otherwise. Time comes from the fixture's manual clock, except for the ring waits, which run in
 * real time. The last test fixes the JSON form of the same state.
 */
#include "harlune_engine/engine/tests/live_calls_fixture.h"

#include "platform/testing/run_task.h"

namespace harlune::testing {
namespace {

using namespace std::chrono_literals;

TEST_F(LiveCallsTest, TakeOverAnswersTheRingAndHandBackReturnsTheCall) {
    live->setRinging(kRoom, RingRecord{QStringLiteral("Shop 0207"), QStringLiteral("447700900123"), 0});
    // The test shares ownership of the pending answer. The takeover completes it and also removes
    // the room from ringAnswers, so the value can be read below only through this pointer.
    const std::shared_ptr<PendingRingAnswer> ring = live->expectRingAnswer(kRoom);
    live->liveTakeover(kRoom, QStringLiteral("Sam"));
    ASSERT_TRUE(ring->isComplete());
    EXPECT_EQ(*ring->value(), (Json{{"go", "owner"}, {"by", "Sam"}}));
    EXPECT_FALSE(live->ringAnswers().count(kRoom));
    EXPECT_EQ(live->takenOver().at(kRoom), "Sam");
    EXPECT_EQ(lines(), QStringList{"note:Sam took over the call!"});
    EXPECT_EQ(live->liveCalls().at(kRoom).agent, "listening");
    EXPECT_EQ(logged, QStringList{"Took over a call (" + kRoom + ")"});

    // The second argument says whether the caller is speaking and the third whether the owner is.
    // The remote view test passes false and true, and there the caller stays "listening" while the
    // room is still listed in ownerSpeaking.
    live->liveOnCall(kRoom, true, true);
    EXPECT_TRUE(live->ownerSpeaking().contains(kRoom));
    EXPECT_EQ(live->liveCalls().at(kRoom).caller, "speaking");
    live->liveHandedBack(kRoom);
    EXPECT_FALSE(live->takenOver().count(kRoom));
    EXPECT_FALSE(live->ownerSpeaking().contains(kRoom));
    EXPECT_EQ(lines().last(), "note:Handed back to the AI!");

    // Neither control does anything on a call that is not taken over.
    live->liveHandedBack(kRoom);
    live->liveOnCall(kRoom, true, true);
    EXPECT_EQ(lines().size(), 2);
    EXPECT_FALSE(live->ownerSpeaking().contains(kRoom));
    live->liveTakeover(QString(), QStringLiteral("Sam"));
    EXPECT_TRUE(live->takenOver().empty());
}

TEST_F(LiveCallsTest, RingAnswersAreGivenOnceAndOnlyWhileRinging) {
    live->releaseCall(kRoom);
    EXPECT_TRUE(logged.isEmpty()) << "a call that is not ringing is not released";

    live->setRinging(kRoom, RingRecord{QStringLiteral("Shop"), QString(), 0});
    const std::shared_ptr<PendingRingAnswer> ring = live->expectRingAnswer(kRoom);
    live->releaseCall(kRoom);
    EXPECT_EQ(*ring->value(), (Json{{"go", "ai"}}));
    EXPECT_EQ(logged, QStringList{"Handed a ringing call to the AI"});
    live->answerRing(kRoom, Json{{"go", "gone"}});
    EXPECT_EQ(*ring->value(), (Json{{"go", "ai"}})) << "the first answer holds";

    // A waiter gets an answer given while it waits, and none once its time is up.
    const std::shared_ptr<PendingRingAnswer> second = live->expectRingAnswer(kOther);
    // A zero timer fires only once the event loop runs, so the answer is not there yet when the
    // wait on the next line is set up.
    QTimer::singleShot(0, [this] { live->answerRing(kOther, Json{{"go", "person"}, {"by", "your phone"}}); });
    EXPECT_EQ(platform::testing::runTask(second->wait(10s), 20s),
              (Json{{"go", "person"}, {"by", "your phone"}}));
    // Every later reader gets the same answer.
    EXPECT_EQ(platform::testing::runTask(second->wait(10ms), 20s),
              (Json{{"go", "person"}, {"by", "your phone"}}));
    EXPECT_EQ(*second->value(), (Json{{"go", "person"}, {"by", "your phone"}}));
    // Expecting an answer again for the same room starts afresh. The earlier "person" answer is
    // not carried over, so this wait runs out after 10 ms and yields nullopt.
    const std::shared_ptr<PendingRingAnswer> unanswered = live->expectRingAnswer(kOther);
    EXPECT_EQ(platform::testing::runTask(unanswered->wait(10ms), 20s), std::nullopt);
}

TEST_F(LiveCallsTest, SpeakingAsTheCallerAddsNotesAndAlwaysNotifies) {
    live->liveCallerAs(kRoom, std::nullopt);
    EXPECT_EQ(notices, 1);
    EXPECT_TRUE(lines().isEmpty());
    live->liveCallerAs(kRoom, QStringLiteral("Sam"));
    EXPECT_EQ(live->callerStandIn(kRoom), QStringLiteral("Sam (as caller)"));
    live->liveCallerAs(kRoom, QString());
    EXPECT_EQ(live->callerStandIn(kRoom), std::nullopt);
    EXPECT_EQ(lines(),
              (QStringList{"note:Sam is speaking as the caller!", "note:The simulated caller is back!"}));
    EXPECT_EQ(notices, 3);
}

TEST_F(LiveCallsTest, SlotsOfTakenOverCallsStay) {
    // The second argument is the limit on slots in use. With a limit of 1, kOther can get in only
    // if kRoom's slot is released or its line counts as gone.
    ASSERT_TRUE(live->takeSlot(kRoom, 1));
    live->liveTakeover(kRoom, QStringLiteral("Sam"));
    // Ten minutes is far beyond the two after which a quiet line counts as gone, so only the
    // takeover can be what keeps the slot.
    clock.advance(10min);
    EXPECT_FALSE(live->releaseSlot(kRoom));
    EXPECT_FALSE(live->takeSlot(kOther, 1)) << "a quiet taken-over call is not gone";
    EXPECT_TRUE(callSlots.holds(kRoom));

    live->liveHandedBack(kRoom);
    EXPECT_TRUE(live->releaseSlot(kRoom));
    EXPECT_FALSE(live->releaseSlot(kRoom));
    EXPECT_EQ(callSlots.length(), 0);
}

TEST_F(LiveCallsTest, QuietLineIsGoneAfterTwoMinutesFromItsLastState) {
    ASSERT_TRUE(live->takeSlot(kRoom, 1));
    const qint64 takenAt = clock.nowMs();
    // 100 s, a state change, then another 100 s: the slot is 200 s old but the state only 100 s,
    // which shows that the later of the two moments counts.
    clock.advance(100s);
    live->setCallState(kRoom, QStringLiteral("speaking"));
    clock.advance(100s);
    EXPECT_FALSE(live->lineGone(kRoom, takenAt)) << "its state changed 100 s ago";
    EXPECT_FALSE(live->takeSlot(kOther, 1));
    // Now 121 s have passed since the last state, over the 120 s limit. The gone line no longer
    // blocks the only slot, so kOther gets it although nobody released kRoom's.
    clock.advance(21s);
    EXPECT_TRUE(live->lineGone(kRoom, takenAt));
    EXPECT_TRUE(live->takeSlot(kOther, 1));
    // A room without live state counts from when it took its slot.
    EXPECT_FALSE(live->lineGone(QStringLiteral("r"), clock.nowMs() - 120'000));
    EXPECT_TRUE(live->lineGone(QStringLiteral("r"), clock.nowMs() - 120'001));
}

TEST_F(LiveCallsTest, CallGoneOnTheOwnersSideEndsEverything) {
    ASSERT_TRUE(live->takeSlot(kRoom, 2));
    live->liveTakeover(kRoom, QStringLiteral("Sam"));
    live->liveOnCall(kRoom, false, true);
    // Unlike releaseSlot, this frees the slot even while the call is taken over. The transcript
    // moves to recentLive with a closing "Call ended" line.
    live->liveCallGone(kRoom);
    EXPECT_FALSE(callSlots.holds(kRoom));
    EXPECT_TRUE(live->takenOver().empty());
    EXPECT_TRUE(live->ownerSpeaking().isEmpty());
    EXPECT_FALSE(live->liveCalls().count(kRoom));
    EXPECT_FALSE(live->liveText().count(kRoom));
    ASSERT_EQ(live->recentLive().size(), 1);
    EXPECT_EQ(live->recentLive().first().lines.last().text, "Call ended");

    // A room with no live state still causes one notice, but it leaves no entry among the recent
    // calls.
    const int before = notices;
    live->liveCallGone(kOther);
    EXPECT_EQ(notices, before + 1);
    EXPECT_EQ(live->recentLive().size(), 1);
}

TEST_F(LiveCallsTest, RemoteViewUsesTheSharedKeysAndMilliseconds) {
    live->callerSaid(kRoom, QStringLiteral("Hello"), true);
    live->liveTakeover(kRoom, QStringLiteral("Sam"));
    live->liveOnCall(kRoom, false, true);
    live->liveCallerAs(kRoom, QStringLiteral("Jo"));
    // The end of ringing is an absolute time in clock milliseconds, not a duration, and the view
    // passes it on unchanged.
    live->setRinging(kOther, RingRecord{QStringLiteral("Shop · 0207"), QString(), clock.nowMs() + 30'000});
    const Json view = live->toJson();
    std::vector<std::string> keys;
    for (const auto& item : view.items())
        keys.push_back(item.key());
    // The expected names are not in alphabetical order, so this fixes the order in which toJson
    // writes them as well as the names.
    EXPECT_EQ(keys, (std::vector<std::string>{"liveCalls", "liveText", "recentLive", "ringing", "takenOver",
                                              "callerAs", "ownerSpeaking"}));
    const std::string room = kRoom.toStdString();
    // Comparing the dumped text makes the order of the fields count too, which comparing parsed
    // objects might not.
    EXPECT_EQ(view["liveCalls"][room].dump(), Json({{"agent", "listening"},
                                                    {"at", clock.nowMs()},
                                                    {"caller", "listening"},
                                                    {"name", ""},
                                                    {"number", "447700900123"}})
                                                  .dump());
    EXPECT_EQ(
        view["liveText"][room][0].dump(),
        Json({{"who", "caller"}, {"text", "Hello"}, {"name", nullptr}, {"done", true}, {"at", clock.nowMs()}})
            .dump());
    EXPECT_EQ(view["takenOver"], (Json{{room, "Sam"}}));
    EXPECT_EQ(view["callerAs"], (Json{{room, "Jo"}}));
    EXPECT_EQ(view["ownerSpeaking"], Json::array({room}));
    EXPECT_EQ(view["ringing"][kOther.toStdString()]["until"], clock.nowMs() + 30'000);
}

} // namespace
} // namespace harlune::testing
