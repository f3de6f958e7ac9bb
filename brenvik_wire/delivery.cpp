/*
 * Converts one delivery between the engine's JSON and the Delivery struct. Reading pulls each
 * value out by key, hands the nested point and payment to Geo and OrderPayment, and uses the
 * helpers at the top for the driver, items, objects and pictures. Writing goes back over the same
 * keys, so a field added to the struct has to appear in both directions or it is lost on a round
 * trip. Absent values are mostly written as null, which reads back as absent.
 */
#include "brenvik_wire/delivery.h"

#include "brenvik_wire/wire_fields.h"
#include "brenvik_wire/wire_type_error.h"
#include "brenvik_wire/wire_values.h"
#include "platform/json/json_fields.h"

namespace brenvik {

namespace {

// The driver a delivery is assigned to: an object whose "id" is not blank.
std::optional<Driver> assignmentOf(const Json& value) {
    using namespace wire_fields;
    if (!value.is_object())
        return std::nullopt;
    // The trimmed text is what gets stored, so " site-4 " and "site-4" name the same driver; the
    // name is not trimmed here.
    QString id = platform::fields::trimmed(text(at(value, "id")));
    if (id.isEmpty())
        return std::nullopt;
    return Driver{std::move(id), text(at(value, "name"))};
}

std::vector<DeliveryItem> itemsOf(const Json& value) {
    using namespace wire_fields;
    std::vector<DeliveryItem> items;
    if (value.is_array())
        items.reserve(value.size());
    eachMap(value, [&items](const Json& item) {
        // A missing quantity counts as 1 and a number is kept as sent: null gives 1, 2.5 stays
        // 2.5, and "2" throws because text is not converted.
        const Json& qty = at(item, "qty");
        if (!qty.is_null() && !qty.is_number())
            throw WireTypeError(QStringLiteral("qty"), QStringLiteral("a number"));
        items.push_back(DeliveryItem{text(at(item, "name")), qty.is_null() ? Json(1) : qty});
    });
    return items;
}

std::optional<Json> objectOrNone(const Json& value) {
    // An array, text or number counts as none, just as null does; toJson then writes null, which
    // lands here again as none.
    if (!value.is_object())
        return std::nullopt;
    return value;
}

QStringList picturesOf(const Json& value) {
    using namespace wire_fields;
    QStringList pictures;
    if (!value.is_array())
        return pictures;
    for (const Json& picture : value)
        pictures << text(picture);
    return pictures;
}

// Keeps none and empty text apart: none becomes null, while an empty string is written as "".
Json textOrNullJson(const std::optional<QString>& text) {
    return text ? Json(platform::toStdString(*text)) : Json();
}

} // namespace

// Values are read in a fixed order, so with several wrong ones the first decides the error: a bad
// "order_no" is reported before a bad item "qty", and that before a bad "refunded_pence".
Delivery Delivery::fromJson(const Json& map) {
    using namespace wire_fields;
    Delivery delivery;
    const std::optional<Driver> assignment = assignmentOf(at(map, "driver"));

    const Json& id = at(map, "id");
    // The id keeps its JSON type, as the keys of DeliveryBoard::suggestions do, so 7 and "7" stay
    // different orders. Null becomes empty text, the same as the member's default.
    delivery.id = id.is_null() ? Json(Json::string_t()) : id;
    delivery.orderNo = integerOrNone(map, "order_no");
    delivery.name = text(at(map, "name"));
    delivery.phone = text(at(map, "phone"));
    delivery.address = text(at(map, "address"));
    delivery.postcode = text(at(map, "postcode"));
    delivery.notes = text(at(map, "notes"));
    delivery.addressNotes = text(at(map, "address_notes"));
    delivery.items = itemsOf(at(map, "items"));

    delivery.total = at(map, "total");
    delivery.status = text(at(map, "status"));
    delivery.fulfilmentStatus = textOrNull(at(map, "fulfilment_status"));
    delivery.paymentStatus = text(at(map, "payment_status"));
    // A malformed payment does not fail the delivery: OrderPayment::fromJson answers the unknown
    // payment instead.
    delivery.paymentState = OrderPayment::fromJson(at(map, "payment_state"));
    delivery.refundedPence = integerOr(map, "refunded_pence", 0);
    delivery.currency = textOr(at(map, "currency"), QStringLiteral("gbp"));
    delivery.readyAt = textOrNull(at(map, "ready_at"));
    delivery.platform = text(at(map, "platform"));
    delivery.geo = Geo::fromJson(at(map, "geo"));
    delivery.dropoffs = mapList(at(map, "dropoffs"));
    delivery.arrival = objectOrNone(at(map, "arrival"));
    delivery.locationCheck = objectOrNone(at(map, "location_check"));
    delivery.onTheWay = trueOnlyWhenTrue(at(map, "on_the_way"));
    // "online" is checked only for a driver with a usable id: {"id": "d", "online": "yes"} throws,
    // but the same object with a blank id is read as no driver. The flag itself is not stored.
    if (assignment) {
        requireBooleanOrNull(at(map, "driver"), "online");
        delivery.driver = assignment;
    }

    delivery.stop = integerOrNone(map, "stop");
    delivery.pinned = trueOnlyWhenTrue(at(map, "pinned"));
    delivery.eta = textOrNull(at(map, "eta"));
    delivery.km = numberOrNull(at(map, "km"));
    delivery.receiptPhotos = integerOr(map, "receipt_photos", 0);
    delivery.pickedAt = textOrNull(at(map, "picked_at"));
    delivery.deliveredAt = textOrNull(at(map, "delivered_at"));
    delivery.source = text(at(map, "source"));
    delivery.ref = text(at(map, "ref"));
    delivery.payment = text(at(map, "payment"));
    delivery.inPersonMethod = textOr(at(map, "in_person_method"), QStringLiteral("cash"));
    delivery.pictures = picturesOf(at(map, "pictures"));
    return delivery;
}

Json Delivery::toJson() const {
    const auto str = [](const QString& text) { return Json(platform::toStdString(text)); };
    Json json = Json::object();
    // Every key is new: appending spares the ordered map's search for an existing one.
    auto& members = json.get_ref<Json::object_t&>();
    // At most 36 keys are put below, so the list does not have to grow.
    members.reserve(40);
    // Nothing checks for a key that is already there, so each key may be put just once; a second
    // put would write the member twice.
    const auto put = [&members](const char* key, Json value) { members.emplace_back(key, std::move(value)); };
    put("id", id);
    put("order_no", orderNo ? Json(*orderNo) : Json());
    put("dropoffs", Json(dropoffs));
    put("arrival", arrival.value_or(Json()));
    put("location_check", locationCheck.value_or(Json()));
    put("on_the_way", onTheWay);
    put("name", str(name));
    put("phone", str(phone));
    put("address", str(address));
    put("postcode", str(postcode));
    put("notes", str(notes));
    put("address_notes", str(addressNotes));
    Json itemList = Json::array();
    for (const DeliveryItem& item : items)
        itemList.push_back(Json{{"name", platform::toStdString(item.name)}, {"qty", item.qty}});
    put("items", std::move(itemList));
    put("total", total);
    put("status", str(status));
    put("fulfilment_status", textOrNullJson(fulfilmentStatus));
    put("payment_status", str(paymentStatus));
    put("payment_state", paymentState.toJson());
    put("refunded_pence", refundedPence);
    put("currency", str(currency));
    put("ready_at", textOrNullJson(readyAt));
    put("eta", textOrNullJson(eta));
    put("platform", str(platform));
    if (geo) {
        Json point{{"lat", geo->lat}, {"lng", geo->lng}};
        if (geo->src)
            point["src"] = platform::toStdString(*geo->src);
        put("geo", std::move(point));
    }
    put("driver", driver ? Json{{"id", platform::toStdString(driver->id)},
                                {"name", platform::toStdString(driver->name)}}
                         : Json());
    put("stop", stop ? Json(*stop) : Json());
    put("pinned", pinned);
    put("km", km ? Json(*km) : Json());
    put("receipt_photos", receiptPhotos);
    put("picked_at", textOrNullJson(pickedAt));
    put("delivered_at", textOrNullJson(deliveredAt));
    put("source", str(source));
    put("ref", str(ref));
    put("payment", str(payment));
    // "cash" needs no key because fromJson falls back to it.
    if (inPersonMethod == u"card")
        put("in_person_method", "card");
    Json pictureList = Json::array();
    for (const QString& picture : pictures)
        pictureList.push_back(platform::toStdString(picture));
    put("pictures", std::move(pictureList));
    return json;
}

} // namespace brenvik
