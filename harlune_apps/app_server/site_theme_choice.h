#pragma once

#include "harlune_model/apps/app_spec.h"
#include "platform/http/request.h"

#include <optional>

namespace harlune {

// The restaurant theme a site page is asked to wear: the designer's preview sends the theme and palette
// numbers in request headers, and the page shell looks the pair up among the restaurant themes.
struct SiteThemeChoice {
    // None when the header is missing or not a number.
    std::optional<int> theme{};
    // 1 when the header is missing; 0 (no palette) when it is not a number.
    int palette = 1;

    bool operator==(const SiteThemeChoice&) const = default;
};

// The choice from the headers "x-hl-site-theme" and "x-hl-site-palette" (none when absent), for restaurants
// and cafés only (the kind of business the layout's words give); other sites wear no restaurant theme.
std::optional<SiteThemeChoice> restaurantThemeWanted(const AppSpec& spec,
                                                     const std::optional<QByteArray>& theme,
                                                     const std::optional<QByteArray>& palette);
std::optional<SiteThemeChoice> restaurantThemeWanted(const platform::http::Request& request,
                                                     const AppSpec& spec);

} // namespace harlune
