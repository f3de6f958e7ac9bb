/*
 * Writes the plain-text documents that crawlers fetch. The robots rules come from a fixed table in
 * which only the sitemap address depends on the site, and the sitemap needs the layout alone, so
 * both are made without waiting. The language-model text awaits the menu and then the hours before
 * it writes anything. It shares pages() and pageUrl() with the sitemap, so both list the same
 * public pages under the same addresses.
 */
#include "harlune_apps/app_data/money_text.h"
#include "harlune_apps/app_data/order_roles.h"
#include "harlune_apps/site_services/seo/seo.h"
#include "harlune_model/apps/value_readers.h"
#include "platform/json/json.h"
#include "platform/text/html_escape.h"

#include <algorithm>
#include <array>
#include <memory>

namespace harlune {

namespace {

// Lower than the number of rows menu() may return, so a long menu is cut here: of 350 dishes the
// first 200 are listed.
constexpr std::size_t kCrawlerMenuRows = 200;

// One block of robots.txt: the crawler it speaks to and its verb and path pairs, written in the
// order they are stored. The pointers refer to string literals, so nothing has to be freed.
struct CrawlerGroup {
    const char* agent;
    std::vector<std::pair<const char*, const char*>> rules;
};

// The AI crawlers get their own groups so the "*" group's closed API and table paths don't bind them;
// the manager page stays closed to those that train on what they read.
const std::array<CrawlerGroup, 8>& crawlerGroups() {
    // Built on the first call and shared by all later ones. The array size is fixed, so adding a
    // group means changing the count here and in the return type.
    static const std::array<CrawlerGroup, 8> groups{{
        {"*", {{"Allow", "/"}, {"Disallow", "/manage"}, {"Disallow", "/api/"}, {"Disallow", "/t/"}}},
        {"GPTBot", {{"Allow", "/"}, {"Disallow", "/manage"}}},
        {"OAI-SearchBot", {{"Allow", "/"}}},
        {"ChatGPT-User", {{"Allow", "/"}}},
        {"ClaudeBot", {{"Allow", "/"}, {"Disallow", "/manage"}}},
        {"Claude-SearchBot", {{"Allow", "/"}}},
        {"PerplexityBot", {{"Allow", "/"}}},
        {"Google-Extended", {{"Allow", "/"}}},
    }};
    return groups;
}
// A missing key reads as empty text, so a dish without a value still gets its line.
QString crawlerRowText(const Json& row, const std::string& key) {
    const auto found = row.find(key);
    return found == row.end() ? QString() : valueText(*found);
}

} // namespace

QString Seo::robotsTxt() const {
    QString text;
    for (const CrawlerGroup& group : crawlerGroups()) {
        text += QStringLiteral("User-agent: ") + QLatin1String(group.agent) + u'\n';
        for (const auto& [verb, path] : group.rules)
            text += QLatin1String(verb) + QStringLiteral(": ") + QLatin1String(path) + u'\n';
        // The blank line ends the group; the sitemap line after the loop stands outside all groups
        // and holds for every crawler.
        text += u'\n';
    }
    text += QStringLiteral("Sitemap: ") + _base + QStringLiteral("/sitemap.xml\n");
    return text;
}

QString Seo::sitemapXml() const {
    QStringList entries;
    for (const PageSpec* page : pages())
        entries << QStringLiteral("  <url><loc>") + platform::htmlEscape(pageUrl(*page)) +
                       QStringLiteral("</loc><changefreq>weekly</changefreq><priority>") +
                       (isHome(page) ? QStringLiteral("1.0") : QStringLiteral("0.8")) +
                       QStringLiteral("</priority></url>");
    // The entries are joined without a trailing line break because the closing literal brings its
    // own. A site without public pages still gets a well-formed, empty list.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\n") +
           entries.join(u'\n') + QStringLiteral("\n</urlset>\n");
}

// Markdown for language-model crawlers, written as the owner typed it: nothing here is HTML.
QCoro::Task<QString> Seo::llmsTxt() {
    // The shared pointer is held in a local so that the reference below stays valid while the
    // coroutine is suspended for the hours.
    const std::shared_ptr<const SeoMenu> menuRecordRead = co_await menu();
    const SeoMenu& menuRecord = *menuRecordRead;
    const std::optional<SeoHours> hoursRecord = co_await hours();

    QString text = QStringLiteral("# ") + QString::fromStdString(_spec.name) + QStringLiteral("\n\n");
    if (const std::optional<QString> tagline = setting("tagline"))
        text += QStringLiteral("> ") + *tagline + QStringLiteral("\n\n");
    if (const std::optional<QString> about = setting("about"))
        text += *about + QStringLiteral("\n\n");
    // Written unconditionally, since the website line below always gives this section at least one
    // entry.
    text += QStringLiteral("## Contact\n\n");
    if (const std::optional<QString> address = setting("address"))
        text += QStringLiteral("- Address: ") + *address + u'\n';
    if (const std::optional<QString> phone = setting("phone"))
        text += QStringLiteral("- Phone: ") + *phone + u'\n';
    if (const std::optional<QString> email = setting("email"))
        text += QStringLiteral("- Email: ") + *email + u'\n';
    // Gives a line such as "- Opening hours: Tue-Sun 12:00–22:00", with the days and times as the
    // owner stored them.
    if (hoursRecord)
        text += QStringLiteral("- Opening hours: ") + hoursRecord->days + u' ' + hoursRecord->opens +
                QStringLiteral("\u2013") + hoursRecord->closes + u'\n';
    text += QStringLiteral("- Website: ") + _base + QStringLiteral("/\n\n## Pages\n\n");
    for (const PageSpec* page : pages())
        text += QStringLiteral("- [") + QString::fromStdString(page->title) + QStringLiteral("](") +
                pageUrl(*page) + QStringLiteral(")\n");

    if (!menuRecord.rows.empty() && menuRecord.table) {
        const TableSpec& table = *menuRecord.table;
        // Null when the table has no price field; then no dish gets a price.
        const FieldSpec* priceField = OrderRoles::priceField(table);
        // The setting is used exactly as typed, not turned into a code as currencyCode() does:
        // "EUR" gives "EUR9.50" and "€" gives "€9.50".
        const QString sign = setting("currency").value_or(QStringLiteral("£"));
        text += QStringLiteral("\n## Menu\n\n");
        const std::size_t listed = std::min(menuRecord.rows.size(), kCrawlerMenuRows);
        for (std::size_t i = 0; i < listed; ++i) {
            const Json& row = menuRecord.rows[i];
            // A full line reads "- Margherita (Pizza): £9.50"; the category and the price are each
            // left out when the row lacks them.
            text += QStringLiteral("- ") +
                    (table.fields.empty() ? QString() : crawlerRowText(row, table.fields.front().id));
            const auto category = row.find("category");
            if (category != row.end() && !category->is_null())
                text += QStringLiteral(" (") + valueText(*category) + u')';
            if (priceField) {
                const auto price = row.find(priceField->id);
                // Only a JSON number is priced; a price stored as text is left out. The amount
                // goes through whole pence, so 9.5 is written "9.50".
                if (price != row.end() && price->is_number())
                    text += QStringLiteral(": ") + sign + twoDecimals(penceOf(price->get<double>()));
            }
            text += u'\n';
        }
    }
    co_return text;
}

} // namespace harlune
