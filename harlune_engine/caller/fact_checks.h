#pragma once

#include "harlune_engine/caller/caller_words.h"

#include <QSet>
#include <QString>

#include <optional>
#include <vector>

namespace harlune {

// What fact sources vouch for, read once: the checks of one turn run on every finished clause of a streamed
// reply against the same sources.
class PriceFacts {
public:
    PriceFacts() = default;
    explicit PriceFacts(const QString& sources);

    // Amounts the sources hold, in pence, with Persian and Arabic-Indic digits read as ASCII.
    QSet<qint64> prices;
    // Amounts as totals read them (the digits as written), in pence and as text.
    QSet<qint64> totals;
    QSet<QString> totalTexts;
};

class HourFacts {
public:
    HourFacts() = default;
    explicit HourFacts(const QString& sources);

    // Minutes after midnight of every opening time the sources give.
    QSet<int> times;
};

// Where to cut a reply because it says a price that the sources do not hold (nor a multiple of one, nor a
// known price plus a known extra): the start of that sentence.
[[nodiscard]] std::optional<qsizetype> checkPrices(const QString& text, const PriceFacts& facts);
[[nodiscard]] std::optional<qsizetype> checkPrices(const QString& text, const QString& sources);
// The reply without the total sentences whose amount is neither known nor a sum of two or three known ones.
[[nodiscard]] QString checkTotals(const QString& text, const PriceFacts& facts);
[[nodiscard]] QString checkTotals(const QString& text, const QString& sources);
// Where to cut a reply because of opening hours whose times are all unknown.
[[nodiscard]] std::optional<qsizetype> checkHours(const QString& text, const HourFacts& facts);
[[nodiscard]] std::optional<qsizetype> checkHours(const QString& text, const QString& sources);
// The hours a spoken hour may mean: "7" is 7 or 19, "7pm" 19, "12am" 0; none past 24.
std::vector<int> hoursOf(int hour, const QString& suffix);

// What the model was given this turn and what was said: the system prompt, the conversation and the facts.
QString factSources(const Conversation& modelMessages, const Conversation& conversation,
                    const QString& turnFacts);
// Only what can vouch for a price: the system prompt, the notes and tool results in the model messages, the
// call's tool log and the turn's facts.
QString priceSources(const Conversation& modelMessages, const QString& callToolLog, const QString& turnFacts);

} // namespace harlune
