#pragma once

#include <string>
#include <string_view>

namespace harlune {

// The site style preset that a business's own words suggest (its name, cuisine, summary, template or setup
// answers joined by spaces): "persian" for Persian and Middle Eastern food, "street" for burgers and
// takeaways, "salon" for hair and beauty, and so on; "clean" when no word gives a hint.
std::string guessCuisine(std::string_view text);

} // namespace harlune
