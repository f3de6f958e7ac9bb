#pragma once

#include "harlune_apps/reports/insights.h"

#include <QString>

#include <optional>
#include <set>
#include <vector>

namespace harlune {

// The check that a model's sentence writes only numbers the facts bear out. A clock time counts as its
// hour; "12%" and "12 per cent" are percentages, held to the allowed percentages.
class NumberGuard {
public:
    struct Number {
        bool percent = false;
        double value = 0;

        bool operator==(const Number&) const = default;
    };

    // The numbers written in a text, in order: clock times first (their hours), then the rest. A number
    // too long for a double reads as infinity, which nothing allows.
    static std::vector<Number> numbers(const QString& text);
    // Whether every number of the sentence lies within 0.006 of an allowed one (of an allowed percentage
    // for a percentage). A sentence without numbers passes.
    static bool allAllowed(const QString& sentence, const std::set<double>& allowed,
                           const std::set<double>& percents);

    // A model's weekly summary and suggestions (a JSON object from the answer's first "{" to its last "}")
    // with only what the facts bear out: summary sentences with allowed numbers that name no weekday but the
    // busiest day, at most three suggestions of at most 300 characters with allowed numbers, the summary cut
    // to 1,200 characters. Of an overlong answer only the whole sentences of the summary's first 60,000
    // characters and the first 100 suggestions are read. None when the answer does not read or nothing is
    // left. Never throws.
    static std::optional<InsightAnswer> checkInsights(const QString& answer,
                                                      const SalesFacts& facts) noexcept;
};

} // namespace harlune
