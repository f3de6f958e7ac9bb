/*
 * Renders the site as one plain HTML string: the business name and texts, the given page's blocks,
 * contact details, links to the pages and the menu. The menu and the opening hours are awaited
 * before any markup is written; from there on everything is appended to a single QString in
 * reading order, inside one div. Text values appended straight to that string go through
 * htmlEscape first, while textElement is handed them as they are.
 */
#include "harlune_apps/site_services/seo/seo.h"

#include "harlune_apps/app_data/money_text.h"
#include "harlune_apps/app_data/order_roles.h"
#include "harlune_apps/site_services/seo/seo_html.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

namespace harlune {

namespace {

using seo_html::closeTag;
using seo_html::openTag;
using seo_html::textAt;
using seo_html::textElement;

constexpr std::size_t kSnapshotDishes = 200;

// The value is appended unchanged, so callers pass plain text through htmlEscape first; the phone
// item passes a finished link instead.
void writeContactItem(QString& out, const char* label, const QString& escapedValue) {
    openTag(out, "li");
    out += QLatin1String(label);
    out += escapedValue;
    closeTag(out, "li");
}

} // namespace

QCoro::Task<QString> Seo::snapshot(const PageSpec* page) {
    // Holding the shared pointer until the coroutine ends keeps the rows alive: dishes refers into
    // it, and so do the row pointers collected in groups.
    const std::shared_ptr<const SeoMenu> dishesRead = co_await menu();
    const SeoMenu& dishes = *dishesRead;
    const std::optional<SeoHours> open = co_await hours();
    const bool home = isHome(page);

    QString out;
    out.reserve(4096 + qsizetype(dishes.rows.size()) * 96);
    openTag(out, "div", {{"class", QStringLiteral("seo")}});
    textElement(out, "h1", QString::fromStdString(_spec.name));
    if (const std::optional<QString> tagline = setting("tagline")) {
        openTag(out, "p");
        textElement(out, "strong", *tagline);
        closeTag(out, "p");
    }
    if (const std::optional<QString> about = setting("about"))
        textElement(out, "p", *about);

    if (page) {
        for (const Block& block : page->blocks) {
            const std::string type = block.type();
            const QString text = textAt(block.map, "text");
            // On the home page a hero block adds nothing, neither title nor text. On other pages a
            // hero without text still gets its heading.
            if (type == "hero" && !home) {
                textElement(out, "h2", textAt(block.map, "title"));
                if (!text.isEmpty())
                    textElement(out, "p", text);
            } else if (type == "text" && !text.isEmpty()) {
                textElement(out, "p", text);
            }
        }
    }

    openTag(out, "ul");
    if (const std::optional<QString> address = setting("address"))
        writeContactItem(out, "Address: ", platform::htmlEscape(*address));
    if (const std::optional<QString> phone = setting("phone")) {
        QString dialled = *phone;
        // Spaces are dropped for the link only: "01 23 45" gives "tel:012345", while the visible
        // text keeps its spaces.
        dialled.remove(u' ');
        QString link;
        openTag(link, "a", {{"href", QStringLiteral("tel:") + dialled}});
        link += platform::htmlEscape(*phone);
        closeTag(link, "a");
        writeContactItem(out, "Phone: ", link);
    }
    if (const std::optional<QString> email = setting("email"))
        writeContactItem(out, "Email: ", platform::htmlEscape(*email));
    if (open)
        writeContactItem(out, "Opening hours: ",
                         platform::htmlEscape(open->days) + u' ' + platform::htmlEscape(open->opens) + u'–' +
                             platform::htmlEscape(open->closes));
    static const std::pair<const char*, const char*> kServiceFacts[] = {{"delivery_area", "Delivery area: "},
                                                                        {"delivery_time", "Delivery time: "},
                                                                        {"collection_time", "Collection: "}};
    for (const auto& [key, label] : kServiceFacts)
        if (const std::optional<QString> value = setting(key))
            writeContactItem(out, label, platform::htmlEscape(*value));
    closeTag(out, "ul");

    openTag(out, "nav");
    for (const PageSpec* shown : pages()) {
        openTag(out, "a", {{"href", pageUrl(*shown)}});
        out += platform::htmlEscape(QString::fromStdString(shown->title));
        closeTag(out, "a");
        out += u' ';
    }
    closeTag(out, "nav");

    // Without a page the menu is listed just as on the home page. The block below dereferences
    // dishes.table, so a menu with rows must come with its table.
    const bool menuShown =
        !dishes.rows.empty() && (home || !page || seo_html::showsTable(*page, dishes.table));
    if (menuShown) {
        const TableSpec& table = *dishes.table;
        const FieldSpec* priceField = OrderRoles::priceField(table);
        const QString currency = platform::htmlEscape(setting("currency").value_or(QStringLiteral("£")));
        // The cap counts rows over all categories together: with 250 rows the last 50 are left
        // out, and a category found only among them gets no heading.
        const std::size_t listed = std::min(dishes.rows.size(), kSnapshotDishes);

        // Groups in the order their first dish comes, each with its dishes in row order.
        std::vector<std::pair<QString, std::vector<const Json*>>> groups;
        // Rows of Pizzas, Sides, Pizzas give two groups, Pizzas with rows 0 and 2 and Sides with
        // row 1. A new group is inserted empty, and its iterator is then used for the same push as
        // an existing one.
        for (std::size_t i = 0; i < listed; ++i) {
            const Json& row = dishes.rows[i];
            const QString category = seo_html::dishCategory(row);
            auto group = std::find_if(groups.begin(), groups.end(),
                                      [&category](const auto& entry) { return entry.first == category; });
            if (group == groups.end())
                group = groups.insert(groups.end(), {category, {}});
            group->second.push_back(&row);
        }

        textElement(out, "h2", QStringLiteral("Menu"));
        for (const auto& [category, rows] : groups) {
            textElement(out, "h3", category);
            openTag(out, "ul");
            for (const Json* row : rows) {
                openTag(out, "li");
                textElement(out, "strong", seo_html::dishName(table, *row));
                if (priceField) {
                    const auto price = row->find(priceField->id);
                    // Only a JSON number is written as a price; a row holding the text "4.50" is
                    // listed without one.
                    if (price != row->end() && price->is_number())
                        out += QStringLiteral(" — ") + currency + twoDecimals(penceOf(price->get<double>()));
                }
                const QString description = textAt(*row, "description");
                if (!description.isEmpty())
                    out += QLatin1String(": ") + platform::htmlEscape(description);
                closeTag(out, "li");
            }
            closeTag(out, "ul");
        }
    }
    closeTag(out, "div");
    co_return out;
}

} // namespace harlune
