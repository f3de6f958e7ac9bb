// Speed of the caller rules: the rules run before the model on one caller turn, shaping a streamed reply,
// speakable text at growing sizes, and hostile inputs.
#include "harlune_core/services/llm/cancelled.h"
#include "harlune_engine/caller/call_endings.h"
#include "harlune_engine/caller/reply_language.h"
#include "harlune_engine/caller/save_on_yes.h"
#include "harlune_engine/caller/speakable.h"
#include "harlune_engine/caller/speech_shaper.h"
#include "harlune_engine/caller/yes_words.h"

#include <benchmark/benchmark.h>

namespace {

using namespace harlune;

// Appends whole copies until the text is long enough, then cuts it to exactly `size`, so the end
// may fall inside a piece. A 5-character piece and a size of 65536 take 13108 copies, 65540
// characters, of which the last 4 are dropped. The piece must not be empty, or a positive size
// would never be reached.
QString repeated(const QString& piece, qsizetype size) {
    QString text;
    while (text.size() < size)
        text += piece;
    return text.left(size);
}

QString reply(qsizetype size) {
    return repeated(QStringLiteral("Your table for four is free at 19:30 on 2026-06-13, shall I book it? "),
                    size);
}

Conversation twentyMessages() {
    Conversation call;
    // Even `i` is the caller and odd `i` the assistant, so the last round, `i` = 18, is the caller
    // and the newest assistant question sits at index 17.
    for (int i = 0; i < 19; ++i)
        call.emplace_back(
            i % 2 ? QStringLiteral("assistant") : QStringLiteral("user"),
            i % 2 ? QStringLiteral("Shall I book a table for four at 7pm on Friday?")
                  : QStringLiteral("I'd like a table for four on Friday, around seven if you can."));
    // The 20th message is the caller's again, so the conversation ends with two caller messages in
    // a row and `call.back()` is this long yes.
    call.emplace_back(QStringLiteral("user"),
                      repeated(QStringLiteral("yes please, that's right, and my name is Sam Taylor. "), 500));
    return call;
}

// One iteration is the sum of seven rule calls on the same turn. The conversation, tools and
// memory are built before the loop, so their cost stays out of the figure.
void preModelRules(benchmark::State& state) {
    const Conversation call = twentyMessages();
    const ToolBindings tools{
        makeBinding(1, QStringLiteral("Shop"),
                    McpTool::make(QStringLiteral("add_reservation"), {}, Json::object(), false, false),
                    QStringLiteral("shop__add_reservation"))};
    QStringList contents;
    for (const ChatMessage& message : call)
        if (message.role() == QStringLiteral("user"))
            contents.append(message.content());
    CallMemory memory;
    // The number and the room match the ones handed to the rules below, so lookups by either meet
    // a filled memory.
    memory.roomByNumber.insert(QStringLiteral("+447700900123"), QStringLiteral("room"));
    for (auto _ : state) {
        benchmark::DoNotOptimize(replyLanguage(memory, QStringLiteral("room"), QStringLiteral("en"),
                                               call.back().content(), contents));
        benchmark::DoNotOptimize(saveOnYes(call, tools, QStringLiteral("+447700900123")));
        benchmark::DoNotOptimize(proposedAction(call, QStringLiteral("+447700900123"), memory));
        benchmark::DoNotOptimize(notPlacedReminder(call, QStringLiteral("en"), false));
        benchmark::DoNotOptimize(goodbyeShortCut(call));
        benchmark::DoNotOptimize(saidAllDone(call.back().content(), lastReply(call)));
        benchmark::DoNotOptimize(thankedOnly(call.back().content()));
    }
}
BENCHMARK(preModelRules)->Unit(benchmark::kMicrosecond);

// Feeds a reply in 100 pieces, as the tool loop hands it over; returns how much was said.
qsizetype shapeInPieces(SpeechTurn& turn, const QString& text) {
    qsizetype sent = 0;
    SpeechShaper shaper(turn, [&sent](const QString& delta) { sent += delta.size(); });
    // Each call passes the whole text so far, not just the new piece: 500 characters go in as 5,
    // 10, 15 and so on up to 500. Multiplying before dividing makes piece 100 the full text at any
    // length.
    for (int piece = 1; piece <= 100; ++piece)
        shaper.speak(text.left(text.size() * piece / 100));
    shaper.speak(text, true);
    return sent;
}

// A 500-character reply streamed in 100 pieces.
void shapeStreamedReply(benchmark::State& state) {
    const QString text = reply(500);
    for (auto _ : state) {
        // The shaper keeps what was said in the turn, so each iteration needs a new one; a reused
        // turn would already hold this reply.
        SpeechTurn turn;
        turn.callerNumber = QStringLiteral("+447700900123");
        turn.sources = [] { return QStringLiteral("We open 9am to 5pm. Margherita £8.50"); };
        turn.priceSources = turn.sources;
        benchmark::DoNotOptimize(shapeInPieces(turn, text));
    }
}
BENCHMARK(shapeStreamedReply)->Unit(benchmark::kMillisecond);

// The same with fact sources of a real turn's size: an 8 KB system prompt with menu prices and hours.
void shapeStreamedReplyWithPrompt(benchmark::State& state) {
    const QString text = reply(500);
    const QString prompt =
        repeated(QStringLiteral(
                     "You answer the phone for Mario's. We open 9am to 5pm, Sundays 10:00 to 16:00. "
                     "Margherita £8.50, Hawaiian £9.50, garlic bread £3.95; delivery £2.50 within 3 miles. "),
                 8000);
    for (auto _ : state) {
        SpeechTurn turn;
        turn.callerNumber = QStringLiteral("+447700900123");
        turn.modelMessages = {{QStringLiteral("system"), prompt},
                              {QStringLiteral("user"), QStringLiteral("hi")}};
        // Captured by reference, which holds because `prompt` is declared outside the loop and
        // outlives every turn. Returning a QString shares its data, so a call does not copy the
        // 8000 characters.
        turn.sources = [&prompt] { return prompt; };
        turn.priceSources = turn.sources;
        benchmark::DoNotOptimize(shapeInPieces(turn, text));
    }
}
BENCHMARK(shapeStreamedReplyWithPrompt)->Unit(benchmark::kMillisecond);

// A reply in many segments (a step between every pair of tool calls), each repeating the sentence before it
// and adding one: the cost per segment stays the same however much was said earlier.
void shapeManySegments(benchmark::State& state) {
    const auto sentence = [](qsizetype n) { return QStringLiteral("Table %1 is free at seven. ").arg(n); };
    for (auto _ : state) {
        SpeechTurn turn;
        SpeechShaper shaper(turn, nullptr);
        for (qsizetype segment = 1; segment <= state.range(0); ++segment) {
            const QString text = sentence(segment - 1) + sentence(segment);
            // Segment 1 is two sentences of 26 characters, 52 in all, so it arrives as prefixes of
            // 10, 20, 30, 40 and 50 characters and then whole.
            for (qsizetype at = 10; at < text.size(); at += 10)
                shaper.speak(text.left(at));
            shaper.speak(text);
            // The empty text stands between two segments: what follows starts again from its own
            // first characters instead of extending the text before it.
            shaper.speak(QString());
        }
        benchmark::DoNotOptimize(turn.earlierText);
    }
    // Gives `Complexity()` the size to fit the times against; a steady cost per segment shows up
    // as linear growth.
    state.SetComplexityN(state.range(0));
}
BENCHMARK(shapeManySegments)->Arg(100)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond)->Complexity();

void speakableOfReply(benchmark::State& state) {
    const QString text = reply(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(speakable(text));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(speakableOfReply)->Arg(500)->Arg(5000)->Arg(50000)->Unit(benchmark::kMicrosecond)->Complexity();

// Kinds 0 to 6 have a case and 7 takes the default. The range registered for `hostileInput` has to
// grow with any kind added here.
QString hostile(int kind) {
    switch (kind) {
    case 0:
        return repeated(QStringLiteral("and then we have another word "), 65536);
    case 1:
        return QString(10000, u'7');
    case 2:
        return repeated(QStringLiteral("{[(\"<"), 65536);
    case 3: {
        QString text = repeated(QStringLiteral("ab"), 65536);
        // Overwrites every third character with half of a surrogate pair: the high half 0xD800 at
        // even positions (0, 6), the low half 0xDC00 at odd ones (3, 9). Two ordinary characters
        // lie between them, so no half ever meets its partner.
        for (qsizetype i = 0; i < text.size(); i += 3)
            text[i] = QChar(char16_t(0xD800 + (i % 2) * 0x400));
        return text;
    }
    case 4:
        return repeated(QStringLiteral("\u202eabc\u202c \u200fשלום\u200e e\u0301\u0301\u0301 "), 65536);
    case 5:
        // QString stores its length, so the NUL characters do not end the text and the rules see
        // all 65536 characters.
        return repeated(QString(QChar(0)) + QStringLiteral("x "), 65536);
    case 6:
        return repeated(QStringLiteral("I'll check ("), 65536);
    default:
        // Words that propose, without the question mark the proposal needs.
        return repeated(QStringLiteral("shall i book it and would you like me to confirm "), 65536);
    }
}

void hostileInput(benchmark::State& state) {
    const QString text = hostile(int(state.range(0)));
    const Conversation call{{QStringLiteral("assistant"), QStringLiteral("Shall I book it?")},
                            {QStringLiteral("user"), text}};
    CallMemory memory;
    for (auto _ : state) {
        benchmark::DoNotOptimize(speakable(text));
        benchmark::DoNotOptimize(saveOnYes(call, {}, QStringLiteral("+44")));
        benchmark::DoNotOptimize(
            replyLanguage(memory, QStringLiteral("r"), QStringLiteral("en"), text, {text}));
        benchmark::DoNotOptimize(saidAllDone(text, text));
        benchmark::DoNotOptimize(isProposal(text));
        SpeechTurn turn;
        SpeechShaper shaper(turn, nullptr);
        // `Cancelled` is an accepted outcome for these texts. Left uncaught it would end the whole
        // benchmark run, and the turn and shaper are new in each iteration, so nothing of it
        // carries over.
        try {
            shaper.speak(text, true);
        } catch (const Cancelled&) {
        }
    }
}
BENCHMARK(hostileInput)->DenseRange(0, 7)->Unit(benchmark::kMillisecond);

} // namespace

// This `main` creates no QCoreApplication, so code measured here cannot count on a Qt event loop.
BENCHMARK_MAIN();
