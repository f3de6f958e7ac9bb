/*
 * Builds the tags of a page's head and its title. It settles the title, the description and the
 * picture first, then awaits the JSON-LD object, and only then writes everything into one string.
 * The same description and address serve the plain tags and the Open Graph ones, so the two cannot
 * differ. The title element itself is not in the block: the title is handed back beside it.
 */
#include "harlune_apps/site_services/seo/seo.h"

#include "harlune_apps/site_services/seo/seo_html.h"
#include "platform/text/ecma_text.h"

#include <algorithm>
#include <cstddef>
#include <memory>

namespace harlune {

namespace {

using seo_html::openTag;
using seo_html::textAt;

// Lengths are in UTF-16 units, the way QString counts them. The cut keeps 157 units and adds one
// for the ellipsis, so a shortened text has at most 158.
constexpr qsizetype kDescriptionUnits = 160;
constexpr qsizetype kDescriptionCutUnits = 157;
// Counts rows, not names: a nameless dish among the first six uses up a place.
constexpr std::size_t kDescribedDishes = 6;

// The town of an address: its last non-empty part between commas.
std::optional<QString> headLocality(const QString& address) {
    const QStringList parts = address.split(u',');
    // Walked from the end, so "12 High St, Leeds, " skips the blank last part and gives "Leeds".
    // An address without commas is returned whole.
    for (auto part = parts.crbegin(); part != parts.crend(); ++part) {
        const QString trimmed = platform::ecma::trim(*part);
        if (!trimmed.isEmpty())
            return trimmed;
    }
    return std::nullopt;
}

// The names of the first dishes, for a description; dishes without a name are left out.
QString headDishNames(const SeoMenu& menu) {
    QStringList names;
    const std::size_t count = std::min(menu.rows.size(), kDescribedDishes);
    for (std::size_t i = 0; i < count; ++i) {
        // The table is followed without a test, so the caller must first make sure that there is
        // one; showsTable() does that.
        const QString name = seo_html::dishName(*menu.table, menu.rows[i]);
        if (!name.isEmpty())
            names.append(name);
    }
    return names.join(QStringLiteral(", "));
}

// Search engines show about 160 characters; a longer text ends in an ellipsis, and never on half of a
// surrogate pair.
QString headCutDescription(const QString& text) {
    if (text.size() <= kDescriptionUnits)
        return text;
    // Spaces left at the cut are removed so that the ellipsis follows the last word directly.
    return platform::ecma::trimRight(platform::ecma::leftUnits(text, kDescriptionCutUnits)) + u'…';
}

} // namespace

QCoro::Task<SeoHead> Seo::head(const PageSpec* page) {
    // A null page counts as home, which is what lets the branches for other pages follow the
    // pointer without a test.
    const bool home = isHome(page);
    const QString name = QString::fromStdString(_spec.name);
    const std::optional<QString> tagline = setting("tagline");
    const std::optional<QString> address = setting("address");

    QString title;
    // Home reads "Roma – Wood-fired pizza | Leeds", each part after the name only when it is set;
    // other pages read "Menu · Roma".
    if (home) {
        title = name;
        if (tagline)
            title += QStringLiteral(" – ") + *tagline;
        if (const std::optional<QString> locality = address ? headLocality(*address) : std::nullopt)
            title += QStringLiteral(" | ") + *locality;
    } else {
        title = QString::fromStdString(page->title) + QStringLiteral(" · ") + name;
    }

    std::optional<QString> description;
    if (home) {
        description = setting("about");
    } else {
        // The first hero block that has text wins; a hero without text is passed over.
        for (const Block& block : page->blocks) {
            const QString text = textAt(block.map, "text");
            if (block.type() == "hero" && !text.isEmpty()) {
                description = text;
                break;
            }
        }
    }
    if (!description)
        description = tagline;
    // The last resort is a plain string that exists for every site, so from here on the
    // description always holds a value, even if an empty one.
    if (!description)
        description = QString::fromStdString(_spec.summary);
    // A page that shows the menu table replaces whatever was chosen above with its dishes: "Menu
    // of Roma: Margherita, Diavola and more. 12 High St, Leeds." When none of the first dishes has
    // a name, the earlier choice stays.
    if (page) {
        const std::shared_ptr<const SeoMenu> dishesRead = co_await menu();
        const SeoMenu& dishes = *dishesRead;
        if (!dishes.rows.empty() && seo_html::showsTable(*page, dishes.table)) {
            const QString names = headDishNames(dishes);
            if (!names.isEmpty()) {
                description = QStringLiteral("Menu of ") + name + QStringLiteral(": ") + names +
                              QStringLiteral(" and more.");
                if (address)
                    *description += u' ' + *address + u'.';
            }
        }
    }
    // Cut last, so the limit also covers the dish names and the address added above.
    const QString shownDescription = headCutDescription(*description);

    const std::optional<QString> hero = setting("hero");
    // A stock-photo reference has no address of its own, so it counts as no picture: the image tag
    // is dropped and the card falls back to the small form.
    const std::optional<QString> picture = hero ? imageUrl(*hero) : std::nullopt;

    // Written into a script element unescaped: with every "<" as a JSON escape no text from the site can
    // end the element or open a comment inside it, and the JSON still reads back the same.
    const Json structured = co_await jsonLd();
    QString structuredText = QString::fromStdString(structured.dump());
    structuredText.replace(u'<', QLatin1String("\\u003c"));

    const QString canonical = page ? pageUrl(*page) : _base + u'/';

    QString out;
    out.reserve(1024 + structuredText.size());
    openTag(out, "link", {{"rel", QStringLiteral("canonical")}, {"href", canonical}});
    openTag(out, "meta", {{"name", QStringLiteral("description")}, {"content", shownDescription}});
    openTag(out, "meta",
            {{"property", QStringLiteral("og:type")}, {"content", QStringLiteral("restaurant")}});
    openTag(out, "meta", {{"property", QStringLiteral("og:site_name")}, {"content", name}});
    openTag(out, "meta", {{"property", QStringLiteral("og:title")}, {"content", title}});
    openTag(out, "meta", {{"property", QStringLiteral("og:description")}, {"content", shownDescription}});
    openTag(out, "meta", {{"property", QStringLiteral("og:url")}, {"content", canonical}});
    if (picture)
        openTag(out, "meta", {{"property", QStringLiteral("og:image")}, {"content", *picture}});
    openTag(out, "meta",
            {{"name", QStringLiteral("twitter:card")},
             {"content", picture ? QStringLiteral("summary_large_image") : QStringLiteral("summary")}});
    openTag(out, "meta",
            {{"name", QStringLiteral("robots")},
             {"content", QStringLiteral("index,follow,max-image-preview:large")}});
    // The JSON is appended directly instead of through textElement(): browsers don't decode
    // entities inside a script element, so escaped quotes would break the JSON.
    openTag(out, "script", {{"type", QStringLiteral("application/ld+json")}});
    out += structuredText;
    seo_html::closeTag(out, "script");

    co_return SeoHead{.head = std::move(out), .title = std::move(title)};
}

} // namespace harlune
