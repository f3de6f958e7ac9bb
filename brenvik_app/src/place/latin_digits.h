#pragma once

#include <QString>

namespace brenvik {

// The text with Persian (U+06F0 to U+06F9) and Arabic-Indic (U+0660 to U+0669) digits turned into ASCII
// digits of the same value; every other character is kept. Number fields read their text through it, since
// a Persian keyboard types its own digits.
QString latinDigits(const QString& text);

} // namespace brenvik
