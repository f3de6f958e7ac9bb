/*
 * Turns new data into a stored record, and treats a repeated add as a change to the record already
 * there. An add resolves its table, takes the app's lock, then checks, prices and stamps one set
 * of values step by step before inserting it. Each step reads what the earlier ones left in those
 * values, so their order matters. Tables marked single go to a separate path that updates their
 * first row or creates it. The hold on the lock is handed down to nested updates and stock checks,
 * so one add is one locked piece of work.
 */
#include "harlune_apps/app_data/app_data.h"

#include "harlune_apps/app_data/booking_checks.h"
#include "harlune_apps/app_data/booking_shape.h"
#include "harlune_apps/app_data/field_values.h"
#include "harlune_apps/app_data/order_numbers.h"
#include "harlune_apps/app_data/order_pricing.h"
#include "harlune_apps/app_data/order_roles.h"
#include "harlune_apps/app_data/record_numbers.h"
#include "harlune_apps/app_data/record_search.h"
#include "harlune_apps/app_data/stay_checks.h"
#include "harlune_apps/app_data/stock_checks.h"
#include "platform/async/clock.h"
#include "platform/json/json_fields.h"

namespace harlune {

namespace {

// Null and the empty string count as not filled, while a number 0 counts as filled, so a manager's
// total of 0 is kept.
bool isFilled(const Json& values, const std::string& field) {
    const Json& value = platform::fields::member(values, field.c_str());
    return !value.is_null() && value != Json("");
}

const FieldSpec* platformField(const TableSpec& table) {
    for (const FieldSpec& field : table.fields)
        if (field.id == "platform" && field.type == "choice")
            return &field;
    return nullptr;
}

// The platform an add came by, from its channel; the field's own default goes when the channel is not one
// of its options. A caller that names the platform keeps it.
void stampPlatform(const TableSpec& table, const Json& passed, const std::optional<QString>& via,
                   Json& values) {
    const FieldSpec* field = platformField(table);
    if (!field || passed.contains("platform"))
        return;
    const std::optional<QString> channel = via ? BookingChecks::channelOf(*via) : std::nullopt;
    const std::string name = channel ? platform::toStdString(*channel) : std::string();
    if (!channel || std::find(field->options.begin(), field->options.end(), name) == field->options.end())
        values.erase("platform");
    else
        values["platform"] = name;
}

} // namespace

// Adds without a customer and returns only the id, so the caller cannot tell a new record from a
// duplicate that was kept.
QCoro::Task<qint64> AppData::add(QString table, Json data, AddOptions options, const LockHold* held) {
    const Added added =
        co_await addLocked(std::move(table), std::move(data), std::nullopt, std::move(options), held);
    co_return added.id;
}

QCoro::Task<AppData::Added> AppData::addLocked(QString table, Json data, std::optional<qint64> customer,
                                               AddOptions options, const LockHold* held) {
    const TableSpec& spec = tableOf(table);
    // The work moves the data and options out of this frame, so it can run only once; awaiting it
    // here keeps the captured references alive.
    auto work = [&](const LockHold& hold) -> QCoro::Task<Added> {
        co_return co_await addUnderLock(spec, std::move(data), customer, std::move(options), hold);
    };
    co_return co_await locked(std::move(work), held);
}

QCoro::Task<AppData::Added> AppData::addUnderLock(const TableSpec& spec, Json data,
                                                  std::optional<qint64> customer, AddOptions options,
                                                  const LockHold& held) {
    const QString table = platform::toQString(spec.id);
    // A single table reports isNew as false even when put has just created its row.
    if (spec.single) {
        const qint64 id = co_await put(table, std::move(data), options.ids, options.manager, &held);
        co_return Added{.id = id, .isNew = false};
    }
    const bool manager = options.manager;
    const bool seed = options.via == QStringLiteral("seed");
    // Keeps the caller's own values apart from the checked ones, because stampPlatform must know
    // whether the caller named a platform or the field check supplied it.
    const Json passed = data.is_object() ? data : Json::object();

    FieldValues fieldValues(*this);
    const FieldCheckOptions checkOptions{.ids = options.ids, .optional = options.optional};
    Json values = co_await fieldValues.checkRequired(table, passed, manager, false, checkOptions);
    // The underscored entries are set after the field check, straight on the checked values. An
    // empty key leaves no "_key" at all.
    if (const QString key = writeKey(options.key); !key.isEmpty())
        values["_key"] = platform::toStdString(key);
    if (customer)
        values["_customer"] = *customer;

    StockChecks stock(*this);
    // Reach is tested only for a non-manager's delivery that comes with coordinates; an order
    // whose public choices do not start with "deliver" skips it even when coordinates are given.
    if (!manager && options.deliverTo && OrderRoles::isDelivery(spec, values)) {
        if (const std::optional<QString> refusal =
                stock.outOfReach(options.deliverTo->lat, options.deliverTo->lng))
            throw AppDataError(*refusal);
    }
    if (!manager)
        co_await stock.checkAvailable(table, values);
    BookingChecks bookings(*this);
    if (!seed)
        co_await bookings.checkClosedDays(table, values);

    OrderPricing pricing(*this);
    // Options are priced before the minimum, the offer and the total are worked out, so all three
    // start from the priced lines.
    co_await pricing.priceOptions(table, values);
    if (!manager)
        co_await pricing.checkMinOrder(table, values);
    // The offer is stored before the total is filled, in the member OrderRoles::discountOf reads:
    // a "discount_pence" of 250 there counts as 2.5.
    if (options.priced) {
        std::optional<Json> offer = co_await options.priced(spec, values);
        if (offer)
            values["_offer"] = std::move(*offer);
    }
    // A total survives only when a manager gave one that is filled. If it is null or "", or the
    // caller is no manager, fillTotal runs.
    const FieldSpec* total = OrderRoles::totalField(spec);
    if (!manager || !total || !isFilled(values, total->id))
        co_await pricing.fillTotal(table, values);

    // A duplicate leaves here, before the place, booking and stock checks and without an insert.
    // The search comes after pricing, so it compares finished values.
    if (options.dedupe) {
        RecordSearch search(*this);
        const std::optional<qint64> duplicate = co_await search.findDuplicate(table, values);
        if (duplicate)
            co_return co_await keepDuplicate(spec, *duplicate, std::move(values), manager, held);
    }

    StayChecks stays(*this);
    if (!manager)
        co_await stays.checkPlaces(table, values);
    if (options.via)
        values["_via"] = platform::toStdString(*options.via);
    stampPlatform(spec, passed, options.via, values);

    // Seed data always loads: a refusal of the booking or stay check leaves the record as it came.
    const Json beforeChecks = values;
    // The checks work on the values themselves and may place the booking, which is why a refused
    // seed record is put back from the copy. Only AppDataError is forgiven; any other exception
    // ends a seed add too.
    try {
        if (const std::optional<BookingShape> shape = BookingShape::of(_spec, spec)) {
            bookings.mayMove = mayMove;
            co_await bookings.checkBooking(*shape, values);
            moveNote = bookings.moveNote;
        } else {
            co_await stays.checkStay(table, values, std::nullopt, manager);
        }
    } catch (const AppDataError&) {
        if (!seed)
            throw;
        values = beforeChecks;
    }

    const Json none = Json::object();
    // A new record has no earlier state, so an empty object stands for it. This call comes before
    // the insert, so a refusal here leaves no row behind; the second call follows once the row
    // exists.
    co_await stock.checkStock(table, none, values, false, !manager, &held);
    const qint64 id = co_await insert(spec, values);
    notify(table, id);
    co_await stock.checkStock(table, none, values, true, false, &held);
    co_return Added{.id = id, .isNew = true};
}

// Called under the add's holding of the app's lock, so giving the number and inserting cannot interleave
// with another add of this app: daily numbers stay unique.
QCoro::Task<qint64> AppData::insert(const TableSpec& spec, Json values) {
    // Only the table that OrderNumbers names gets a number, and it must be assigned before the
    // values are dumped to text. The values are this method's own copy, so the caller's do not
    // receive the number.
    const std::optional<OrderNumbers> numbers = OrderNumbers::of(*this);
    if (numbers && numbers->table().id == spec.id) {
        OrderNumbers assigner = *numbers;
        co_await assigner.assign(values);
    }
    const qint64 now = _clock.nowMs();
    LiveRows live = liveRows();
    QString text = platform::toQString(values.dump());
    co_return co_await live.add(_appId, platform::toQString(spec.id), std::move(text), now, now);
}

// Returns the stored record's id in every case that does not throw. A record that is no booking,
// or a repeat that names no resource or the same one, leaves the stored data untouched.
QCoro::Task<AppData::Added> AppData::keepDuplicate(const TableSpec& spec, qint64 duplicate, Json values,
                                                   bool manager, const LockHold& held) {
    const QString table = platform::toQString(spec.id);
    const std::optional<BookingShape> shape = BookingShape::of(_spec, spec);
    if (!shape)
        co_return Added{.id = duplicate, .isNew = false};
    const Json wanted = platform::fields::member(values, shape->resourceLink.id.c_str());
    const std::optional<Json> current = co_await row(table, duplicate, manager);
    if (wanted.is_null() || !current)
        co_return Added{.id = duplicate, .isNew = false};
    if (platform::fields::member(*current, shape->resourceLink.id.c_str()) == wanted)
        co_return Added{.id = duplicate, .isNew = false};

    // The repeat asks for another resource: the stored booking moves there when it is free then.
    BookingChecks bookings(*this);
    const QString day = recordText(platform::fields::member(values, shape->dayField.id.c_str()));
    const QString time = recordText(platform::fields::member(values, shape->timeField.id.c_str()));
    // The party is 0 when the booking has no party field or its value is not a whole number.
    const qint64 party =
        shape->partyField
            ? wholeNumber(platform::fields::member(values, shape->partyField->id.c_str())).value_or(0)
            : 0;
    const BookingChecks::FreeAndTaken found = co_await bookings.freeAt(*shape, day, time, party, duplicate);
    const std::optional<qint64> wantedId = linkedId(wanted);
    const bool free = std::any_of(found.free.begin(), found.free.end(), [&](const Json& resource) {
        return wantedId && recordIdOf(resource) == wantedId;
    });
    if (!free) {
        // Makes a singular from the table's title for the message: "Tables" becomes "table", and a
        // title without a final "s" is only lowercased.
        QString title = platform::toQString(shape->resourceTable.title).toLower();
        if (title.endsWith(u's'))
            title.chop(1);
        throw AppDataError(QStringLiteral("That %1 is not free then.").arg(title));
    }
    // Only the resource is changed; other values of the repeated add are not carried over. The
    // add's hold goes along because this runs inside its lock.
    Json move = Json::object();
    move[shape->resourceLink.id] = wanted;
    co_await update(table, duplicate, std::move(move), false, &held);
    co_return Added{.id = duplicate, .isNew = false};
}

// Keeps a single table at one row: the first row by id is updated if there is one, otherwise a row
// is created. The update path does its own notifying, and the manager flag matters only when
// creating.
QCoro::Task<qint64> AppData::put(QString table, Json data, bool ids, bool manager, const LockHold* held) {
    const TableSpec& spec = tableOf(table);
    LiveRows live = liveRows();
    RowQuery first{.table = table, .order = RowOrder::id, .limit = 1};
    const QList<DbRow> found = co_await live.query(_appId, std::move(first));
    if (!found.isEmpty()) {
        const qint64 id = found.first().integer(QStringLiteral("id"));
        co_await update(table, id, std::move(data), ids, held);
        co_return id;
    }
    // The first row gets its fields checked and nothing more: no pricing, numbering, booking or
    // stock step runs here.
    FieldValues fieldValues(*this);
    const FieldCheckOptions checkOptions{.ids = ids, .keepRequired = true};
    const Json input = data.is_object() ? data : Json::object();
    const Json values = co_await fieldValues.checkRequired(table, input, manager, true, checkOptions);
    const qint64 now = _clock.nowMs();
    QString text = platform::toQString(values.dump());
    const qint64 id = co_await live.add(_appId, platform::toQString(spec.id), std::move(text), now, now);
    notify(table, id);
    co_return id;
}

} // namespace harlune
