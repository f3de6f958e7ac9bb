#pragma once

#include <QString>

#include <optional>

namespace platform {

// Text made safe inside HTML element content and double-quoted attribute values: "&", "<", ">" and the
// double quote become entities; with `apos` the apostrophe too, for single-quoted attributes. The slash
// is left alone.
QString htmlEscape(const QString& text, bool apos = false);
// None is the empty text.
QString htmlEscape(const std::optional<QString>& text, bool apos = false);

} // namespace platform
