#pragma once

#include "harlune_model/apps/app_spec.h"
#include "harlune_model/apps/restaurant_theme.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace harlune {

// The web-font service the ordinary looks load their fonts from: its stylesheet host and its font-file host.
inline constexpr char kWebFontStylesheetHost[] = "https://fonts.googleapis.com";
inline constexpr char kWebFontFileHost[] = "https://fonts.gstatic.com";

// The search-engine part of a public page: the title (not yet escaped), ready markup for the head, and a
// readable snapshot of the page for the body.
struct PageSeo {
    QString title;
    QString head;
    QString body;
};

// A draft shown in preview: its revision and token, handed to the script so it keeps asking for the draft.
struct PagePreview {
    qint64 rev = 0;
    QString token;
};

// Every member has a default so that designated initialisers may leave any of them out.
struct PageShellOptions {
    bool manager = false;
    std::optional<PagePreview> preview = {};
    // Ignored on the manager page, which never wears one.
    std::optional<RestaurantTheme> restaurantTheme = {};
    std::optional<PageSeo> seo = {};
};

// The HTML shell of a public page, the manager page or a preview of either; the site script draws the page
// from the start-up data it carries. Every value taken from the app is escaped.
QString pageShell(const AppSpec& spec, const PageShellOptions& options = {});
// The page shown while the app is paused: plain English, no script.
QString pausedPage(const AppSpec& spec);
// The kitchen and counter TV screen, drawn by "/screen.js"; `qrMarkup` is ready SVG markup.
QString screenPage(const AppSpec& spec, const QString& qrMarkup);

// Preload links for the restaurant font files a style sheet names, once per mention.
QString fontPreloads(QStringView css);
// The home-screen icon: the site's uploaded PNG or JPEG logo, else the generated icon.
QString touchIconPath(const AppSpec& spec);

} // namespace harlune
