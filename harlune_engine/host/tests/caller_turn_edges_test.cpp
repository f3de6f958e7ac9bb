/*
 * Plays three unusual caller turns against the scripted model: the voice agent hangs up while the
 * model is still answering, the caller reads out a card number, and the caller asks about a
 * booking already made. Each test queues the model's answer before sending the turn, then checks
 * what the model was sent, what the caller heard or what was logged.
 */
#include "harlune_engine/host/tests/caller_turn_fixture.h"

namespace harlune::testing {
namespace {

using platform::testing::HttpPeer;
using CallerTurnEdges = CallerTurnTest;

TEST_F(CallerTurnEdges, AVoiceAgentThatHangsUpWhileTheModelWritesLeavesADroppedTurnWithoutItsRoom) {
    startEngine();
    const HttpPeer::Script says = modelSays({QStringLiteral("Friday is free at 7pm.")});
    model.then(heldUntilReleased(says));

    const std::unique_ptr<RawExchange> exchange =
        startTurn(callerModel(), {assistant(kGreeting), caller(QStringLiteral("Is Friday free?"))});
    // The order matters: the request must have reached the model before the hang-up, so that the
    // turn is really under way, and the release comes last, since the held answer waits for that
    // signal. The Response passed to release() is ignored; the held script supplies the answer.
    ASSERT_TRUE(model.waitForRequests(1));
    exchange->hangUp();
    model.release(platform::http::Response());

    ASSERT_TRUE(QTest::qWaitFor([] { return !voiceTurns().empty(); }, 10'000));
    const Json line = voiceTurns().front();
    EXPECT_EQ(line.value("dropped", false), true) << line.dump();
    // The default differs from an empty string, so a line without the field fails too.
    EXPECT_EQ(line.value("said", "<none>"), "");
    EXPECT_EQ(line.value("heard", ""), "Is Friday free?");
    EXPECT_FALSE(line.contains("room"));
    EXPECT_TRUE(line.contains("stages"));
    // The engine goes on answering other calls.
    model.then(modelSays({QStringLiteral("Yes, Saturday too.")}));
    // roomOf(1) has the number +447700900201, so this turn is a new call and not a continuation of
    // the dropped one.
    EXPECT_EQ(turn(callerModel(QStringLiteral("en"), roomOf(1)),
                   {assistant(kGreeting), caller(QStringLiteral("And Saturday?"))})
                  .heard(),
              QStringLiteral("Yes, Saturday too."));
}

// A card number never reaches the model or the log; the model is told why it is missing.
TEST_F(CallerTurnEdges, ACardNumberTheCallerReadsOutIsRemovedBeforeTheModelAndTheLog) {
    startEngine();
    model.then(modelSays({QStringLiteral("I can't take card details on the phone.")}));

    const QString said = QStringLiteral("My card is 4111 1111 1111 1111, can I pay now?");
    const HeardStream heard = turn(callerModel(), {assistant(kGreeting), caller(said)});
    expectEventStream(heard, "caller");
    EXPECT_EQ(heard.heard(), QStringLiteral("I can't take card details on the phone."));

    const QByteArray sent = model.seen().at(0).body;
    // The digits are checked as spoken and run together, because either form would give the number
    // away.
    for (const QByteArray& digits : {QByteArray("4111 1111 1111 1111"), QByteArray("4111111111111111")})
        EXPECT_FALSE(sent.contains(digits)) << digits.toStdString();
    EXPECT_TRUE(
        lastContent(modelRequest(0))
            .contains(QStringLiteral(
                " (The caller started giving a card number. It was removed and you never see one: never "
                "ask for or accept card numbers, expiry dates or security codes. Payments are only made "
                "on the secure payment link.)")))
        << lastContent(modelRequest(0)).toStdString();
    ASSERT_EQ(voiceTurns().size(), 1u);
    const std::string heardLogged = voiceTurns()[0].value("heard", "");
    EXPECT_EQ(heardLogged.find("4111"), std::string::npos) << heardLogged;
    // The raw file is searched as well, so a copy under another field than the heard words would
    // be found.
    EXPECT_FALSE(
        fileBytes(QDir(Db::supportDir()).filePath(QStringLiteral("voice-turns.jsonl"))).contains("4111"));
}

// A caller asking about a booking they already have: the look-up started on the first turn is read into the
// note the model gets, once, by the number the caller rings from.
TEST_F(CallerTurnEdges, ACallerAskingAboutTheirBookingHasItLookedUpByTheirNumberForTheModel) {
    startEngine();
    // Stored under the same number that the room name carries, which is how the look-up finds it.
    seedBooking();
    model.then(modelSays({QStringLiteral("Your booking is on Friday at 7pm for four.")}));

    const HeardStream heard =
        turn(callerModel(), {assistant(kGreeting), caller(QStringLiteral("Hi, when is my booking?"))});
    expectEventStream(heard, "caller");
    // The model wrote 7pm and the caller hears 7 pm: the engine respaces the time on its way to
    // speech.
    EXPECT_EQ(heard.heard(), QStringLiteral("Your booking is on Friday at 7 pm for four."));

    const QString note = lastContent(modelRequest(0));
    const QString found =
        QStringLiteral("\n\n(System note: mario_s__find_my_bookings for the number they are calling from, "
                       "already looked up: Found "
                       "1 booking: id 1 on Friday 2026-12-04 at 19:00 for 4 under Sam Taylor.");
    EXPECT_TRUE(note.contains(found)) << note.toStdString();
    EXPECT_TRUE(note.endsWith(QStringLiteral(" This is about one they already have, which has its number: "
                                             "never ask for a number or whether this one is "
                                             "the best to reach them.)")))
        << note.toStdString();
    // Seeding went through add_bookings, so it is not counted here. One entry means the look-up
    // was not repeated.
    const std::vector<Json> finds = callsOf("find_my_bookings");
    ASSERT_EQ(finds.size(), 1u) << appCalls().dump();
    EXPECT_EQ(finds[0].value("phone", ""), number.toStdString());
}

} // namespace
} // namespace harlune::testing
