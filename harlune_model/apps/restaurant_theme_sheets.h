#pragma once

#include <string_view>

namespace harlune {

// The fixed sheets every designed restaurant page carries around its design's own sheet, all scoped under
// the body class "rd". The base sheet (accessibility basics, then the decisions every design relies on)
// goes before the design's sheet, so a design's rules of the same weight win; the small-screen sheet goes
// after it, so phones get one readable column whatever the design did for wide screens.
std::string_view restaurantDesignBaseCss();
std::string_view restaurantDesignSmallScreenCss();

} // namespace harlune
