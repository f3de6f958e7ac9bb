#pragma once

#include "platform/json/json.h"

#include <QString>

#include <initializer_list>
#include <optional>

namespace brenvik {

// Rebuilds a native error event from an allow-list: a key that no rule names never reaches the output,
// and every free text is validated against a narrow pattern or replaced. Pure and thread-safe.
namespace NativePrivacy {

Json scrub(const Json& event);
// The listed keys the input has; only scalar values (text, number, boolean) are carried.
Json pick(const Json& map, std::initializer_list<const char*> keys);
// A stack trace map with only its scrubbed "frames" (always present, possibly empty).
Json frames(const Json& stacktrace);
// The text when it is an identifier (^[a-zA-Z_$][a-zA-Z0-9_.$<>:+-]*$), else nothing.
std::optional<std::string> identifier(const Json& value);
// The base name of a path without query or fragment, or "[redacted]".
std::string filename(const std::string& path);

} // namespace NativePrivacy

} // namespace brenvik
