/*
 * Checks what is done with a reply once the model has written it: first the text rules alone, then
 * AfterReply as a whole, with scripted hooks in place of speech shaping, the second model pass and
 * the caller's tools. A test fills the conversation with converse, sets flags on turn, calls run
 * and then reads what was sent, spoken and recorded. Turn, memory, sent and stages last from one
 * run to the next within a test, so a test that needs a fresh start resets them by hand.
 */
#include "harlune_engine/engine/after_reply_checks.h"
#include "harlune_engine/engine/second_pass.h"
#include "harlune_engine/engine/tests/after_reply_fixture.h"

#include <utility>

namespace harlune::testing {
namespace {

TEST(AfterReplyRules, PromisedCheck) {
    struct Row {
        const char* reply;
        bool settled;
        bool toolRan;
        bool stalls;
    };
    const Row rows[] = {
        {"Let me check that for you.", false, false, true},
        {"Let me check that for you.", true, true, false},
        {"Hold on a moment please.", true, true, true},
        {"One moment, let me check that. Bear with me.", true, true, true},
        {"I'll book that now.", false, true, true},
        {"I'll book that now.", true, true, false},
        {"We're open until ten tonight.", false, false, false},
    };
    for (const Row& row : rows) {
        // EXPECT_EQ carries on after a failure, so the trace is what tells which reply's row
        // failed.
        SCOPED_TRACE(row.reply);
        EXPECT_EQ(promisedCheck(QString::fromUtf8(row.reply), row.settled, row.toolRan), row.stalls);
    }
}

TEST(AfterReplyRules, EndsWithColonAndRewordRepeat) {
    // White space after the mark is ignored, and a trailing comma counts like a colon, including
    // the Persian one below: each leaves a list hanging.
    EXPECT_TRUE(endsWithColon(QStringLiteral("We have three options: ")));
    EXPECT_TRUE(endsWithColon(QStringLiteral("We have pizza,")));
    EXPECT_TRUE(endsWithColon(QStringLiteral(u"ما این‌ها را داریم،")));
    EXPECT_FALSE(endsWithColon(QStringLiteral("We have pizza.")));
    EXPECT_EQ(rewordRepeat(QStringLiteral("Sorry, what time would you like?")),
              QStringLiteral("Sorry, I just need to check: what time would you like?"));
    EXPECT_EQ(rewordRepeat(QStringLiteral("Hello there! We open at nine.")),
              QStringLiteral("As I said, we open at nine."));
    EXPECT_EQ(rewordRepeat(QStringLiteral("I can book that for Friday.")),
              QStringLiteral("As I said, I can book that for Friday."));
    // Nothing is left once the opening is taken off, so the text comes back unchanged rather than
    // as a bare lead-in.
    EXPECT_EQ(rewordRepeat(QStringLiteral("Sorry, ")), QStringLiteral("Sorry, "));
}

// The rule looks at which detail the last question asked for and whether the caller's words hold
// it. "yes please" holds no name, while "it's Sara" and "Sara Jones" do. A postcode is recognised
// in lower case too.
TEST(AfterReplyRules, DetailMissing) {
    const QString askedName = QStringLiteral("Sorry, before I can save that, could I have your name?");
    const QString askedPostcode =
        QStringLiteral("Sorry, before I can save that, could I have your postcode?");
    EXPECT_TRUE(detailMissing(askedName, QStringLiteral("yes please")));
    EXPECT_FALSE(detailMissing(askedName, QStringLiteral("it's Sara")));
    EXPECT_FALSE(detailMissing(askedName, QStringLiteral("Sara Jones")));
    EXPECT_TRUE(detailMissing(askedPostcode, QStringLiteral("it's the one on the corner")));
    EXPECT_FALSE(detailMissing(askedPostcode, QStringLiteral("sw1a 1aa")));
    // Neither a date nor an ordinary question is judged by this rule, so even "hmm" is not
    // reported as a missing detail.
    EXPECT_FALSE(detailMissing(QStringLiteral("Sorry, before I can save that, could I have the date?"),
                               QStringLiteral("hmm")));
    EXPECT_FALSE(detailMissing(QStringLiteral("What would you like?"), QStringLiteral("hmm")));
}

// The request for a missing detail stays open after the caller answers it, and closes only when a
// later line says the save is done. In the lines, 'a' is the agent and 'u' the caller.
TEST(AfterReplyRules, CorrectionPendingLooksBackToTheLastSave) {
    EXPECT_TRUE(correctionPending(
        lines({{'a', QStringLiteral("Sorry, before I can save that, could I have your name?")},
               {'u', QStringLiteral("Sara")}})));
    EXPECT_FALSE(correctionPending(
        lines({{'a', QStringLiteral("Sorry, before I can save that, could I have your name?")},
               {'u', QStringLiteral("Sara")},
               {'a', QStringLiteral("That’s all done: Friday at 7 pm.")},
               {'u', QStringLiteral("thanks")}})));
}

// Installs the default hooks, which single tests replace or set to null. GoogleTest makes a new
// fixture for each test, so such a change does not reach the next one.
class AfterReplyChecksTest : public AfterReplyTest {
protected:
    AfterReplyChecksTest() {
        // Speech shaping stand-in: says what the reply holds that is not said yet.
        hooks.flush = [this](const QString& reply) {
            // Once something has been spoken a further flush adds nothing, so a test with several
            // runs must clear turn.spoken to hear the reply again. With flushSilent the reply is
            // never voiced, and whatever lands in sent was added by the checks themselves.
            if (!turn.spoken.isEmpty() || flushSilent)
                return;
            turn.spoken = reply;
            sent.append(reply);
        };
        hooks.runTurn = [this](std::vector<ChatMessage> messages, ToolLoop::Approve, QSet<QString>,
                               TurnOptions) -> QCoro::Task<QString> {
            // Recorded before the reply is returned, so a test can see both how many passes ran
            // and exactly which messages each was given.
            passes.push_back(messages);
            // A copy: every pass gets the scripted reply.
            co_return std::as_const(secondReply);
        };
    }

    // Each call makes a new AfterReply over the same turn and memory, so only what those two hold
    // can carry over from an earlier run.
    ReplyFlags run(const QString& reply, bool secondPassAllowed = true) {
        AfterReply checks(turn, memory, callbacks, hooks);
        return runTask(checks.run(reply, false, secondPassAllowed));
    }

    bool flushSilent = false;
    // Stays empty unless a test scripts it, so an unplanned second pass adds no words but still
    // shows up in passes.
    QString secondReply;
    std::vector<std::vector<ChatMessage>> passes;
};

TEST_F(AfterReplyChecksTest, AStallOnACloudModelGetsASecondPassButNotOnALocalOne) {
    converse(lines({{'u', QStringLiteral("Do you have a table on Friday?")}}));
    const QString stall = QStringLiteral("One moment please, I'm going to find that for you.");
    // With second passes not allowed the stall is left as it is, and no messages reach the hook.
    run(stall, false);
    EXPECT_TRUE(passes.empty());

    secondReply = QStringLiteral("Yes, Friday at seven is free.");
    turn.spoken.clear();
    sent.clear();
    run(stall);
    // ASSERT rather than EXPECT, because the lines below index passes[0], which must exist.
    ASSERT_EQ(passes.size(), 1u);
    EXPECT_EQ(passes[0].back().role(), QStringLiteral("user"));
    EXPECT_EQ(
        passes[0].back().content(),
        QStringLiteral("(Go ahead: use your tools now and tell me the result in one or two sentences. Don't "
                       "say you will check again.)"));
    // The stall goes in just before the closing instruction, so the model sees what it has already
    // told the caller and does not say it again.
    EXPECT_EQ(passes[0][passes[0].size() - 2].content(), stall);
    EXPECT_EQ(turn.spoken, stall + QStringLiteral(" Yes, Friday at seven is free."));
    // The stages were not cleared between the runs, so the first two belong to the run without a
    // second pass: the follow-up stage is recorded even when no pass is made.
    EXPECT_EQ(stages, (QStringList{QStringLiteral("reply"), QStringLiteral("follow_up"),
                                   QStringLiteral("reply"), QStringLiteral("follow_up")}));
}

// Here the model wrote the caller's next line instead of its own. That text must not be fed back,
// so the pass has as many messages as the turn began with, and the note is joined to the caller's
// last message rather than added as a new one.
TEST_F(AfterReplyChecksTest, CallerWordsWrittenAsTheReplyGetTheAnswerOnlyPass) {
    converse(lines({{'u', QStringLiteral("I'd like a table")}}));
    flushSilent = true;
    turn.wroteCallerWords = true;
    secondReply = QStringLiteral("Of course, for how many?");
    run(QStringLiteral("I'd like a table for two please"));
    ASSERT_EQ(passes.size(), 1u);
    EXPECT_EQ(passes[0].size(), turn.modelMessages.size());
    EXPECT_EQ(passes[0].back().content(), QStringLiteral("I'd like a table") + SecondPass::answerOnlyNote);
    EXPECT_EQ(sent, QStringList{QStringLiteral(" Of course, for how many?")});
}

TEST_F(AfterReplyChecksTest, TrailingCommaOrColonAsksToHearMore) {
    const std::pair<const char*, QString> rows[] = {
        {"en", QStringLiteral(" Would you like to hear more?")},
        {"fa", QStringLiteral(u" می\u200cخواهید بیشتر بگویم؟")},
        {"xx", QStringLiteral(" Would you like to hear more?")},
    };
    for (const auto& [language, line] : rows) {
        SCOPED_TRACE(language);
        turn.language = QString::fromLatin1(language);
        turn.spoken.clear();
        sent.clear();
        converse(lines({{'u', QStringLiteral("What pizzas do you have?")}}));
        run(QStringLiteral("We have these pizzas:"));
        EXPECT_EQ(sent, (QStringList{QStringLiteral("We have these pizzas:"), line}));
    }
}

// The save went through but the model said nothing, so the caller must still hear that it is done.
// The facts hold an instruction meant for the model, and the exact match on sent proves that none
// of it is read out.
TEST_F(AfterReplyChecksTest, ASaveThatWasNotSpokenIsSaidDone) {
    const std::pair<const char*, QString> rows[] = {
        {"en", QStringLiteral("That’s all done. Is there anything else?")},
        {"fa", QStringLiteral(u"انجام شد. کار دیگه\u200cای هست؟")},
    };
    for (const auto& [language, line] : rows) {
        SCOPED_TRACE(language);
        turn.language = QString::fromLatin1(language);
        turn.spoken.clear();
        sent.clear();
        converse(lines({{'u', QStringLiteral("yes please")}}));
        flushSilent = true;
        turn.saved = true;
        turn.turnFacts =
            QStringLiteral(" Done. Booked. Tell the caller it is booked.\nDay: Friday 2026-12-05");
        run(QString());
        EXPECT_EQ(sent, QStringList{line});
        EXPECT_EQ(turn.spoken, line);
    }
}

TEST_F(AfterReplyChecksTest, NothingSpokenSaysTheToolsOwnSentenceOrAsksAgain) {
    converse(lines({{'u', QStringLiteral("the usual")}}));
    flushSilent = true;
    // Without this hook there can be no second pass, so the line has to come from the tool facts
    // alone.
    hooks.runTurn = nullptr;
    // Two suggested sentences are given and the last one wins. The reply is a raw tool call, which
    // must never be spoken.
    turn.turnFacts = QStringLiteral(" Not found. Say: \"Which dish was that?\" Say: \"Sorry, which dish?\"");
    run(QStringLiteral("<tool_call>{\"name\": \"list_menu\"}</tool_call>"));
    EXPECT_EQ(sent, QStringList{QStringLiteral("Sorry, which dish?")});

    turn.spoken.clear();
    sent.clear();
    // These facts quote no sentence to say, so the missing name is asked for with a fixed
    // question.
    turn.turnFacts = QStringLiteral(" Please first ask the caller to say the name.");
    run(QString());
    EXPECT_EQ(sent,
              QStringList{QStringLiteral("Could you tell me the name the order is under, or its postcode?")});
}

TEST_F(AfterReplyChecksTest, HoursAndPriceLinesAreSaidOnceAfterASpace) {
    converse(lines({{'u', QStringLiteral("When are you open and how much is a pizza?")}}));
    hooks.runTurn = nullptr;
    // Both flags are set at once to fix the order, hours before price, and the single space before
    // each added line.
    turn.hoursCut = true;
    turn.badPrice = true;
    run(QStringLiteral("We are open daily."));
    EXPECT_EQ(turn.spoken,
              QStringLiteral("We are open daily. I don’t have our opening hours to hand, sorry. I don’t "
                             "have that price to hand, sorry."));
}

// The caller said yes to an offer but the model only chatted, so the save is run without it. The
// confirmation is built from the tool's facts: 2026-12-05 is spoken as 5 December, 19:30 as 7:30
// pm and the guest count as "for 4".
TEST_F(AfterReplyChecksTest, AgreedSaveRunsTheToolItselfAndSaysWhatWasSaved) {
    converse(lines(
        {{'a', QStringLiteral("Shall I book Friday at 7:30 for four?")}, {'u', QStringLiteral("yes")}}));
    turn.saveOnYesTool = shopTool(QStringLiteral("add_booking"));
    std::vector<QString> systems;
    hooks.runCallerTool =
        [&systems](ToolBindingPtr, Conversation, std::optional<QString>,
                   std::optional<QString> system) -> QCoro::Task<std::optional<CallerToolResult>> {
        systems.push_back(system.value_or(QString()));
        co_return CallerToolResult{true,
                                   QStringLiteral("Done.\nDay: Friday 2026-12-05 · Time: 19:30 · Guests: 4")};
    };
    run(QStringLiteral("Lovely."));
    EXPECT_TRUE(turn.saved);
    ASSERT_EQ(systems.size(), 1u);
    EXPECT_EQ(systems[0], QStringLiteral("You answer for Luigi's."));
    EXPECT_EQ(sent, (QStringList{QStringLiteral("Lovely."),
                                 QStringLiteral(" That’s all done: Friday 5 December at 7:30 pm, for 4.")}));
    EXPECT_EQ(stages.last(), QStringLiteral("save_on_yes"));
}

// The yes no longer holds once the reply says the time is taken, so the first run must leave the
// tool alone. The second reply raises no such objection: the tool runs, fails for want of a name,
// and its error becomes a question to the caller.
TEST_F(AfterReplyChecksTest, AgreedSaveIsNotTriedWhenTheReplySaysItIsNotFree) {
    converse(lines(
        {{'a', QStringLiteral("Shall I book Friday at 7:30 for four?")}, {'u', QStringLiteral("yes")}}));
    turn.saveOnYesTool = shopTool(QStringLiteral("add_booking"));
    int runs = 0;
    hooks.runCallerTool = [&runs](ToolBindingPtr, Conversation, std::optional<QString>,
                                  std::optional<QString>) -> QCoro::Task<std::optional<CallerToolResult>> {
        ++runs;
        co_return CallerToolResult{false, QStringLiteral("Name is required for a booking.")};
    };
    run(QStringLiteral("Sorry, 7:30 is fully booked. Would 8 work?"));
    EXPECT_EQ(runs, 0);
    run(QStringLiteral("Lovely."));
    EXPECT_EQ(runs, 1);
    // turn.spoken still holds the first reply, so the flush hook adds nothing in the second run
    // and the last entry is the question.
    EXPECT_EQ(sent.last(), QStringLiteral(" Sorry, before I can save that, could I have the name?"));
    EXPECT_FALSE(turn.saved);
}

// The same withheld reply climbs three steps: first reworded, then replaced by a refusal, then
// said as it is, so that the call cannot stay stuck.
TEST_F(AfterReplyChecksTest, WithheldRepeatsAreRewordedThenRefusedThenSaid) {
    converse(lines({{'a', QStringLiteral("Sorry, what time would you like the table for?")},
                    {'u', QStringLiteral("I told you already")}}));
    flushSilent = true;
    hooks.runTurn = nullptr;
    const QString reply = QStringLiteral("Sorry, what time would you like the table for?");
    const QString expected[] = {
        QStringLiteral("Sorry, I just need to check: what time would you like the table for?"),
        QStringLiteral("I’m sorry, I can’t do that on this call. Is there anything else I can help with?"),
        QStringLiteral("Sorry, what time would you like the table for?"),
    };
    for (const QString& line : expected) {
        // The turn's state is reset for each step, but memory.repeatCounts is left alone: that
        // count, kept by room, selects the next line.
        turn.spoken.clear();
        turn.repeatGuard = true;
        sent.clear();
        const ReplyFlags flags = run(reply);
        EXPECT_TRUE(flags.withheldRepeat);
        EXPECT_EQ(sent, QStringList{line});
    }
    EXPECT_EQ(memory.repeatCounts.value(turn.room), 3);

    turn.spoken.clear();
    turn.repeatGuard = true;
    // A caller who is only saying thanks gets a courtesy, whatever the count has reached.
    converse(lines({{'a', reply}, {'u', QStringLiteral("ok thanks")}}));
    sent.clear();
    run(reply);
    EXPECT_EQ(sent, QStringList{QStringLiteral("You’re welcome.")});
}

// The English lead-ins would not fit a Persian reply, so the first step here is a fixed line in
// the call's language.
TEST_F(AfterReplyChecksTest, WithheldRepeatInAnotherLanguageFirstSaysItDidNotFollow) {
    converse(lines(
        {{'a', QStringLiteral(u"برای چه ساعتی میز می\u200cخواهید؟")}, {'u', QStringLiteral(u"گفتم که")}}));
    turn.language = QStringLiteral("fa");
    flushSilent = true;
    hooks.runTurn = nullptr;
    turn.repeatGuard = true;
    run(QStringLiteral(u"برای چه ساعتی میز می\u200cخواهید؟"));
    EXPECT_EQ(sent, QStringList{QStringLiteral(u"ببخشید، متوجه نشدم. می\u200cشه یه جور دیگه بگید؟")});
}

// Sets several things that make the checks speak or save on a caller's turn. In owner mode none of
// them may do so, even though the reply is empty.
TEST_F(AfterReplyChecksTest, OwnerTurnsSayNoLinesOfTheirOwn) {
    turn.mode = QStringLiteral("owner");
    turn.callerNumber.clear();
    converse(lines({{'u', QStringLiteral("book me in")}}));
    flushSilent = true;
    hooks.runTurn = nullptr;
    turn.saved = true;
    turn.hoursCut = true;
    turn.saveOnYesTool = shopTool(QStringLiteral("add_booking"));
    bool ran = false;
    hooks.runCallerTool = [&ran](ToolBindingPtr, Conversation, std::optional<QString>,
                                 std::optional<QString>) -> QCoro::Task<std::optional<CallerToolResult>> {
        ran = true;
        co_return std::nullopt;
    };
    turn.turnFacts = QStringLiteral(" Done. Booked.");
    run(QString());
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_FALSE(ran);
}

// The colon and the cut hours would each add a line, yet with the caller gone neither may, and no
// second pass is spent. As turn.spoken is already filled, the flush hook stays quiet, so anything
// in sent would come from the checks.
TEST_F(AfterReplyChecksTest, NothingIsSaidOnceTheCallerHasGone) {
    converse(lines({{'u', QStringLiteral("What pizzas do you have?")}}));
    turn.spoken = QStringLiteral("We have these:");
    turn.clientGone = true;
    turn.hoursCut = true;
    run(QStringLiteral("We have these:"));
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_TRUE(passes.empty());
}

} // namespace
} // namespace harlune::testing
