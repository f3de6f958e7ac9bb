#pragma once

#include <string>
#include <string_view>

namespace harlune {

// The kind of business the words of a text speak of, one of "barber", "salon", "cafe", "restaurant",
// "travel", "fitness", "health", "shop", or "generic". It is the same classifier that gives an app's style
// hints, so the setup steps, the wizard and a stored app never disagree about a business.
std::string businessKindOf(std::string_view text);

} // namespace harlune
