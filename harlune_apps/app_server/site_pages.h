#pragma once

#include "harlune_apps/app_server/site_theme_choice.h"
#include "harlune_model/apps/app_spec.h"

#include <QString>

#include <optional>

namespace harlune {

// What a page shell carries besides the app layout: the search-engine part of a site page and, for a preview,
// its revision and token (handed to the script so it keeps asking for the draft).
struct PageShellParts {
    QString headHtml{};
    QString title{};
    QString snapshotHtml{};
    std::optional<qint64> previewRevision{};
    QString previewToken{};
    // The restaurant theme the page is asked to wear; this plain shell does not draw themes yet.
    std::optional<SiteThemeChoice> restaurantTheme{};
};

// The HTML documents the server answers. Every business text in them is escaped; the boot data is JSON
// with "<" escaped so no text can close the script.
QString pageShell(const AppSpec& spec, bool manager, const PageShellParts& parts = {});
QString pausedPage(const AppSpec& spec);
QString screenPage(const AppSpec& spec, const QString& qrSvg = {});

} // namespace harlune
