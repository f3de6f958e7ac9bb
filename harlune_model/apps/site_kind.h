#pragma once

#include <string>
#include <string_view>

namespace harlune {

// The kind of business a text speaks of: "barber", "salon", "cafe", "restaurant", "travel", "fitness",
// "health", "shop", or "generic" when no word tells. The first kind whose words occur wins, so a barber
// shop is a barber and a coffee shop's menu a cafe.
std::string siteKindOf(std::string_view text);

} // namespace harlune
