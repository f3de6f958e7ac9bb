/*
 * Answers the basic questions the other search-engine code asks about a site: which pages are
 * public, what their addresses are, what a setting or picture resolves to, and which dishes and
 * hours can be shown. Page and setting answers are worked out from the layout on each call, while
 * menu() and hours() first pick a table from the layout and then await its rows. Both store even
 * an empty outcome, so a site without a menu or hours is not looked up again.
 */
#include "harlune_apps/site_services/seo/seo.h"

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/orders/staff_access.h"
#include "harlune_model/apps/value_readers.h"
#include "platform/json/json.h"

#include <QUrl>

#include <utility>

namespace harlune {

namespace {

// The limit applies to the read itself, before sold-out dishes are dropped: 400 rows read with 30
// of them unavailable leave 370.
constexpr qint64 kMenuRowsRead = 400;

// The table ordered dishes link to: the table the orders table's first "links" field with quantities
// names (none when no table has that id); else "menu_items".
const TableSpec* menuTableOf(const AppSpec& spec) {
    if (const TableSpec* orders = StaffAccess(spec).ordersTable()) {
        for (const FieldSpec& field : orders->fields)
            if (field.type == "links" && field.qty && field.link)
                return spec.table(*field.link);
    }
    // Reached only when there is no orders table or none of its fields has the type, the
    // quantities and the link together.
    return spec.table("menu_items");
}

// Only a stored boolean false counts. A missing key, a null, a 0 or the text "false" all leave the
// dish on the menu, so tables without these flags list every row.
bool isFalse(const Json& row, const char* key) {
    const auto found = row.find(key);
    return found != row.end() && found->is_boolean() && !found->get<bool>();
}

} // namespace

Seo::Seo(AppSpec spec, AppData& data, QString base)
    : _spec(std::move(spec))
    , _data(data)
    , _base(std::move(base)) {}

std::vector<const PageSpec*> Seo::pages() const {
    std::vector<const PageSpec*> pages;
    for (const PageSpec& page : _spec.pages)
        if (!page.manager)
            pages.push_back(&page);
    return pages;
}

bool Seo::isHome(const PageSpec* page) const {
    if (!page)
        return true;
    // The loop returns at the first public page, whatever the outcome. With a manager page, then
    // "start", then "menu", only "start" is home.
    for (const PageSpec& candidate : _spec.pages)
        if (!candidate.manager)
            return candidate.id == page->id;
    return false;
}

// The id is encoded as UTF-8 percent escapes, so the result is pure ASCII and Latin-1 reads it
// without loss: "our menu" becomes "/p/our%20menu".
QString Seo::pageUrl(const PageSpec& page) const {
    if (isHome(&page))
        return _base + QLatin1Char('/');
    return _base + QStringLiteral("/p/") +
           QString::fromLatin1(QUrl::toPercentEncoding(QString::fromStdString(page.id)));
}

std::optional<QString> Seo::imageUrl(const QString& value) const {
    // Stock-photo references are accepted in any letter case, so they are recognised in any.
    if (value.isEmpty() || value.startsWith(QLatin1String("unsplash:"), Qt::CaseInsensitive))
        return std::nullopt;
    if (value.startsWith(QLatin1Char('/')))
        return _base + value;
    return value;
}

// Absence is told by the null pointer alone; the text is not tested for being empty.
std::optional<QString> Seo::setting(const char* key) const {
    const std::string* value = _spec.siteValue(key);
    if (!value)
        return std::nullopt;
    return QString::fromStdString(*value);
}

QCoro::Task<std::shared_ptr<const SeoMenu>> Seo::menu() {
    if (_menu)
        co_return std::as_const(_menu); // never moved from: it is kept for the request
    // Filled completely before it is stored in _menu, so a read that throws leaves nothing behind
    // and the next call tries again.
    auto found = std::make_shared<SeoMenu>();
    found->table = menuTableOf(_spec);
    // Without a table the record is still made, with no rows and a null table, so callers can
    // follow the returned pointer without a test but must test the table.
    if (found->table) {
        const QString table = QString::fromStdString(found->table->id);
        AppData::RowsOptions visitor{.limit = kMenuRowsRead};
        std::vector<Json> rows = co_await _data.rows(table, std::move(visitor));
        for (Json& row : rows)
            if (!isFalse(row, "available") && !isFalse(row, "in_stock"))
                found->rows.push_back(std::move(row));
    }
    _menu = found;
    co_return found;
}

QCoro::Task<std::optional<SeoHours>> Seo::hours() {
    // Two levels of optional: the outer one says whether the lookup was done, the inner one
    // whether it found hours.
    if (_hours)
        co_return std::as_const(*_hours);
    const TableSpec* table = nullptr;
    for (const TableSpec& candidate : _spec.tables) {
        if (!candidate.single)
            continue;
        int times = 0;
        for (const FieldSpec& field : candidate.fields)
            times += field.type == "time" ? 1 : 0;
        // The search settles on this table even if its row later turns out to be missing or
        // incomplete.
        if (times >= 2) {
            table = &candidate;
            break;
        }
    }
    std::optional<SeoHours> found;
    if (table) {
        const QString id = QString::fromStdString(table->id);
        AppData::RowsOptions first{.limit = 1};
        const std::vector<Json> rows = co_await _data.rows(id, std::move(first));
        if (!rows.empty()) {
            const Json& row = rows.front();
            std::vector<const Json*> times;
            QString days;
            bool daysFound = false;
            for (const FieldSpec& field : table->fields) {
                const auto value = row.find(field.id);
                // A missing or null time is kept as a null entry so that later times don't move
                // up. With times null, 12:00 and 22:00 the first slot stays empty and no hours are
                // given, rather than 12:00 being taken as the opening time.
                const Json* present = value == row.end() || value->is_null() ? nullptr : &*value;
                if (field.type == "time")
                    times.push_back(present);
                else if (field.type == "text" && !daysFound && present) {
                    // An empty text does not end the search, so a later text field can still
                    // supply the days.
                    days = valueText(*present);
                    daysFound = !days.isEmpty();
                }
            }
            if (times.size() >= 2 && times[0] && times[1])
                found = SeoHours{.closes = valueText(*times[1]), .days = days, .opens = valueText(*times[0])};
        }
    }
    _hours = found;
    co_return found;
}

} // namespace harlune
