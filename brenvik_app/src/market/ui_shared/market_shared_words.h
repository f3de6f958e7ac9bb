#pragma once

#include <QString>

namespace brenvik {

// The texts of the market's shared views (social grid, photo pick and viewer) in the wording ("en", "fa",
// "faDigits"); an unknown name comes back as it is.
QString marketSharedWord(const QString& name, const QString& wording);

// A text in Persian digits in either Persian wording, unchanged otherwise.
QString marketSharedDigits(const QString& wording, const QString& text);

} // namespace brenvik
