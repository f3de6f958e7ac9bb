#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace harlune {

// The clean https profile address for a handle ("@mycafe") or a pasted profile link on one of the social
// networks ("instagram", "facebook", "tiktok", "x", "youtube", "linkedin"); nullopt when the value is
// neither, or points anywhere but the network's own site.
std::optional<std::string> socialLink(std::string_view network, std::string_view value);

} // namespace harlune
