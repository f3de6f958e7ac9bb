#pragma once

#include <QString>

#include <optional>

namespace brenvik {

// How the business forms read a typed amount or count: Persian and Arabic digits and separators become
// Latin, pound signs, thousands commas and white space go. A last comma with one or two digits after it is a
// decimal point; blanks between digits make the text unreadable. Currencies are the callers' business.
class BusinessNumberInput {
public:
    // Latin digits, "." as the decimal point, no "£" or ","; white space only where it stood between digits.
    static QString normalise(const QString& text);
    // A whole number when the normalised text is one, else a decimal (with an optional exponent), else none.
    static std::optional<double> parseNumber(const QString& text);
    // The normalised text as a whole number (optional sign), else none.
    static std::optional<qint64> parseInt(const QString& text);
};

} // namespace brenvik
