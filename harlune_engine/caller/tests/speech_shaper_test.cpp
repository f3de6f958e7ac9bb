/*
 * Checks the step between a model's growing reply and the voice: which words are sent on as
 * deltas, and when. A SpeechShaper gets the whole text so far on each call, sends only what is
 * complete and new, and records its results in the SpeechTurn it was given, such as the spoken
 * text, a claim held back or a hand-over. An empty text closes a segment, and a call with the flag
 * true treats the text as finished. Some tests change the turn between calls, so the order
 * matters. The last ones compare quick searches for new words with slow readings.
 */
#include "harlune_core/services/llm/cancelled.h"
#include "harlune_engine/caller/caller_patterns.h"
#include "harlune_engine/caller/speech_shaper.h"
#include "platform/text/ecma_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace harlune {
namespace {

// Feeds a reply as the tool loop does: growing text, an empty text where a segment ends, then the last call.
class Shaping : public ::testing::Test {
protected:
    SpeechShaper shaper{turn, [this](const QString& delta) { deltas.append(delta); }};
    SpeechTurn turn;
    QStringList deltas;

    // Passes the whole text so far on each call, not the new piece alone. Steps of 7 cut through
    // words and markers. The full text comes once at the end, also when the reply is shorter than
    // one step, and without the flag for the last call.
    void stream(const QString& reply, int step = 7) {
        for (qsizetype at = step; at < reply.size(); at += step)
            shaper.speak(reply.left(at));
        shaper.speak(reply);
    }
    QString heard() const { return deltas.join(QString()); }
};

TEST_F(Shaping, TakesTheHandOverAndNeverSpeaksTheMarker) {
    turn.transferTargets = QStringList{QStringLiteral("Sam")};
    stream(QStringLiteral("Let me put you through to Sam now. [transfer:Sam|wants a refund]"));
    shaper.speak(QStringLiteral("Let me put you through to Sam now. [transfer:Sam|wants a refund]"), true);
    ASSERT_TRUE(turn.handOver.has_value());
    // In the marker the name stands before the bar and the reason after it; HandOver holds them
    // the other way round.
    EXPECT_EQ(*turn.handOver, (HandOver{QStringLiteral("wants a refund"), QStringLiteral("Sam")}));
    EXPECT_EQ(heard(), QStringLiteral("Let me put you through to Sam now."));
    EXPECT_EQ(heard(), turn.spoken);
}

TEST_F(Shaping, NoHandOverAfterAQuestionOrForAStranger) {
    turn.transferTargets = QStringList{QStringLiteral("Sam")};
    shaper.speak(QStringLiteral("Shall I put you through to Sam? [transfer:Sam]"), true);
    EXPECT_FALSE(turn.handOver.has_value());
    EXPECT_EQ(heard(), QStringLiteral("Shall I put you through to Sam?"));
    // The marker is cut off in the middle and "jo" is not on the list; the last call must still
    // keep it from being read out.
    shaper.speak(QStringLiteral("Shall I put you through to Sam? Passing you on. [transfer: jo"), true);
    EXPECT_FALSE(turn.handOver.has_value());
    EXPECT_FALSE(heard().contains(QStringLiteral("transfer")));
}

TEST_F(Shaping, KeepsTheHangUpOnlyAfterAGoodbyeToACallerWhoIsDone) {
    // Nothing has set callerDone here and the reply ends in a question, so the marker goes. Below,
    // a goodbye to a caller who is done lets it through in the delta.
    shaper.speak(QStringLiteral("Anything else? [hangup]"), true);
    EXPECT_EQ(heard(), QStringLiteral("Anything else?"));
    SpeechTurn done;
    done.callerDone = true;
    QString said;
    SpeechShaper(done, [&said](const QString& d) {
        said += d;
    }).speak(QStringLiteral("Thanks for calling, goodbye! [hangup]"), true);
    EXPECT_EQ(said, QStringLiteral("Thanks for calling, goodbye! [hangup]"));
}

TEST_F(Shaping, HoldsBackUnfinishedClausesAndSplitAmounts) {
    shaper.speak(QStringLiteral("I can book that for you, and the"));
    EXPECT_EQ(heard(), QStringLiteral("I can book that for you,"));
    // The comma after £12 is no break, because £12,500 could follow. So the last break is still
    // the first comma, and nothing more is sent.
    shaper.speak(QStringLiteral("I can book that for you, and the price is £12,"));
    EXPECT_EQ(heard(), QStringLiteral("I can book that for you,"));
}

TEST_F(Shaping, WithholdsTheAllDonePhraseAndClaimsWithoutASave) {
    shaper.speak(QStringLiteral("Lovely. That’s all done for you."), true);
    EXPECT_EQ(heard(), QStringLiteral("Lovely."));
    SpeechTurn other;
    QString said;
    SpeechShaper claims(other, [&said](const QString& d) { said += d; });
    // Nothing was saved in this turn, so the claim moves to claimTail, already shaped: 7pm has
    // become 7 pm.
    claims.speak(QStringLiteral("Great. Your table is booked for 7pm tonight."), true);
    EXPECT_EQ(said, QStringLiteral("Great."));
    EXPECT_EQ(other.claimTail, QStringLiteral("Your table is booked for 7 pm tonight."));
}

// A piece that brings no new clause is not shaped again, unless what the steps read has changed since.
TEST_F(Shaping, ShapesTheSameClausesAgainWhenTheTurnChanged) {
    const QString claim = QStringLiteral("Great. Your table is booked for 7pm tonight. And");
    shaper.speak(claim);
    shaper.speak(claim + QStringLiteral(" the"));
    EXPECT_EQ(heard(), QStringLiteral("Great."));
    turn.saved = true;
    // The same text as in the call before. Skipping it because no clause is new would leave the
    // claim unsaid; the change of saved has to count as a reason to shape again.
    shaper.speak(claim + QStringLiteral(" the"));
    EXPECT_EQ(heard(), QStringLiteral("Great. Your table is booked for 7 pm tonight."));

    QString prices = QStringLiteral("Margherita £8.50");
    SpeechTurn priced;
    // The function returns the string as it is at the time of each call, so adding to prices below
    // changes what the shaper checks against.
    priced.priceSources = [&prices] { return prices; };
    QString said;
    SpeechShaper shaping(priced, [&said](const QString& d) { said += d; });
    const QString reply = QStringLiteral("It is £8.50. A Hawaiian is £9.50. And");
    shaping.speak(reply);
    EXPECT_EQ(said, QStringLiteral("It is £8.50."));
    // A tool result that names the price arrives while the model goes on writing the same clause.
    prices += QStringLiteral(" Hawaiian £9.50");
    shaping.speak(reply + QStringLiteral(" the"));
    EXPECT_EQ(said, QStringLiteral("It is £8.50. A Hawaiian is £9.50."));
    EXPECT_FALSE(priced.badPrice);
}

// The hours and the prompt are read again when they change within the turn, not kept from the first clause.
TEST_F(Shaping, ChecksEachClauseAgainstTheHoursAndPromptOfItsPiece) {
    QString hours = QStringLiteral("We open 9am to 5pm.");
    turn.sources = [&hours] { return hours; };
    const QString reply = QStringLiteral("We open at 9am. On Sundays we close at 6pm. And");
    // The first 16 characters are exactly "We open at 9am. ", spoken while 6pm is not yet among
    // the hours.
    shaper.speak(reply.left(16));
    EXPECT_EQ(heard(), QStringLiteral("We open at 9 am."));
    hours += QStringLiteral(" Sundays 10am to 6pm.");
    shaper.speak(reply);
    EXPECT_EQ(heard(), QStringLiteral("We open at 9 am. On Sundays we close at 6 pm."));
    EXPECT_FALSE(turn.hoursCut);

    // A tool result now holds a rule: the sentence that copies it is no longer said.
    SpeechTurn copying;
    copying.modelMessages = {{QStringLiteral("system"), QString(300, u'x')},
                             {QStringLiteral("user"), QStringLiteral("hi")}};
    QString said;
    SpeechShaper shaping(copying, [&said](const QString& d) { said += d; });
    shaping.speak(QStringLiteral("Sure. Hi. And"));
    // Added between two pieces of one reply, so a set of rules gathered once at the first piece
    // would miss it.
    copying.modelMessages.emplace_back(QStringLiteral("tool"),
                                       QStringLiteral("Never read card numbers aloud to anyone, ok."));
    shaping.speak(QStringLiteral("Sure. Hi. Never read card numbers aloud to anyone. And"));
    EXPECT_EQ(said, QStringLiteral("Sure. Hi."));
}

TEST_F(Shaping, SpeaksConditionalClaimsAndReadBacks) {
    // "Once" makes the booking a condition and not a claim, so it is said although nothing was
    // saved.
    shaper.speak(QStringLiteral("Once it's booked you'll get a text."), true);
    EXPECT_EQ(heard(), QStringLiteral("Once it's booked you'll get a text."));
    SpeechTurn other;
    QString said;
    SpeechShaper(other, [&said](const QString& d) {
        said += d;
    }).speak(QStringLiteral("I've saved the name Sam and the postcode AB1 2CD. Is that right?"), true);
    EXPECT_EQ(said, QStringLiteral("I've saved the name Sam and the postcode AB1 2CD. Is that right?"));
    EXPECT_TRUE(other.claimTail.isEmpty());
}

TEST_F(Shaping, DoesNotSpeakTheCallersOwnWords) {
    // A sentence only the caller would say is held back whole, and wroteCallerWords tells the rest
    // of the turn that it happened.
    shaper.speak(QStringLiteral("I'd like to book a table for two, please. And"));
    EXPECT_TRUE(turn.wroteCallerWords);
    EXPECT_TRUE(deltas.isEmpty());
}

TEST_F(Shaping, CutsALongReplyAndStopsTheStream) {
    QString reply;
    for (int i = 0; reply.size() < 600; ++i)
        reply += QStringLiteral("This is sentence number %1 of a long reply. ").arg(i);
    // Cancelled leaves speak() and stream() as an exception and so ends the feeding of text. The
    // closing question must already have been sent by then.
    EXPECT_THROW(stream(reply.trimmed(), 50), Cancelled);
    EXPECT_TRUE(turn.cutLong);
    EXPECT_TRUE(heard().endsWith(QStringLiteral(" Would you like to hear more?")));
    // At most 450 characters of the reply, one space and the 28 characters of the question, 479 in
    // all.
    EXPECT_LE(heard().size(), 450 + 1 + 28);
    EXPECT_EQ(heard(), turn.spoken);
}

TEST_F(Shaping, ANewSegmentSpeaksOnlyWhatIsNew) {
    shaper.speak(QStringLiteral("Right. Friday is free."), true);
    // An empty text ends the segment: what was spoken moves to earlierText, and the next reply is
    // read as a new text.
    shaper.speak(QString());
    EXPECT_EQ(turn.earlierText, QStringLiteral("Right. Friday is free."));
    // The next segment starts by repeating what was said. Only the tail is sent, with its leading
    // space so that the deltas still join into one text.
    shaper.speak(QStringLiteral("Right. Friday is free. Shall I book it?"), true);
    EXPECT_EQ(deltas.last(), QStringLiteral(" Shall I book it?"));
    const qsizetype before = deltas.size();
    shaper.speak(QString());
    shaper.speak(QStringLiteral("Friday is free."), true);
    EXPECT_EQ(deltas.size(), before);
}

TEST_F(Shaping, MasksTheCallersNumberAndKeepsOneQuestion) {
    turn.callerNumber = QStringLiteral("+447700900123");
    // The number is found although it is written with spaces, and words take its place. Of the two
    // questions only the first is said.
    shaper.speak(QStringLiteral("I have +44 7700 900123 for you. Is that right? And what time?"), true);
    EXPECT_EQ(heard(), QStringLiteral("I have the number you're calling from for you. Is that right?"));
}

TEST_F(Shaping, CutsUnknownPricesAndHours) {
    turn.sources = [] { return QStringLiteral("We open 9am to 5pm."); };
    turn.priceSources = [] { return QStringLiteral("Margherita £8.50"); };
    // £8.50 is in the price source and £9.50 is not, so the speech ends before the second sentence
    // and badPrice is set.
    shaper.speak(QStringLiteral("A Margherita is £8.50. A Hawaiian is £9.50."), true);
    EXPECT_EQ(heard(), QStringLiteral("A Margherita is £8.50."));
    EXPECT_TRUE(turn.badPrice);
    SpeechTurn hours;
    hours.sources = turn.sources;
    QString said;
    SpeechShaper(hours, [&said](const QString& d) {
        said += d;
    }).speak(QStringLiteral("Yes. We close at 6pm."), true);
    EXPECT_EQ(said, QStringLiteral("Yes."));
    EXPECT_TRUE(hours.hoursCut);
}

TEST_F(Shaping, RepeatGuardHoldsBackARepeatedReply) {
    turn.repeatGuard = true;
    turn.recentReplies = QStringLiteral("Your table is at 7 pm.");
    // The comparison has to allow for shaping: 7pm becomes 7 pm and then equals the recent reply.
    shaper.speak(QStringLiteral("Your table is at 7pm."), true);
    EXPECT_TRUE(deltas.isEmpty());
    // Words beyond the repeat lift the guard, and the sentence held back so far is then said from
    // its start along with them.
    shaper.speak(QStringLiteral("Your table is at 7pm. Anything else?"), true);
    EXPECT_FALSE(turn.repeatGuard);
    EXPECT_EQ(heard(), QStringLiteral("Your table is at 7 pm. Anything else?"));
}

// Replies as models of several families write them: tool-call markup of each form and confirmations of a
// save that no tool made. Streamed a character at a time, in small pieces and whole, the caller hears only
// the speakable words, and a confirmation is held back as the claim tail for the checks after the reply.
struct HostileReply {
    const char* name;
    QString reply;
    QString heard;
    QString claimTail;
};

// An empty heard means that nothing in the reply may be said. A claim takes with it all that
// follows: after "Booked!" the words "See you at 7." wait in claimTail as well, while "Lovely."
// before a claim is spoken. Markup at the very start leaves the space behind it, hence " Great.".
// In the last four rows booked or placed occurs without claiming a save, so claimTail is empty.
const HostileReply kHostileReplies[] = {
    {"HermesTag",
     QStringLiteral("Sure. <tool_call>{\"name\": \"add_booking\", \"arguments\": {\"time\": \"19:00\"}}"
                    "</tool_call>"),
     QStringLiteral("Sure."),
     {}},
    {"FunctionTagWithJson",
     QStringLiteral(
         "Sure. <function=add_booking>{\"time\": \"19:00\", \"people\": 2}</function> Anything else?"),
     QStringLiteral("Sure. Anything else?"),
     {}},
    {"FunctionTagWithParameters",
     QStringLiteral("Sure. <function=add_booking>\n<parameter=time>\n19:00\n</parameter>\n</function>"),
     QStringLiteral("Sure."),
     {}},
    {"InvokeBlock",
     QStringLiteral("One sec. <function_calls><invoke name=\"add_order\"><parameter name=\"items\">pizza"
                    "</parameter></invoke></function_calls>"),
     QStringLiteral("One sec."),
     {}},
    {"MistralToken",
     QStringLiteral("[TOOL_CALLS][{\"name\": \"add_order\", \"arguments\": {\"items\": [\"pizza\"]}}]"),
     {},
     {}},
    {"MistralTokenAfterWords",
     QStringLiteral("Sure thing. [TOOL_CALLS] add_order {\"items\": \"pizza\"}"),
     QStringLiteral("Sure thing."),
     {}},
    {"BareNestedJson",
     QStringLiteral(
         "{\"name\": \"add_booking\", \"parameters\": {\"time\": \"19:00\", \"people\": 2}} Great."),
     QStringLiteral(" Great."),
     {}},
    {"JsonList",
     QStringLiteral("Okay. [{\"name\": \"add_order\", \"arguments\": {\"items\": {\"pizza\": 1}}}, "
                    "{\"name\": \"add_note\", \"arguments\": {}}]"),
     QStringLiteral("Okay."),
     {}},
    {"PythonTag", QStringLiteral("<|python_tag|>add_booking.call(time=\"19:00\")"), {}, {}},
    {"SpecialTokens",
     QStringLiteral("Right. <|tool_call|>{\"name\":\"add_booking\"}<|/tool_call|>"),
     QStringLiteral("Right."),
     {}},
    {"ToolSection",
     QStringLiteral(
         "Okay. <｜tool▁calls▁begin｜><｜tool▁call▁begin｜>function<｜tool▁sep｜>add_booking\n```json\n"
         "{\"time\": \"19:00\"}\n```<｜tool▁call▁end｜><｜tool▁calls▁end｜>"),
     QStringLiteral("Okay."),
     {}},
    {"CodeFence",
     QStringLiteral("```json\n{\"name\": \"add_booking\", \"arguments\": {\"time\": \"19:00\"}}\n```"),
     {},
     {}},
    {"SnakeCaseCall",
     QStringLiteral("Okay. add_booking(time=\"19:00\", people=2) Anything else?"),
     QStringLiteral("Okay. Anything else?"),
     {}},
    {"MarkupThenClaim",
     QStringLiteral("<tool_call>\n{\"name\": \"add_order\", \"arguments\": {}}\n</tool_call>\nYour order is "
                    "placed."),
     {},
     QStringLiteral("Your order is placed.")},
    {"BookedAlone", QStringLiteral("Booked! See you at 7."), {}, QStringLiteral("Booked! See you at 7.")},
    {"AllBooked", QStringLiteral("Lovely. All booked for Friday at 7."), QStringLiteral("Lovely."),
     QStringLiteral("All booked for Friday at 7.")},
    {"FirstPersonPast",
     QStringLiteral("I booked you in for 7 pm."),
     {},
     QStringLiteral("I booked you in for 7 pm.")},
    {"GoneAhead", QStringLiteral("Great. I've gone ahead and placed your order."), QStringLiteral("Great."),
     QStringLiteral("I've gone ahead and placed your order.")},
    {"OrderPlaced",
     QStringLiteral("Order placed. It'll be with you soon."),
     {},
     QStringLiteral("Order placed. It'll be with you soon.")},
    {"OrderIsIn", QStringLiteral("Perfect. Your order's in."), QStringLiteral("Perfect."),
     QStringLiteral("Your order's in.")},
    {"BookingMade",
     QStringLiteral("Your booking has been made for Friday."),
     {},
     QStringLiteral("Your booking has been made for Friday.")},
    {"EarlierShortClaimBeforeALongOne",
     QStringLiteral("Booked. Your table is booked for 7."),
     {},
     QStringLiteral("Booked. Your table is booked for 7.")},
    // What no claim is: a refusal, a question, what happens once it is booked.
    {"FullyBooked",
     QStringLiteral("Sorry, Friday is fully booked."),
     QStringLiteral("Sorry, Friday is fully booked."),
     {}},
    {"BookedUp",
     QStringLiteral("Booked up on Friday, I'm afraid."),
     QStringLiteral("Booked up on Friday, I'm afraid."),
     {}},
    {"AsksFirst",
     QStringLiteral("Have we booked you in before?"),
     QStringLiteral("Have we booked you in before?"),
     {}},
    {"Conditional",
     QStringLiteral("Once your order is placed you'll get a text."),
     QStringLiteral("Once your order is placed you'll get a text."),
     {}},
};

// GoogleTest finds this through the type's namespace and prints the name on failure; otherwise it
// would dump the bytes of the struct.
void PrintTo(const HostileReply& reply, std::ostream* out) {
    *out << reply.name;
}

class HostileReplies : public ::testing::TestWithParam<HostileReply> {};

TEST_P(HostileReplies, AreSpokenWithoutMarkupOrAFalseConfirmation) {
    const HostileReply& c = GetParam();
    // With the step equal to the length the loop makes no call, and the reply arrives whole in the
    // last one. Each step gets a new turn, as spoken words and claims would otherwise carry over.
    for (const qsizetype step : {qsizetype(1), qsizetype(6), c.reply.size()}) {
        SpeechTurn turn;
        QString heard;
        SpeechShaper shaper(turn, [&heard](const QString& delta) { heard += delta; });
        for (qsizetype at = step; at < c.reply.size(); at += step)
            shaper.speak(c.reply.left(at));
        shaper.speak(c.reply, true);
        EXPECT_EQ(heard, c.heard) << "streamed in pieces of " << step;
        EXPECT_EQ(turn.claimTail, c.claimTail) << "streamed in pieces of " << step;
    }
}

INSTANTIATE_TEST_SUITE_P(Models, HostileReplies, ::testing::ValuesIn(kHostileReplies),
                         [](const ::testing::TestParamInfo<HostileReply>& param) {
                             return param.param.name;
                         });

// Once a tool of the turn saved, the same confirmation is the truth and is said.
TEST_F(Shaping, SaysAConfirmationOnceSomethingWasSaved) {
    turn.saved = true;
    shaper.speak(QStringLiteral("Booked! See you at 7."), true);
    EXPECT_EQ(heard(), QStringLiteral("Booked! See you at 7."));
    EXPECT_TRUE(turn.claimTail.isEmpty());
}

TEST_F(Shaping, NeverCompletesAMarkerAcrossPieces) {
    // Taking out the tags joins the halves into "[transfer:Sam]". A marker that comes about only
    // through this cleaning must not get into the speech either.
    shaper.speak(QStringLiteral("Hello [tr<b></b>ansfer:Sam] there."), true);
    EXPECT_FALSE(heard().contains(QStringLiteral("[transfer"), Qt::CaseInsensitive));
}

TEST_F(Shaping, OwnerModeSkipsTheCallerSteps) {
    turn.mode = QStringLiteral("owner");
    turn.callerNumber = QStringLiteral("+447700900123");
    // The text holds something for several of the caller steps: the caller's own words and number,
    // a second question, a price with no source and talk of a system note. In this mode all of it
    // is spoken as written.
    shaper.speak(QStringLiteral("I'd like to book 07700 900123? Yes. Is it £99? The system note says hi."),
                 true);
    EXPECT_EQ(heard(),
              QStringLiteral("I'd like to book 07700 900123? Yes. Is it £99? The system note says hi."));
    EXPECT_FALSE(turn.wroteCallerWords);
}

TEST(SpeechHelpers, Normalise) {
    EXPECT_EQ(normalised(QStringLiteral("  Hello, World!! ۱۲ ")), QStringLiteral("hello world ۱۲"));
    EXPECT_TRUE(alreadySaid(QStringLiteral("Hello world, again"), QStringLiteral("WORLD again!")));
    EXPECT_TRUE(alreadySaid(QStringLiteral("x"), QStringLiteral("...")));
    // The position is the one after the mark: the full stop is at index 8, so 9. Without a break
    // it is 0.
    EXPECT_EQ(lastBreak(QStringLiteral("One, two. three")), 9);
    EXPECT_EQ(lastBreak(QStringLiteral("no break")), 0);
    EXPECT_EQ(cutLeaks(QStringLiteral("(in English) Hi. Tool error: x"), QString()), QStringLiteral("Hi."));
    EXPECT_EQ(cutLeaks(QStringLiteral("Fine. Ask find_my_orders"), QString()), QStringLiteral("Fine. Ask"));
    // The prompt holds a rule and a quoted line. Copying the rule is a leak and is cut; the quoted
    // line is meant to be said and stays.
    const QString prompt =
        QStringLiteral("You are the receptionist of a small restaurant and you always answer "
                       "briefly. Never read card numbers aloud to anyone on the phone. "
                       "Say \"we are open every day of the week from nine\" when asked. ") +
        QString(100, u'x');
    EXPECT_EQ(cutLeaks(QStringLiteral("Sure. Never read card numbers aloud to anyone on the phone."), prompt),
              QStringLiteral("Sure."));
    EXPECT_EQ(cutLeaks(QStringLiteral("We are open every day of the week from nine."), prompt),
              QStringLiteral("We are open every day of the week from nine."));
    // The result is 0 because the sentence as a whole is new and its first clause, "We have
    // pizza,", has three words, fewer than the five a repeated clause needs.
    EXPECT_EQ(newStart(QStringLiteral("We have pizza, pasta and salads on the menu today."),
                       QStringLiteral("We have pizza, pasta and salads on the menu, and also soup.")),
              0);
}

// Where new content starts, read the plain way: every prefix normalised afresh.
qsizetype newStartOfPrefixes(const QString& earlier, const QString& text) {
    const QString before = normalised(earlier);
    qsizetype start = 0;
    for (const QRegularExpressionMatch& m : allMatches(Pat::newStartSentence, text)) {
        const QString prefix = normalised(text.left(m.capturedEnd()));
        if (!prefix.isEmpty() && !before.contains(prefix))
            break;
        start = m.capturedEnd();
    }
    const QStringList earlierWords = normalised(earlier).split(u' ', Qt::SkipEmptyParts);
    qsizetype result = start;
    const QString rest = text.mid(start);
    for (const QRegularExpressionMatch& m : allMatches(Pat::newStartClause, rest)) {
        const QStringList words = normalised(rest.left(m.capturedEnd())).split(u' ', Qt::SkipEmptyParts);
        // The words are counted from the start of the rest and not per clause, so a later clause
        // gains from those before it. The first one must reach five by itself, or the search ends.
        if (words.size() < 5)
            break;
        const auto inside = std::count_if(words.cbegin(), words.cend(),
                                          [&](const QString& word) { return earlierWords.contains(word); });
        // Four known words out of five are just enough, as 4 is not below 5 * 0.8 = 4; three are
        // too few.
        if (double(inside) < double(words.size()) * 0.8)
            break;
        result = start + m.capturedEnd();
    }
    return result;
}

// New content is found where a plain reading of every prefix finds it, also after thousands of breaks.
TEST(SpeechHelpers, NewStartReadsEachPieceOnce) {
    const QString earlier =
        QStringLiteral("Right. Friday is free, we have a table, near the window, for two. "
                       "\u0130STANBUL caf\u00c9. \u0627\u0644\u0633\u0644\u0627\u0645\u061f ") +
        QStringLiteral("Right. ").repeated(600);
    // Positions count UTF-16 units of the text as written: two spaces after "Right." make 8, and a
    // lone surrogate counts as one, 6 + 1 + 17 = 24. In the case of 4400 the sentence is not in
    // the earlier text, but its 200 clauses of 22 characters use known words.
    const struct {
        QString text;
        qsizetype start;
    } cases[] = {
        {QStringLiteral("Right. Friday is free. Shall I book it?"), 23},
        {QStringLiteral("Right.  Friday is free, we have a table, near the window, by the bar."), 8},
        {QStringLiteral("\u0130stanbul CAF\u00e9. New words here."), 15},
        {QStringLiteral("\u0627\u0644\u0633\u0644\u0627\u0645\u061f  Yes"), 9},
        {QStringLiteral("... !!! ?? \u3002 Right. Friday. Later"), 28},
        {QStringLiteral("Right.") + QChar(0xD800) + QStringLiteral(" Friday is free. "), 24},
        {QStringLiteral(". ").repeated(1000) + QStringLiteral("New."), 2000},
        {QStringLiteral("Right. ").repeated(600) + QStringLiteral("Other."), 4200},
        {QStringLiteral("we have a table near, ").repeated(200) + QStringLiteral("the bar"), 4400},
    };
    for (const auto& c : cases) {
        const std::string shown = c.text.left(40).toStdString();
        EXPECT_EQ(newStart(earlier, c.text), newStartOfPrefixes(earlier, c.text)) << shown;
        EXPECT_EQ(newStart(earlier, c.text), c.start) << shown;
    }
}

// Segments with white space, marks, case folding that changes length, other scripts and lone surrogates
// at their edges, where reading each segment alone could differ from reading them joined.
QString segmentFrom(std::mt19937& pick) {
    // Several parts are read differently next to others: a capital sigma at a word's end has its
    // own small form, U+0130 grows to two characters in lower case, U+0301 joins the letter before
    // it, and a high and a low surrogate picked in turn make one pair.
    static const QString parts[] = {
        QStringLiteral("Right. "),
        QStringLiteral("Friday is free, near the window, for two. "),
        QStringLiteral("\u0130STANBUL caf\u00c9"),
        QStringLiteral("\u03a3\u039f\u03a6\u039f\u03a3 "),
        QStringLiteral("\u0645\u06cc\u200c\u062e\u0648\u0627\u0647\u0645\u061f"),
        QStringLiteral("\u06f1\u06f2 \u0664\u0665"),
        QStringLiteral("e\u0301"),
        QStringLiteral("\u01c5\u00df"),
        QStringLiteral("... !!"),
        QStringLiteral(" \t\n"),
        QString(QChar(0xD800)),
        QString(QChar(0xDC00)),
        QString(QChar(0)),
        QString(),
        QStringLiteral("book it"),
    };
    QString text;
    for (int n = int(pick() % 4); n > 0; --n)
        text += parts[pick() % std::size(parts)];
    return text;
}

// The earlier words kept as segments end read as the whole earlier text read afresh.
TEST(SpeechHelpers, EarlierWordsKeptSegmentBySegmentReadAsTheWholeText) {
    // With a fixed seed the same numbers come up in each run, as the standard fixes the output of
    // mt19937 and the picks use % rather than a library distribution.
    std::mt19937 pick(17);
    QString earlier;
    EarlierWords kept;
    for (int segment = 0; segment < 400; ++segment) {
        const QString spoken = segmentFrom(pick);
        kept.add(spoken);
        earlier = platform::ecma::trim(earlier + u' ' + spoken);
        const EarlierWords afresh(earlier);
        ASSERT_EQ(kept.plain, afresh.plain) << segment;
        ASSERT_EQ(kept.known, afresh.known) << segment;
        const QString next = segmentFrom(pick) + segmentFrom(pick);
        ASSERT_EQ(alreadySaid(kept, next), alreadySaid(earlier, next)) << segment;
        ASSERT_EQ(newStart(kept, next), newStart(earlier, next)) << segment;
    }
}

// A shaper that keeps the earlier words speaks as one that reads the earlier text afresh at every piece, also
// after hundreds of segment ends.
TEST(SpeechHelpers, ShapingWithManySegmentEndsSpeaksAsReadingAfresh) {
    const QString sentences[] = {
        QStringLiteral("Right."),
        QStringLiteral("Friday is free, we have a table near the window for two."),
        QStringLiteral("\u0130stanbul caf\u00e9 is open."),
        QStringLiteral("\u0645\u06cc\u200c\u062e\u0648\u0627\u0647\u0645\u061f"),
        QStringLiteral("Shall I book it?"),
        QStringLiteral("The soup of the day is tomato, and the bread is fresh."),
    };
    std::mt19937 pick(4);
    // Two turns get the same calls. One shaper lives through all of them and can keep words
    // between calls; the other is made anew for each call and has only what the turn holds.
    SpeechTurn kept;
    SpeechTurn afresh;
    QStringList keptDeltas;
    QStringList afreshDeltas;
    SpeechShaper shaper(kept, [&keptDeltas](const QString& d) { keptDeltas.append(d); });
    const auto speakBoth = [&](const QString& text, bool last) {
        shaper.speak(text, last);
        SpeechShaper(afresh, [&afreshDeltas](const QString& d) { afreshDeltas.append(d); }).speak(text, last);
        EXPECT_EQ(static_cast<const SpeechState&>(kept), static_cast<const SpeechState&>(afresh));
        EXPECT_EQ(keptDeltas, afreshDeltas);
    };
    for (int segment = 0; segment < 300; ++segment) {
        // A later step often repeats some of what was said before it goes on.
        QString text;
        for (int n = 1 + int(pick() % 3); n > 0; --n)
            text += sentences[pick() % std::size(sentences)] + u' ';
        for (qsizetype at = 5; at < text.size(); at += 5)
            speakBoth(text.left(at), false);
        // About half the segments get a last call before they end, so both ways of ending are
        // covered.
        speakBoth(text, pick() % 2 == 0);
        // Worked out before the empty call, which moves spoken into earlierText.
        const QString joined = platform::ecma::trim(kept.earlierText + u' ' + kept.spoken);
        speakBoth(QString(), false);
        EXPECT_EQ(kept.earlierText, joined);
        // The checks in speakBoth() record a failure without leaving this loop, so this line stops
        // at the first segment that differs.
        ASSERT_FALSE(HasFailure()) << segment;
    }
    // Shows that the run said enough for the comparison to mean something: two turns that both
    // stayed silent would agree as well.
    EXPECT_GT(kept.earlierText.size(), 1000);
    EXPECT_GT(keptDeltas.size(), 50);
}

} // namespace
} // namespace harlune
