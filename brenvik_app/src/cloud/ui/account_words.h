#pragma once

#include <QString>

namespace brenvik {

// An e-mail address or phone number inside a sentence: wrapped in a left-to-right isolate (U+2066 ... U+2069)
// when the view wording ("en", "fa", "faDigits") reads right to left, so its characters keep their order;
// unchanged otherwise.
QString isolateLtrWhenRtl(const QString& text, const QString& wording);

// "Could not complete that. Please try again." in the view wording: what the account pages show for a
// failure the cloud did not explain.
QString genericFailureText(const QString& wording);

} // namespace brenvik
