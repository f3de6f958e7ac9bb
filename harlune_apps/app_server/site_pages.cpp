/*
 * Copies the search-engine texts into a page's SEO block, and looks a theme up only when a choice
 * exists.
 */
#include "harlune_apps/app_server/site_pages.h"

namespace harlune {

PageSeo sitePageSeo(const SeoHead& head, const QString& snapshot) {
    return PageSeo{head.title, head.head, snapshot};
}

std::optional<RestaurantTheme> sitePageTheme(const std::optional<SiteThemeChoice>& choice) {
    return choice ? RestaurantTheme::pick(choice->theme, choice->palette) : std::nullopt;
}

} // namespace harlune
