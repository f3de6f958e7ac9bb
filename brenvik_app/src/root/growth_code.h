#pragma once

#include <QString>

namespace brenvik {

// The normal form of a growth or referral code: trimmed, upper-cased, without whitespace and "-"; empty
// unless 4 to 20 of [A-Z0-9] remain.
QString normaliseCode(const QString& raw);

} // namespace brenvik
