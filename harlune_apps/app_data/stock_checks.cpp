/*
 * Keeps counted stock in step with the records that order it, and refuses records naming something
 * that cannot be had. checkStock compares the StockClaims of a record before and after a change
 * and passes each difference to writeStock, which re-reads the item under the app's lock, stores
 * the new stock and notifies. checkAvailable writes nothing: it reads the linked records and
 * throws at the first one that is held, out of stock, sold or let. outOfReach returns its sentence
 * instead of throwing it. The only state is the borrowed AppData, which must outlive the object.
 */
#include "harlune_apps/app_data/stock_checks.h"

#include "harlune_apps/app_data/field_types.h"
#include "harlune_apps/app_data/order_pricing.h"
#include "harlune_apps/app_data/order_roles.h"
#include "harlune_apps/app_data/record_numbers.h"
#include "harlune_apps/app_data/stock_claims.h"
#include "harlune_model/apps/spec_queries.h"
#include "harlune_model/routes/geo_point.h"
#include "platform/async/clock.h"
#include "platform/json/json_fields.h"

#include <QLocale>

#include <cmath>
#include <limits>
#include <vector>

namespace harlune {

namespace {

constexpr double kDefaultRadiusKm = 8;

// A site setting read as a floating number; none when it is missing or does not read.
std::optional<double> siteFloat(const AppSpec& spec, std::string_view key) {
    const std::string* value = spec.siteValue(key);
    if (!value)
        return std::nullopt;
    bool ok = false;
    const double number = platform::toQString(*value).trimmed().toDouble(&ok);
    // The conversion can succeed on words such as "inf" or "nan", so a successful read alone does
    // not prove a usable number.
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    return number;
}

// Whole numbers without decimals, others as the shortest decimal that reads back the same.
QString numberText(double value) {
    if (value == std::trunc(value))
        return QString::number(value, 'f', 0);
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// A link holds one value and a list of links an array, and either may name a record by its bare id
// or by an object with an "id": [3, {"id": 5}] gives 3 and 5. Entries without a readable id are
// dropped, and duplicates are kept.
std::vector<qint64> namedIds(const Json& value) {
    std::vector<qint64> ids;
    auto add = [&ids](const Json& named) {
        if (const std::optional<qint64> id =
                linkedId(named.is_object() ? platform::fields::member(named, "id") : named))
            ids.push_back(*id);
    };
    if (value.is_array())
        for (const Json& element : value)
            add(element);
    else
        add(value);
    return ids;
}

QString textOf(const Json& record, const std::string& field) {
    return platform::fields::textForm(platform::fields::member(record, field.c_str()));
}

// The stock after a rise (a fall gives stock back), never below 0 and never wrapping round.
Json stockAfter(const Json& stock, qint64 increase) {
    // Whole stock stays in integer arithmetic, which is exact over the full range: 3 left and a
    // rise of 5 gives -2, stored as 0; a fall of 2 gives 5.
    if (const std::optional<qint64> whole = integerValue(stock)) {
        qint64 left = 0;
        // The direction tells which end was passed: a rise can only run off the bottom, a fall
        // only off the top.
        if (__builtin_sub_overflow(*whole, increase, &left))
            left = increase > 0 ? 0 : std::numeric_limits<qint64>::max();
        return std::max<qint64>(0, left);
    }
    // Stock that is not a whole number goes through double, so 2.5 less 1 leaves 1.5. The caller
    // must have made sure that the value is a number, as get<double>() throws on other types.
    const double left = std::max(0.0, stock.get<double>() - double(increase));
    if (const std::optional<qint64> whole = integerValue(Json(left)))
        return *whole;
    return left;
}

} // namespace

// An empty record claims nothing, so an empty `before` makes every claim a rise and an empty
// `after` gives everything back. A status that turns to cancelled has the same effect as an empty
// `after`. An order going from 2 to 5 of an item has wanted 5 and increase 3.
QCoro::Task<void> StockChecks::checkStock(QString table, Json before, Json after, bool apply, bool check,
                                          const LockHold* held) {
    const TableSpec& spec = _data.tableOf(table);
    const StockClaims was = StockClaims::of(_data.spec(), spec, before);
    const StockClaims is = StockClaims::of(_data.spec(), spec, after);

    struct Change {
        QString table;
        qint64 item = 0;
        qint64 wanted = 0;
        qint64 increase = 0;
    };
    std::vector<Change> changes;
    // The tables and items of both sides are merged, since something dropped from the record
    // appears only in `was` and still has to get its stock back.
    QStringList tables = was.tables();
    for (const QString& id : is.tables())
        if (!tables.contains(id))
            tables.append(id);
    for (const QString& id : tables) {
        std::vector<qint64> items = was.items(id);
        for (const qint64 item : is.items(id))
            if (std::find(items.begin(), items.end(), item) == items.end())
                items.push_back(item);
        for (const qint64 item : items) {
            // Claims are never negative, so the difference cannot overflow.
            const qint64 wanted = is.quantity(id, item);
            const qint64 increase = wanted - was.quantity(id, item);
            // Unchanged quantities are left out, so an edit elsewhere in the record neither checks
            // nor writes any stock.
            if (increase != 0)
                changes.push_back(Change{.table = id, .item = item, .wanted = wanted, .increase = increase});
        }
    }

    // Every check before any write: a refusal of the second item leaves the first one's stock alone.
    if (check) {
        for (const Change& change : changes) {
            if (change.increase <= 0)
                continue;
            const TableSpec& items = _data.tableOf(change.table);
            const FieldSpec* quantity = StockFields::quantityField(items);
            const std::optional<Json> view = co_await _data.row(change.table, change.item, true);
            // An item that cannot be read, or whose table keeps no count, is let through here; so
            // is a stock that is not a number, below.
            if (!view || !quantity)
                continue;
            const Json& stock = platform::fields::member(*view, quantity->id.c_str());
            // The rise is compared, not the whole quantity, because what the record claimed before
            // has already come off the stock. With 3 in stock, going from 2 to 5 passes, while
            // going from 2 to 6 needs 4 and is refused.
            if (!stock.is_number() || stock.get<double>() >= double(change.increase))
                continue;
            const QString name = textOf(*view, SpecQueries::labelField(items));
            if (stock.get<double>() <= 0)
                throw AppDataError(
                    QStringLiteral("%1 is out of stock right now: tell the caller, and offer something else.")
                        .arg(name));
            const qint64 left = platform::fields::truncatedInteger(stock);
            throw AppDataError(
                QStringLiteral("Only %1 × %2 left in stock (asked for %3). Ask whether %1 will do, "
                               "or offer something else.")
                    .arg(QString::number(left), name, QString::number(change.wanted)));
        }
    }
    // Falls are written as well as rises: a negative increase adds to the stock.
    if (apply)
        for (const Change& change : changes)
            co_await writeStock(change.table, change.item, change.increase, held);
}

// Works inwards from the app's lock to a transaction to the row itself. The result false means
// nothing was written, because the row is gone, its data is not an object or its stock is not a
// number, and then no notification goes out.
QCoro::Task<void> StockChecks::writeStock(QString table, qint64 id, qint64 increase, const LockHold* held) {
    const TableSpec& items = _data.tableOf(table);
    const FieldSpec* quantity = StockFields::quantityField(items);
    const FieldSpec* flag = StockFields::flagField(items);
    if (!quantity)
        co_return;
    // Both lambdas capture this coroutine's locals by reference, so the locked call has to be
    // awaited before the function ends.
    auto inTransaction = [&](RowStore& store) -> QCoro::Task<bool> {
        RowQuery query{.table = table, .id = id, .limit = 1};
        const QList<DbRow> found = co_await store.query(_data.appId(), std::move(query));
        if (found.isEmpty())
            co_return false;
        std::optional<Json> data = platform::parseJson(found.first().text(QStringLiteral("data")));
        if (!data || !data->is_object())
            co_return false;
        // The stored value is read according to the field's type, and the new stock is based on
        // this fresh value, not on the one checkStock saw earlier.
        const Json stock = typedValue(*quantity, platform::fields::member(*data, quantity->id.c_str()));
        if (!stock.is_number())
            co_return false;
        const Json left = stockAfter(stock, increase);
        (*data)[quantity->id] = left;
        // The flag is only ever switched off here; stock given back does not switch it on again.
        if (flag && left.get<double>() <= 0)
            (*data)[flag->id] = false;
        QString text = platform::toQString(data->dump());
        RowUpdate options{.table = table, .updatedAt = _data.clock().nowMs()};
        co_await store.update(_data.appId(), id, std::move(text), std::move(options));
        co_return true;
    };
    // Always the app's lock, not only for booking tables: the stock is read and written as one step.
    auto work = [&](const LockHold&) -> QCoro::Task<bool> {
        LiveRows live = _data.liveRows();
        co_return co_await live.transaction(inTransaction);
    };
    const bool written = co_await _data.locked(std::move(work), held);
    // Notifies only after the locked work has finished, so listeners are not told of a change
    // still in progress.
    if (written)
        _data.notify(table, id);
}

// Goes through the link fields in table order and throws at the first named record that cannot be
// had. For each record a hold comes first, then the stock flag, the sold flag and the status,
// which decides the sentence when several apply.
QCoro::Task<void> StockChecks::checkAvailable(QString table, Json record) {
    const TableSpec& spec = _data.tableOf(table);
    for (const FieldSpec& field : spec.fields) {
        if ((field.type != "link" && field.type != "links") || !field.link)
            continue;
        const Json& value = platform::fields::member(record, field.id.c_str());
        const TableSpec* linked = _data.spec().table(*field.link);
        if (value.is_null() || !linked)
            continue;
        const FieldSpec* inStock = StockFields::inStockFlag(*linked);
        const FieldSpec* sold = StockFields::soldFlag(*linked);
        const FieldSpec* gone = StockFields::goneStatus(*linked);
        // A table without any of these fields is not read at all, unless it has prices: its
        // records may still carry an "_unavailable" hold.
        if (!inStock && !sold && !gone && !OrderRoles::hasPrices(*linked))
            continue;
        std::vector<qint64> ids = namedIds(value);
        if (ids.empty())
            continue;
        // Only the named records, however many the table holds.
        const QString link = platform::toQString(linked->id);
        const std::vector<Json> views = co_await OrderPricing::viewsByIds(_data, link, std::move(ids));
        const std::string label = SpecQueries::labelField(*linked);
        for (const Json& view : views) {
            const QString name = textOf(view, label);
            // Any value but null counts as a hold, and its text becomes the reason in brackets.
            if (const Json& held = platform::fields::member(view, "_unavailable"); !held.is_null())
                throw AppDataError(
                    QStringLiteral(
                        "%1 is not available right now (%2): tell the caller, and offer something else.")
                        .arg(name, platform::fields::textForm(held).toLower()));
            // Only an explicit false refuses; a missing or empty flag passes. The field's id picks
            // the words: "in_stock" gives "out of stock", "available" gives "not available".
            if (inStock && platform::fields::member(view, inStock->id.c_str()) == Json(false))
                throw AppDataError(
                    QStringLiteral("%1 is %2 right now: tell the caller, and offer something else.")
                        .arg(name, inStock->id.find("stock") != std::string::npos
                                       ? QStringLiteral("out of stock")
                                       : QStringLiteral("not available")));
            if (sold && platform::fields::member(view, sold->id.c_str()) == Json(true))
                throw AppDataError(
                    QStringLiteral("%1 is sold out: tell the caller, and offer another one.").arg(name));
            if (gone) {
                // goneStatus only shows that the table has such an option, so each record's own
                // status still has to be tested.
                const QString status = textOf(view, gone->id);
                if (StockFields::isGone(status))
                    throw AppDataError(
                        QStringLiteral(
                            "%1 is %2, so it is no longer available: tell the caller, and offer another one.")
                            .arg(name, status.toLower()));
            }
        }
    }
}

std::optional<QString> StockChecks::outOfReach(double latitude, double longitude) const {
    const std::optional<double> lat = siteFloat(_data.spec(), "lat");
    const std::optional<double> lng = siteFloat(_data.spec(), "lng");
    if (!lat || !lng)
        return std::nullopt;
    // NaN passes both range comparisons, as any comparison with it is false, and would then fail
    // the distance test and be refused; hence the explicit finite checks. Exactly 90 and 180 are
    // still valid.
    if (!std::isfinite(latitude) || !std::isfinite(longitude) || std::abs(latitude) > 90 ||
        std::abs(longitude) > 180)
        return std::nullopt;
    const double radius = deliveryRadiusKm();
    // The limit itself is within reach: with a radius of 8, a point at 8 km passes and one at 8.1
    // km is refused.
    if (GeoPoint::distanceKm(GeoPoint{*lat, *lng}, GeoPoint{latitude, longitude}) <= radius)
        return std::nullopt;
    return platform::toQString(_data.spec().name) + QStringLiteral(" delivers up to ") + numberText(radius) +
           QStringLiteral(" km away.");
}

double StockChecks::deliveryRadiusKm() const {
    // A radius of 0 is kept as a real setting, which leaves only the business's own position
    // within reach.
    const std::optional<double> radius = siteFloat(_data.spec(), "delivery_radius_km");
    // A negative radius would refuse every delivery; it reads as no setting.
    return radius && *radius >= 0 ? *radius : kDefaultRadiusKm;
}

} // namespace harlune
