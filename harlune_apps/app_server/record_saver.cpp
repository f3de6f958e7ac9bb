/*
 * Turns prepared values into stored records, for website posts through saveFromWebsite and for
 * other saves through saveRecord. Both end in addOnce, which sends orders through the offers and
 * the rest straight to the data. saveRecord also recognises a repeated write by its key and
 * announces the new record itself, whereas saveFromWebsite leaves that to its caller, who may have
 * a payment to settle first. fillFromCustomer and deliveryPoint run before a save and only prepare
 * what goes into it.
 */
#include "harlune_apps/app_server/record_saver.h"

#include "harlune_apps/app_data/booking_shape.h"
#include "harlune_apps/app_data/customer_store.h"
#include "harlune_apps/app_server/app_description.h"
#include "harlune_apps/app_server/customer_routes.h"
#include "harlune_apps/app_server/new_record_notice.h"
#include "harlune_apps/app_server/order_pay_state.h"
#include "harlune_apps/deliveries/delivery_services.h"
#include "harlune_apps/deliveries/delivery_shape.h"
#include "harlune_apps/geocode/geocoder.h"
#include "harlune_apps/offers/offer_error.h"
#include "harlune_apps/offers/offers.h"
#include "harlune_apps/order_apps/order_tickets.h"
#include "harlune_apps/orders/staff_access.h"
#include "platform/async/with_timeout.h"
#include "platform/json/json_fields.h"

#include <QRegularExpression>

#include <chrono>
#include <exception>

namespace harlune {

namespace {

// The longest an order waits for its delivery address to be located.
constexpr std::chrono::seconds kSaverGeocodeWait{5};

const Json& saverMember(const Json& values, const std::string& key) {
    return platform::fields::member(values, key.c_str());
}

// Blank text counts as empty, but 0, false and an empty list don't, so fillFromCustomer leaves
// those alone.
bool saverEmpty(const Json& value) {
    if (value.is_null())
        return true;
    return value.is_string() && platform::stringOf(value).trimmed().isEmpty();
}

QString saverText(const Json& value) {
    if (value.is_string())
        return platform::stringOf(value);
    if (value.is_null())
        return {};
    return platform::toQString(value.dump());
}

// Keeps only the digits 0 to 9, so "+44 7700 900123" becomes "447700900123".
QString saverDigits(const QString& text) {
    QString digits;
    for (const QChar ch : text)
        if (ch >= u'0' && ch <= u'9')
            digits.append(ch);
    return digits;
}

// The data layer's refusal of a named resource: the link's label, ": " and the value quoted, or, for a
// resource table visitors may not see, the sentence that hides its records.
bool saverResourceRefused(const QString& message, const FieldSpec& link) {
    // For a link labelled "Table", a message starting with `Table: "` is recognised. This rests on
    // the data layer's wording: if that changes, the second attempt in addOnce no longer happens.
    const QString prefix = platform::toQString(link.label) + QStringLiteral(": ");
    if (!message.startsWith(prefix))
        return false;
    const QString rest = message.mid(prefix.size());
    return rest.startsWith(u'"') || rest.startsWith(QStringLiteral("that choice wasn’t found"));
}

bool saverIsOrdersTable(const AppSpec& spec, const TableSpec& table) {
    const TableSpec* orders = StaffAccess(spec).ordersTable();
    return orders && orders->id == table.id;
}

} // namespace

// The live data is kept by reference and must outlive the saver. Without a customers function
// nothing is filled in, and without a secret function the secret is empty.
RecordSaver::RecordSaver(AppData& live, Services services, Customers customers, Secret secret)
    : _live(live)
    , _services(std::move(services))
    , _customers(std::move(customers))
    , _secret(std::move(secret)) {}

// Tries the add at most twice. When a visitor's booking is refused because of the resource it
// names, the second attempt goes without that resource. Any other refusal reaches the caller as an
// AppDataError, offer refusals included.
QCoro::Task<SaveResult> RecordSaver::addOnce(AppData& data, TableSpec table, Json values,
                                             std::optional<qint64> customer, AddOptions options, bool manager,
                                             std::optional<OfferAsk> offers, const LockHold* held) {
    // A copy of the data for this save alone: two saves that overlap never see each other's swap switch
    // or note.
    AppData own = data;
    own.mayMove = !manager;
    own.moveNote.reset();
    const QString tableId = platform::toQString(table.id);
    // Left empty for the manager, so a resource that the manager names is refused outright and not
    // dropped in silence.
    const std::optional<BookingShape> shape = manager ? std::nullopt : BookingShape::of(own.spec(), table);
    bool retry = false;
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::optional<QString> refusal;
        try {
            AppData::Added added;
            if (offers) {
                Offers site(own);
                // `values` and `options` are passed without being moved, because a second attempt
                // needs them again.
                const OfferedOrder saved =
                    co_await site.addOrder(tableId, values, customer, *offers, options, held);
                added = saved.added;
            } else {
                added = co_await own.addLocked(tableId, values, customer, options, held);
            }
            SaveResult result{.id = added.id, .isNew = added.isNew, .swapped = own.moveNote};
            own.mayMove = false;
            co_return result;
        } catch (const OfferError& refused) {
            // Offer refusals are the order's own checks: answered like every other refusal of the data.
            own.mayMove = false;
            // A throw from inside a handler isn't caught by the one below it, so an offer refusal
            // leaves at once and isn't tried again.
            throw AppDataError(refused.message());
        } catch (const AppDataError& refused) {
            refusal = refused.message();
            // Needs the first attempt, a bookable shape, a refusal about the resource, and a
            // resource in the values. Without the last condition the second attempt would repeat
            // the same save.
            retry = attempt == 0 && shape && saverResourceRefused(*refusal, shape->resourceLink) &&
                    values.is_object() && values.contains(shape->resourceLink.id);
            if (!retry) {
                own.mayMove = false;
                throw;
            }
        }
        // `shape` is set here, since the retry was allowed only with one. The note is cleared so
        // that the result speaks of the second attempt alone.
        values.erase(shape->resourceLink.id);
        own.moveNote.reset();
    }
    own.mayMove = false;
    throw AppDataError(QStringLiteral("That couldn’t be saved."));
}

// With a key, repeats are found by that key and the data layer's own dedupe is turned off; without
// one, dedupe is on. Only a record that is really new gets marked or announced.
QCoro::Task<SaveResult> RecordSaver::saveRecord(AppData& data, TableSpec table, Json values, bool manager,
                                                QString via, SaveOptions options) {
    const QString tableId = platform::toQString(table.id);
    const QString key = writeKey(options.key);
    const bool order = saverIsOrdersTable(data.spec(), table);
    AddOptions adding{.ids = options.ids,
                      .manager = manager,
                      .optional = options.optional,
                      .via = via,
                      .dedupe = key.isEmpty(),
                      .key = key.isEmpty() ? std::nullopt : std::optional<QString>(key)};
    // An order gets an ask even with no code or points, because its presence is what sends addOnce
    // through the offers.
    std::optional<OfferAsk> offers;
    if (order) {
        OfferAsk ask;
        offers = ask;
    }
    // The key is looked up and the record added under the app's lock, so two saves with one key leave one
    // record: the second finds the first and changes it. Orders take the offers queue first, as every
    // order save does, then the lock.
    auto underLock = [&](const LockHold& hold) -> QCoro::Task<SaveResult> {
        if (!key.isEmpty()) {
            const std::optional<qint64> existing = co_await data.findByKey(tableId, key);
            if (existing) {
                const qint64 id = co_await updateKeyedHeld(data, table, *existing, values, manager, &hold);
                co_return SaveResult{.id = id, .isNew = false, .swapped = std::nullopt};
            }
        }
        co_return co_await addOnce(data, table, values, options.customer, adding, manager, offers, &hold);
    };
    SaveResult result;
    if (order) {
        Offers site(data);
        auto inQueue = [&](const LockHold& queued) -> QCoro::Task<SaveResult> {
            co_return co_await data.locked(underLock, &queued);
        };
        result = co_await site.inQueue(std::move(inQueue));
    } else {
        result = co_await data.locked(underLock);
    }
    if (!result.isNew)
        co_return result;
    // A held record is marked as awaiting payment instead of being announced, so no notice goes
    // out from here before it is settled.
    if (options.hold)
        co_await OrderPayState::markAwaiting(data, tableId, result.id);
    else
        co_await noteNew(data, table, result.id, options.noted);
    co_return result;
}

// For callers that hold no lock; the null hold is what says so.
QCoro::Task<qint64> RecordSaver::updateKeyed(AppData& data, TableSpec table, qint64 id, Json values,
                                             bool manager) {
    co_return co_await updateKeyedHeld(data, std::move(table), id, std::move(values), manager, nullptr);
}

QCoro::Task<qint64> RecordSaver::updateKeyedHeld(AppData& data, TableSpec table, qint64 id, Json values,
                                                 bool manager, const LockHold* held) {
    const QString tableId = platform::toQString(table.id);
    // Knowing the key isn't enough for a visitor: the phone number has to match the stored one
    // too. Only the table's first phone field is compared, and a table without one has no such
    // check.
    if (!manager) {
        const FieldSpec* phone = nullptr;
        for (const FieldSpec& field : table.fields)
            if (field.type == "phone") {
                phone = &field;
                break;
            }
        if (phone) {
            const std::optional<Json> stored = co_await data.row(tableId, id, true);
            const QString was = stored ? saverText(saverMember(*stored, phone->id)) : QString();
            const QString given = saverText(saverMember(values, phone->id));
            if (!samePhone(was, given))
                throw AppDataError(
                    QStringLiteral("That was saved for another phone number: nothing changed."));
        }
        co_await data.change(tableId, id, std::move(values), held);
    } else {
        co_await data.update(tableId, id, std::move(values), true, held);
    }
    co_return id;
}

// The log entry is written only when a name came along; then the record is announced and handed on
// to be located. It should run once per record, as it doesn't check for an earlier announcement.
QCoro::Task<void> RecordSaver::noteNew(AppData& data, TableSpec table, qint64 id,
                                       std::optional<NotedBy> noted) {
    const QString tableId = platform::toQString(table.id);
    if (noted) {
        Json entry = Json::object();
        entry["status"] = "New";
        entry["by"] = platform::toStdString(noted->by);
        entry["role"] = platform::toStdString(noted->role);
        co_await data.addLog(tableId, id, std::move(entry));
    }
    co_await announceNew(table, id, data);
    queueLocate(services(), _live, data, tableId, id);
}

QCoro::Task<AppData::Added> RecordSaver::saveFromWebsite(AppData& data, WebsiteSave save) {
    // The manager comes first, so a table number matters only for visitors.
    const QString via = save.manager                   ? QStringLiteral("manager")
                        : save.tableNumber.has_value() ? QStringLiteral("table")
                                                       : QStringLiteral("website");
    AddOptions adding{.ids = true,
                      .manager = save.manager,
                      .optional = save.optional,
                      .via = via,
                      .deliverTo = save.deliverTo};
    std::optional<OfferAsk> offers;
    if (save.isOrder) {
        OfferAsk ask;
        ask.code = save.code.isEmpty() ? std::nullopt : std::optional<QString>(save.code);
        ask.usePoints = save.usePoints;
        ask.card = save.card;
        offers = std::move(ask);
    }
    // No hold is passed, as this save isn't made inside a lock. The note about a swapped resource
    // isn't part of what is returned.
    const SaveResult saved = co_await addOnce(data, save.table, std::move(save.values), save.customer,
                                              std::move(adding), save.manager, std::move(offers), nullptr);
    co_return AppData::Added{.id = saved.id, .isNew = saved.isNew};
}

// Values the visitor typed win; the customer's details go only into fields that are empty and not
// reserved for the manager. A body that isn't an object becomes an empty one.
QCoro::Task<CustomerFill> RecordSaver::fillFromCustomer(platform::http::Request request, TableSpec table,
                                                        Json values) {
    CustomerFill filled;
    filled.values = values.is_object() ? std::move(values) : Json::object();
    if (!_customers)
        co_return filled;
    const AppSpec spec = _live.spec();
    const QString secret = _secret ? _secret() : QString();
    filled.customer = co_await customerOf(std::move(request), _customers(), spec, secret);
    if (!filled.customer)
        co_return filled;
    // Matches "name", "your_name", "full_name" and "your_full_name", but not "nickname" or
    // "company_name".
    static const QRegularExpression nameId(QStringLiteral("^(your_)?(full_)?name$"));
    const Customer& customer = *filled.customer;
    for (const FieldSpec& field : table.fields) {
        if (field.managerOnly || !saverEmpty(saverMember(filled.values, field.id)))
            continue;
        if (field.type == "phone") {
            if (!customer.phone().isEmpty())
                filled.values[field.id] = platform::toStdString(customer.phone());
        } else if (field.type == "email") {
            filled.values[field.id] = platform::toStdString(customer.email());
        } else if (field.type == "text" && nameId.match(platform::toQString(field.id)).hasMatch()) {
            filled.values[field.id] = platform::toStdString(customer.name());
        }
    }
    co_return filled;
}

QCoro::Task<std::optional<GeoPoint>> RecordSaver::deliveryPoint(AppData& data, TableSpec table, Json values) {
    DeliveryServices* shared = services();
    if (!shared || !shared->geocoder() || !values.is_object())
        co_return std::nullopt;
    const std::optional<DeliveryShape> shape = DeliveryShape::of(data.spec());
    if (!shape || shape->table.id != table.id)
        co_return std::nullopt;
    // "Delivery" counts, "For delivery" doesn't, since the value has to begin with "deliver".
    // Fields reserved for the manager are passed over.
    bool delivery = false;
    for (const FieldSpec& field : table.fields) {
        if (field.type != "choice" || field.managerOnly)
            continue;
        const Json& value = saverMember(values, field.id);
        if (value.is_string() &&
            platform::stringOf(value).startsWith(QStringLiteral("deliver"), Qt::CaseInsensitive))
            delivery = true;
    }
    if (!delivery)
        co_return std::nullopt;
    const QString address = shape->textOf(shape->address, values);
    const QString postcode = shape->textOf(shape->postcode, values);
    // The order is saved whatever the geocoder does; it only gets a point when one comes in time.
    try {
        QCoro::Task<std::optional<GeoHit>> asked =
            shared->geocoder()->locate(address, QString::number(data.appId()), postcode, false);
        const std::optional<GeoHit> hit = co_await platform::withTimeout(
            std::move(asked), std::chrono::duration_cast<std::chrono::milliseconds>(kSaverGeocodeWait),
            QStringLiteral("the delivery address"));
        if (hit)
            co_return GeoPoint{.lat = hit->lat, .lng = hit->lng};
    } catch (...) {
    }
    // Reached after a miss and after any exception, the timeout included; the caller then saves
    // the order without a point.
    co_return std::nullopt;
}

// Compares the last nine digits, so "+44 7700 900123" and "07700 900123" match on 700900123. With
// fewer than nine digits on either side the answer is false, even for equal texts, so two missing
// numbers don't count as the same.
bool samePhone(const QString& a, const QString& b) {
    const QString left = saverDigits(a);
    const QString right = saverDigits(b);
    return left.size() >= 9 && right.size() >= 9 && left.right(9) == right.right(9);
}

// Order 42 gives "#42 " with the space included, so the result can be put straight before other
// text; without a number it adds nothing.
QString orderPrefix(const Json& record) {
    const std::optional<qint64> number = orderNumberOf(record);
    return number ? QStringLiteral("#") + QString::number(*number) + QStringLiteral(" ") : QString();
}

} // namespace harlune
