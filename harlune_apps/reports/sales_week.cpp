/*
 * Turns a stream of order records into one JSON object of weekly sales facts. The constructor
 * settles the week limits and finds the tables and fields it needs in the layout. The menu has to
 * be set before the orders are added, because a dish takes its name from the menu when it is first
 * seen and the sale price test reads the same rows. Adding an order updates running sums, and the
 * facts are worked out from those sums without changing them, so more orders may be added
 * afterwards.
 */
#include "harlune_apps/reports/sales_week.h"

#include "harlune_apps/orders/market_catalog.h"
#include "harlune_apps/orders/staff_access.h"
#include "harlune_apps/reports/sales_facts.h"
#include "platform/json/json_fields.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace harlune {
namespace {

using platform::toQString;
namespace fields = platform::fields;

const char* const weekdayNames[] = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                    "Friday", "Saturday", "Sunday"};

// Limits are built from calendar dates, not by adding blocks of 24 hours, so they stay on local
// midnight in weeks when the clocks change.
QDateTime localMidnight(const QDate& day) {
    return QDateTime(day, QTime(0, 0));
}

// A links field without a quantity is passed over. The pointer returned here points into the
// table's own field list, so it lives no longer than that table.
const FieldSpec* lineFieldOf(const TableSpec& orders) {
    for (const FieldSpec& field : orders.fields)
        if (field.type == "links" && field.qty)
            return &field;
    return nullptr;
}

const FieldSpec* totalFieldOf(const TableSpec& orders) {
    // The pattern is anchored: "total" and "order_total" match, while "subtotal" and "total_paid"
    // do not.
    static const QRegularExpression total("^(order_)?total$");
    for (const FieldSpec& field : orders.fields)
        if (field.type == "money" && total.match(toQString(field.id)).hasMatch())
            return &field;
    return nullptr;
}

bool isSaleId(const FieldSpec& field) {
    static const QRegularExpression sale("sale|offer|special|discount");
    return sale.match(toQString(field.id)).hasMatch();
}

// The menu's price field (public and not a sale price, else its first money field) and its sale field.
std::pair<const FieldSpec*, const FieldSpec*> priceFieldsOf(const TableSpec& menu) {
    const FieldSpec* price = nullptr;
    const FieldSpec* firstMoney = nullptr;
    for (const FieldSpec& field : menu.fields) {
        if (field.type != "money")
            continue;
        // The fallback for a menu whose money fields are all manager-only or named like a sale
        // price.
        firstMoney = firstMoney ? firstMoney : &field;
        if (!price && !field.managerOnly && !isSaleId(field))
            price = &field;
    }
    price = price ? price : firstMoney;
    // This needs a second pass because the price may have come from the fallback and be named like
    // a sale price itself. Comparing addresses stops one field from serving as both.
    for (const FieldSpec& field : menu.fields)
        if (field.type == "money" && &field != price && isSaleId(field))
            return {price, &field};
    return {price, nullptr};
}

// A sum of money to whole pence, halves away from zero.
Json roundedMoney(double amount) {
    return numberJson(roundPence(amount));
}

// Halves go away from zero: 12.5 gives 13 and -12.5 gives -13.
qint64 roundedPercent(double value) {
    return static_cast<qint64>(std::round(value));
}

// Sorts by count, highest first; the earlier entry first on a tie.
template <typename T, typename Count>
void byCountDescending(std::vector<T>& items, Count count) {
    std::stable_sort(items.begin(), items.end(), [&](const T& a, const T& b) { return count(a) > count(b); });
}

} // namespace

SalesWeek::SalesWeek(AppSpec spec, const QDateTime& now)
    : _spec(std::move(spec))
    , _now(now)
    , _weekStart(SalesFacts::lastWeekStart(now)) {
    const QDate monday = _weekStart.date();
    _thisWeekStart = localMidnight(monday.addDays(7));
    _previousStart = localMidnight(monday.addDays(-7));
    _windowStart = localMidnight(monday.addDays(-28));
    // The lookup uses the member _spec, since the parameter has been moved from by now. With no
    // orders table the other pointers stay null, and add and facts both test _orders before
    // anything else.
    _orders = StaffAccess(_spec).ordersTable();
    if (!_orders)
        return;
    _lineField = lineFieldOf(*_orders);
    _totalField = totalFieldOf(*_orders);
    // The menu is whichever table the order lines link to; its id or title plays no part.
    if (_lineField && _lineField->link)
        _menu = _spec.table(*_lineField->link);
    _deals = MarketCatalog::dealsTable(_spec);
}

// Rows without an integer id are skipped, and a later row with the same id replaces the earlier
// one.
void SalesWeek::setMenu(const QList<Json>& rows) {
    for (const Json& row : rows) {
        const Json& id = fields::member(row, "id");
        if (id.is_number_integer())
            _menuRows[id.get<qint64>()] = row;
    }
}

// The menu's first field serves as the dish name. A dish that has left the menu, or whose name is
// empty, still gets a label: id 999 becomes "Item 999".
QString SalesWeek::dishName(qint64 id) const {
    if (_menu && !_menu->fields.empty()) {
        if (const auto it = _menuRows.find(id); it != _menuRows.end()) {
            const QString name =
                fields::textForm(fields::member(it->second, _menu->fields.front().id.c_str()));
            if (!name.isEmpty())
                return name;
        }
    }
    return QStringLiteral("Item %1").arg(id);
}

// firstSeen numbers the dishes 0, 1, 2 and so on without gaps, and facts uses it as a vector
// index, so entries must not be removed from _dishes.
SalesWeek::Dish& SalesWeek::dish(qint64 id) {
    auto it = _dishes.find(id);
    if (it == _dishes.end())
        it = _dishes.emplace(id, Dish{dishName(id), 0, std::nullopt, _dishesSeen++}).first;
    return it->second;
}

// Items without an integer id are dropped, and a quantity that gives no number counts as 1. Two
// lines for the same dish stay separate here and are summed in add.
std::vector<SalesWeek::Line> SalesWeek::linesOf(const Json& order) {
    std::vector<Line> lines;
    if (!_lineField)
        return lines;
    const Json& value = fields::member(order, _lineField->id.c_str());
    if (!value.is_array())
        return lines;
    for (const Json& item : value)
        if (item.is_object() && fields::member(item, "id").is_number_integer())
            lines.push_back({item["id"].get<qint64>(), _numbers.at(item, "qty", order).value_or(1)});
    return lines;
}

// An order with no readable total gives 0: it still counts as an order and so lowers the average.
double SalesWeek::totalOf(const Json& order) {
    return _totalField ? _numbers.at(order, _totalField->id, order).value_or(0) : 0;
}

// Looks for a link to a deal, then a filled-in code field, then a line whose dish is on sale, and
// stops at the first match. It dereferences _orders untested, which add has already checked.
bool SalesWeek::usedOffer(const Json& order, const std::vector<Line>& lines) const {
    if (_deals) {
        for (const FieldSpec& field : _orders->fields) {
            if ((field.type != "link" && field.type != "links") || field.link != _deals->id)
                continue;
            const Json& value = fields::member(order, field.id.c_str());
            if ((value.is_array() && !value.empty()) || value.is_number_integer())
                return true;
        }
    }
    static const QRegularExpression offerWords("voucher|promo|offer|discount|coupon");
    // The text is trimmed first, so a code of a single space does not count as an offer.
    for (const FieldSpec& field : _orders->fields)
        if (field.type == "text" && offerWords.match(toQString(field.id)).hasMatch() &&
            !fields::trimmed(fields::textForm(fields::member(order, field.id.c_str()))).isEmpty())
            return true;
    if (!_menu)
        return false;
    const auto [priceField, saleField] = priceFieldsOf(*_menu);
    if (!priceField || !saleField)
        return false;
    for (const Line& line : lines) {
        const auto it = _menuRows.find(line.id);
        if (it == _menuRows.end())
            continue;
        const Json& price = fields::member(it->second, priceField->id.c_str());
        const Json& sale = fields::member(it->second, saleField->id.c_str());
        // A sale price of 4.505 against 6 counts; 3.5 against 3.25 does not, nor does 0. The
        // prices are those of the menu rows given to setMenu, not those at the time of the order.
        if (price.is_number() && sale.is_number() && sale.get<double>() > 0 &&
            sale.get<double>() < price.get<double>())
            return true;
    }
    return false;
}

// Orders with no time, from this week or later, or with a status that means not sold are left out
// of every sum. Nothing here detects repeats, so an order passed twice is counted twice.
void SalesWeek::add(const Json& order) {
    if (!_orders)
        return;
    const auto when = SalesFacts::whenOf(order);
    if (!when || *when >= _thisWeekStart)
        return;
    if (SalesFacts::notSold().match(fields::textForm(fields::member(order, "status"))).hasMatch())
        return;
    const std::vector<Line> lines = linesOf(order);
    const double total = totalOf(order);
    const auto who = SalesFacts::whoOf(*_orders, order);
    // This runs before the split below so that it covers last week and the four weeks before it.
    // Calling dish also enters the dish in _dishes, which lets one that sold earlier but not last
    // week appear among the least sold.
    if (*when >= _windowStart)
        for (const Line& line : lines)
            dish(line.id).windowQty += line.qty;
    // An earlier order of any age marks its customer as known, but just those from the week before
    // add to the comparison sums.
    if (*when < _weekStart) {
        if (who)
            _earlierCustomers.insert(*who);
        if (*when >= _previousStart) {
            ++_previousOrders;
            _previousRevenue += total;
        }
        return;
    }
    ++_orderCount;
    _revenue += total;
    if (who)
        _weekCustomers.insert(*who);
    for (const Line& line : lines) {
        Dish& sold = dish(line.id);
        // weekQty stays unset until a dish is sold last week, which keeps "not sold" apart from a
        // quantity of zero.
        sold.weekQty = sold.weekQty.value_or(0) + line.qty;
    }
    ++_hours[when->time().hour()];
    // Qt numbers the days 1 for Monday to 7 for Sunday, hence the eight slots, with slot 0 left
    // empty.
    ++_weekdays[when->date().dayOfWeek()];
    const QString channel = SalesFacts::channelOf(order);
    auto it =
        std::find_if(_channels.begin(), _channels.end(), [&](const Channel& c) { return c.name == channel; });
    if (it == _channels.end())
        it = _channels.insert(_channels.end(), Channel{channel});
    ++it->orders;
    it->revenue += total;
    if (usedOffer(order, lines)) {
        ++_offerOrders;
        _offerRevenue += total;
    }
}

// std::set_difference needs sorted input, which std::set provides. The result can shrink as more
// earlier orders are added.
std::set<QString> SalesWeek::unknownCustomers() const {
    std::set<QString> unknown;
    std::set_difference(_weekCustomers.begin(), _weekCustomers.end(), _earlierCustomers.begin(),
                        _earlierCustomers.end(), std::inserter(unknown, unknown.begin()));
    return unknown;
}

Json SalesWeek::shortFacts() const {
    Json facts = Json::object();
    facts["week_start"] = _weekStart.date().toString(Qt::ISODate).toStdString();
    facts["week_end"] = _thisWeekStart.date().addDays(-1).toString(Qt::ISODate).toStdString();
    const std::string* currency = _spec.siteValue("currency");
    facts["currency"] = currency && !currency->empty() ? *currency : std::string("£");
    // This says that the layout has an orders table, not that anything was ordered.
    facts["has_orders"] = _orders != nullptr;
    facts["orders"] = _orderCount;
    return facts;
}

Json SalesWeek::facts() const {
    Json facts = shortFacts();
    if (!_orders)
        return facts;
    facts["revenue"] = roundedMoney(_revenue);
    facts["average_order"] = _orderCount ? roundedMoney(_revenue / double(_orderCount)) : Json(0);
    facts["previous"] = {{"orders", _previousOrders}, {"revenue", roundedMoney(_previousRevenue)}};
    // A default Json is null, so a change from zero is reported as null and not as a percentage.
    // Going from 8 orders to 12 gives 50.
    Json ordersPct, revenuePct;
    if (_previousOrders > 0)
        ordersPct = roundedPercent((_orderCount - _previousOrders) * 100.0 / _previousOrders);
    if (_previousRevenue != 0)
        revenuePct = roundedPercent((_revenue - _previousRevenue) * 100.0 / _previousRevenue);
    facts["change"] = {{"orders_pct", ordersPct}, {"revenue_pct", revenuePct}};

    std::vector<const Dish*> week, window;
    // _dishes is sorted by id; this restores the order of first appearance, which the stable sorts
    // below use to settle ties.
    std::vector<const Dish*> bySeen(_dishes.size());
    for (const auto& [id, dish] : _dishes)
        bySeen[dish.firstSeen] = &dish;
    for (const Dish* dish : bySeen) {
        window.push_back(dish);
        if (dish->weekQty)
            week.push_back(dish);
    }
    byCountDescending(week, [](const Dish* d) { return *d->weekQty; });
    Json best = Json::array();
    std::set<const Dish*> topFive;
    for (std::size_t i = 0; i < week.size() && i < 5; ++i) {
        best.push_back({{"name", week[i]->name.toStdString()}, {"qty", numberJson(*week[i]->weekQty)}});
        topFive.insert(week[i]);
    }
    facts["best_sellers"] = best;
    // Dishes with no sales last week count as 0 and so come first.
    std::stable_sort(window.begin(), window.end(), [](const Dish* a, const Dish* b) {
        return a->weekQty.value_or(0) < b->weekQty.value_or(0);
    });
    Json least = Json::array();
    for (const Dish* dish : window) {
        if (least.size() == 3)
            break;
        // Best sellers are kept out, so a short menu may list fewer than three: six dishes, all
        // sold last week, leave one.
        if (!topFive.count(dish))
            least.push_back(
                {{"name", dish->name.toStdString()}, {"qty", numberJson(dish->weekQty.value_or(0))}});
    }
    facts["least_sold"] = least;
    qint64 notSold = 0;
    // This walks the menu rows, not _dishes, so a dish that was never ordered is counted too.
    for (const auto& [id, row] : _menuRows) {
        const auto it = _dishes.find(id);
        if ((it == _dishes.end() || !it->second.weekQty) &&
            MarketCatalog::available(*_menu, row, _now) != false)
            ++notSold;
    }
    facts["not_sold"] = notSold;

    std::vector<int> hours;
    for (int hour = 0; hour < 24; ++hour)
        if (_hours[hour] > 0)
            hours.push_back(hour);
    // The hours were collected in ascending order, so on a tie the earlier hour comes first.
    byCountDescending(hours, [&](int hour) { return _hours[hour]; });
    Json busiestHours = Json::array();
    for (std::size_t i = 0; i < hours.size() && i < 3; ++i)
        busiestHours.push_back(
            {{"hour", QStringLiteral("%1:00").arg(hours[i], 2, 10, QChar(u'0')).toStdString()},
             {"orders", _hours[hours[i]]}});
    facts["busiest_hours"] = busiestHours;
    // 0 means no day yet. The strict comparison keeps the earlier day on a tie, and a week without
    // orders gives null.
    int busiestDay = 0;
    for (int day = 1; day <= 7; ++day)
        if (_weekdays[day] > (busiestDay ? _weekdays[busiestDay] : 0))
            busiestDay = day;
    facts["busiest_day"] =
        busiestDay ? Json{{"day", weekdayNames[busiestDay - 1]}, {"orders", _weekdays[busiestDay]}} : Json();

    // Orders without an identifiable customer are not in these figures. With 10 known and 4 of
    // them unknown before, 6 are returning, or 60 percent.
    const qint64 known = qint64(_weekCustomers.size());
    const qint64 returning = known - qint64(unknownCustomers().size());
    facts["customers"] = {{"known", known},
                          {"returning", returning},
                          {"new", known - returning},
                          {"returning_pct", known ? roundedPercent(returning * 100.0 / known) : 0}};

    // Sorting a copy leaves _channels in order of first appearance, which decides ties.
    std::vector<Channel> channels = _channels;
    byCountDescending(channels, [](const Channel& c) { return c.orders; });
    Json channelList = Json::array();
    for (const Channel& channel : channels)
        channelList.push_back({{"channel", channel.name.toStdString()},
                               {"orders", channel.orders},
                               {"revenue", roundedMoney(channel.revenue)}});
    facts["channels"] = channelList;
    facts["offers"] = {{"orders", _offerOrders},
                       {"revenue", roundedMoney(_offerRevenue)},
                       {"share_pct", _orderCount ? roundedPercent(_offerOrders * 100.0 / _orderCount) : 0}};
    return facts;
}

} // namespace harlune
