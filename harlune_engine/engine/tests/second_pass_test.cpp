/*
 * Drives the checks that follow a reply against a scripted model and looks at what a second pass
 * adds to the turn. A test sets the turn's state, queues the model's answer, then calls
 * afterReply(); the checks reach the model through the runTurn hook, and text for the caller
 * collects in sent while turn.spoken keeps what was said. The answer has to be queued before the
 * run, and lastTwo() has something to read only after it. The last test leaves the checks out and
 * uses SecondPass directly.
 */
#include "harlune_core/services/llm/cancelled.h"
#include "harlune_engine/engine/after_reply_checks.h"
#include "harlune_engine/engine/second_pass.h"
#include "harlune_engine/engine/tests/after_reply_fixture.h"
#include "harlune_engine/engine/tests/turn_fixture.h"
#include "harlune_engine/engine/turn_runner.h"
#include "harlune_engine/testing/model_peer.h"

namespace harlune::testing {
namespace {

// The second pass through the real turn runner against a loopback model.
class SecondPassTest : public TurnServicesTest {
protected:
    SecondPassTest() {
        turn.room = QStringLiteral("pstn-in-1-_+447700900123_");
        turn.callerNumber = QStringLiteral("+447700900123");
        turn.scopes = {QStringLiteral("all")};
        turn.approve = TurnCallbacks::approveNothing;
        turn.conversation = lines({{'u', QStringLiteral("How much is a large margherita?")}});
        // The conversation holds only the caller's line; the model's list puts the system prompt
        // before it. The caller's line stays last in both, and callerText is taken from it.
        turn.modelMessages = {
            ChatMessage(QStringLiteral("system"), QStringLiteral("You answer for Luigi's.")),
            turn.conversation.back()};
        turn.callerText = turn.conversation.back().content();
        // The only prices the turn can be checked against: £9.50 is backed by this text, while
        // £12.50 and £14 in the tests are not.
        turn.priceSources = [] { return QStringLiteral("Menu: large margherita £9.50, garlic bread £4.00"); };
        hooks.chunk = [this](const QString& piece) { sent.append(piece); };
        hooks.runTurn = [this](std::vector<ChatMessage> messages, ToolLoop::Approve approve,
                               QSet<QString> scopes, TurnOptions options) {
            return runner.runTurn(std::move(messages), std::move(approve), std::move(scopes),
                                  std::move(options));
        };
    }

    void afterReply(const QString& reply) {
        AfterReply checks(turn, calls, callbacks, hooks);
        runTask(checks.run(reply, false, true), std::chrono::seconds(20));
    }

    // What the model was asked in the pass: the last two messages.
    std::pair<Json, Json> lastTwo() const {
        // Needs a finished request: seen() must not be empty, and the request must carry at least
        // two messages.
        const Json messages = model.seen().back().json()["messages"];
        return {messages[messages.size() - 2], messages[messages.size() - 1]};
    }

    CallMemory calls;
    TurnRunner runner{TurnServices{*db, mcp, knowledge, ai, loop, calls, clock}};
    TurnContext turn;
    AfterReplyHooks hooks;
    // Declared after turn and calls, which it is built from. The lambda captures only this, so
    // sent may be declared later: it is not touched until a piece is sent.
    TurnCallbacks callbacks{turn, calls, [this](const QString& piece) { sent.append(piece); }};
    QStringList sent;
};

TEST_F(SecondPassTest, AWrongPriceIsLookedUpAgainAndTheRightOneSpoken) {
    // Speech shaping cut the wrong price before anything was said.
    turn.badPrice = true;
    model.then(modelSays({QStringLiteral("A large margherita "), QStringLiteral("is £9.50.")}));
    afterReply(QStringLiteral("A large margherita is £12.50."));
    const auto [assistant, user] = lastTwo();
    EXPECT_EQ(platform::stringOf(assistant["role"]), QStringLiteral("assistant"));
    // Nothing had been spoken, so the assistant message is empty; the wrong reply passed to
    // afterReply() is not shown to the model as said.
    EXPECT_EQ(platform::stringOf(assistant["content"]), QString());
    EXPECT_EQ(platform::stringOf(user["content"]), SecondPass::priceNote);
    EXPECT_FALSE(turn.badPrice);
    // The pass puts a space before its text, even here where nothing was spoken before it.
    EXPECT_EQ(sent.join(QString()), QStringLiteral(" A large margherita is £9.50."));
    EXPECT_EQ(turn.spoken, QStringLiteral(" A large margherita is £9.50."));
}

TEST_F(SecondPassTest, APriceStillWrongIsCutAndTheApologySaid) {
    turn.badPrice = true;
    model.then(modelSays({QStringLiteral("It is £14.")}));
    afterReply(QStringLiteral("A large margherita is £12.50."));
    // £14 is not in the price sources either, so the flag stays set, the sentence never reaches
    // sent, and the fixed apology goes out as one piece without a leading space.
    EXPECT_TRUE(turn.badPrice);
    EXPECT_EQ(turn.spoken, QStringLiteral("I don’t have that price to hand, sorry."));
    EXPECT_EQ(sent, QStringList{QStringLiteral("I don’t have that price to hand, sorry.")});
}

TEST_F(SecondPassTest, ARepeatOfWhatWasSaidSendsOnlyWhatIsNew) {
    const QString stall = QStringLiteral("One moment please, I'm going to find that for you.");
    turn.spoken = stall;
    // Flushed text is dropped here, so sent shows only the pieces that came through the chunk
    // hook.
    hooks.flush = [](const QString&) {};
    model.then(
        modelSays({stall + u' ', QStringLiteral("Yes, "), QStringLiteral("we have a table at eight.")}));
    afterReply(stall);
    const auto [assistant, user] = lastTwo();
    EXPECT_EQ(platform::stringOf(assistant["content"]), stall);
    EXPECT_EQ(platform::stringOf(user["content"]), SecondPass::goAheadNote);
    // The model's answer opens with the whole stall sentence. That part is matched against
    // turn.spoken and left out, so the caller hears it once and spoken gains only the new
    // sentence.
    EXPECT_EQ(sent.join(QString()), QStringLiteral(" Yes, we have a table at eight."));
    EXPECT_EQ(turn.spoken, stall + QStringLiteral(" Yes, we have a table at eight."));
}

TEST_F(SecondPassTest, NothingSavedKeepsADoneClaimOutOfTheSecondPass) {
    turn.spoken = QStringLiteral("Let me check.");
    hooks.flush = [](const QString&) {};
    model.then(modelSays({QStringLiteral("Friday is free. That’s all done for you.")}));
    afterReply(QStringLiteral("Let me check."));
    // No tool call was recorded in calls, so nothing backs the claim of being done; that sentence
    // is dropped and the one before it is kept.
    EXPECT_EQ(sent.join(QString()), QStringLiteral(" Friday is free."));
}

// The second pass is spoken too: its written tool call is not read out, and its confirmation of a booking no
// tool made is held back for the checks that follow, as in the first pass.
TEST_F(SecondPassTest, NothingSavedKeepsMarkupAndAFalseConfirmationOutOfTheSecondPass) {
    turn.spoken = QStringLiteral("Let me check.");
    hooks.flush = [](const QString&) {};
    // The written call is split over two pieces, so the markup opens in one and closes in the
    // next. It has to be recognised across the boundary for neither half to be spoken.
    model.then(
        modelSays({QStringLiteral("Friday at seven is free. <function=add_booking>{\"day\": "),
                   QStringLiteral("\"Friday\", \"time\": \"19:00\"}</function> Booked! See you then.")}));
    afterReply(QStringLiteral("Let me check."));
    EXPECT_EQ(sent.join(QString()), QStringLiteral(" Friday at seven is free."));
    // The confirmation is kept apart from the spoken text, without the space that separated it
    // from the markup.
    EXPECT_EQ(turn.claimTail, QStringLiteral("Booked! See you then."));
}

TEST_F(SecondPassTest, AGoneCallerJoinsNothing) {
    turn.wroteCallerWords = true;
    model.then(modelSays({QStringLiteral("Of course.")}));
    SecondPass pass(turn, callbacks, hooks, false);
    // With wroteCallerWords set, no assistant and user pair is added: the list keeps its length
    // and the note is appended to the caller's own last message.
    const std::vector<ChatMessage> messages = pass.messages(QStringLiteral("I'd like a table"));
    ASSERT_EQ(messages.size(), turn.modelMessages.size());
    EXPECT_EQ(messages.back().content(), turn.callerText + SecondPass::answerOnlyNote);
    // Set only after the messages were checked. An answer is already queued, so the empty sent and
    // spoken come from the cancellation, not from a model with nothing to say.
    turn.clientGone = true;
    EXPECT_THROW(runTask(pass.run(QStringLiteral("I'd like a table")), std::chrono::seconds(20)), Cancelled);
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_TRUE(turn.spoken.isEmpty());
}

} // namespace
} // namespace harlune::testing
