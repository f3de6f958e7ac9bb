/*
 * Finds map positions for delivery orders, feeds the address book with them and starts the app's
 * delivery turn in the background. geocodeMissing picks the orders that need a position and queues
 * their ids; geocodeOne handles a single id: it reads the order afresh, tries the address book
 * before the geocoder, stores the result as the order's "_geo" part and hands over to keepAddress.
 * Orders can change while a look-up is suspended, so the wish for a position is checked again when
 * it is written.
 */
#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/deliveries/deliveries.h"
#include "harlune_apps/deliveries/delivery_log.h"
#include "harlune_apps/deliveries/delivery_services.h"
#include "harlune_apps/deliveries/delivery_values.h"
#include "harlune_apps/geocode/geocoder.h"
#include "platform/async/start_guarded.h"
#include "platform/json/json_fields.h"

#include <exception>
#include <functional>

namespace harlune {

namespace {

using platform::fields::member;
using platform::fields::textForm;

bool isHandSet(const Json& geo) {
    return geo.is_object() && textForm(member(geo, "src")) == u"manual";
}

// A stored position that is set by hand, or was found for the order's present address.
bool isCurrentPosition(const Json& geo, const QString& query) {
    // "q" holds the address text a position was found for. Once the order's address is edited the
    // texts differ and the position counts as out of date, while a hand-set one stays current
    // whatever the address says.
    return isHandSet(geo) ||
           (geo.is_object() && member(geo, "q").is_string() && textForm(member(geo, "q")) == query);
}

// Null and text of only spaces count as blank; the number 0 does not, so a latitude of 0 is a
// value.
bool isBlankValue(const Json& value) {
    return value.is_null() || (value.is_string() && textForm(value).trimmed().isEmpty());
}

// Gives nothing when there is no entry, when either coordinate is missing, or when the pair is not
// a valid point; geocodeOne then falls through to the geocoder.
std::optional<GeoHit> bookPosition(const Json* entry, const QString& query) {
    if (!entry)
        return std::nullopt;
    const std::optional<double> lat = storedNumber(member(*entry, "lat"));
    const std::optional<double> lng = storedNumber(member(*entry, "lng"));
    if (!lat || !lng || !GeoHit::isValidPoint(*lat, *lng))
        return std::nullopt;
    return GeoHit{.lat = *lat, .lng = *lng, .src = QStringLiteral("book"), .q = query};
}

} // namespace

bool Deliveries::needsGeocode(const Json& order) const {
    return needsGeocodeIn(requireShape(), order);
}

// An order with an outdated or missing position still has to be due for a try. The tries are
// counted per app, order and address text, so one failing address does not hold back the others.
bool Deliveries::needsGeocodeIn(const DeliveryShape& shape, const Json& order) const {
    const QString query = shape.addressQuery(order);
    if (isCurrentPosition(member(order, "_geo"), query))
        return false;
    return _services->dueForTry(DeliveryServices::triesKey(_data.appId(), deliveryOrderId(order), query));
}

// Called on page loads, so it must stay cheap and must not fail for an app without a delivery
// table: currentShape then gives nothing and the call ends.
void Deliveries::geocodeMissing(const std::vector<Json>& orders) {
    // The shape once for the whole list: finding it reads the layout.
    const std::optional<DeliveryShape> shape = currentShape();
    if (!shape)
        return;
    QList<qint64> ids;
    for (const Json& order : orders) {
        if (needsGeocodeIn(*shape, order))
            ids.append(deliveryOrderId(order));
    }
    if (ids.isEmpty())
        return;
    // The chain runs on by itself; nobody waits for it here.
    QCoro::Task<void> queued = _services->enqueue(_data, std::move(ids));
    platform::startGuarded(nullptr, std::move(queued));
}

QCoro::Task<void> Deliveries::geocodeOne(qint64 id) {
    const std::optional<DeliveryShape> shape = currentShape();
    if (!shape)
        co_return;
    const QString table = shape->tableId();
    // The queue carries only ids, so the row may have been deleted, turned into another kind of
    // order or given a position since it was queued. Each of these ends the work here.
    const std::optional<Json> row = co_await _data.row(table, id, true);
    if (!row || !shape->isDelivery(*row))
        co_return;
    const Json order = withoutBadParts(*row);
    const QString query = shape->addressQuery(order);
    if (isCurrentPosition(member(order, "_geo"), query))
        co_return;
    // Noted before the first look-up, so a try that throws or finds nothing still counts and the
    // next page load does not have to repeat it at once.
    _services->markTry(DeliveryServices::triesKey(_data.appId(), id, query));

    const Lookups look = co_await Lookups::load(this);
    const Json* found =
        look.addressFor(shape->valueOf(shape->phone, order), shape->valueOf(shape->postcode, order),
                        shape->valueOf(shape->address, order));
    // A copy, because found points to data that look owns, and keepAddress takes its entry by
    // value.
    const std::optional<Json> entry = found ? std::optional<Json>(*found) : std::nullopt;

    std::optional<GeoHit> hit = bookPosition(found, query);
    // The geocoder is optional. Without one, only addresses already in the book get a position.
    if (!hit && _services->geocoder()) {
        QString address = shape->textOf(shape->address, order);
        QString key = QString::number(_data.appId());
        std::optional<QString> postcode = shape->textOf(shape->postcode, order);
        hit = co_await _services->geocoder()->locate(std::move(address), std::move(key), std::move(postcode));
    }
    if (hit) {
        // Whatever the source wrote here, the order's own query goes in. isCurrentPosition
        // compares exactly this text later, and any other form would make the order look outdated
        // again.
        hit->q = query;
        Json parts = Json::object();
        parts["_geo"] = hit->toJson();
        // The look-up may take seconds: a position set by hand meanwhile, or a position for an address
        // that has changed since, must not be overwritten with this one.
        const DeliveryShape now = *shape;
        // Runs against the stored row at write time. Example: the look-up starts for address A and
        // staff change it to B meanwhile; the query of the stored row no longer equals A's, so A's
        // position is dropped.
        std::function<bool(const Json&)> stillWanted = [now, query](const Json& stored) {
            return !isHandSet(member(stored, "_geo")) && now.addressQuery(stored) == query;
        };
        const bool written = co_await _data.patchIf(table, id, std::move(stillWanted), std::move(parts));
        // A refused write also skips the address book: the result belongs to an order state that
        // no longer exists.
        if (!written)
            co_return;
    }
    // Reached without a hit as well, so a new address enters the book even when no position was
    // found for it.
    co_await keepAddress(order, hit, false, entry);
}

// Adds the order's address to the book, or gives an existing entry its position. The caller may
// pass the entry it already found as row; otherwise it is looked up by phone, postcode and
// address. The order is taken by value because address below refers into it across suspensions.
QCoro::Task<void> Deliveries::keepAddress(Json order, std::optional<GeoHit> hit, bool force,
                                          std::optional<Json> row) {
    const TableSpec* book = addressTable();
    const std::optional<DeliveryShape> shape = currentShape();
    if (!book || !shape)
        co_return;
    const QString bookTable = platform::toQString(book->id);
    const Json& address = shape->valueOf(shape->address, order);
    if (textForm(address).trimmed().isEmpty())
        co_return;
    std::optional<Json> entry = std::move(row);
    if (!entry) {
        const Lookups look = co_await Lookups::load(this);
        if (const Json* found = look.addressFor(shape->valueOf(shape->phone, order),
                                                shape->valueOf(shape->postcode, order), address))
            entry = *found;
    }
    // The book is a table whose fields can differ between apps, so every column except the address
    // is checked before it is filled.
    auto hasField = [book](const char* id) { return book->fieldNamed(id) != nullptr; };

    if (!entry) {
        Json values = Json::object();
        if (hasField("name")) {
            const Json& name = shape->valueOf(shape->name, order);
            values["name"] = isBlankValue(name) ? Json("Customer") : name;
        }
        if (hasField("phone"))
            values["phone"] = shape->valueOf(shape->phone, order);
        values["address"] = address;
        if (hasField("postcode"))
            values["postcode"] = shape->valueOf(shape->postcode, order);
        if (hit && hasField("lat"))
            values["lat"] = hit->lat;
        if (hit && hasField("lng"))
            values["lng"] = hit->lng;
        // Blank values are left out altogether, so the new entry has no empty phone or postcode.
        Json kept = Json::object();
        for (const auto& [key, value] : values.items()) {
            if (!isBlankValue(value))
                kept[key] = value;
        }
        AddOptions options{.manager = true};
        // Every field is made optional for this insert. Otherwise a required field that the order
        // cannot supply would keep the address out of the book.
        for (const FieldSpec& field : book->fields)
            options.optional.insert(platform::toQString(field.id));
        // The book is a by-product of the order: a refused insert is logged and must not fail the
        // work that led here.
        try {
            co_await _data.add(bookTable, std::move(kept), std::move(options));
        } catch (const std::exception& error) {
            qCInfo(lcDeliveries) << "The address book of app" << _data.appId()
                                 << "did not take an address:" << error.what();
        }
        co_return;
    }
    // From here on the entry exists, and a position is all that can be added to it.
    if (!hit || !hasField("lat") || !hasField("lng"))
        co_return;
    // The book keeps the first position found for an address; only a hand-set one moves it.
    if (!force && !isBlankValue(member(*entry, "lat")) && !isBlankValue(member(*entry, "lng")))
        co_return;
    const Json& entryId = member(*entry, "id");
    // Without a whole-number id there is no row to update.
    if (!entryId.is_number_integer())
        co_return;
    Json changes = Json::object();
    changes["lat"] = hit->lat;
    changes["lng"] = hit->lng;
    try {
        co_await _data.update(bookTable, entryId.get<qint64>(), std::move(changes));
    } catch (const std::exception& error) {
        qCInfo(lcDeliveries) << "The address book of app" << _data.appId()
                             << "did not take a position:" << error.what();
    }
}

// The site and the services are held by shared pointers that the body captures too, so both live
// as long as the turn does. The turn argument passes on a lock the caller already holds; it is
// null when there is none.
QCoro::Task<QSet<qint64>> Deliveries::autoTurn(bool now, const LockHold* turn) {
    // The turn may start after this object is gone: it works on copies.
    auto site = std::make_shared<AppData>(_data);
    std::shared_ptr<DeliveryServices> services = _services;
    auto body = [site, services, now](const LockHold&) -> QCoro::Task<QSet<qint64>> {
        Q_UNUSED(now);
        const Deliveries deliveries(*site, std::nullopt, services);
        // Automatic assignment would start from the business's own position; it gives out nothing here.
        const std::optional<GeoPoint> start = deliveries.base();
        Q_UNUSED(start);
        co_return QSet<qint64>();
    };
    co_return co_await services->inTurn(site->appId(), std::move(body), turn);
}

// Does not wait for the turn. A failure reaches only the log, so the page that kicked it is
// answered all the same.
void Deliveries::kickTurn() {
    QCoro::Task<QSet<qint64>> turn = autoTurn(false);
    platform::startGuarded(nullptr, std::move(turn), [appId = _data.appId()](const QString& message) {
        qCInfo(lcDeliveries) << "The delivery turn of app" << appId << "failed:" << message;
    });
}

} // namespace harlune
