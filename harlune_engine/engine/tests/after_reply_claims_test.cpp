/*
 * Drives AfterReplyClaims, which acts once a reply has been given on what that reply said was
 * done. A test fills the turn, the memory and the hooks, calls run(), then checks what the hooks
 * recorded: tools run, replies handed to the save net, message nets started, lines sent and log
 * entries. What the assistant said lies in turn.spoken, and in turn.claimTail when part of it was
 * held back. The recording lists grow until a test clears them, so a second run in one test starts
 * from what the first one left.
 */
#include "harlune_engine/engine/after_reply_claims.h"
#include "harlune_engine/engine/tests/after_reply_fixture.h"

#include <utility>

namespace harlune::testing {
namespace {

// A note is expected only when three things hold: the caller asked about an allergen, the reply
// names one, and the reply does not already point to the staff. The third row fails on the last
// condition, the fourth on the first (the fish was not asked about) and the fifth on the second.
TEST(AfterReplyRules, AllergenNote) {
    // The leading space is part of the expected value, as the comparison is exact.
    const QString line = QStringLiteral(
        " That's the restaurant's own information, so please ask a member of our staff before ordering.");
    // The texts are UTF-16 literals so that the Persian row goes through the same path as the
    // English ones.
    struct Row {
        const char16_t* words;
        const char16_t* spoken;
        const char* language;
        bool noted;
    };
    const Row rows[] = {
        {u"Is there any milk in the korma?", u"The korma is made with cream and milk.", "en", true},
        {u"I have a nut allergy, is the pesto ok?", u"The pesto has pine nuts.", "en", true},
        {u"Is there milk in it?", u"Yes, it has milk; please check with our staff.", "en", false},
        {u"What time do you close?", u"We close at ten; the fish is fresh.", "en", false},
        {u"Does it have any nuts?", u"It is lovely.", "en", false},
        {u"این غذا آجیل داره؟", u"بله، بادام دارد.", "fa", true},
    };
    for (const Row& row : rows) {
        // All rows share the same checks, so the trace is what tells which row failed.
        SCOPED_TRACE(QString::fromUtf16(row.words).toStdString());
        const std::optional<QString> note = allergenNote(
            QString::fromUtf16(row.words), QString::fromUtf16(row.spoken), QString::fromLatin1(row.language));
        EXPECT_EQ(note.has_value(), row.noted);
        // The wording is read only when a note exists, because dereferencing an empty optional is
        // undefined. A note missing by mistake has already failed the check above.
        if (note && QString::fromLatin1(row.language) == QStringLiteral("en")) {
            EXPECT_EQ(*note, line);
        }
        if (note && QString::fromLatin1(row.language) == QStringLiteral("fa")) {
            EXPECT_EQ(*note, QStringLiteral(
                                 u" این اطلاعات خود رستوران است؛ لطفاً قبل از سفارش از کارکنان ما بپرسید."));
        }
    }
}

// Adds fake tools and nets to the recording hooks of the base fixture, with results that a test
// can set.
class AfterReplyClaimsTest : public AfterReplyTest {
protected:
    AfterReplyClaimsTest() {
        // Reads toolResult when the tool runs, not when the hook is installed, so a test may
        // change it between two runs. The conversation and system lists grow together and share
        // their indexes; callTool adds to ran but not to them.
        hooks.runCallerTool =
            [this](ToolBindingPtr tool, Conversation conversation, std::optional<QString>,
                   std::optional<QString> system) -> QCoro::Task<std::optional<CallerToolResult>> {
            ran.push_back(tool->tool.name());
            conversations.push_back(conversation);
            systems.push_back(system);
            // A copy: a turn may run more than one tool.
            co_return std::as_const(toolResult);
        };
        // The call is recorded before teamDown is looked at, so a failed attempt still shows in
        // ran. The exception leaves the coroutine where the caller awaits it, as that of a real
        // failing tool would.
        hooks.callTool = [this](qint64, QString tool, Json arguments) -> QCoro::Task<ToolOutcome> {
            ran.push_back(tool);
            called.push_back(arguments);
            if (teamDown)
                throw std::runtime_error("The shop is not answering.");
            co_return ToolOutcome{QStringLiteral("Passed on to the team."), false};
        };
        // Only the reply text is kept, since that is what the tests check: which words the net was
        // given to judge.
        hooks.safetyNetSave = [this](Conversation, QString reply, QSet<QString>, std::optional<QString>,
                                     std::optional<QString>) -> QCoro::Task<std::optional<CallerToolResult>> {
            netReplies.push_back(reply);
            co_return std::as_const(netResult);
        };
        // Takes the last message of the conversation, which must therefore not be empty. A missing
        // number is stored as an empty text, so the two cannot be told apart afterwards.
        hooks.startMessageNet = [this](QStringList abilities, Conversation conversation, QString agentName,
                                       std::optional<QString> number) {
            messageNets.push_back(
                {abilities, conversation.back().content(), agentName, number.value_or(QString())});
        };
    }

    // Builds a new AfterReplyClaims for every run, so whatever carries over from one run to the
    // next lives in turn, memory or the hooks.
    void run(const QString& reply, ReplyFlags flags = {}) {
        AfterReplyClaims claims(turn, memory, hooks);
        runTask(claims.run(reply, flags));
    }

    // One start of the message net; spoken is the content of the last message it was handed.
    struct NetStart {
        QStringList abilities;
        QString spoken;
        QString agentName;
        QString number;
    };

    // Empty unless a test sets it: the caller tool then gives no result at all, which is not the
    // same as a result that reports a failure.
    std::optional<CallerToolResult> toolResult;
    // Empty stands for a net that found nothing to save; a result holding false stands for a save
    // that was tried and refused.
    std::optional<CallerToolResult> netResult;
    // Makes callTool throw instead of answering.
    bool teamDown = false;
    // Names from both tool hooks, in the order of the calls.
    QStringList ran;
    std::vector<Json> called;
    std::vector<Conversation> conversations;
    std::vector<std::optional<QString>> systems;
    // Stays empty when the save net was not asked, which several tests rely on.
    QStringList netReplies;
    std::vector<NetStart> messageNets;
};

TEST_F(AfterReplyClaimsTest, AClaimToHaveToldTheKitchenMakesTheEngineChaseItself) {
    converse(lines({{'u', QStringLiteral("My order is late")},
                    {'a', QStringLiteral("Sorry to hear that.")},
                    {'u', QStringLiteral("Can you tell them and call me back?")}}));
    // The booking tool is offered first, so picking by position instead of by topic would fail
    // here.
    offer({shopTool(QStringLiteral("chase_my_booking")), shopTool(QStringLiteral("chase_my_order"))});
    turn.spoken = QStringLiteral("I've let the kitchen know.");
    run(turn.spoken);
    // Stops the test when nothing was called, because called[0] is read next.
    ASSERT_EQ(ran, QStringList{QStringLiteral("chase_my_order")});
    // The note joins the caller's two lines with a space and leaves out the assistant's line
    // between them.
    EXPECT_EQ(platform::stringOf(called[0]["note"]),
              QStringLiteral("My order is late Can you tell them and call me back?"));
    EXPECT_EQ(platform::stringOf(called[0]["phone"]), turn.callerNumber);
    // The caller asked to be called back. get<bool>() throws unless the value is a JSON boolean,
    // so a text such as "true" would not pass.
    EXPECT_TRUE(called[0]["callback"].get<bool>());
    EXPECT_EQ(logged, QStringList{QStringLiteral("Passed on what Duz said it passed to the team on a call")});
    // The tool passed it on: nothing more is said.
    EXPECT_TRUE(sent.isEmpty());
}

// The exception from the tool must not escape run(): it has to become a log entry and a correction
// for the caller. The tools are offered in the opposite order to the test above, with the booking
// tool expected this time.
TEST_F(AfterReplyClaimsTest, AChaseThatFailsIsLoggedAndWorded) {
    converse(lines({{'u', QStringLiteral("Please tell the manager about my table booking")}}));
    offer({shopTool(QStringLiteral("chase_my_order")), shopTool(QStringLiteral("chase_my_booking"))});
    // The name in this row is the one expected in the log entry below.
    turn.agent = RoomAgent{agentRow(QStringLiteral("Nora")), {}, {}, {}};
    turn.spoken = QStringLiteral("I will tell the manager.");
    teamDown = true;
    run(turn.spoken);
    EXPECT_EQ(ran, QStringList{QStringLiteral("chase_my_booking")});
    // The turn ends up marked as being about a booking, in line with the tool that was picked.
    EXPECT_TRUE(turn.bookingNotOrder);
    EXPECT_EQ(logged, QStringList{QStringLiteral(
                          "Could not pass on what Nora said it passed to the team on a call")});
    // The exception's own message is spoken to the caller, so its text is part of the expected
    // line.
    EXPECT_EQ(sent, QStringList{QStringLiteral(
                        " Sorry — Sorry, I have to correct that: The shop is not answering.")});
}

// Two runs on one turn: the tool first refuses for want of a name, then succeeds.
TEST_F(AfterReplyClaimsTest, ACancelClaimRunsTheCancelToolOrAsksForTheName) {
    converse(lines({{'u', QStringLiteral("Please cancel my order")}}));
    offer({shopTool(QStringLiteral("cancel_my_booking")), shopTool(QStringLiteral("cancel_my_order"))});
    turn.spoken = QStringLiteral("Your order is now cancelled.");
    // This text tells the assistant what to do. The caller is expected to hear a question in its
    // place, not the instruction itself.
    toolResult = CallerToolResult{false, QStringLiteral("First ask the caller for the name on the order.")};
    run(turn.spoken);
    EXPECT_EQ(ran, QStringList{QStringLiteral("cancel_my_order")});
    // A result that holds false must leave the turn unsaved, although the tool did run.
    EXPECT_FALSE(turn.saved);
    EXPECT_EQ(sent, QStringList{QStringLiteral(" Sorry, what name is it under?")});

    // The second half compares whole lists, so both are emptied first. The log is not, which is
    // why only its last entry is checked.
    ran.clear();
    sent.clear();
    turn.spoken = QStringLiteral("I've cancelled it.");
    // The held-back text repeats the claim and adds a closing sentence. Once the cancel has
    // worked, the claim is not sent again and only the rest, " See you another time!", goes out.
    turn.claimTail = QStringLiteral("I've cancelled it. See you another time!");
    toolResult = CallerToolResult{true, QStringLiteral("Cancelled: order 12")};
    run(turn.spoken);
    EXPECT_EQ(ran, QStringList{QStringLiteral("cancel_my_order")});
    EXPECT_TRUE(turn.saved);
    // The tail is used up, so nothing is left in it to be sent a second time.
    EXPECT_TRUE(turn.claimTail.isEmpty());
    EXPECT_EQ(sent, QStringList{QStringLiteral(" See you another time!")});
    EXPECT_EQ(logged.last(), QStringLiteral("Cancelled what Duz said was cancelled on a call"));
    // The memory outlasts the turn; a later claim in the same room is then checked against the
    // saved records.
    EXPECT_TRUE(memory.savedRooms.contains(turn.room));
}

TEST_F(AfterReplyClaimsTest, AChangeClaimRunsTheChangeToolWithTheClaimAsTheLastReply) {
    converse(lines({{'u', QStringLiteral("Can you move my booking to 8pm?")}}));
    offer({shopTool(QStringLiteral("change_my_booking"))});
    turn.spoken = QStringLiteral("Sure.");
    // The claim sits only in the held-back part, so looking at turn.spoken alone would miss it.
    turn.claimTail = QStringLiteral("Your booking has been moved to 8pm.");
    toolResult = CallerToolResult{true, QStringLiteral("Done.\nTime: 20:00")};
    run(turn.spoken);
    EXPECT_EQ(ran, QStringList{QStringLiteral("change_my_booking")});
    // Guards the two indexed reads that follow.
    ASSERT_EQ(conversations.size(), 1u);
    // The conversation given to the tool ends with the spoken part, a space and the held-back
    // part, so the tool sees the claim as well as the caller's request.
    EXPECT_EQ(conversations[0].back().content(), QStringLiteral("Sure. Your booking has been moved to 8pm."));
    // The system text is the first model message, as converse() sets it.
    EXPECT_EQ(systems[0], QStringLiteral("You answer for Luigi's."));
    EXPECT_TRUE(turn.saved);
    // Only the time is read back: "Time: 20:00" becomes "at 8 pm".
    EXPECT_EQ(sent, QStringList{QStringLiteral(" That’s all done: at 8 pm.")});
}

// The tools are listed once a turn; the change after a cancel that failed still has them.
TEST_F(AfterReplyClaimsTest, ACancelAndAChangeInOneTurnBothGetTheCallersTools) {
    converse(lines({{'u', QStringLiteral("Please cancel Friday's booking and move Saturday's to 8pm")}}));
    const ToolBindings tools{shopTool(QStringLiteral("cancel_my_booking")),
                             shopTool(QStringLiteral("change_my_booking"))};
    // Counted through a reference, which is sound because run() has finished before this local
    // goes away.
    int listings = 0;
    // Set directly rather than through offer(), so that the listings can be counted. The tools are
    // copied on each call, so a second listing would be as complete as the first.
    hooks.customerAppTools = [&listings, tools](QSet<QString>,
                                                std::optional<QString>) -> QCoro::Task<ToolBindings> {
        ++listings;
        ToolBindings offered = tools;
        co_return offered;
    };
    // Static, so the coroutine lambda below can use it without capturing it.
    static const QString tooLate = QStringLiteral("That booking starts too soon to cancel.");
    hooks.runCallerTool = [this](ToolBindingPtr tool, Conversation, std::optional<QString>,
                                 std::optional<QString>) -> QCoro::Task<std::optional<CallerToolResult>> {
        ran.push_back(tool->tool.name());
        // Only the cancel is refused, which gives the two claims of one reply different outcomes.
        if (tool->tool.name() == QStringLiteral("cancel_my_booking"))
            co_return CallerToolResult{false, tooLate};
        co_return CallerToolResult{true, QStringLiteral("Done.\nTime: 20:00")};
    };
    // One sentence carries both claims, so finding the first must not end the search.
    turn.spoken = QStringLiteral("Friday's booking is now cancelled and Saturday's has been moved to 8pm.");
    run(turn.spoken);
    EXPECT_EQ(listings, 1);
    // The cancel is expected to run before the change.
    EXPECT_EQ(ran, (QStringList{QStringLiteral("cancel_my_booking"), QStringLiteral("change_my_booking")}));
    // The change alone is enough to mark the turn as saved.
    EXPECT_TRUE(turn.saved);
    ASSERT_EQ(sent.size(), 2);
    // Checks only that the reason for the refusal reaches the caller and leaves the words around
    // it open.
    EXPECT_TRUE(sent[0].contains(tooLate)) << sent[0].toStdString();
    EXPECT_EQ(sent[1], QStringLiteral(" That’s all done: at 8 pm."));
    EXPECT_TRUE(memory.savedRooms.contains(turn.room));
}

// The caller has agreed and the held-back claim says the table is booked, but no tool has saved
// it; the net has to do so before the caller hears a confirmation.
TEST_F(AfterReplyClaimsTest, AWithheldSaveClaimIsSavedByTheNet) {
    converse(lines({{'a', QStringLiteral("Shall I book a table for four on Friday at 7:30?")},
                    {'u', QStringLiteral("Yes please")}}));
    turn.spoken = QStringLiteral("Lovely.");
    turn.claimTail = QStringLiteral("I've booked a table for four on Friday.");
    // The confirmation is built from this text and not from the claim: 19:30 is spoken as 7:30 pm,
    // the year is left out, and "Guests: 4" ends as "for 4".
    netResult =
        CallerToolResult{true, QStringLiteral("Done.\nDay: Friday 2026-12-05 · Time: 19:30 · Guests: 4")};
    run(turn.spoken);
    // The net is given the whole reply, the spoken part and the held-back part joined by a space.
    EXPECT_EQ(netReplies, QStringList{QStringLiteral("Lovely. I've booked a table for four on Friday.")});
    EXPECT_TRUE(turn.saved);
    EXPECT_EQ(logged, QStringList{QStringLiteral("Saved what Duz agreed on a call")});
    EXPECT_EQ(sent, QStringList{QStringLiteral(" That’s all done: Friday 5 December at 7:30 pm, for 4.")});
    EXPECT_TRUE(memory.savedRooms.contains(turn.room));
    // After a successful save the message net is not started as well.
    EXPECT_TRUE(messageNets.empty());
}

// The net does return a result here, so having one is not proof of a save; its flag decides.
TEST_F(AfterReplyClaimsTest, AFailedNetSaveIsNeverReportedAsSaved) {
    converse(lines({{'a', QStringLiteral("Shall I book it?")}, {'u', QStringLiteral("Yes please")}}));
    turn.spoken = QStringLiteral("Lovely.");
    turn.claimTail = QStringLiteral("I've booked it.");
    netResult = CallerToolResult{false, QStringLiteral("Name is required for a booking.")};
    run(turn.spoken);
    EXPECT_FALSE(turn.saved);
    EXPECT_TRUE(logged.isEmpty());
    // The missing field named by the refusal becomes a question to the caller.
    EXPECT_EQ(sent, QStringList{QStringLiteral(" Sorry, before I can save that, could I have the name?")});
    // Marking the room would have a later claim checked against the records instead of being
    // handed to the net, as the test on rooms that saved shows.
    EXPECT_FALSE(memory.savedRooms.contains(turn.room));
}

// The caller has hung up, so nobody can confirm a save or hear a correction.
TEST_F(AfterReplyClaimsTest, WithTheCallerGoneNoSaveIsTriedButTheMessageNetStarts) {
    converse(lines({{'u', QStringLiteral("Please take a message for the manager")}}));
    // The abilities are stored as JSON text and are expected back as a list in the same order.
    turn.agent =
        RoomAgent{agentRow(QStringLiteral("Nora"), QStringLiteral("[\"message\",\"order\"]")), {}, {}, {}};
    turn.spoken = QStringLiteral("I've passed your message on.");
    turn.clientGone = true;
    // The net would succeed if asked, so the empty lists below come from clientGone and not from a
    // lack of anything to save.
    netResult = CallerToolResult{true, QStringLiteral("Done.")};
    run(turn.spoken);
    EXPECT_TRUE(netReplies.isEmpty());
    EXPECT_FALSE(turn.saved);
    EXPECT_TRUE(logged.isEmpty());
    EXPECT_TRUE(sent.isEmpty());
    ASSERT_EQ(messageNets.size(), 1u);
    EXPECT_EQ(messageNets[0].abilities, (QStringList{QStringLiteral("message"), QStringLiteral("order")}));
    EXPECT_EQ(messageNets[0].spoken, turn.spoken);
    EXPECT_EQ(messageNets[0].agentName, QStringLiteral("Nora"));
    EXPECT_EQ(messageNets[0].number, turn.callerNumber);
}

// netResult stays empty, so the claim has nothing behind it. The caller is asked whether to go
// ahead, and the message net starts even though the agent's one listed ability is booking.
TEST_F(AfterReplyClaimsTest, NoNetSaveOffersToGoAheadAndStartsTheMessageNet) {
    converse(lines({{'u', QStringLiteral("A table for two tonight")}}));
    turn.agent = RoomAgent{agentRow(QStringLiteral("Nora"), QStringLiteral("[\"booking\"]")), {}, {}, {}};
    // Decides the language of the question that is sent.
    turn.language = QStringLiteral("fa");
    turn.spoken = QStringLiteral(u"عالیه.");
    turn.claimTail = QStringLiteral(u"رزرو شد.");
    run(turn.spoken);
    // The escape is a zero-width non-joiner, which cannot be seen in the source. The comparison is
    // exact, so losing it would fail the test.
    EXPECT_EQ(sent, QStringList{QStringLiteral(u" می\u200cخواهید ثبتش کنم؟")});
    EXPECT_EQ(messageNets.size(), 1u);
}

// The model wrote the tool call as text, so nothing was run. The net gets the spoken words
// followed by a promise to act.
TEST_F(AfterReplyClaimsTest, WrittenSaveIsHandedToTheNetAsAPromise) {
    converse(lines({{'u', QStringLiteral("yes book it")}}));
    turn.spoken = QStringLiteral("Great.");
    ReplyFlags flags;
    flags.writtenSave = true;
    // The reply passed in still has the markup while turn.spoken does not; none of the markup may
    // reach the net.
    run(QStringLiteral("Great. <tool_call>{\"name\": \"add_booking\"}"), flags);
    EXPECT_EQ(netReplies, QStringList{QStringLiteral("Great. I'll place it now.")});
}

// With the room already marked as saved, a claim is compared with the call's records, and the net
// is not asked to save the booking again.
TEST_F(AfterReplyClaimsTest, AClaimInARoomThatSavedIsCheckedAgainstTheRecordsOfTheCall) {
    memory.savedRooms.insert(turn.room);
    converse(lines({{'u', QStringLiteral("and is my booking saved?")}}));
    turn.spoken = QStringLiteral("Yes.");
    turn.claimTail = QStringLiteral("Your booking is confirmed.");
    // Records use the same "Day, Time, Guests" form as a save result and are read back to the
    // caller in the same words.
    hooks.bookingsSavedOnCall = [](std::optional<QString>) -> QCoro::Task<QStringList> {
        co_return QStringList{QStringLiteral("Day: Friday 2026-12-05 · Time: 19:30 · Guests: 4")};
    };
    run(turn.spoken);
    EXPECT_EQ(sent, QStringList{QStringLiteral(" That’s all done: Friday 5 December at 7:30 pm, for 4.")});
    EXPECT_TRUE(netReplies.isEmpty());

    // The turn is used again as the first run left it; apart from this cleared list, only the
    // records change.
    sent.clear();
    // The memory says the room saved something but the records are empty. The records win, and the
    // claim is corrected.
    hooks.bookingsSavedOnCall = [](std::optional<QString>) -> QCoro::Task<QStringList> {
        co_return QStringList{};
    };
    run(turn.spoken);
    EXPECT_EQ(sent,
              QStringList{QStringLiteral(" Sorry, I can’t see that booking saved. Shall I book it now?")});
}

// A caller who only says thanks is asked whether there is more; one who is done is led to the end
// of the call.
TEST_F(AfterReplyClaimsTest, EndingsAfterThanksAndAllDone) {
    converse(lines({{'u', QStringLiteral("great thanks")}}));
    turn.onlyThanked = true;
    turn.spoken = QStringLiteral("You're welcome.");
    run(turn.spoken);
    EXPECT_EQ(sent, QStringList{QStringLiteral(" Is there anything else I can help you with?")});

    // A reply without a farewell gets one together with the hang-up mark, a reply that already
    // says goodbye gets the mark alone, and a question gets neither, so the caller can still
    // answer it.
    const std::pair<QString, QStringList> rows[] = {
        {QStringLiteral("Lovely."), {QStringLiteral(" Thanks for calling — goodbye! [hangup]")}},
        {QStringLiteral("Goodbye, have a lovely evening!"), {QStringLiteral(" [hangup]")}},
        {QStringLiteral("Anything else?"), {}},
    };
    // All rows share one turn, so the flags, the spoken text and the sent lines are set again on
    // each pass.
    for (const auto& [spoken, expected] : rows) {
        SCOPED_TRACE(spoken.toStdString());
        turn.onlyThanked = false;
        turn.callerDone = true;
        turn.spoken = spoken;
        sent.clear();
        run(spoken);
        EXPECT_EQ(sent, expected);
        // The mark is sent on but must not become part of what the turn records as spoken.
        EXPECT_FALSE(turn.spoken.contains(QStringLiteral("[hangup]")));
    }
    // The stages are never cleared, so this looks at the last row, in which nothing was sent.
    EXPECT_EQ(stages.last(), QStringLiteral("safety_net"));
}

// The reply holds a claim of each kind and the tools for two of them are offered, so the empty
// lists below are due to the owner mode.
TEST_F(AfterReplyClaimsTest, OwnerTurnsNeverActOnClaims) {
    turn.mode = QStringLiteral("owner");
    converse(lines({{'u', QStringLiteral("cancel my order and tell the kitchen")}}));
    offer({shopTool(QStringLiteral("cancel_my_order")), shopTool(QStringLiteral("chase_my_order"))});
    turn.spoken = QStringLiteral("I've told the kitchen and your order is now cancelled. I've booked it.");
    int tasks = 0;
    // An owner turn still saves its task, exactly once.
    hooks.saveTask = [&tasks](QString) -> QCoro::Task<void> {
        ++tasks;
        co_return;
    };
    // Set before the run, which shows that the room is remembered because of this flag and not
    // because of a save made here.
    turn.saved = true;
    run(turn.spoken);
    EXPECT_EQ(tasks, 1);
    EXPECT_TRUE(ran.isEmpty());
    EXPECT_TRUE(netReplies.isEmpty());
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_TRUE(memory.savedRooms.contains(turn.room));
}

} // namespace
} // namespace harlune::testing
