/*
 * Changes stored records along two paths: update, which checks fields as a manager, and change,
 * which checks them as a non-manager and applies more rules. Both read the row under the change
 * lock, lay the cleaned changes over it, redo prices and booking places where needed, and end in
 * writeChanges, which stores only the differences. Listeners are notified and stock is settled
 * after that write, so a refusal thrown earlier leaves the row as it was. A preview shows a change
 * laid over the record without storing it.
 */
#include "harlune_apps/app_data/app_data.h"

#include "harlune_apps/app_data/booking_checks.h"
#include "harlune_apps/app_data/booking_shape.h"
#include "harlune_apps/app_data/field_types.h"
#include "harlune_apps/app_data/field_values.h"
#include "harlune_apps/app_data/order_pricing.h"
#include "harlune_apps/app_data/order_roles.h"
#include "harlune_apps/app_data/record_numbers.h"
#include "harlune_apps/app_data/stay_checks.h"
#include "harlune_apps/app_data/stock_checks.h"
#include "harlune_apps/app_data/stock_claims.h"
#include "harlune_model/llm/day_words.h"
#include "platform/async/clock.h"
#include "platform/json/json_fields.h"

namespace harlune {

namespace {

using platform::fields::member;

// Compares the serialised text, which is stricter than JSON equality: 1 and 1.0 differ here, and
// so do 3 and "3".
bool sameText(const Json& a, const Json& b) {
    return a.dump() == b.dump();
}

bool isOrderLines(const FieldSpec& field) {
    return field.type == "links" && field.qty;
}

bool isSizeChoice(const FieldSpec& field) {
    return field.type == "choice" && platform::toQString(field.id).contains(QStringLiteral("size"));
}

// Whether the values name a field the order's price depends on.
// A public field whose change may change what the record costs.
bool pricesTheOrder(const FieldSpec& field) {
    for (const char* type : {"links", "link", "choice", "date", "number"})
        if (field.type == type)
            return true;
    return false;
}

// Meant for the cleaned changes rather than the whole record: only a change that names the order
// lines or a size choice has its options priced again.
bool touchesPrice(const TableSpec& table, const Json& values) {
    for (const FieldSpec& field : table.fields)
        if ((isOrderLines(field) || isSizeChoice(field)) && values.contains(field.id))
            return true;
    return false;
}

// The result is a reference, so it must not be used after the record is gone or that field has
// been erased.
const Json& valueOf(const Json& record, const std::string& field) {
    return member(record, field.c_str());
}

// The record's party size as a whole number; 0 without one.
qint64 partyOf(const BookingShape& shape, const Json& record) {
    return shape.partyField ? wholeNumber(valueOf(record, shape.partyField->id)).value_or(0) : 0;
}

// Compares ids as numbers, so a link stored as 5 or as "5" finds the resource with id 5. A value
// that gives no id is never held.
bool holdsId(const QList<Json>& resources, const Json& value) {
    const std::optional<qint64> id = linkedId(value);
    return id && std::any_of(resources.begin(), resources.end(),
                             [&](const Json& resource) { return recordIdOf(resource) == id; });
}

// Drops the fields whose show-when condition the record no longer meets.
void dropUnmetConditions(const TableSpec& table, Json& record) {
    // Letter case is ignored on both sides. Fields are taken in table order on the record as it
    // shrinks, so dropping one field can also unmeet the condition of a later one that depends on
    // it.
    for (const FieldSpec& field : table.fields) {
        if (!field.when || !record.contains(field.id))
            continue;
        const QString holds = recordText(valueOf(record, field.when->field)).toLower();
        const bool met =
            std::any_of(field.when->values.begin(), field.when->values.end(),
                        [&](const std::string& v) { return platform::toQString(v).toLower() == holds; });
        if (!met)
            record.erase(field.id);
    }
}

// At most eight names are listed, which keeps the refusal message short; a resource without a
// label appears by its id.
QString labelsOf(const BookingShape& shape, const QList<Json>& resources) {
    QStringList names;
    for (const Json& resource : resources.mid(0, 8))
        names << recordName(shape.resourceTable, resource);
    return names.join(QStringLiteral(", "));
}

// Erasing returns the next position, so the loop must not advance again after it, or it would skip
// an entry.
Json withoutNulls(Json values) {
    for (auto it = values.begin(); it != values.end();)
        it = it->is_null() ? values.erase(it) : std::next(it);
    return values;
}

} // namespace

// True once one order-lines field links to a table that has a quantity field. Lines without a
// linked table are passed over.
bool AppData::holdsStock(const TableSpec& table) const {
    for (const FieldSpec* lines : OrderRoles::orderLinesFields(table)) {
        if (!lines->link)
            continue;
        for (const TableSpec& items : _spec.tables)
            if (items.id == *lines->link && StockFields::quantityField(items))
                return true;
    }
    return false;
}

QCoro::Task<void> AppData::update(QString table, qint64 id, Json changes, bool ids, const LockHold* held) {
    const TableSpec& spec = tableOf(table);
    auto work = [&](const LockHold& hold) -> QCoro::Task<void> {
        co_await updateHeld(spec, id, std::move(changes), ids, hold);
    };
    co_await withChangeLock(spec, std::move(work), held);
}

// Refuses a missing row first, then works from two states: the stored data as it was and the
// merged data. Prices, the booking's place and the total are redone only when comparing them shows
// a need.
QCoro::Task<void> AppData::updateHeld(const TableSpec& spec, qint64 id, Json changes, bool ids,
                                      const LockHold& held) {
    const QString table = platform::toQString(spec.id);
    const std::optional<DbRow> found = co_await readRow(spec, id, false);
    if (!found)
        throw missingRecord(spec, id);
    // Text that does not parse is read as an empty record, so the change is laid over nothing
    // instead of failing.
    const Json old = platform::parseJson(found->text(QStringLiteral("data"))).value_or(Json::object());
    Json input = changes.is_object() ? changes : Json::object();
    // Values sent back as they are stored change nothing and re-run no check.
    for (const FieldSpec& field : spec.fields)
        if (input.contains(field.id) && old.contains(field.id) &&
            sameText(input[field.id], typedValue(field, old[field.id])))
            input.erase(field.id);

    FieldValues fieldValues(*this);
    const FieldCheckOptions checkOptions{.ids = ids, .keepRequired = true};
    const Json cleaned = co_await fieldValues.checkRequired(table, input, true, true, checkOptions);
    Json merged = old.is_object() ? old : Json::object();
    // Nulls among the cleaned values are laid over as well, so this path can empty a field;
    // changeHeld drops them first.
    for (const auto& [key, value] : cleaned.items())
        merged[key] = value;

    OrderPricing pricing(*this);
    if (touchesPrice(spec, cleaned))
        co_await pricing.priceOptions(table, merged);

    const std::optional<BookingShape> shape = BookingShape::of(_spec, spec);
    if (shape && !BookingShape::cancelled(*shape, merged)) {
        // A booking that was cancelled and no longer is counts as moved even with the same day and
        // time, since it needs its place again.
        bool moved = BookingShape::cancelled(*shape, old);
        std::vector<std::string> placing = {shape->resourceLink.id, shape->dayField.id, shape->timeField.id};
        if (shape->partyField)
            placing.push_back(shape->partyField->id);
        for (const std::string& field : placing)
            moved = moved || !sameText(valueOf(old, field), valueOf(merged, field));
        if (moved) {
            // A booking spread over several tables gives up the whole combination when it moves.
            // With resource 3 and "_tables" [4], a new day drops both before the check, unless the
            // change names a resource itself.
            const Json& tables = valueOf(old, "_tables");
            if (tables.is_array() && !tables.empty() && !cleaned.contains(shape->resourceLink.id))
                merged.erase(shape->resourceLink.id);
            merged.erase("_tables");
            BookingChecks bookings(*this);
            co_await bookings.checkBooking(*shape, merged, id);
        }
    }
    merged = syncDishFacts(old, std::move(merged));

    if (const FieldSpec* total = OrderRoles::totalField(spec)) {
        // A total the change sets to a new value is kept. Changing the date and sending 25 over a
        // stored 20 keeps 25, while changing the date alone refills the total.
        const bool ownTotal =
            cleaned.contains(total->id) && !sameText(cleaned[total->id], valueOf(old, total->id));
        bool pricedChange = false;
        for (const FieldSpec& field : spec.fields) {
            // Manager-only fields do not cause a new total, even when their type is one that can
            // affect the price.
            if (!field.managerOnly && pricesTheOrder(field) &&
                !sameText(valueOf(old, field.id), valueOf(merged, field.id)))
                pricedChange = true;
        }
        if (!ownTotal && pricedChange)
            co_await pricing.fillTotal(table, merged);
    }

    co_await writeChanges(spec, id, old, merged, _clock.nowMs());
    notify(table, id);
    if (!spec.single) {
        StockChecks stock(*this);
        co_await stock.checkStock(table, old, merged, true, false, &held);
    }
}

QCoro::Task<void> AppData::change(QString table, qint64 id, Json changes, const LockHold* held) {
    const TableSpec& spec = tableOf(table);
    auto work = [&](const LockHold& hold) -> QCoro::Task<void> {
        co_await changeHeld(spec, id, std::move(changes), hold);
    };
    co_await withChangeLock(spec, std::move(work), held);
}

// Every refusal here comes before writeChanges, so a refused change stores nothing. The steps
// build on each other: options are priced, the booking is placed, unmet fields go, and only then
// are the minimum, stock and total worked out.
QCoro::Task<void> AppData::changeHeld(const TableSpec& spec, qint64 id, Json changes, const LockHold& held) {
    const QString table = platform::toQString(spec.id);
    const std::optional<DbRow> found = co_await readRow(spec, id, false);
    if (!found)
        throw missingRecord(spec, id);
    const Json current = platform::parseJson(found->text(QStringLiteral("data"))).value_or(Json::object());

    FieldValues fieldValues(*this);
    const Json input = changes.is_object() ? changes : Json::object();
    const FieldCheckOptions checkOptions{};
    const Json given = co_await fieldValues.checkRequired(table, input, false, true, checkOptions);
    // An empty value changes nothing.
    const Json cleaned = withoutNulls(given);
    Json merged = current.is_object() ? current : Json::object();
    for (const auto& [key, value] : cleaned.items())
        merged[key] = value;

    OrderPricing pricing(*this);
    if (touchesPrice(spec, cleaned))
        co_await pricing.priceOptions(table, merged);
    BookingChecks bookings(*this);
    co_await bookings.checkClosedDays(table, merged);
    StockChecks stock(*this);
    // Availability is asked only for what the change itself names, whereas closed days and places
    // are judged on the whole merged record.
    co_await stock.checkAvailable(table, cleaned);
    StayChecks stays(*this);
    co_await stays.checkPlaces(table, merged, id);

    const std::optional<BookingShape> shape = BookingShape::of(_spec, spec);
    if (!shape)
        co_await stays.checkStay(table, merged, id, false);
    else
        co_await refitBooking(*shape, id, cleaned, merged);

    // The current data with the changes, the repriced lines and the booking's new place laid over it.
    Json final = std::move(merged);
    // Runs before the minimum and the total so that a field which no longer applies does not count
    // in them. Being absent from the result, it is also erased from the stored row.
    dropUnmetConditions(spec, final);

    co_await pricing.checkMinOrder(table, final);
    // Stock is looked at before the write, where a refusal still stops the change, and again after
    // it, both times against the same earlier state.
    co_await stock.checkStock(table, current, final, false, true, &held);
    co_await pricing.fillTotal(table, final);
    co_await writeChanges(spec, id, current, final, _clock.nowMs());
    notify(table, id);
    co_await stock.checkStock(table, current, final, true, false, &held);
}

// Finds the booking a place for its day, time and party, and returns it through the merged record.
// A resource the change names is taken or refused, never swapped. Otherwise the present one is
// kept if free, then the first free one is taken, then a combination is tried.
QCoro::Task<void> AppData::refitBooking(BookingShape shape, qint64 id, Json cleaned, Json& merged) {
    const std::string& resource = shape.resourceLink.id;
    const bool named = cleaned.contains(resource);
    const Json& day = valueOf(merged, shape.dayField.id);
    const Json& time = valueOf(merged, shape.timeField.id);
    // Without both a day and a time there is nothing to fit, so the record stays as it is.
    if (day.is_null() || time.is_null() || recordText(day).isEmpty() || recordText(time).isEmpty())
        co_return;
    // When no resource is named and the resource table has no rows, the booking is left without a
    // place instead of being refused.
    if (!named) {
        LiveRows live = liveRows();
        const std::optional<QString> resources = platform::toQString(shape.resourceTable.id);
        const qint64 count = co_await live.count(_appId, resources);
        if (count == 0)
            co_return;
    }

    BookingChecks bookings(*this);
    // Day and time are copied to text here, before the record they refer into is altered below.
    const QString dayText = recordText(day);
    const QString timeText = recordText(time);
    const qint64 party = partyOf(shape, merged);
    const BookingChecks::FreeAndTaken found = co_await bookings.freeAt(shape, dayText, timeText, party, id);
    // Only a combination below sets "_tables"; every other fit drops it.
    merged.erase("_tables");
    if (named) {
        if (holdsId(found.free, cleaned[resource]))
            co_return;
        const QString rest = found.free.isEmpty()
                                 ? QStringLiteral("Nothing is free then.")
                                 : QStringLiteral("Free %1 then: %2.")
                                       .arg(platform::toQString(shape.resourceTable.title).toLower(),
                                            labelsOf(shape, found.free));
        throw AppDataError(QStringLiteral("That one is not free then. ") + rest);
    }
    if (holdsId(found.free, valueOf(merged, resource)))
        co_return;
    // With resource 3 taken and 5 and 7 free, in that order, the booking goes to 5.
    if (!found.free.isEmpty()) {
        merged[resource] = recordIdOf(found.free.first()).value();
        co_return;
    }
    const std::optional<QList<Json>> combined =
        co_await bookings.combineTables(shape, dayText, timeText, party, id);
    // An empty combination is treated like none, which also guarantees that there is a first table
    // to read below.
    if (!combined || combined->isEmpty())
        throw AppDataError(QStringLiteral("Sorry, nothing is free at %1 on %2. Try another time.")
                               .arg(timeText, spokenDate(dayText)));
    // The first table becomes the booking's resource and the rest go to "_tables": a combination
    // of 2, 4 and 6 is stored as 2 with [4, 6].
    merged[resource] = recordIdOf(combined->first()).value();
    Json others = Json::array();
    for (const Json& table : combined->mid(1))
        others.push_back(recordIdOf(table).value());
    merged["_tables"] = std::move(others);
}

// Cleans the input with the same field options as changeHeld and skips nulls likewise, but runs no
// pricing, booking or stock step, so the result can show a change that would still be refused.
QCoro::Task<Json> AppData::preview(QString table, qint64 id, Json changes) {
    const TableSpec& spec = tableOf(table);
    const std::optional<Json> view = co_await row(table, id, true);
    if (!view)
        throw missingRecord(spec, id);
    FieldValues fieldValues(*this);
    const Json input = changes.is_object() ? changes : Json::object();
    const FieldCheckOptions checkOptions{};
    const Json cleaned = co_await fieldValues.checkRequired(table, input, false, true, checkOptions);
    Json result = *view;
    const Json given = withoutNulls(cleaned);
    for (const auto& [key, value] : given.items())
        result[key] = value;
    co_return result;
}

// Merges three states. If before is a=1, b=2, after is a=1, b=3 and the row now holds a=9, b=2,
// the row becomes a=9, b=3. When both sides altered the same field, the value from after wins.
QCoro::Task<void> AppData::writeChanges(const TableSpec& spec, qint64 id, Json before, Json after,
                                        std::optional<qint64> updatedAt) {
    const QString table = platform::toQString(spec.id);
    // Read again and written in one transaction, so a field someone else changed since `before` was read
    // keeps its new value: only what this change altered is written over the stored record.
    auto inTransaction = [&](RowStore& store) -> QCoro::Task<void> {
        RowQuery query{.table = table, .id = id, .limit = 1};
        const QList<DbRow> found = co_await store.query(_appId, std::move(query));
        // The row may have been removed since the caller read it, so its presence is checked again
        // inside the transaction.
        if (found.isEmpty())
            throw missingRecord(spec, id);
        Json stored =
            platform::parseJson(found.first().text(QStringLiteral("data"))).value_or(Json::object());
        if (!stored.is_object())
            stored = Json::object();
        for (const auto& [key, value] : after.items())
            if (!before.contains(key) || !sameText(before[key], value))
                stored[key] = value;
        // A key that was there before and is gone from after was dropped on purpose, such as
        // "_tables" or an unmet field, so it leaves the row too.
        for (const auto& [key, value] : before.items())
            if (!after.contains(key))
                stored.erase(key);
        QString text = platform::toQString(stored.dump());
        RowUpdate options{.table = table, .updatedAt = updatedAt};
        co_await store.update(_appId, id, std::move(text), std::move(options));
    };
    LiveRows live = liveRows();
    co_await live.transaction(inTransaction);
}

} // namespace harlune
