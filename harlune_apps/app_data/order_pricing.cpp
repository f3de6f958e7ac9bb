/*
 * Turns the lines of an order into an amount: quantities times unit prices, plus a delivery fee,
 * less a discount. Control runs from priceOrder to lineItems, which takes its unit prices from
 * lists built by listsOf, and both checkMinOrder and fillTotal build on that result. priceOptions
 * writes a "_priced" entry into lines, and lineItems prefers that entry to the item's current
 * price, so it has to run before fillTotal on the same record or an older entry decides the total.
 * Amounts pass through fineOf into whole ten-thousandths before they are summed, and majorOf turns
 * the results back. A record without priced lines can still get a total through linkedPrice.
 */
#include "harlune_apps/app_data/order_pricing.h"

#include "harlune_apps/app_data/field_types.h"
#include "harlune_apps/app_data/money_text.h"
#include "harlune_apps/app_data/order_roles.h"
#include "harlune_apps/app_data/stay_checks.h"
#include "harlune_model/apps/dish_options.h"
#include "harlune_model/apps/spec_queries.h"
#include "platform/json/json_fields.h"
#include "platform/json/record_error.h"

#include <QLoggingCategory>
#include <QRegularExpression>
#include <QVariantList>

#include <algorithm>
#include <cmath>

Q_LOGGING_CATEGORY(lcOrderPricing, "harlune.apps.data")

namespace harlune {

namespace {

constexpr char kTooLarge[] = "That order comes to more than can be taken: check the quantities.";
// Amounts beyond this many major units cannot be held as ten-thousandths with room to add a few.
constexpr double kLargestAmount = 4e14;
// What a dish may cost with its options, as the option pricing allows.
constexpr qint64 kMostOptionPence = 10000000;

[[noreturn]] void tooLarge() {
    throw AppDataError(QString::fromUtf8(kTooLarge));
}

// An amount in major units as whole ten-thousandths; refused rather than held at the ends of the range.
qint64 fineOf(double amount) {
    // The finite test is needed because NaN compares false with any limit and would slip past it.
    // The largest amount, 4e14, becomes 4e18 ten-thousandths, while a 64-bit integer ends near
    // 9.22e18, so the conversion itself cannot overflow.
    if (!std::isfinite(amount) || std::abs(amount) > kLargestAmount)
        tooLarge();
    return tenThousandthsOf(amount);
}

// Signed overflow is undefined in C++, so the builtin does the addition and reports whether the
// result fitted; checking the sum afterwards would be too late.
qint64 plus(qint64 a, qint64 b) {
    qint64 sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        tooLarge();
    return sum;
}

// Multiplies a ten-thousandths amount by a plain count, not by another such amount, which would
// scale the result twice. For example 12.50 times 3 is 125000 * 3 = 375000, or 37.50.
qint64 times(qint64 a, qint64 b) {
    qint64 product = 0;
    if (__builtin_mul_overflow(a, b, &product))
        tooLarge();
    return product;
}

// The floating-point division keeps the fraction: 10050 gives 1.005, where an integer division
// would give 1.
double majorOf(qint64 fine) {
    return double(fine) / 10000;
}

// A site amount: what does not read as a sane amount counts as 0.
double siteAmount(const AppSpec& spec, std::string_view key) {
    // The number is wrapped as Json so that amountOf can apply its upper bound too; a setting
    // beyond that bound therefore gives 0, as a missing one does.
    return OrderRoles::amountOf(Json(OrderRoles::siteNumber(spec, key))).value_or(0);
}

// The unit pence an earlier save wrote into a line, when they are what the option pricing can give.
std::optional<qint64> pricedPence(const Json& line) {
    const Json& priced = platform::fields::member(line, "_priced");
    if (!priced.is_object())
        return std::nullopt;
    // None here means "no usable stored price", and lineItems then goes on to price the line from
    // its item. The upper bound is 10000000 pence, or 100000 major units; both ends of the range
    // are accepted.
    const std::optional<qint64> pence = integerValue(platform::fields::member(priced, "unit_pence"));
    if (!pence || *pence < 0 || *pence > kMostOptionPence)
        return std::nullopt;
    return pence;
}

// A line's quantity: a negative one buys nothing rather than taking money off the order.
qint64 quantityOf(const Json& line) {
    // A quantity of -2 becomes 0, and a line without a numeric quantity counts as 1 through
    // lineQty. The explicit template argument is needed because 0 is an int and std::max wants
    // both sides of one type.
    return std::max<qint64>(0, OrderRoles::lineQty(line));
}

// None means that the table has no large price field or that the item holds no usable amount
// there. A zero is passed on as 0 pence, not turned into none.
std::optional<qint64> largePenceOf(const FieldSpec* largeField, const Json& item) {
    if (!largeField)
        return std::nullopt;
    const std::optional<double> large =
        OrderRoles::amountOf(platform::fields::member(item, largeField->id.c_str()));
    if (!large)
        return std::nullopt;
    return penceOf(*large);
}

// Lines without an integer id are passed over and repeats are kept, since idRuns removes them.
// Anything but an array gives no ids, and so no reads later.
std::vector<qint64> lineIdsOf(const Json& lines) {
    std::vector<qint64> ids;
    if (!lines.is_array())
        return ids;
    for (const Json& line : lines)
        if (const std::optional<qint64> id = OrderRoles::lineId(line))
            ids.push_back(*id);
    return ids;
}

// Records without an integer id are left out, and emplace keeps the first record if an id comes
// twice.
std::map<qint64, Json> byId(const std::vector<Json>& records) {
    std::map<qint64, Json> found;
    for (const Json& record : records)
        if (const std::optional<qint64> id = integerValue(platform::fields::member(record, "id")))
            found.emplace(*id, record);
    return found;
}

// Stored money: whole pounds as integers, others with their pence.
Json moneyValue(qint64 pence) {
    // 1200 pence is stored as the integer 12, and 1250 pence as 12.5.
    if (pence % 100 == 0)
        return pence / 100;
    return double(pence) / 100;
}

const FieldSpec* placesQuantityField(const TableSpec& table) {
    // The pattern is unanchored and case-sensitive, so "number_of_guests" matches through "guests"
    // but "Guests" does not. The first matching field in table order wins.
    static const QRegularExpression quantity(
        QStringLiteral("quantity|qty|ticket|places|people|guests|party|spots|seats"));
    for (const FieldSpec& field : table.fields)
        if (field.type == "number" && !field.managerOnly &&
            quantity.match(platform::toQString(field.id)).hasMatch())
            return &field;
    return nullptr;
}

// Few enough bound values for any SQLite build.
constexpr std::size_t kIdsPerRead = 500;

// The ids sorted and without repeats, in runs small enough for one read each.
std::vector<QVariantList> idRuns(std::vector<qint64> ids) {
    // std::unique removes only neighbouring repeats, so the sort must come first. It also makes
    // the runs ascend, so results appended run by run keep the id order across runs.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    std::vector<QVariantList> runs;
    // 1200 distinct ids give runs of 500, 500 and 200. No ids give no runs, so the callers then
    // read nothing.
    for (std::size_t at = 0; at < ids.size(); at += kIdsPerRead) {
        QVariantList run;
        for (std::size_t i = at; i < std::min(ids.size(), at + kIdsPerRead); ++i)
            run.append(ids[i]);
        runs.push_back(std::move(run));
    }
    return runs;
}

RowFilter idIn(const QVariantList& ids) {
    return RowMatch{
        .value = RowValue{.column = RowColumn::id}, .comparison = RowComparison::oneOf, .operand = ids};
}

// The object is static so that lineItems can bind a reference to it when an item has no stored
// data, without that reference dangling.
const Json& emptyObject() {
    static const Json empty = Json::object();
    return empty;
}

} // namespace

QCoro::Task<std::vector<Json>> OrderPricing::viewsByIds(AppData& data, QString table,
                                                        std::vector<qint64> ids) {
    std::vector<Json> views;
    for (const QVariantList& run : idRuns(std::move(ids))) {
        RowFilter filter = idIn(run);
        const AppData::WhereOptions options{};
        // The table name is passed as a copy each time because the loop needs it again for the
        // next run; only the filter, built afresh for each run, is moved.
        std::vector<Json> found = co_await data.where(table, std::move(filter), options);
        std::move(found.begin(), found.end(), std::back_inserter(views));
    }
    co_return views;
}

QCoro::Task<std::vector<Json>> OrderPricing::rawByIds(QString table, std::vector<qint64> ids) {
    std::vector<Json> records;
    LiveRows live = _data.liveRows();
    for (const QVariantList& run : idRuns(std::move(ids))) {
        RowQuery query{.table = table, .filter = idIn(run), .order = RowOrder::id};
        const QList<DbRow> found = co_await live.query(_data.appId(), std::move(query));
        for (const DbRow& row : found) {
            // A row whose data does not parse to an object is left out rather than failing the
            // read. lineItems then finds no stored data for that item and prices its options
            // against an empty object.
            std::optional<Json> data = platform::parseJson(row.text(QStringLiteral("data")));
            if (!data || !data->is_object())
                continue;
            (*data)["id"] = row.integer(QStringLiteral("id"));
            records.push_back(std::move(*data));
        }
    }
    co_return records;
}

// The pointer goes into the lists vector, so it holds only while this object lives and its lists
// are not changed.
const PriceLists::List* PriceLists::find(const QString& field) const {
    for (const List& list : lists)
        if (list.field == field)
            return &list;
    return nullptr;
}

std::optional<double> OrderPricing::unitPrice(const TableSpec& items, const Json& item) {
    const std::optional<double> unit = OrderRoles::unitPrice(items, item);
    // Only negative prices are dropped. A price of 0 stays, so a free item still counts as priced
    // and its line is kept.
    if (!unit || *unit < 0)
        return std::nullopt;
    return unit;
}

// Serves four cases: ordinary or large prices, for whole item tables or, when a record is given,
// just for the items its lines name. The spec is held by reference across the awaits, so it has to
// outlive the task.
QCoro::Task<PriceLists> OrderPricing::listsOf(const TableSpec& table, bool large,
                                              std::optional<Json> record) {
    PriceLists result;
    for (const FieldSpec* field : OrderRoles::orderLinesFields(table)) {
        const TableSpec* items = field->link ? _data.spec().table(*field->link) : nullptr;
        if (!items)
            continue;
        const FieldSpec* largeField = OrderRoles::largePriceField(*items);
        // Large lists need a large price field, ordinary lists need any money field; a field whose
        // item table lacks it gets no list at all.
        if (large ? !largeField : !OrderRoles::hasPrices(*items))
            continue;
        const QString link = platform::toQString(items->id);
        // The whole table for listings, only the items named for one order; never capped either way.
        std::vector<Json> views;
        if (record) {
            std::vector<qint64> ids = lineIdsOf(platform::fields::member(*record, field->id.c_str()));
            views = co_await viewsByIds(_data, link, std::move(ids));
        } else {
            RowFilter all = RowAll{};
            const AppData::WhereOptions options{};
            views = co_await _data.where(link, std::move(all), options);
        }
        PriceLists::List list{.field = platform::toQString(field->id), .link = link, .units = {}};
        for (const Json& view : views) {
            const std::optional<qint64> id = integerValue(platform::fields::member(view, "id"));
            if (!id)
                continue;
            if (large) {
                const std::optional<double> price =
                    OrderRoles::amountOf(platform::fields::member(view, largeField->id.c_str()));
                // A large price of 0 is left out, so lineItems finds no large unit for that item
                // and keeps the ordinary one.
                if (price && *price > 0)
                    list.units.emplace(*id, *price);
            } else if (const std::optional<double> unit = unitPrice(*items, view)) {
                list.units.emplace(*id, *unit);
            }
        }
        // The list is added even when no unit was found, because lineItems reaches an order's
        // lines through these lists, and a line with a stored "_priced" needs no unit from them.
        result.lists.push_back(std::move(list));
    }
    co_return result;
}

QCoro::Task<PriceLists> OrderPricing::priceLists(QString table) {
    const TableSpec& spec = _data.tableOf(table);
    // Left empty, this asks listsOf for whole item tables instead of the items of one order.
    std::optional<Json> everything;
    co_return co_await listsOf(spec, false, std::move(everything));
}

QCoro::Task<PriceLists> OrderPricing::largePrices(QString table) {
    const TableSpec& spec = _data.tableOf(table);
    std::optional<Json> everything;
    co_return co_await listsOf(spec, true, std::move(everything));
}

// Finds each line's unit in a fixed order: the price stored in "_priced", else the item's current
// price, replaced by the large price when the order says large, and replaced again by the option
// pricing when the line has options.
QCoro::Task<std::vector<LineItem>> OrderPricing::lineItems(QString table, Json record,
                                                           std::optional<PriceLists> prices) {
    const TableSpec& spec = _data.tableOf(table);
    // Without lists from the caller only the items this order names are read.
    PriceLists units;
    if (prices) {
        units = std::move(*prices);
    } else {
        std::optional<Json> named = record;
        units = co_await listsOf(spec, false, std::move(named));
    }
    PriceLists large;
    // Large prices are read only when the order's size choice asks for them; otherwise the list
    // stays empty and the lookups below find nothing.
    if (OrderRoles::saysLarge(spec, record)) {
        std::optional<Json> named = record;
        large = co_await listsOf(spec, true, std::move(named));
    }

    std::vector<LineItem> items;
    for (const PriceLists::List& list : units.lists) {
        const Json& lines = platform::fields::member(record, platform::toStdString(list.field).c_str());
        if (!lines.is_array())
            continue;
        const TableSpec* itemTable = _data.spec().table(platform::toStdString(list.link));
        // The option groups live in the item's stored data; read only when some line needs them.
        std::vector<qint64> optionIds;
        // Lines with a usable stored price are left out here because the loop below does not look
        // at their options.
        for (const Json& line : lines)
            if (const std::optional<qint64> id = OrderRoles::lineId(line);
                id && !pricedPence(line) && platform::fields::has(line, "options"))
                optionIds.push_back(*id);
        std::map<qint64, Json> stored;
        if (!optionIds.empty()) {
            const std::vector<Json> found = co_await rawByIds(list.link, std::move(optionIds));
            stored = byId(found);
        }
        const PriceLists::List* largeList = large.find(list.field);

        for (const Json& line : lines) {
            const std::optional<qint64> id = OrderRoles::lineId(line);
            if (!id)
                continue;
            LineItem item{.id = *id, .link = list.link, .qty = quantityOf(line), .unit = 0};
            // The stored price comes before the lookup in the list, so a saved line keeps its
            // price after the item's price changes or the item is no longer in the list.
            if (const std::optional<qint64> pence = pricedPence(line)) {
                item.unit = double(*pence) / 100;
                items.push_back(std::move(item));
                continue;
            }
            const auto unit = list.units.find(*id);
            if (unit == list.units.end())
                continue;
            item.unit = unit->second;
            if (largeList)
                if (const auto largeUnit = largeList->units.find(*id); largeUnit != largeList->units.end())
                    item.unit = largeUnit->second;
            if (platform::fields::has(line, "options")) {
                const auto found = stored.find(*id);
                const Json& data = found == stored.end() ? emptyObject() : found->second;
                // The base is the ordinary price, not item.unit, which may already hold the large
                // one; the large price goes to withLargeSize separately. With an ordinary price of
                // 8.00 and a large one of 11.00, the base is 800 and largePence 1100.
                const qint64 base = penceOf(unit->second);
                const std::optional<qint64> largePence =
                    largePenceOf(itemTable ? OrderRoles::largePriceField(*itemTable) : nullptr, data);
                const std::vector<DishOptionGroup> groups = DishOptions::withLargeSize(
                    platform::fields::member(data, "_option_groups"), base, largePence);
                try {
                    item.unit =
                        double(DishOptions::rows(base, groups, platform::fields::member(line, "options"))
                                   .unitPence) /
                        100;
                } catch (const platform::RecordError&) {
                    // Rethrown as AppDataError, the type priceOrderOrNone catches, so one order
                    // with unusable options does not stop a listing.
                    throw AppDataError(QStringLiteral("Choose the required dish options."));
                }
            }
            items.push_back(std::move(item));
        }
    }
    co_return items;
}

QCoro::Task<std::optional<PricedOrder>> OrderPricing::priceOrderOrNone(QString table, Json record,
                                                                       PriceLists prices) {
    // The id is taken before the record is moved into priceOrder, since the log line below still
    // needs it.
    const QString id = platform::fields::textForm(platform::fields::member(record, "id"));
    std::optional<PriceLists> lists = std::move(prices);
    try {
        // The await has to happen inside the try: handing the task on without awaiting it would
        // let its exception pass this handler.
        co_return co_await priceOrder(table, std::move(record), std::move(lists));
    } catch (const AppDataError& error) {
        qCWarning(lcOrderPricing).noquote()
            << table << "record" << id << "could not be priced:" << error.message();
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<PricedOrder>> OrderPricing::priceOrder(QString table, Json record,
                                                                 std::optional<PriceLists> prices) {
    const TableSpec& spec = _data.tableOf(table);
    const std::vector<LineItem> lines = co_await lineItems(table, record, std::move(prices));
    // None differs from a total of 0: fillTotal answers it by trying linkedPrice, and
    // checkMinOrder lets the order through.
    if (lines.empty())
        co_return std::nullopt;
    qint64 items = 0;
    // Traced: 2 at 1.005 and 1 at 12.50 give 20100 + 125000 = 145100. A delivery fee of 2.50 adds
    // 25000 and a discount of 1.00 takes 10000, which leaves 160100, or 16.01.
    for (const LineItem& line : lines)
        items = plus(items, times(fineOf(line.unit), line.qty));
    const qint64 fee = OrderRoles::isDelivery(spec, record) ? fineOf(deliveryFee()) : 0;
    const qint64 discount = fineOf(OrderRoles::discountOf(record));
    // The discount is taken from items and fee together, and one larger than both gives 0.
    // discountOf never returns a negative amount, so this subtraction cannot pass the upper end of
    // the range.
    const qint64 total = std::max<qint64>(0, plus(items, fee) - discount);
    co_return PricedOrder{
        .discount = majorOf(discount), .fee = majorOf(fee), .items = majorOf(items), .total = majorOf(total)};
}

QCoro::Task<void> OrderPricing::priceOptions(QString table, Json& record) {
    const TableSpec& spec = _data.tableOf(table);
    const bool legacyLarge = OrderRoles::saysLarge(spec, record);
    for (const FieldSpec* field : OrderRoles::orderLinesFields(spec)) {
        const TableSpec* items = field->link ? _data.spec().table(*field->link) : nullptr;
        // The contains test must come before record[field->id], because that operator would add a
        // null entry for a missing key to the record being saved.
        if (!items || !record.is_object() || !record.contains(field->id) || !record[field->id].is_array())
            continue;
        std::vector<qint64> ids = lineIdsOf(record[field->id]);
        const QString link = platform::toQString(items->id);
        const std::vector<Json> found = co_await viewsByIds(_data, link, std::move(ids));
        const std::map<qint64, Json> views = byId(found);
        const FieldSpec* largeField = OrderRoles::largePriceField(*items);
        const std::string label = SpecQueries::labelField(*items);

        for (Json& line : record[field->id]) {
            if (!line.is_object())
                continue;
            // Erased before any of the skips below, so a line that ends up without a fresh price
            // does not keep an earlier one, which lineItems would prefer to the item's own.
            line.erase("_priced");
            const std::optional<qint64> id = OrderRoles::lineId(line);
            const auto item = id ? views.find(*id) : views.end();
            if (item == views.end())
                continue;
            const std::optional<double> unit = unitPrice(*items, item->second);
            if (!unit)
                continue;
            const bool hasOptions = platform::fields::has(line, "options");
            const Json& groupsData = platform::fields::member(item->second, "_option_groups");
            // A line with no options on an item with no option groups gets no "_priced" entry, so
            // it follows the item's current price.
            if (!hasOptions && !(groupsData.is_array() && !groupsData.empty()))
                continue;
            const qint64 base = penceOf(*unit);
            const std::optional<qint64> large = largePenceOf(largeField, item->second);
            const std::vector<DishOptionGroup> groups = DishOptions::withLargeSize(groupsData, base, large);
            DishOptions::PricedChoice priced;
            try {
                // The order's own size choice counts only for a line that carries no options, and
                // only when the item has a large price; options on the line take precedence.
                priced = DishOptions::rows(base, groups, platform::fields::member(line, "options"),
                                           legacyLarge && large && !hasOptions);
            } catch (const platform::RecordError&) {
                const QString name =
                    platform::fields::textForm(platform::fields::member(item->second, label.c_str()));
                throw AppDataError(QStringLiteral("Choose valid dish options for %1.").arg(name));
            }
            Json done = Json::object();
            // pricedPence reads this key back as an integer, so its name and unit have to change
            // in both places together.
            done["unit_pence"] = priced.unitPence;
            done["choices"] = std::move(priced.rows);
            line["_priced"] = std::move(done);
        }
    }
}

QCoro::Task<void> OrderPricing::checkMinOrder(QString table, Json record) {
    const double minimum = minOrder();
    const TableSpec& spec = _data.tableOf(table);
    if (minimum <= 0 || !OrderRoles::isDelivery(spec, record))
        co_return;
    const std::optional<PricedOrder> priced = co_await priceOrder(table, record);
    // The comparison uses the items alone, without fee or discount: with a minimum of 15.00, items
    // of 14.51 are refused even if a 2.50 fee lifts the order above it. Exactly the minimum is
    // accepted, and an order with no priced lines is not refused.
    if (!priced || fineOf(priced->items) >= fineOf(minimum))
        co_return;
    throw AppDataError(
        QStringLiteral("The minimum order for delivery is %1 (this order is %2): add something "
                       "more, or choose collection.")
            .arg(money(minimum), money(priced->items)));
}

double OrderPricing::deliveryFee() const {
    return siteAmount(_data.spec(), "delivery_fee");
}

double OrderPricing::minOrder() const {
    return siteAmount(_data.spec(), "min_order");
}

QCoro::Task<void> OrderPricing::fillTotal(QString table, Json& data) {
    const TableSpec& spec = _data.tableOf(table);
    const FieldSpec* total = OrderRoles::totalField(spec);
    if (!total)
        co_return;
    const std::optional<PricedOrder> priced = co_await priceOrder(table, data);
    std::optional<double> amount = priced ? std::optional<double>(priced->total) : std::nullopt;
    if (!amount)
        amount = co_await linkedPrice(table, data);
    // fineOf refuses an amount out of range before it is turned into pence. When neither way gives
    // an amount, the field keeps whatever it held.
    if (amount)
        data[total->id] = moneyValue(penceOf(majorOf(fineOf(*amount))));
}

QCoro::Task<std::optional<double>> OrderPricing::linkedPrice(QString table, Json data) {
    const TableSpec& spec = _data.tableOf(table);
    // The return type is spelled out because plain auto would copy the value. The reference stays
    // valid across awaits, since `data` is a parameter held in the coroutine's own frame.
    auto valueOf = [&data](const FieldSpec& field) -> const Json& {
        return platform::fields::member(data, field.id.c_str());
    };
    const StayChecks stays(_data);
    // A table shaped like a stay is settled in this branch: without a room, a price or at least
    // one night the answer is none, and the link fields below are not tried. A room at 80.00 for 3
    // nights gives 240.00.
    if (const std::optional<StayShape> shape = stays.stayOf(spec)) {
        const std::optional<qint64> roomId = integerValue(valueOf(shape->roomLink));
        if (!roomId)
            co_return std::nullopt;
        const QString rooms = platform::toQString(shape->roomTable.id);
        const std::optional<Json> room = co_await _data.row(rooms, *roomId, true);
        const qint64 nights = StayChecks::daysBetween(platform::fields::textForm(valueOf(shape->checkIn)),
                                                      platform::fields::textForm(valueOf(shape->checkOut)));
        const std::optional<double> unit = room ? unitPrice(shape->roomTable, *room) : std::nullopt;
        if (!unit || nights <= 0)
            co_return std::nullopt;
        co_return majorOf(times(fineOf(*unit), nights));
    }
    for (const FieldSpec& field : spec.fields) {
        if (field.type != "link" || field.managerOnly || !field.link)
            continue;
        const std::optional<qint64> id = integerValue(valueOf(field));
        const TableSpec* linked = _data.spec().table(*field.link);
        if (!id || !linked || !OrderRoles::hasPrices(*linked))
            continue;
        const QString link = platform::toQString(linked->id);
        const std::optional<Json> item = co_await _data.row(link, *id, true);
        const std::optional<double> unit = item ? unitPrice(*linked, *item) : std::nullopt;
        // A linked item that is gone or has no price does not end the search; the next link field
        // gets its turn.
        if (!unit)
            continue;
        const FieldSpec* quantityField = placesQuantityField(spec);
        const Json quantity = quantityField ? typedValue(*quantityField, valueOf(*quantityField)) : Json();
        // Without a quantity field or a number in it, the record counts as one of the item.
        if (!quantity.is_number())
            co_return unit;
        // A negative count buys nothing; it never takes money off.
        const double count = std::max(0.0, quantity.get<double>());
        // Whole counts are multiplied as integers with the overflow check: 4 at 12.50 is 125000 *
        // 4 = 500000, or 50.00. A fraction such as 1.5 is multiplied as a double first and then
        // bounded by fineOf, giving 18.75.
        if (const std::optional<qint64> whole = integerValue(Json(count)))
            co_return majorOf(times(fineOf(*unit), *whole));
        co_return majorOf(fineOf(*unit * count));
    }
    co_return std::nullopt;
}

QString OrderPricing::money(double amount) const {
    const std::string* currency = _data.spec().siteValue("currency");
    return formatMoney(amount, currency ? platform::toQString(*currency) : QString());
}

} // namespace harlune
