/*
 * Decides which table a guest's number and key name, and turns the stored menu records into priced
 * dishes for the table pages. Guest access goes through tableOf: menuInfo asks it first and gives
 * nothing when it refuses. Dishes come from menuDishes, which reads raw records through rowsOf,
 * lets MarketCatalog shape them and then adds display prices and photo links. The layout is asked
 * from _data again in each call, so no menu or currency is kept here between calls.
 */
#include "harlune_apps/table_chat/table_menu.h"

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/app_server/table_codes.h"
#include "harlune_apps/orders/market_catalog.h"
#include "platform/crypto/same_secret.h"
#include "platform/json/json_fields.h"

#include <QUrl>

#include <cstdlib>

namespace harlune {

namespace {

constexpr qint64 kMenuDishLimit = 500;
constexpr int kTableNumberMost = 40;

// A stock reference keeps only what follows the scheme: "unsplash:abc" becomes the stock host plus
// "/photo-abc" and fixed size parameters. A path such as "/a.jpg" gets the prefix, or stays as it
// is when there is none. Other text passes through unchanged.
QString tableMenuPhotoLink(const Json& photo, const std::optional<QString>& prefix) {
    const QString value = platform::stringOf(photo);
    static const QLatin1String stock("unsplash:");
    if (value.startsWith(stock))
        return QLatin1String(kStockPhotoHost) + QStringLiteral("/photo-") + value.mid(stock.size()) +
               QStringLiteral("?w=900&q=78&fm=jpg&fit=crop");
    if (value.startsWith(u'/'))
        return prefix.value_or(QString()) + value;
    return value;
}

} // namespace

// Keeps a reference to the data, which must outlive this object. The two functions are stored and
// called when needed, so a later change of secret or model shows without building a new TableMenu.
TableMenu::TableMenu(AppData& data, std::function<QString()> tableSecret, std::function<bool()> hasAsk)
    : _data(data)
    , _tableSecret(std::move(tableSecret))
    , _hasAsk(std::move(hasAsk)) {}

// The checks run from cheap to costly: layout, number, key, and only then the tables' records. A
// wrong key therefore causes no read of the rows.
QCoro::Task<std::optional<RequestTable>> TableMenu::tableOf(QString number, QString key) {
    std::optional<TableQr> q = TableQr::of(_data.spec());
    if (!q)
        co_return std::nullopt;
    const QString trimmedNumber = platform::fields::trimmed(number);
    if (trimmedNumber.isEmpty() || trimmedNumber.size() > kTableNumberMost)
        co_return std::nullopt;
    // A missing function counts as an empty secret, and either one refuses the request before a
    // key is derived.
    const QString secret = _tableSecret ? _tableSecret() : QString();
    // The key belongs to the trimmed number, so " 7 " passes with the key of "7".
    if (secret.isEmpty() || !platform::sameSecret(key, tableKey(secret, trimmedNumber)))
        co_return std::nullopt;
    AppData::RowsOptions options;
    options.manager = true;
    const std::vector<Json> rows = co_await _data.rows(platform::toQString(q->tables.id), options);
    // Copied out before the loop, because q is moved into the result when a row matches.
    const std::string field = q->numberField();
    for (const Json& row : rows) {
        // Stored numbers are compared as trimmed text, not by value: "07" is a different table
        // from "7". If two rows carry the same number, the first one returned wins.
        const QString value = platform::fields::trimmed(
            platform::fields::textForm(platform::fields::member(row, field.c_str())));
        if (value == trimmedNumber)
            co_return RequestTable{QStringLiteral("Table ") + trimmedNumber, std::move(*q), row};
    }
    co_return std::nullopt;
}

QCoro::Task<TablePay> TableMenu::tablePay() {
    co_return TablePay{};
}

// Takes the first guest-visible links field with quantities that points at the menu table. The
// pointer leads into q.orders, so q must outlive its use.
const FieldSpec* TableMenu::dishLinkField(const TableQr& q, const TableSpec* menu) {
    if (!menu)
        return nullptr;
    for (const FieldSpec& field : q.orders.fields)
        if (field.type == "links" && field.qty && field.link == menu->id && !field.managerOnly)
            return &field;
    return nullptr;
}

bool TableMenu::canOrder(const QString& number, const std::optional<TableQr>& q, const AppSpec& spec,
                         TablePay pay) {
    // The test of q must stand before *q, since an empty optional may not be dereferenced.
    return !number.isEmpty() && q && dishLinkField(*q, MarketCatalog::menuTable(spec)) && !pay.closed;
}

// The result can be shorter than the limit, because records whose data is not a JSON object are
// dropped after the query has counted them.
QCoro::Task<std::vector<Json>> TableMenu::rowsOf(QString table, qint64 limit) {
    LiveRows live = _data.liveRows();
    RowQuery query{.table = table, .order = RowOrder::id, .limit = limit};
    const QList<DbRow> found = co_await live.query(_data.appId(), std::move(query));
    std::vector<Json> rows;
    rows.reserve(std::size_t(found.size()));
    for (const DbRow& row : found) {
        std::optional<Json> value = platform::parseJson(row.text(QStringLiteral("data")));
        // Written after parsing, so the record's own id replaces an "id" that the stored data may
        // hold.
        if (!value || !value->is_object())
            continue;
        (*value)["id"] = row.integer(QStringLiteral("id"));
        rows.push_back(std::move(*value));
    }
    co_return rows;
}

QCoro::Task<std::vector<Json>> TableMenu::menuDishes(std::optional<QString> photoPrefix) {
    // A copy, not a reference: menu is looked up in it and is still used after the co_await below.
    const AppSpec spec = _data.spec();
    const TableSpec* menu = MarketCatalog::menuTable(spec);
    std::vector<Json> dishes;
    if (!menu)
        co_return dishes;
    const std::vector<Json> rows = co_await rowsOf(platform::toQString(menu->id), kMenuDishLimit);
    // One instant serves the whole list, so two dishes can't be judged by different times.
    const QDateTime now = _data.now();
    const Json place{{"id", std::to_string(_data.appId())}, {"name", spec.name}};
    for (const Json& row : rows) {
        // A record the catalogue gives no item for is left out of the menu.
        std::optional<Json> item = MarketCatalog::item(*menu, row, now);
        if (!item)
            continue;
        Json dish = std::move(*item);
        const QString idText = platform::fields::textForm(dish["id"]);
        // An id that reads as a whole number is stored as a JSON number; otherwise it keeps the
        // form the catalogue gave it.
        if (const std::optional<qint64> whole = platform::fields::parseInteger(idText))
            dish["id"] = *whole;
        // The display text is made from price_pence, which stays in the dish as the amount to
        // calculate with.
        dish["price"] = platform::toStdString(priceText(spec, dish["price_pence"].get<qint64>()));
        const Json& photo = dish["photo"];
        // A photo that is not text becomes null, so readers meet either a link or null.
        dish["photo"] =
            photo.is_string() ? Json(platform::toStdString(tableMenuPhotoLink(photo, photoPrefix))) : Json();
        dish["place"] = place;
        dishes.push_back(std::move(dish));
    }
    co_return dishes;
}

QCoro::Task<std::optional<Json>> TableMenu::menuInfo(QString number, QString key) {
    const std::optional<RequestTable> table = co_await tableOf(number, key);
    if (!table)
        co_return std::nullopt;
    const std::vector<Json> dishes = co_await menuDishes(std::nullopt);
    // A list of pairs keeps the categories in the order they first appear, which a sorted map
    // would lose. Dishes in Pizza, Drinks, Pizza give Pizza 2, then Drinks 1.
    std::vector<std::pair<std::string, qint64>> counts;
    for (const Json& dish : dishes) {
        const Json& category = dish["category"];
        // Dishes whose category is not a text, or is empty, are counted together under "Menu".
        const std::string name = category.is_string() && !category.get_ref<const std::string&>().empty()
                                     ? category.get<std::string>()
                                     : std::string("Menu");
        auto found =
            std::find_if(counts.begin(), counts.end(), [&](const auto& each) { return each.first == name; });
        if (found == counts.end())
            counts.emplace_back(name, 1);
        else
            ++found->second;
    }
    Json categories = Json::array();
    for (const auto& [name, count] : counts)
        categories.push_back(Json{{"name", name}, {"dishes", count}});
    const TablePay pay = co_await tablePay();
    // Taken after the last co_await, so nothing can suspend this method while the reference is
    // held.
    const AppSpec& spec = _data.spec();
    const QString trimmedNumber = platform::fields::trimmed(number);
    const bool orders = canOrder(trimmedNumber, table->q, spec, pay);
    Json info = Json::object();
    info["place"] = spec.name;
    info["app"] = _data.appId();
    info["table"] = platform::toStdString(table->label);
    info["number"] = platform::toStdString(trimmedNumber);
    info["verified"] = true;
    info["menu"] = Json{{"dishes", dishes.size()}, {"categories", std::move(categories)}};
    info["can_order"] = orders;
    // Both flags are false when the table can't order; otherwise exactly one is true.
    info["pay"] = Json{{"at_table", orders && !pay.card}, {"card", orders && pay.card}};
    info["chat"] = _hasAsk ? _hasAsk() : false;
    co_return info;
}

// Lower-casing comes first, so "US$" matches "us$". No setting or a blank one means pounds, while
// an unknown currency gives none, so callers can tell the two apart.
std::optional<QString> TableMenu::currencyCode(const AppSpec& spec) {
    const std::string* setting = spec.siteValue("currency");
    const QString code = setting ? platform::toQString(*setting).trimmed().toLower() : QString();
    if (code.isEmpty() || code == QStringLiteral("£") || code == QLatin1String("gbp"))
        return QStringLiteral("gbp");
    if (code == QStringLiteral("€") || code == QLatin1String("eur"))
        return QStringLiteral("eur");
    if (code == QLatin1String("$") || code == QLatin1String("usd") || code == QLatin1String("us$"))
        return QStringLiteral("usd");
    return std::nullopt;
}

QString TableMenu::currencySign(const AppSpec& spec) {
    const std::optional<QString> code = currencyCode(spec);
    // Comparing an empty optional with a text is false, so an unrecognised currency falls through
    // to the last return.
    if (code == QLatin1String("eur"))
        return QStringLiteral("€");
    if (code == QLatin1String("usd"))
        return QStringLiteral("$");
    return QStringLiteral("£");
}

QString TableMenu::priceText(const AppSpec& spec, qint64 pence) {
    // The sign is taken off before dividing, because -5 / 100 is 0 and would lose it. So -5 gives
    // "£-0.05" and 1250 gives "£12.50", the remainder padded to two digits.
    const qint64 whole = std::llabs(pence);
    return currencySign(spec) + (pence < 0 ? QStringLiteral("-") : QString()) + QString::number(whole / 100) +
           u'.' + QStringLiteral("%1").arg(whole % 100, 2, 10, QLatin1Char('0'));
}

// The limit counts UTF-16 units and leaves out the ellipsis, so a shortened text is n + 1 units
// long.
QString TableMenu::shorten(const QString& text, int n) {
    if (text.size() <= n)
        return text;
    return text.left(n) + QStringLiteral("…");
}

} // namespace harlune
