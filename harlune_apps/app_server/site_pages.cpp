#include "harlune_apps/app_server/site_pages.h"

namespace harlune {

PageSeo sitePageSeo(const SeoHead& head, const QString& snapshot) {
    return PageSeo{head.title, head.head, snapshot};
}

std::optional<RestaurantTheme> sitePageTheme(const std::optional<SiteThemeChoice>& choice) {
    if (!choice || !choice->theme)
        return std::nullopt;
    return RestaurantTheme::pick(choice->theme, choice->palette);
}

} // namespace harlune
