#pragma once

#include <QString>

#include <optional>

namespace harlune {

// Exact arithmetic for prices and totals: numbers with + - * / and brackets, currency signs and
// thousands commas ignored, "x" and "×" read as times.
class Calc {
public:
    static std::optional<double> evaluate(const QString& expression);
    // No decimals for whole values, otherwise exactly two.
    static QString format(double value);
};

} // namespace harlune
