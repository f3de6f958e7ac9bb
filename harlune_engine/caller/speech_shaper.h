#pragma once

#include "harlune_engine/caller/caller_words.h"
#include "harlune_engine/caller/fact_checks.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace harlune {

// The hand-over a reply asked for with its transfer marker.
struct HandOver {
    QString brief;
    QString name;

    bool operator==(const HandOver&) const = default;
};

// The turn's text state that speech shaping reads and writes, apart from the fact sources.
struct SpeechState {
    // "caller", "owner" or "outbound#<task>".
    QString mode = QStringLiteral("caller");
    // The names the room's agent may pass the call to; none without an agent.
    std::optional<QStringList> transferTargets;
    QString callerNumber;
    QString language = QStringLiteral("en");
    Conversation conversation;
    // What the model was sent: the system prompt first, the caller's latest words with the notes last.
    Conversation modelMessages;
    // The content of the caller's last message.
    QString callerText;
    bool saved = false;
    bool lookedUp = false;
    bool callerDone = false;
    // Armed when the previous reply may not be said again; disarms at the first piece that is new.
    bool repeatGuard = false;
    // The last five replies, newest first.
    QString recentReplies;

    // Written by the shaper.
    std::optional<HandOver> handOver;
    QString spoken;
    QString earlierText;
    qsizetype earlierStart = -1;
    bool wroteCallerWords = false;
    QString claimTail;
    bool hoursCut = false;
    bool badPrice = false;
    bool cutLong = false;

    bool operator==(const SpeechState&) const = default;
};

struct SpeechTurn : SpeechState {
    // The texts the fact checks hold prices and hours against, asked for each piece (they grow as tools run).
    std::function<QString()> sources;
    std::function<QString()> priceSources;
};

// The words of a prompt long enough to be checked for copies, quoted lines left out.
struct PromptWords {
    PromptWords() = default;
    explicit PromptWords(const QString& prompt);

    bool checked = false;
    QString plain;
};

// Earlier text as the repeat checks read it: normalised, with its set of words. Text that follows it is
// added on its own, so a turn with many segments reads each segment once.
struct EarlierWords {
    EarlierWords() = default;
    explicit EarlierWords(const QString& earlier);

    // As if the text had been joined to the earlier text after a space.
    void add(const QString& text);

    QString plain;
    QSet<QString> known;
};

// Shapes a streamed reply for speech piece by piece and sends only what was not sent yet. In caller and
// outbound turns no marker or note of the engine ("[transfer", "CALL_TASK", "System note") ever reaches the
// caller, even where cleaning or joining pieces would put one together.
class SpeechShaper {
public:
    using Sink = std::function<void(const QString& delta)>;

    SpeechShaper(SpeechTurn& turn, Sink sink);

    // text is the whole text of the current model step so far (empty at the end of a step); last marks the
    // final call with the complete reply. Throws Cancelled after a long reply was cut.
    void speak(const QString& text, bool last = false);

private:
    bool owner() const;
    QString hearMore() const;
    // The delta, cut before a marker or note that it would complete in what the caller has heard.
    QString guarded(const QString& delta) const;

    // Everything the steps after the unfinished-clause cut read, and the flags they write.
    struct Seen {
        QString text;
        bool last = false;
        QString sources;
        QString priceSources;
        SpeechState state;

        bool operator==(const Seen&) const = default;
    };
    Seen seen(const QString& text, bool last, const QString& sources, const QString& priceSources) const;
    // The rest of speak, from the caller's-words step on.
    void shape(QString text, bool last, const QString& sources, const QString& priceSources);

    // A text read into what a check compares with, read again only when the text changes: the sources grow
    // as tools run, but most clauses of a turn meet the same ones.
    template <typename Read>
    struct ReadOnce {
        QString from;
        std::optional<Read> read;

        const Read& of(const QString& text) {
            if (!read || from != text) {
                read.emplace(text);
                from = text;
            }
            return *read;
        }
    };
    QString prompt() const;

    SpeechTurn& _turn;
    Sink _sink;
    ReadOnce<HourFacts> _hours;
    ReadOnce<PriceFacts> _prices;
    ReadOnce<PromptWords> _promptWords;
    ReadOnce<EarlierWords> _recentReplies;
    // Follows the turn's earlier text as segments end.
    ReadOnce<EarlierWords> _earlier;
    // Everything sent in this turn, as the caller heard it.
    QString _heard;
    // The state a piece left behind. The same complete clauses met again in the same state would change
    // nothing and send nothing, so they are not shaped again: most streamed pieces only add to an
    // unfinished clause.
    std::optional<Seen> _after;
};

// The end of the last finished clause, or 0.
qsizetype lastBreak(const QString& text);
// The text, normalised, is empty or already inside the earlier text.
bool alreadySaid(const QString& earlier, const QString& text);
bool alreadySaid(const EarlierWords& earlier, const QString& text);
// Where new content begins in a segment that may repeat earlier sentences and clauses.
qsizetype newStart(const QString& earlier, const QString& text);
qsizetype newStart(const EarlierWords& earlier, const QString& text);
// The text cut where it starts to leak the instructions or copies seven or more words of the prompt.
QString cutLeaks(const QString& text, const PromptWords& prompt);
QString cutLeaks(const QString& text, const QString& prompt);
// The reply begins by writing the caller's words ("I'd like to book a table").
bool writesCallerWords(const QString& text);
// A withheld claim that asks, or reads details back and asks whether they are right.
bool asksOrReadsBack(const QString& tail);
// A claim that only says what happens once something is booked.
bool conditionalClaim(const QString& tail);
// Where the first sentence starts that says something was booked, placed or saved, unless it asks or only
// says what happens once something is booked.
std::optional<qsizetype> claimStart(const QString& text);
// In a caller's turn with nothing saved (and no record of the caller's looked up, unless they are changing
// one), the text is cut before such a sentence, which is kept as the turn's claim tail.
bool withholdClaim(SpeechState& turn, QString& text);
// Lower case, every run of other than letters and digits one space, trimmed.
QString normalised(const QString& text);

} // namespace harlune
