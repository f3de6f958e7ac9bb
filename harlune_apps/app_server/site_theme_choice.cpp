/*
 * Picks the restaurant theme and palette a page wears from two request headers: the request
 * overload reads them, the other decides.
 */
#include "harlune_apps/app_server/site_theme_choice.h"

namespace harlune {

namespace {

// None for text that isn't a whole number, such as "3x" or an empty value; " 7 " gives 7.
std::optional<int> themeHeaderNumber(const QByteArray& value) {
    bool ok = false;
    const int number = value.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return number;
}

} // namespace

std::optional<SiteThemeChoice> restaurantThemeWanted(const AppSpec& spec,
                                                     const std::optional<QByteArray>& theme,
                                                     const std::optional<QByteArray>& palette) {
    const std::string kind = spec.siteKind();
    if (kind != "restaurant" && kind != "cafe")
        return std::nullopt;
    SiteThemeChoice choice;
    if (theme)
        choice.theme = themeHeaderNumber(*theme);
    // Without the header the struct's 1 stays; "4" gives 4, and "abc" gives 0 because the header
    // is there but can't be read.
    if (palette)
        choice.palette = themeHeaderNumber(*palette).value_or(0);
    return choice;
}

std::optional<SiteThemeChoice> restaurantThemeWanted(const platform::http::Request& request,
                                                     const AppSpec& spec) {
    auto headerOf = [&request](QByteArrayView name) -> std::optional<QByteArray> {
        if (!request.hasHeader(name))
            return std::nullopt;
        return request.header(name);
    };
    return restaurantThemeWanted(spec, headerOf("x-hl-site-theme"), headerOf("x-hl-site-palette"));
}

} // namespace harlune
