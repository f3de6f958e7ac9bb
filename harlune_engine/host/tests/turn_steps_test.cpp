/*
 * Plays caller turns against a scripted model and checks both ends: what the model is sent and
 * what the caller's stream brings back. Most tests go through noted(), which runs one turn and
 * returns the caller's words with the engine's notes added. The last test posts odd bodies raw and
 * then lets the model fail. Each test calls startEngine() before its first turn.
 */
#include "harlune_core/services/mcp/mcp_manager.h"
#include "harlune_engine/caller/call_memory.h"
#include "harlune_engine/host/tests/caller_turn_fixture.h"
#include "harlune_engine/testing/model_peer.h"

namespace harlune::testing {
namespace {

// The notes a turn adds to the caller's latest words before the model sees them.
class TurnSteps : public CallerTurnTest {
protected:
    // The caller's latest words as the first model request had them.
    QString noted(const std::vector<Said>& conversation) {
        // Queued before the turn, because the model is asked while the turn runs.
        model.then(modelSays({QStringLiteral("Sure.")}));
        const HeardStream heard = turn(callerModel(), conversation);
        EXPECT_TRUE(heard.endsWithDone());
        // The newest request is at size() - 1, so a test may call this repeatedly and read its own
        // turn each time. It needs a turn that did reach the model.
        return lastContent(modelRequest(model.seen().size() - 1));
    }
};

TEST_F(TurnSteps, ACallerAskingAboutTheirBookingHearsItFoundByTheirNumber) {
    startEngine();
    // Booked under the caller's own number, since the lookup goes by that and the question names
    // no booking. The expected note adds the weekday, which is not given here: 2026-12-04 is a
    // Friday.
    runTask(engine->mcp().call(serverId, QStringLiteral("add_bookings"),
                               Json{{"name", "Sara"},
                                    {"date", "2026-12-04"},
                                    {"time", "19:00"},
                                    {"guests", "2"},
                                    {"phone", number.toStdString()}}));
    const QString last = noted(
        {assistant(QStringLiteral("Hello, Mario's.")), caller(QStringLiteral("When is my booking again?"))});
    EXPECT_TRUE(
        last.contains(QStringLiteral("find_my_bookings for the number they are calling from, already "
                                     "looked up: Found 1 booking: id 1 on Friday 2026-12-04 at 19:00")))
        << last.toStdString();
    // The note has to close the message, after the caller's own words.
    EXPECT_TRUE(last.endsWith(
        QStringLiteral("never ask for a number or whether this one is the best to reach them.)")));
}

TEST_F(TurnSteps, AnEarlierCheckIsReusedUntilTheCallerAsksAboutSomethingNew) {
    startEngine();
    // Stands in for a check made by an earlier turn; the caller's number is the key.
    engine->callMemory().checkedAnswers.insert(number, QStringLiteral("Free: Friday at 19:00 for 2."));
    const QString again = noted({assistant(QStringLiteral("Friday at seven is free.")),
                                 caller(QStringLiteral("Sorry, is it free or not?"))});
    EXPECT_TRUE(
        again.contains(QStringLiteral("already checked on this call: \"Free: Friday at 19:00 for 2.\"")))
        << again.toStdString();
    // The caller and the earlier reply are the same as above. Only the new words differ: they name
    // Saturday, which the stored answer about Friday cannot settle.
    const QString otherDay = noted({assistant(QStringLiteral("Friday at seven is free.")),
                                    caller(QStringLiteral("What about Saturday?"))});
    EXPECT_FALSE(otherDay.contains(QStringLiteral("already checked"))) << otherDay.toStdString();
}

TEST_F(TurnSteps, ThanksAloneAsksIfThereIsAnythingElseUnlessTheReplyAskedSomething) {
    startEngine();
    EXPECT_TRUE(
        noted(
            {assistant(QStringLiteral("Your table is booked for Friday.")), caller(QStringLiteral("Thanks"))})
            .endsWith(QStringLiteral("(System note: they only thanked you. Say you are welcome and ask if "
                                     "there is anything else you can help with. Do not say goodbye yet.)")));
    // After a question, "Thanks" may be the answer to it, so the note about mere thanks must stay
    // away.
    EXPECT_FALSE(
        noted({assistant(QStringLiteral("Shall I book it for Friday?")), caller(QStringLiteral("Thanks"))})
            .contains(QStringLiteral("only thanked")));
}

TEST_F(TurnSteps, OddRequestsAndABrokenModelStillGetAStreamThatEnds) {
    startEngine();
    // A standing reply instead of queued ones, so the test need not know how many of the bodies
    // lead to a model request.
    model.otherwise(modelSays({QStringLiteral("Hello.")}));
    // 13 bytes repeated 8000 times make 104,000 bytes of speech.
    const QByteArray longWords = QByteArray("I would like ").repeated(8000);
    // In order: model and messages missing; both of the wrong type; dots and slashes in the model
    // name with an object as content; a tool message and a user message without content; very long
    // words. All ask for a stream, so all must get status 200 and a proper end.
    const QByteArray bodies[] = {
        R"({"stream":true})",
        R"({"model":42,"messages":"hello","stream":true})",
        R"({"model":"staff:xx:../../room","messages":[{"role":"user","content":{"a":1}}],"stream":true})",
        R"({"model":"outbound#zz:en:","messages":[{"role":"tool","content":"x"},{"role":"user"}],"stream":true})",
        R"({"model":"caller:en:pstn-in-1-_+447700900123_q","messages":[{"role":"user","content":")" +
            longWords + R"("}],"stream":true})",
    };
    for (const QByteArray& body : bodies) {
        // Cut to 120 bytes, so a failure with the long body stays readable.
        SCOPED_TRACE(body.left(120).toStdString());
        const HeardStream heard =
            postRaw(port, engine->hostServer()->engineToken(), "/v1/chat/completions", body);
        EXPECT_EQ(heard.status(), 200);
        EXPECT_TRUE(heard.endsWithDone());
    }

    // A model that fails is apologised for; only the turn log learns what went wrong.
    model.otherwise(platform::testing::HttpPeer::raw("down", 503));
    const HeardStream failed = turn(callerModel(), {caller(QStringLiteral("Are you open today?"))});
    EXPECT_EQ(failed.heard(), QStringLiteral(" Sorry, I had a problem answering that."));
    EXPECT_TRUE(failed.endsWithDone());
    EXPECT_EQ(voiceTurns().back().value("said", ""), " [error: Model error 503: down]");
}

} // namespace
} // namespace harlune::testing
