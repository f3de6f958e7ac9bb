#pragma once

#include <QString>

namespace brenvik {

// The filter of a six-digit code input: Persian and Arabic-Indic digits become ASCII; a paste or autofill
// (two or more characters at once) keeps the first run of exactly six digits standing on its own; otherwise
// every non-digit goes; at most six digits stay.
class SixDigits {
public:
    // The text the input keeps after an edit from `previous` to `next`.
    static QString filter(const QString& previous, const QString& next);
};

} // namespace brenvik
