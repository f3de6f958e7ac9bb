#pragma once

#include <QString>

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

    // The numbers written in a text, in order: clock times first (their hours), then the rest.
    static std::vector<Number> numbers(const QString& text);
    // Whether every number of the sentence lies within 0.006 of an allowed one (of an allowed percentage
    // for a percentage). A sentence without numbers passes.
    static bool allAllowed(const QString& sentence, const std::set<double>& allowed,
                           const std::set<double>& percents);
};

} // namespace harlune
