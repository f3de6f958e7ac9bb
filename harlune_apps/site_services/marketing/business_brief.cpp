/*
 * Collects what an app's settings, tables and recent orders say about a business and renders it as
 * plain text for a prompt. BusinessBrief::of awaits its reads one after another: menu rows, deal
 * rows, opening hours, then orders. The helpers turn JSON rows into typed lines, and a table that
 * does not exist yields an empty list, so a brief can always be put together from what there is.
 * The collected Parts go through the constructor, which cuts the long lists, and describe then
 * leaves out empty sections. Prices stay whole pence until toJson or describe turns them into
 * currency units.
 */
#include "harlune_apps/site_services/marketing/business_brief.h"

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/app_data/money_text.h"
#include "harlune_apps/orders/market_catalog.h"
#include "harlune_apps/orders/staff_access.h"
#include "harlune_apps/reports/sales_facts.h"
#include "harlune_model/apps/spec_queries.h"
#include "harlune_model/apps/value_readers.h"
#include "platform/json/json_fields.h"
#include "platform/text/ecma_text.h"

#include <algorithm>
#include <array>
#include <map>

namespace harlune {

namespace {

namespace fields = platform::fields;
using platform::toQString;
using platform::toStdString;

// Far above the 80 menu lines kept, because unavailable dishes are dropped after reading: with 100
// of them at the front, the brief can still fill its menu.
constexpr qint64 kBriefRowsRead = 600;
constexpr qint64 kBriefMenuNamesRead = 5000;
constexpr qint64 kBriefOrdersRead = 50000;
// Thirty days (2592000 seconds) in milliseconds. The product, 2592000000, is beyond a 32-bit int,
// so the multiplication must be done in qint64.
constexpr qint64 kBestSellerDaysMs = qint64(2592000) * 1000;

const QString kBriefDot = QStringLiteral(" \u00B7 ");

// Divides as a double so the pence survive: 1250 gives 12.5, where integer division would give 12.
double briefUnits(qint64 pence) {
    return double(pence) / 100;
}

// Keeps the first entries. The size test matters because resize also grows: without it, three
// deals and a limit of 20 would become 20 lines, 17 of them blank.
template <typename Line>
void briefCut(std::vector<Line>& lines, qsizetype most) {
    if (qsizetype(lines.size()) > most)
        lines.resize(std::size_t(most));
}

void briefCut(QStringList& lines, qsizetype most) {
    if (lines.size() > most)
        lines.resize(most);
}

// Tells an absent setting from one stored as empty text. Only the absent one gives nothing, so an
// empty setting still wins over the fallbacks in BusinessBrief::of.
std::optional<QString> briefSetting(const AppSpec& spec, const char* key) {
    const std::string* value = spec.siteValue(key);
    return value ? std::optional(toQString(*value)) : std::nullopt;
}

QCoro::Task<std::vector<Json>> briefRows(AppData& data, const TableSpec* table) {
    if (!table)
        co_return std::vector<Json>{};
    QString id = toQString(table->id);
    const AppData::RowsOptions visitors{.limit = kBriefRowsRead};
    co_return co_await data.rows(std::move(id), visitors);
}

// Only a JSON true counts. A missing member, the number 1 or the text "true" reads as false, so a
// dish is never marked vegan on a loosely typed value.
bool briefFlag(const Json& item, const char* key) {
    const Json& value = fields::member(item, key);
    return value.is_boolean() && value.get<bool>();
}

// Reads the rows of each table that could hold opening hours, keyed by table id, and lets
// MarketCatalog::openingHours pick the entries out of them. Each entry becomes one line.
QCoro::Task<QStringList> briefHours(AppData& data) {
    const AppSpec& spec = data.spec();
    Json byTable = Json::object();
    for (const TableSpec& table : spec.tables) {
        const auto times = std::count_if(table.fields.begin(), table.fields.end(),
                                         [](const FieldSpec& field) { return field.type == "time"; });
        // An entry needs both an opening and a closing time, so a table with fewer than two time
        // fields is passed over without reading its rows.
        if (times < 2)
            continue;
        std::vector<Json> rows = co_await briefRows(data, &table);
        Json list = Json::array();
        for (Json& row : rows)
            list.push_back(std::move(row));
        byTable[table.id] = std::move(list);
    }
    QStringList lines;
    for (const Json& entry : MarketCatalog::openingHours(spec, byTable)) {
        std::vector<int> days;
        for (const Json& day : fields::member(entry, "days"))
            if (day.is_number())
                days.push_back(int(fields::truncatedInteger(day)));
        // Days 1 to 5 with "09:00" and "17:00" become "Mon–Fri 09:00–17:00". Day values that are
        // not numbers were left out above.
        lines << BusinessBrief::days(days) + QLatin1Char(' ') + valueText(fields::member(entry, "opens")) +
                     QChar(0x2013) + valueText(fields::member(entry, "closes"));
    }
    co_return lines;
}

std::vector<BriefMenuLine> briefMenu(const TableSpec& menu, const std::vector<Json>& rows,
                                     const QDateTime& now) {
    std::vector<BriefMenuLine> lines;
    for (const Json& row : rows) {
        const std::optional<Json> item = MarketCatalog::item(menu, row, now);
        // A row the catalogue cannot turn into an item is skipped, so the result may be shorter
        // than the rows given. The order of the rows is kept, and it decides which dishes survive
        // the later cut.
        if (!item)
            continue;
        const Json& available = fields::member(*item, "available");
        // Only an explicit false hides a dish; one whose availability is missing or not a boolean
        // stays listed.
        if (available.is_boolean() && !available.get<bool>())
            continue;
        BriefMenuLine line;
        line.name = valueText(fields::member(*item, "name"));
        if (const Json& category = fields::member(*item, "category"); !category.is_null())
            line.category = valueText(category);
        line.pricePence = fields::truncatedInteger(fields::member(*item, "price_pence"));
        // Left unset unless it is a number. An unset large price is not printed and adds nothing
        // to the prices the marketing text may quote.
        if (const Json& large = fields::member(*item, "price_large_pence"); large.is_number())
            line.largePricePence = fields::truncatedInteger(large);
        line.vegetarian = briefFlag(*item, "vegetarian");
        line.vegan = briefFlag(*item, "vegan");
        line.spicy = briefFlag(*item, "spicy");
        lines.push_back(std::move(line));
    }
    return lines;
}

std::vector<BriefDealLine> briefDeals(const TableSpec& deals, const std::vector<Json>& rows) {
    const std::string label = SpecQueries::labelField(deals);
    // The first long-text field serves as the description. Without such a field the description
    // stays unset, which toJson shows by omitting the key; with one, a blank value is still set.
    const auto longText = std::find_if(deals.fields.begin(), deals.fields.end(),
                                       [](const FieldSpec& field) { return field.type == "longtext"; });
    std::vector<BriefDealLine> lines;
    for (const Json& row : rows) {
        BriefDealLine line;
        line.name = valueText(fields::member(row, label.c_str()));
        if (longText != deals.fields.end())
            line.description = valueText(fields::member(row, longText->id.c_str()));
        line.pricePence = MarketCatalog::price(deals, row);
        lines.push_back(std::move(line));
    }
    return lines;
}

// Records made at or after the cut-off.
RowFilter briefMadeSince(const QDateTime& cutOff) {
    return RowMatch{.value = RowValue{.column = RowColumn::createdAt},
                    .comparison = RowComparison::atLeast,
                    .operand = QVariant(cutOff.toMSecsSinceEpoch())};
}

// Adds up the quantities sold per dish over the last thirty days and returns the names of the top
// sellers, best first. This needs an orders table whose item field links to this very menu;
// otherwise the list is empty and the brief simply has no best sellers.
QCoro::Task<QStringList> briefBestSellers(AppData& data, const TableSpec* menu) {
    const AppSpec& spec = data.spec();
    const TableSpec* orders = StaffAccess(spec).ordersTable();
    if (!menu || !orders)
        co_return QStringList{};
    // Takes the first links field that carries quantities. The check below then compares its
    // target with the menu, because ids from another table could not be matched to dish names.
    const auto items = std::find_if(orders->fields.begin(), orders->fields.end(), [](const FieldSpec& field) {
        return field.type == "links" && field.qty;
    });
    if (items == orders->fields.end() || items->link != menu->id)
        co_return QStringList{};
    const std::string itemsKey = items->id;
    const QDateTime cutOff =
        QDateTime::fromMSecsSinceEpoch(data.now().toMSecsSinceEpoch() - kBestSellerDaysMs);

    std::map<QString, QString> names;
    if (!menu->fields.empty()) {
        // The menu's first field is taken as the dish name. Orders hold dish ids, so this map is
        // what turns totals back into names at the end.
        const std::string nameKey = menu->fields.front().id;
        const AppData::RowsOptions allDishes{.limit = kBriefMenuNamesRead, .manager = true};
        QString menuId = toQString(menu->id);
        const std::vector<Json> dishes = co_await data.rows(std::move(menuId), allDishes);
        for (const Json& dish : dishes)
            names.emplace(valueText(fields::member(dish, "id")),
                          valueText(fields::member(dish, nameKey.c_str())));
    }

    // Only the recent orders, newest first: a history longer than the read limit still shows what sells now.
    const AppData::WhereOptions newest{.limit = kBriefOrdersRead, .newestFirst = true};
    RowFilter recent = briefMadeSince(cutOff);
    QString ordersId = toQString(orders->id);
    const std::vector<Json> found = co_await data.where(std::move(ordersId), std::move(recent), newest);
    // Totals in the order the dishes first turn up, so equal totals keep a stable order.
    std::vector<std::pair<QString, double>> totals;
    std::map<QString, std::size_t> slot;
    for (const Json& order : found) {
        // The query filters on the creation column, while this tests the time SalesFacts reads
        // from the order itself. An order without a readable time is not counted.
        const std::optional<QDateTime> when = SalesFacts::whenOf(order);
        if (!when || *when < cutOff)
            continue;
        // Orders whose status matches the not-sold pattern must not raise a dish's total.
        if (SalesFacts::notSold().match(fields::textForm(fields::member(order, "status"))).hasMatch())
            continue;
        const Json& lines = fields::member(order, itemsKey.c_str());
        if (!lines.is_array())
            continue;
        for (const Json& line : lines) {
            if (!line.is_object())
                continue;
            const Json& qty = fields::member(line, "qty");
            // A line without a numeric quantity counts as one sold.
            const double count = qty.is_number() ? qty.get<double>() : 1;
            const QString id = valueText(fields::member(line, "id"));
            // slot maps a dish id to its index in totals; emplace leaves an id already there
            // untouched. Lines A×2, B×1, A×3 give A index 0 and B index 1, with totals 5 and 1. An
            // index stays valid when the vector grows, where a pointer to an element might not.
            const auto [at, added] = slot.emplace(id, totals.size());
            if (added)
                totals.emplace_back(id, 0);
            totals[at->second].second += count;
        }
    }
    std::stable_sort(totals.begin(), totals.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    QStringList best;
    for (std::size_t i = 0; i < totals.size() && i < std::size_t(BusinessBrief::kBestSellers); ++i) {
        const auto name = names.find(totals[i].first);
        if (name != names.end() && !name->second.isEmpty())
            best << name->second;
    }
    co_return best;
}

} // namespace

Json BriefMenuLine::toJson() const {
    Json line = Json::object();
    line["name"] = toStdString(name);
    if (category)
        line["category"] = toStdString(*category);
    line["price"] = briefUnits(pricePence);
    if (largePricePence)
        line["large_price"] = briefUnits(*largePricePence);
    if (vegetarian)
        line["vegetarian"] = true;
    if (vegan)
        line["vegan"] = true;
    if (spicy)
        line["spicy"] = true;
    return line;
}

Json BriefDealLine::toJson() const {
    Json line = Json::object();
    line["name"] = toStdString(name);
    if (description)
        line["description"] = toStdString(*description);
    if (pricePence)
        line["price"] = briefUnits(*pricePence);
    return line;
}

// Every brief passes through here, also one built directly from Parts, so the limits hold for all
// of them. The cuts keep the front of each list, which makes the caller's order matter. Opening
// hours are not cut.
BusinessBrief::BusinessBrief(Parts parts)
    : _parts(std::move(parts)) {
    briefCut(_parts.menu, kMenuLines);
    briefCut(_parts.deals, kDealLines);
    briefCut(_parts.bestSellers, kBestSellers);
    briefCut(_parts.earlierOffers, kEarlierOffers);
}

// The coroutine holds data by reference across several awaits, so the caller must keep it alive
// until the task finishes. Earlier offers are not filled in here and stay empty.
QCoro::Task<BusinessBrief> BusinessBrief::of(AppData& data, QString language) {
    const AppSpec& spec = data.spec();
    const TableSpec* menu = MarketCatalog::menuTable(spec);
    const TableSpec* deals = MarketCatalog::dealsTable(spec);
    Parts parts;
    parts.name = toQString(spec.name);
    parts.language = std::move(language);

    const std::vector<Json> menuRows = co_await briefRows(data, menu);
    const std::vector<Json> dealRows = co_await briefRows(data, deals);
    parts.hours = co_await briefHours(data);
    if (menu)
        parts.menu = briefMenu(*menu, menuRows, data.now());
    if (deals)
        parts.deals = briefDeals(*deals, dealRows);
    parts.bestSellers = co_await briefBestSellers(data, menu);

    // The cuisine guess is used only when the setting is absent.
    parts.cuisine = briefSetting(spec, "cuisine").value_or(toQString(spec.cuisineGuess()));
    std::optional<QString> about = briefSetting(spec, "about");
    // The description falls back in order: "about", then "tagline", then the layout's summary.
    if (!about)
        about = briefSetting(spec, "tagline");
    parts.about = about.value_or(toQString(spec.summary));
    parts.currency = briefSetting(spec, "currency").value_or(QStringLiteral("£"));
    co_return BusinessBrief(std::move(parts));
}

QString BusinessBrief::describe() const {
    const auto money = [this](qint64 pence) { return formatMoney(briefUnits(pence), _parts.currency); };
    QStringList lines;
    lines << QStringLiteral("Business: ") + _parts.name + QStringLiteral(" (") + _parts.cuisine +
                 QStringLiteral(").");
    // Trimmed before the test, so a text of nothing but spaces gives no "About" line.
    if (const QString about = platform::ecma::trim(_parts.about); !about.isEmpty())
        lines << QStringLiteral("About: ") + about;
    if (!_parts.hours.isEmpty())
        lines << QStringLiteral("Opening hours: ") + _parts.hours.join(QStringLiteral("; ")) + u'.';
    if (!_parts.bestSellers.isEmpty())
        lines << QStringLiteral("Best sellers lately: ") + _parts.bestSellers.join(QStringLiteral(", ")) +
                     u'.';
    if (!_parts.menu.empty()) {
        lines << QStringLiteral("Menu (name") + kBriefDot + QStringLiteral("price in ") + _parts.currency +
                     QStringLiteral("):");
        // A dish reads as name, category in square brackets, price, large price in round brackets,
        // then its diet and spice marks, with the dot between the parts. Parts that are unset or
        // false leave no trace, so the model sees no empty fields.
        for (const BriefMenuLine& dish : _parts.menu) {
            QString line = QStringLiteral("- ") + dish.name;
            if (dish.category)
                line += QStringLiteral(" [") + *dish.category + u']';
            line += kBriefDot + money(dish.pricePence);
            if (dish.largePricePence)
                line += QStringLiteral(" (large ") + money(*dish.largePricePence) + u')';
            if (dish.vegetarian)
                line += kBriefDot + QStringLiteral("vegetarian");
            if (dish.vegan)
                line += kBriefDot + QStringLiteral("vegan");
            if (dish.spicy)
                line += kBriefDot + QStringLiteral("spicy");
            lines << line;
        }
    }
    if (!_parts.deals.empty()) {
        lines << QStringLiteral("Deals now:");
        for (const BriefDealLine& deal : _parts.deals) {
            QString line = QStringLiteral("- ") + deal.name;
            if (deal.pricePence)
                line += kBriefDot + money(*deal.pricePence);
            // briefDeals sets the description even when the field is blank, so the emptiness test
            // is needed to avoid a line that ends in a bare colon.
            if (deal.description && !deal.description->isEmpty())
                line += QStringLiteral(": ") + *deal.description;
            lines << line;
        }
    }
    if (!_parts.earlierOffers.isEmpty()) {
        lines << QStringLiteral("Offers sent before (don't repeat them word for word):");
        for (const QString& offer : _parts.earlierOffers)
            lines << QStringLiteral("- ") + offer;
    }
    return lines.join(u'\n');
}

QString BusinessBrief::days(const std::vector<int>& days) {
    static const std::array<const char*, 7> shortNames = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    // Judged by the number of entries alone, so the list is expected to hold no duplicates.
    if (days.size() == 7)
        return QStringLiteral("Every day");
    const auto nameOf = [](int day) {
        // A number outside 1 to 7 is printed as digits instead of indexing past the array.
        return day >= 1 && day <= 7 ? QString::fromLatin1(shortNames[std::size_t(day - 1)])
                                    : QString::number(day);
    };
    QStringList runs;
    std::size_t start = 0;
    while (start < days.size()) {
        std::size_t end = start;
        // Extends the run while the next day is exactly one higher. The sum is done in qint64 so
        // that the largest int cannot overflow. For {1, 6, 7} the first run is 1 alone and the
        // second is 6 to 7, giving "Mon, Sat–Sun"; {7, 1} stays "Sun, Mon".
        while (end + 1 < days.size() && qint64(days[end + 1]) == qint64(days[end]) + 1)
            ++end;
        runs << (end == start ? nameOf(days[start])
                              : nameOf(days[start]) + QChar(0x2013) + nameOf(days[end]));
        start = end + 1;
    }
    return runs.join(QStringLiteral(", "));
}

} // namespace harlune
