#pragma once

#include <QString>

namespace brenvik {

// The words of the hand-over at the door and its code keypad. `wording` is the view wording ("en", "fa" or
// "faDigits"); every Persian wording picks the Persian twin, "faDigits" also with Persian digits.

// A fixed text by its English form; an unknown text comes back as it is.
QString handoverFlowText(const QString& english, const QString& wording);
// "1 photo kept" or "{n} photos kept", by the plural rule of the wording's language; empty for 0.
QString handoverPhotosKeptText(int count, const QString& wording);
// A text of ours holding digits, in the wording's digits.
QString handoverFlowDigits(const QString& text, const QString& wording);

} // namespace brenvik
