#pragma once

#include "harlune_model/apps/app_spec.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace harlune {

class AppData;

// The dishes search engines are shown: the menu table's rows as a visitor sees them, without those
// marked unavailable or out of stock.
struct SeoMenu {
    std::vector<Json> rows;
    // Points into the Seo's own copy of the layout; null when the site has no menu table.
    const TableSpec* table = nullptr;
};

// The opening hours of a site's single-record hours table, as stored.
struct SeoHours {
    QString closes;
    QString days;
    QString opens;
};

struct SeoHead {
    QString head;  // the ready HTML of the head block
    QString title; // the page title, not escaped
};

// The search-engine side of one site for one request: the plain HTML snapshot of a page that the script
// later draws over, its head (title, canonical link, description, Open Graph and Twitter tags, robots and
// the JSON-LD object), and robots.txt, sitemap.xml and llms.txt. It reads the site's layout and rows
// and writes nothing. Made per request: the menu and the hours are read once and kept for the request.
class Seo {
public:
    // `base` is the site's public origin for the request ("https://host" or "http://host:port"), without a
    // trailing "/". The data must outlive the Seo.
    Seo(AppSpec spec, AppData& data, QString base);

    const AppSpec& spec() const { return _spec; }
    const QString& base() const { return _base; }

    // The pages visitors see, in layout order; the first is the home page. Pointers into the Seo's spec.
    std::vector<const PageSpec*> pages() const;
    // Whether the page is the home page (pages are told apart by id); a null page counts as home.
    bool isHome(const PageSpec* page) const;
    // base + "/" for the home page, else base + "/p/" + the page id URI-encoded.
    QString pageUrl(const PageSpec& page) const;
    // An absolute address for a site picture value: none for an empty value or a stock-photo reference
    // ("unsplash:..."), base + the path of an uploaded file ("/..."), anything else as it is.
    std::optional<QString> imageUrl(const QString& value) const;
    // The site setting, or none when it is not set.
    std::optional<QString> setting(const char* key) const;

    // At most 400 menu rows as a visitor sees them, unavailable and out-of-stock dishes left out. Shared,
    // not copied: one page request looks at them three times.
    QCoro::Task<std::shared_ptr<const SeoMenu>> menu();
    // The first single-record table with two time fields: its first two times and its first non-empty
    // text as the days; none without such a table, its row or either time.
    QCoro::Task<std::optional<SeoHours>> hours();

    // The snapshot HTML of a page (none: the site without a page).
    QCoro::Task<QString> snapshot(const PageSpec* page);
    // The head block and title of a page (none: the home page).
    QCoro::Task<SeoHead> head(const PageSpec* page);
    // The schema.org object describing the business, keys in writing order.
    QCoro::Task<Json> jsonLd();

    // English day names ("Monday" ...) a days text such as "Tue-Sun", "daily" or "Mon, Wed and Fri" names.
    static QStringList dayNames(const QString& days);
    // The site's three-letter currency code ("GBP" for "£", and for anything unknown).
    QString currencyCode() const;

    QString robotsTxt() const;
    QString sitemapXml() const;
    QCoro::Task<QString> llmsTxt();

private:
    AppSpec _spec;
    AppData& _data;
    QString _base;
    std::shared_ptr<const SeoMenu> _menu;
    std::optional<std::optional<SeoHours>> _hours;
};

} // namespace harlune
