#pragma once

#include <QString>

#include <functional>

namespace platform {

// The text with only the sentences that pass `keep`, its paragraphs kept: each line is cut into
// sentences after ".", "!" or "?" and white space; a line whose sentences all fail is dropped, blank lines
// never lead, never repeat and never trail. Kept sentences are trimmed and joined by one space.
QString keepSentences(const QString& text, const std::function<bool(const QString& sentence)>& keep);

} // namespace platform
