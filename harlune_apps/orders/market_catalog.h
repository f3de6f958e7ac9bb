#pragma once

#include "harlune_model/apps/app_spec.h"
#include "platform/json/json.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace harlune {

// Reads a site's own tables as the shop facts other parts of the apps rely on. Static and synchronous:
// callers fetch the rows, nothing here touches storage.
class MarketCatalog {
public:
    // Whether a table holds opening hours: at least two public time fields (opening, then closing) and
    // either one record, or a list with a weekday choice field and a name that speaks of hours, opening
    // or times.
    static bool isHours(const TableSpec& table);

    // The opening hours as a list of {"days": [1..7 ascending], "opens": "HH:MM", "closes": "HH:MM"},
    // possibly empty. rowsByTable maps a table id to an array of its rows; a missing table has none.
    // Only the first hours table, in layout order, that yields an entry counts; a list table is read up
    // to its first 50 rows, a single-record table only by its first. A closing time earlier than the
    // opening time is returned as read: what it means is the caller's choice.
    static Json openingHours(const AppSpec& spec, const Json& rowsByTable);

    // The weekdays (1 = Monday to 7 = Sunday, ascending) a text such as "Mon-Fri", "every day except
    // sunday" or "weekends" names. A text that names no open day means every day, except "closed" on its
    // own, which means none; a blank text means every day only when blankIsEveryDay holds, else none.
    static std::vector<int> daysOf(const QString& text, bool blankIsEveryDay = true);

    // The site's menu: the first list table whose id and title speak of a menu and which has a public
    // money field.
    static const TableSpec* menuTable(const AppSpec& spec);
    // The site's deals: the first list table the public may see whose id speaks of deals, offers,
    // specials or combos, other than the menu.
    static const TableSpec* dealsTable(const AppSpec& spec);
    // The orders table's first public choice field with an option for collection or delivery.
    static const FieldSpec* orderTypeField(const TableSpec& orders);
    // How the site takes orders: {"collection", "delivery", "dine_in", "delivery_fee_pence",
    // "min_order_pence", "delivery_minutes", "collection_minutes", "delivery_area", "delivery_radius_km",
    // "pay_online"} plus "auto_accept" and "hide_unavailable" when set. Never fails.
    static Json ordering(const AppSpec& spec);
    // Whether a menu row may be sold at `now`: its availability and sold-out flags allow it and no hold is
    // active. Nullopt when the row has no name or no price (it is no dish of the catalogue). A row may
    // carry its stored hold ("_hold") or, as a record view, the text of an active hold ("_unavailable").
    static std::optional<bool> available(const TableSpec& menu, const Json& row, const QDateTime& now);
    // The menu's category field: the public field with id "category", else the first public choice field
    // whose id speaks of a category, section or course.
    static const FieldSpec* categoryField(const TableSpec& menu);
    // The catalogue item of a menu row at `now`, keys in this order: "id" (as text), "name", "category",
    // "description", "price_pence", "option_groups" (with a "size" group for a large price),
    // "price_large_pence", "photo", "vegetarian", "vegan", "gluten_free", "spicy", "spice_level" (0-3),
    // "popular", "allergens", "allergy", "diets", "available", and "unavailable" ({"label", "back_at"})
    // only while a hold is active. A keyed value the row lacks is null. None when the row has no name or no
    // price. Throws platform::RecordError when the row's stored option groups do not read.
    static std::optional<Json> item(const TableSpec& menu, const Json& row, const QDateTime& now);
    // A dish's price in pence: the public base price, or a lower public sale price.
    static std::optional<qint64> price(const TableSpec& table, const Json& row);

    // Small value readers of the site's settings and rows.
    static std::optional<qint64> pence(const Json& value);
    static std::optional<int> minutes(const std::optional<QString>& text);
    static std::optional<bool> yesNo(const Json& value);
    static std::optional<QString> cleanText(const Json& value, int max);
    // A text that is a picture reference (an uploaded file, an https address or a stock photo), trimmed.
    static std::optional<QString> photo(const Json& value);
    static std::vector<QString> autoAccept(const AppSpec& spec);
};

} // namespace harlune
