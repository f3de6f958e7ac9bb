#pragma once

#include <QString>

namespace brenvik {

// `text` with every whole-word occurrence of `word` replaced by `with`, both taken literally and compared
// case-sensitively. An occurrence is whole when the character before it and the one after it are neither a
// letter, a combining mark, a number, "_" nor U+200C (zero-width non-joiner, which joins Persian words),
// judged by Unicode code point. Scans left to right as a global regular expression replacement would: after
// a replacement the search goes on behind it. An empty `word` leaves the text as it is.
QString replaceWholeWord(const QString& text, const QString& word, const QString& with);

} // namespace brenvik
