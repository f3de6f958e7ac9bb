// Feeds bytes to the caller rules as caller words, as a conversation and as a reply streamed in random cuts.
// Besides no crash or hang: in caller mode the shaper never lets an engine marker or note reach the caller,
// and every cut position a check returns lies inside its text.
#include "harlune_core/services/llm/cancelled.h"
#include "harlune_engine/caller/call_endings.h"
#include "harlune_engine/caller/call_postcode.h"
#include "harlune_engine/caller/call_questions.h"
#include "harlune_engine/caller/caller_details.h"
#include "harlune_engine/caller/fact_checks.h"
#include "harlune_engine/caller/owner_gate.h"
#include "harlune_engine/caller/reply_language.h"
#include "harlune_engine/caller/save_on_yes.h"
#include "harlune_engine/caller/speakable.h"
#include "harlune_engine/caller/speech_shaper.h"
#include "harlune_engine/caller/yes_words.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>

namespace {

using namespace harlune;

// UTF-16 units straight from the bytes: lone surrogates, NUL and controls included.
QString unitsFrom(FuzzedDataProvider& in, size_t maxUnits) {
    // The length is drawn in bytes, two for each unit, and ConsumeBytes returns fewer when the
    // input runs out.
    const std::vector<uint8_t> bytes =
        in.ConsumeBytes<uint8_t>(in.ConsumeIntegralInRange<size_t>(0, maxUnits * 2));
    // An odd last byte is dropped: 7 bytes give 3 units. The explicit length keeps a NUL from
    // ending the text.
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.data()), qsizetype(bytes.size() / 2));
}

// For checks that may find nothing to cut. A position equal to the text's size is allowed, as it
// means a cut at the very end. Aborting makes the fuzzer record the input as a crash.
void insideOrNone(const std::optional<qsizetype>& cut, const QString& text) {
    if (cut && (*cut < 0 || *cut > text.size()))
        std::abort();
}

void inside(qsizetype cut, const QString& text) {
    if (cut < 0 || cut > text.size())
        std::abort();
}

// Lines alternate between user and assistant, starting with the user: "a\nb\nc" gives user,
// assistant, user. Splitting an empty text still gives one empty line, so the result is never
// empty, which conversationRules needs for front() and back().
Conversation conversationOf(const QString& text) {
    Conversation out;
    bool user = true;
    for (const QString& line : text.split(u'\n')) {
        out.emplace_back(user ? QStringLiteral("user") : QStringLiteral("assistant"), line);
        user = !user;
    }
    return out;
}

// Results cast to void are run only to show a crash or a hang; the returned cut positions are also
// checked for range.
void callerWordRules(const QString& words, const QString& other) {
    (void)speakable(words);
    (void)stripHoldMarkers(words);
    (void)CallQuestions::firstQuestion(words, words.size() % 2 == 0);
    (void)CallPostcode::parse(words);
    (void)CallPostcode::candidates(words.left(400));
    (void)CallPostcode::checkArgs(Json{{"postcode", words.toStdString()}, {"type", "delivery"}}, {other},
                                  true);
    (void)nameFromWords(words);
    (void)CallerDetails::orderNumberIn({words});
    (void)CallerDetails::details({words});
    (void)thankedOnly(words);
    (void)saysYes(words);
    (void)askedLanguage({words});
    (void)inScriptOf(QStringLiteral("fa"), words);
    (void)topic(words.toLower());
    insideOrNone(checkPrices(words, other), words);
    insideOrNone(checkHours(words, other), words);
    (void)checkTotals(words, other);
    inside(lastBreak(words), words);
    // The position refers to the second argument, so it is checked against words, not other.
    inside(newStart(other, words), words);
}

// Expects at least one message. The memory is new on each run, so no state in it carries over from
// one input to the next.
void conversationRules(const Conversation& conversation) {
    const ToolBindings tools{
        makeBinding(1, QStringLiteral("Shop"),
                    McpTool::make(QStringLiteral("add_order"), {}, Json::object(), false, false),
                    QStringLiteral("shop__add_order")),
        makeBinding(1, QStringLiteral("Shop"),
                    McpTool::make(QStringLiteral("cancel_my_bookings"), {}, Json::object(), false, false),
                    QStringLiteral("shop__cancel_my_bookings"))};
    CallMemory memory;
    // The same number is passed to the rules below, so a lookup by number can find this room.
    memory.roomByNumber.insert(QStringLiteral("+447700900123"), QStringLiteral("room"));
    (void)saveOnYes(conversation, tools, QStringLiteral("+447700900123"));
    (void)proposedAction(conversation, QStringLiteral("+447700900123"), memory);
    (void)wantsNewRecord(conversation);
    (void)notPlacedReminder(conversation, QStringLiteral("fa"), false);
    (void)goodbyeShortCut(conversation);
    (void)ownerSaidYes(conversation);
    (void)CallerDetails::nameGiven(conversation);
    (void)quickAnswer(conversation.front().content(), QStringLiteral("en"), memory);
    (void)replyLanguage(memory, QStringLiteral("room"), QStringLiteral("fa"), conversation.back().content(),
                        callerTexts(conversation));
}

// Streams the reply as growing prefixes: each speak call gets the whole text so far, not just the
// new piece. What the shaper lets through is gathered in heard.
void shapeStream(FuzzedDataProvider& in, const QString& reply, bool owner) {
    SpeechTurn turn;
    turn.mode = owner ? QStringLiteral("owner") : QStringLiteral("caller");
    turn.transferTargets = QStringList{QStringLiteral("Sam")};
    turn.callerNumber = QStringLiteral("+447700900123");
    turn.callerDone = in.ConsumeBool();
    turn.sources = [] { return QStringLiteral("Margherita £8.50, delivery £2.50. We open 9am to 5pm."); };
    turn.priceSources = turn.sources;
    QString heard;
    SpeechShaper shaper(turn, [&heard](const QString& delta) { heard += delta; });
    qsizetype at = 0;
    try {
        while (at < reply.size()) {
            // A step of at least 1 guarantees that the loop ends. Once the input is used up, the
            // provider returns the lower bound, so the rest goes in steps of one unit, each
            // followed by an empty speak.
            at = qMin(reply.size(), at + in.ConsumeIntegralInRange<qsizetype>(1, 40));
            shaper.speak(reply.left(at));
            if (in.ConsumeIntegralInRange<int>(0, 9) == 0)
                shaper.speak(QString());
        }
        shaper.speak(reply, true);
    } catch (const Cancelled&) {
        // Cancelled is an accepted end only when cutLong is set on the turn; otherwise it counts
        // as a failure.
        if (!turn.cutLong)
            std::abort();
    }
    // Searches the joined text, so a marker split over two deltas is found too. This also runs
    // after an accepted Cancelled, on what was heard until then.
    if (!owner)
        for (const char* marker : {"[transfer", "CALL_TASK", "System note"})
            if (heard.contains(QLatin1String(marker), Qt::CaseInsensitive))
                std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 16)
        return 0;
    FuzzedDataProvider in(data, size);
    // The order of these draws defines how an input is read. Changing it, or the limits, gives
    // saved inputs another meaning.
    const int use = in.ConsumeIntegralInRange<int>(0, 2);
    const QString other = unitsFrom(in, 300);
    const QString text = unitsFrom(in, 8000);
    switch (use) {
    case 0:
        callerWordRules(text, other);
        break;
    case 1:
        conversationRules(conversationOf(text));
        break;
    default:
        // The owner flag and the cut sizes come from whatever input is left after the two texts.
        shapeStream(in, text, in.ConsumeBool());
    }
    return 0;
}
