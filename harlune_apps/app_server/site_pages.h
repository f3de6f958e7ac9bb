#pragma once

#include "harlune_apps/app_server/site_theme_choice.h"
#include "harlune_apps/site_services/seo/seo.h"
#include "harlune_model/apps/app_web.h"
#include "harlune_model/apps/restaurant_theme.h"

#include <QString>

#include <optional>

namespace harlune {

// The search-engine block of a public page: the head and title `Seo` wrote and its snapshot of the page.
PageSeo sitePageSeo(const SeoHead& head, const QString& snapshot);

// The restaurant theme a request's choice names, or none: no choice, an unknown number or a palette the
// theme does not offer.
std::optional<RestaurantTheme> sitePageTheme(const std::optional<SiteThemeChoice>& choice);

} // namespace harlune
