#pragma once

#include <QString>

#include <optional>

namespace harlune {

// A text from outside made fit to show in a limited space: control characters other than the line feed,
// "<" and ">" become spaces, runs of spaces become one, the ends are trimmed, and a text longer than
// `limit` UTF-16 units becomes its first limit − 1 units (never half a surrogate pair), trimmed at the
// end, followed by "…". Nothing reads as the empty text. `limit` is at least 1.
QString clipText(const std::optional<QString>& text, qsizetype limit);

} // namespace harlune
