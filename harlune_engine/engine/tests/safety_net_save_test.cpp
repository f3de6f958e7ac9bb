/*
 * Covers the pass that follows a reply: when the assistant claimed a booking or order, the model
 * is asked for the tool call that saves it. A test queues model answers with model.then and tool
 * results in outcomes, runs the pass, and inspects the requests seen, the arguments in given and
 * the dates in days. Both queues are used up in order, so they have to match the calls the pass
 * makes. The last test reaches the same pass through afterReply.
 */
#include "harlune_engine/engine/after_reply_claims.h"
#include "harlune_engine/engine/safety_net_save.h"
#include "harlune_engine/engine/tests/after_reply_fixture.h"
#include "harlune_engine/engine/tests/turn_fixture.h"
#include "harlune_engine/testing/model_peer.h"

namespace harlune::testing {
namespace {

// A claim still counts when a general offer of more help follows, but not when the reply goes on
// to ask for a detail the booking needs. A promise to book counts like a finished booking.
TEST(SafetyNetRules, ReplyClaimsSave) {
    const std::pair<const char*, bool> rows[] = {
        {"Lovely, I've booked a table for four at 7pm on Friday.", true},
        {"I've booked that. Is there anything else I can help with?", true},
        {"I've booked that. What name shall I put it under?", false},
        {"Sorry, 7pm is fully booked. Would 8pm work?", false},
        {"I'll book that for you now.", true},
        {"We open at nine.", false},
    };
    for (const auto& [reply, claims] : rows) {
        SCOPED_TRACE(reply);
        EXPECT_EQ(replyClaimsSave(QString::fromUtf8(reply)), claims);
    }
}

class SafetyNetSaveTest : public TurnServicesTest {
protected:
    // The value 1000 marks the first turn of this call, and the test of saved records measures
    // their times against it. The conversation ends with the caller agreeing, without which the
    // pass would not try to save.
    SafetyNetSaveTest() {
        calls.firstTurnAt.insert(number, 1000);
        conversation = lines({{'u', QStringLiteral("Can I book a table for four on Friday at 7pm?")},
                              {'a', QStringLiteral("Shall I book a table for four on Friday at 7pm?")},
                              {'u', QStringLiteral("Yes please")}});
    }

    // The callbacks and pointers refer to members of the fixture, so the result must not be used
    // after the test ends. Tests may replace single callbacks in the returned copy.
    SafetyNetDeps deps() {
        SafetyNetDeps d;
        d.loop = &loop;
        d.memory = &calls;
        d.clock = &clock;
        d.aiReady = [] { return true; };
        d.target = [this] { return ai.currentTarget(); };
        d.customerAppTools = [this](QSet<QString>, std::optional<QString>) -> QCoro::Task<ToolBindings> {
            // Both tools are offered whatever the scopes or number, so narrowing them down to one
            // is the work of the pass itself.
            ToolBindings offered = tools;
            co_return offered;
        };
        d.executor = [this](ToolBindingPtr, Conversation, std::optional<QString>,
                            std::optional<QString> day) {
            // The date is recorded once for each executor created, the arguments once for each
            // tool call made with it. The sizes of days and given can therefore differ.
            days.push_back(day);
            return ToolLoop::Call([this](ToolBindingPtr, Json arguments) -> QCoro::Task<ToolOutcome> {
                given.push_back(arguments);
                // There must be an outcome left for each tool call, because front on an empty
                // vector is undefined.
                ToolOutcome outcome = outcomes.front();
                outcomes.erase(outcomes.begin());
                co_return outcome;
            });
        };
        // The same date is returned for whatever text comes in, so a test can recognise it when it
        // reaches the executor.
        d.availabilityDate = [](const QString&) {
            return std::optional<QString>(QStringLiteral("2026-12-05"));
        };
        return d;
    }

    // runTask blocks until the pass has finished, so the local net outlives the coroutine working
    // with it. An empty result means that no tool was called; a failed tool call still gives a
    // result, with ok set to false.
    std::optional<CallerToolResult> save(const QString& reply, std::optional<QString> system) {
        SafetyNetSave net(deps());
        return runTask(net.safetyNetSave(conversation, reply, {QStringLiteral("all")}, number, system),
                       std::chrono::seconds(20));
    }

    // A request without tools gives an empty list. The index must be below the number of requests
    // seen.
    QStringList offered(std::size_t request) const {
        QStringList names;
        for (const Json& tool : model.seen()[request].json().value("tools", Json::array()))
            names.append(platform::stringOf(tool["function"]["name"]));
        return names;
    }

    QString number = QStringLiteral("+447700900123");
    CallMemory calls;
    Conversation conversation;
    // The order tool stands first, so a test that expects the booking tool cannot pass just
    // because the first one was taken.
    ToolBindings tools{shopTool(QStringLiteral("add_order")), shopTool(QStringLiteral("add_booking"))};
    std::vector<ToolOutcome> outcomes;
    std::vector<Json> given;
    std::vector<std::optional<QString>> days;
};

// The first form of the request continues the call: the conversation, then the reply with the
// claim, then a system note asking for the tool call. The caller's number is offered in the note
// in case none was spoken.
TEST_F(SafetyNetSaveTest, AClaimedBookingIsSavedOnceWithTheBookingTool) {
    model.then(modelCalls(QStringLiteral("shop__add_booking"), Json{{"people", 4}, {"day", "2026-12-05"}}));
    outcomes = {ToolOutcome{QStringLiteral("Done.\nDay: Friday 2026-12-05"), false}};
    const std::optional<CallerToolResult> result =
        save(QStringLiteral("Lovely, I've booked a table for four at 7pm on Friday."),
             QStringLiteral("You are Nora."));
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->ok);
    EXPECT_EQ(result->text, QStringLiteral("Done.\nDay: Friday 2026-12-05"));
    // The note asks for a closing sentence, but once the tool has succeeded no second request is
    // made to collect it.
    ASSERT_EQ(model.seen().size(), 1u);
    EXPECT_EQ(offered(0), QStringList{QStringLiteral("shop__add_booking")});
    const Json request = model.seen()[0].json();
    EXPECT_EQ(request["max_tokens"], 200);
    const Json messages = request["messages"];
    EXPECT_EQ(
        platform::stringOf(messages.back()["content"]),
        QStringLiteral("(System note: save what was agreed now: call shop__add_booking exactly once with the "
                       "details from this call — only what was said, short values; no phone number said? use "
                       "+447700900123. Then reply with one short sentence.)"));
    // The reply stands just before the note, so the model sees the claim that it has to make good.
    EXPECT_EQ(platform::stringOf(messages[messages.size() - 2]["content"]),
              QStringLiteral("Lovely, I've booked a table for four at 7pm on Friday."));
    EXPECT_EQ(given.size(), 1u);
    ASSERT_EQ(days.size(), 1u);
    // The date found by availabilityDate is handed to the executor.
    EXPECT_EQ(days[0], QStringLiteral("2026-12-05"));
}

TEST_F(SafetyNetSaveTest, AChangeOfTheCallersRecordCountsAsMadeOnlyWhenTheAppSaysItIsDone) {
    const ToolBindingPtr change = shopTool(QStringLiteral("change_my_bookings"));
    const std::pair<const char*, bool> answers[] = {
        {"Not changed yet: read the change back and ask the caller to confirm.", false},
        {"Done: moved to Friday 2026-12-04 at 20:00 (id 1)", true},
    };
    for (const auto& [answer, made] : answers) {
        SCOPED_TRACE(answer);
        model.then(modelCalls(QStringLiteral("shop__change_my_bookings"), Json{{"time", "20:00"}}));
        // Neither outcome is flagged as an error. Whether the change counts as made is therefore
        // read from the text: the one beginning with Done counts, the request to confirm does not.
        outcomes = {ToolOutcome{QString::fromUtf8(answer), false}};
        SafetyNetSave net(deps());
        const std::optional<CallerToolResult> result = runTask(
            net.saveAgreed(ai.currentTarget(), change, conversation,
                           deps().executor(change, conversation, number, std::nullopt), number, std::nullopt),
            std::chrono::seconds(20));
        ASSERT_TRUE(result);
        EXPECT_EQ(result->ok, made);
    }
}

// The reply never says what was placed. The word reorder in the caller's earlier turn is what
// points to the order tool.
TEST_F(SafetyNetSaveTest, OrderTalkPicksTheOrderTool) {
    conversation = lines({{'u', QStringLiteral("I'd like to reorder my usual")},
                          {'a', QStringLiteral("Shall I put that through for you?")},
                          {'u', QStringLiteral("Yes please")}});
    model.then(modelCalls(QStringLiteral("shop__add_order"), Json::object()));
    outcomes = {ToolOutcome{QStringLiteral("Done."), false}};
    ASSERT_TRUE(save(QStringLiteral("Great, I've placed that for you."), QStringLiteral("You are Nora.")));
    EXPECT_EQ(offered(0), QStringList{QStringLiteral("shop__add_order")});
}

// The second form stands on its own: a new system message with the instructions and dates, and the
// whole call as one transcript in a user message. If the model again answers in words, the pass
// gives up without a result.
TEST_F(SafetyNetSaveTest, AModelThatCallsNoToolIsAskedOnceMoreInTheSecondForm) {
    model.then(modelSays({QStringLiteral("All booked!")}));
    model.then(modelSays({QStringLiteral("Done!")}));
    EXPECT_FALSE(save(QStringLiteral("I've booked that for you."), QStringLiteral("You are Nora.")));
    ASSERT_EQ(model.seen().size(), 2u);
    const Json second = model.seen()[1].json()["messages"];
    const QString system = platform::stringOf(second[0]["content"]);
    EXPECT_TRUE(system.contains(QStringLiteral("You save what was agreed on a phone call into Shop. Call "
                                               "shop__add_booking exactly once with the details "
                                               "from the call. Dates as YYYY-MM-DD (today is ")));
    EXPECT_TRUE(system.contains(
        QStringLiteral(" If no phone number was said, use the caller's number: +447700900123.")));
    EXPECT_TRUE(system.contains(QStringLiteral(" Dates: today is ")));
    // The two spaces at the start are part of the compared text, so joining the pieces of the
    // prompt differently breaks this check.
    EXPECT_TRUE(
        system.contains(QStringLiteral("  Only fields that were said, short values; notes only for a special "
                                       "request, in a few words. Then reply with one short sentence.")));
    const QString user = platform::stringOf(second.back()["content"]);
    EXPECT_TRUE(user.startsWith(
        QStringLiteral("Caller: Can I book a table for four on Friday at 7pm?\nAssistant: "
                       "Shall I book a table for four on Friday at 7pm?\nCaller: Yes please")));
    // The reply is added to the transcript as the assistant's last line, after the caller's
    // agreement.
    EXPECT_TRUE(user.endsWith(QStringLiteral("\nAssistant: I've booked that for you.\n\nSave it now.")));
}

// A missing field is something the model can repair from the conversation, so it gets one further
// try. The second error ends the pass and its text, not that of the first, is returned.
TEST_F(SafetyNetSaveTest, OneFixableErrorGoesBackToTheModelThenThePassStops) {
    model.then(modelCalls(QStringLiteral("shop__add_booking"), Json::object()));
    model.then(modelCalls(QStringLiteral("shop__add_booking"), Json{{"name", "Sara"}}));
    outcomes = {ToolOutcome{QStringLiteral("Name is required"), true},
                ToolOutcome{QStringLiteral("Phone is required"), true}};
    const std::optional<CallerToolResult> result = save(QStringLiteral("I've booked that."), std::nullopt);
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->ok);
    EXPECT_EQ(result->text, QStringLiteral("Phone is required"));
    EXPECT_EQ(model.seen().size(), 2u);
    EXPECT_EQ(given.size(), 2u);
}

// Here the missing detail has to come from the caller, so asking the model again could not help.
// The failure is returned after a single request.
TEST_F(SafetyNetSaveTest, AnErrorThatAsksTheCallerEndsThePassAtOnce) {
    model.then(modelCalls(QStringLiteral("shop__add_booking"), Json::object()));
    outcomes = {ToolOutcome{QStringLiteral("Ask the caller for their name first."), true}};
    const std::optional<CallerToolResult> result = save(QStringLiteral("I've booked that."), std::nullopt);
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->ok);
    EXPECT_EQ(model.seen().size(), 1u);
}

// The first reply reports a problem and makes no claim; in the second case the caller merely asked
// a question. No model answer is queued, and none is needed: both are turned down before a request
// is sent.
TEST_F(SafetyNetSaveTest, NoSaveIsTriedForAProblemOrWithoutTheCallersAgreement) {
    EXPECT_FALSE(save(QStringLiteral("Sorry, 7pm is fully booked. Would 8pm work?"), std::nullopt));
    conversation = lines({{'u', QStringLiteral("Do you have a table on Friday?")}});
    EXPECT_FALSE(save(QStringLiteral("I've booked that."), std::nullopt));
    EXPECT_TRUE(model.seen().empty());
}

TEST_F(SafetyNetSaveTest, BookingsSavedOnCallListsOnlyThisCallsReadableRecords) {
    SafetyNetDeps d = deps();
    // Record 1 was saved at 500, before the call's first turn at 1000, and is left out, while
    // record 2 at exactly 1000 counts. Reading record 3 throws, which must not cost the list
    // record 4.
    d.savedRecords = [](const QString&) {
        return std::vector<SavedRecordRef>{{1, 500, 1, QStringLiteral("bookings")},
                                           {1, 1000, 2, QStringLiteral("bookings")},
                                           {1, 2000, 3, QStringLiteral("gone")},
                                           {1, 3000, 4, QStringLiteral("bookings")}};
    };
    d.recordText = [](qint64, QString table, qint64 id) -> QCoro::Task<std::optional<QString>> {
        if (table == QStringLiteral("gone"))
            throw std::runtime_error("no such table");
        co_return QStringLiteral(" Booking %1\nFriday 19:30 \n").arg(id);
    };
    SafetyNetSave net(d);
    // The padded text of two lines is trimmed and its line break becomes a bar, so each record
    // fills one entry.
    EXPECT_EQ(runTask(net.bookingsSavedOnCall(number)),
              (QStringList{QStringLiteral("Booking 2 | Friday 19:30"),
                           QStringLiteral("Booking 4 | Friday 19:30")}));
    // Without a number the call cannot be matched to records, so the list is empty.
    EXPECT_TRUE(runTask(net.bookingsSavedOnCall(std::nullopt)).isEmpty());
}

// Speech shaping, afterReply and the save pass work together here: the caller first hears the
// harmless part, and hears that the booking is done once the tool has confirmed it.
TEST_F(SafetyNetSaveTest, AClaimWithheldFromTheCallerIsSavedByTheNetAndConfirmed) {
    TurnContext turn;
    turn.room = QStringLiteral("pstn-in-1-_+447700900123_");
    turn.callerNumber = number;
    turn.scopes = {QStringLiteral("all")};
    turn.conversation = conversation;
    turn.callerText = conversation.back().content();
    turn.modelMessages = {ChatMessage(QStringLiteral("system"), QStringLiteral("You answer for Luigi's."))};
    turn.modelMessages.insert(turn.modelMessages.end(), conversation.begin(), conversation.end());
    // Speech shaping withheld the claim: nothing was saved when the model said it.
    turn.claimTail = QStringLiteral("I've booked a table for four on Friday at 7pm.");
    QStringList heard;
    QStringList logged;
    AfterReplyHooks after;
    after.chunk = [&heard](const QString& piece) { heard.append(piece); };
    // The flush sets turn.spoken to what was really said, which leaves out the withheld claim.
    after.flush = [&turn, &heard](const QString&) {
        turn.spoken = QStringLiteral("Lovely.");
        heard.append(turn.spoken);
    };
    after.log = [&logged](QString line) -> QCoro::Task<void> {
        logged.append(line);
        co_return;
    };
    SafetyNetSave net(deps());
    // The callback refers to net, which therefore has to live until afterReply has finished.
    after.safetyNetSave = [&net](Conversation talk, QString reply, QSet<QString> scopes,
                                 std::optional<QString> caller, std::optional<QString> system) {
        return net.safetyNetSave(std::move(talk), std::move(reply), std::move(scopes), std::move(caller),
                                 std::move(system));
    };
    model.then(modelCalls(QStringLiteral("shop__add_booking"), Json{{"people", 4}}));
    outcomes = {
        ToolOutcome{QStringLiteral("Done.\nDay: Friday 2026-12-05 · Time: 19:30 · Guests: 4"), false}};
    TurnCallbacks callbacks(turn, calls, after.chunk);
    runTask(afterReply(turn, calls, callbacks, after, QStringLiteral("Lovely. I've booked a table for four."),
                       false, false),
            std::chrono::seconds(20));
    ASSERT_EQ(model.seen().size(), 1u);
    const Json messages = model.seen()[0].json()["messages"];
    // The saved reply joins the spoken part and the withheld sentence, so it includes Friday at
    // 7pm, which the reply text passed to afterReply lacks.
    EXPECT_EQ(platform::stringOf(messages[messages.size() - 2]["content"]),
              QStringLiteral("Lovely. I've booked a table for four on Friday at 7pm."));
    // The confirmation is worded from the tool's result and not from the conversation: the caller
    // asked for 7pm, but the app stored 19:30, so 7:30 pm is what is spoken.
    EXPECT_EQ(heard, (QStringList{QStringLiteral("Lovely."),
                                  QStringLiteral(" That’s all done: Friday 5 December at 7:30 pm, for 4.")}));
    EXPECT_TRUE(turn.saved);
    EXPECT_EQ(logged, QStringList{QStringLiteral("Saved what Duz agreed on a call")});
    EXPECT_TRUE(calls.savedRooms.contains(turn.room));
}

} // namespace
} // namespace harlune::testing
