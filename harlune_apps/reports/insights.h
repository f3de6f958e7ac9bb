#pragma once

#include "harlune_apps/reports/sales_facts.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <set>

namespace harlune {

// A model's answer as the answer reader hands it over: a summary and its suggestions.
struct InsightAnswer {
    QString summary;
    QStringList suggestions;
};

// The owner's weekly insight: the facts with a summary and suggestions, from a model's answer where there
// is one and from the rules otherwise, and the checks a model's sentence must pass to be shown.
class Insights {
public:
    // {"week_start", "week_end", "facts", "summary", "suggestions", "by_ai", "generated_at"}; the
    // suggestions are the model's, topped up with the rule-based ones to three.
    static Json toJson(const SalesFacts& facts, const std::optional<InsightAnswer>& answer,
                       const QDateTime& now);
    // Whether a model's sentence writes only allowed numbers and names no weekday but the busiest day
    // (1 to 7; 0 or less when there is none).
    static bool keepSentence(const QString& sentence, const std::set<double>& numbers,
                             const std::set<double>& percents, int busiestDay);
    // Whether every weekday the sentence names, in any of eight languages, is one of the allowed days.
    static bool onlyAllowedDays(const QString& sentence, const std::set<int>& days);
};

} // namespace harlune
