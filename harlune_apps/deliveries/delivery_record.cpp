#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/app_data/field_types.h"
#include "harlune_apps/app_data/money_text.h"
#include "harlune_apps/deliveries/deliveries.h"
#include "harlune_apps/deliveries/delivery_log.h"
#include "harlune_apps/deliveries/map_links.h"
#include "harlune_model/apps/spec_queries.h"
#include "platform/json/json_fields.h"

#include <cmath>
#include <limits>

namespace harlune {

namespace {

using platform::fields::member;
using platform::fields::textForm;

// "Website", "Phone", "Brenvik", "Other" for the channels an order's "_via" names; none for the rest.
std::optional<QString> viaPlatformLabel(const QString& via) {
    if (via == u"website" || via == u"table" || via == u"customer")
        return QStringLiteral("Website");
    if (via == u"phone" || via == u"counter" || via == u"manager")
        return QStringLiteral("Phone");
    if (via == u"brenvik")
        return QStringLiteral("Brenvik");
    if (via == u"waiter")
        return QStringLiteral("Other");
    return std::nullopt;
}

// A stored amount rounded to a whole number, or null when it is no finite number in range.
Json wholeOrNull(const Json& value) {
    if (!value.is_number())
        return nullptr;
    const double number = value.get<double>();
    constexpr double limit = 9.0e18;
    if (!std::isfinite(number) || std::abs(number) > limit)
        return nullptr;
    return qint64(std::llround(number));
}

QString phoneKeyOf(const QString& text) {
    QString digits;
    for (const QChar c : text)
        if (c >= u'0' && c <= u'9')
            digits += c;
    return digits.size() >= 11 ? digits.right(10) : digits;
}

QString postcodeKeyOf(const QString& text) {
    QString key;
    for (const QChar c : text.toUpper())
        if ((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'))
            key += c;
    return key;
}

// Read for every order of a board and every row of the book, so written without a pattern.
QString addressKeyOf(const QString& text) {
    const qsizetype comma = text.indexOf(u',');
    const QString lower = (comma < 0 ? text : text.left(comma)).toLower();
    QString key;
    key.reserve(lower.size());
    bool gap = false;
    for (const QChar c : lower) {
        if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')) {
            if (gap && !key.isEmpty())
                key += u' ';
            key += c;
            gap = false;
        } else {
            gap = true;
        }
    }
    return key;
}

QString pairKey(const QString& a, const QString& b) {
    return a + u'\n' + b;
}

// Whether a system part of an order holds a value of the form its readers expect.
bool partHasForm(const char* key, const Json& value) {
    if (qstrcmp(key, "_stop") == 0)
        return value.is_object() || value.is_number() || value.is_string();
    return value.is_object();
}

} // namespace

std::optional<qint64> Deliveries::orderNumberOf(const Json& order) {
    if (const std::optional<qint64> number = integerValue(member(order, "_no")))
        return number;
    return integerValue(member(order, "order_no"));
}

std::optional<qint64> stopNumberOf(const Json& order) {
    const Json& stop = member(order, "_stop");
    const std::optional<double> number = storedNumber(stop.is_object() ? member(stop, "n") : stop);
    constexpr double limit = 9.0e18;
    if (!number || !std::isfinite(*number) || std::abs(*number) > limit)
        return std::nullopt;
    return qint64(std::trunc(*number));
}

bool isPinned(const Json& order) {
    const Json& stop = member(order, "_stop");
    return stop.is_object() && member(stop, "pinned") == Json(true);
}

Json receiptPhotosOf(const Json& order) {
    const Json& photos = member(member(order, "_receipt"), "photos");
    return photos.is_array() ? photos : Json::array();
}

bool awaitsPayment(const Json& order) {
    auto stateOf = [&order](const char* stored, const char* view) {
        const Json& part = member(order, stored).is_object() ? member(order, stored) : member(order, view);
        return textForm(member(part, "state"));
    };
    const QString pay = stateOf("_pay", "pay");
    const QString accept = stateOf("_accept", "accept");
    return pay == u"awaiting" || pay == u"expired" || pay == u"authorized" || accept == u"payment" ||
           accept == u"waiting" || accept == u"declined";
}

Json withoutBadParts(Json order) {
    if (!order.is_object())
        return order;
    static const char* const parts[] = {"_geo",  "_pay",    "pay",       "_accept", "accept",
                                        "_stop", "_driver", "_delivery", "_receipt"};
    // One pass over the order's keys: lists read thousands of orders.
    std::vector<std::string> wrong;
    for (const auto& [key, value] : order.items()) {
        if (value.is_null() || key.empty() || (key[0] != '_' && key != "pay" && key != "accept"))
            continue;
        for (const char* part : parts)
            if (key == part && !partHasForm(part, value))
                wrong.push_back(key);
    }
    for (const std::string& key : wrong) {
        qCWarning(lcDeliveries) << "order" << textForm(member(order, "id")) << "holds a" << key.c_str()
                                << "of the wrong kind; it reads as absent";
        order.erase(key);
    }
    return order;
}

QCoro::Task<Deliveries::Lookups> Deliveries::Lookups::load(Deliveries* deliveries) {
    Lookups look;
    AppData& data = deliveries->data();
    const std::optional<DeliveryShape> shape = DeliveryShape::of(data.spec());
    const TableSpec* menu =
        shape && shape->items && shape->items->link ? data.spec().table(*shape->items->link) : nullptr;
    if (menu) {
        // Every dish, however long the menu: a name past a cap would show as a bare id.
        const std::string labelField = SpecQueries::labelField(*menu);
        const AppData::WhereOptions every{};
        RowFilter all{};
        const std::vector<Json> dishes =
            co_await data.where(platform::toQString(menu->id), std::move(all), every);
        look.menuNames.reserve(qsizetype(dishes.size()));
        for (const Json& dish : dishes) {
            const Json& label = member(dish, labelField.c_str());
            const Json& name = label.is_null() ? member(dish, "id") : label;
            look.menuNames.insert(textForm(member(dish, "id")), textForm(name));
        }
    }
    if (const TableSpec* book = deliveries->addressTable()) {
        const AppData::RowsOptions first{.limit = 5000, .manager = true};
        look.addresses = co_await data.rows(platform::toQString(book->id), first);
        look.index();
    }
    co_return look;
}

void Deliveries::Lookups::index() {
    byPhoneAndPostcode.clear();
    byPostcodeAndAddress.clear();
    for (int i = 0; i < int(addresses.size()); ++i) {
        const Json& row = addresses[std::size_t(i)];
        const QString postcode = postcodeKeyOf(textForm(member(row, "postcode")));
        byPhoneAndPostcode.insert(pairKey(phoneKeyOf(textForm(member(row, "phone"))), postcode), i);
        byPostcodeAndAddress.insert(pairKey(postcode, addressKeyOf(textForm(member(row, "address")))), i);
    }
    // QHash::insert replaces, so the first row of each key is put back last.
    for (int i = int(addresses.size()) - 1; i >= 0; --i) {
        const Json& row = addresses[std::size_t(i)];
        const QString postcode = postcodeKeyOf(textForm(member(row, "postcode")));
        byPhoneAndPostcode[pairKey(phoneKeyOf(textForm(member(row, "phone"))), postcode)] = i;
        byPostcodeAndAddress[pairKey(postcode, addressKeyOf(textForm(member(row, "address"))))] = i;
    }
    indexed = true;
}

const Json* Deliveries::Lookups::addressFor(const Json& phone, const Json& postcode,
                                            const Json& address) const {
    const QString phoneKey = phoneKeyOf(textForm(phone));
    const QString postcodeKey = postcodeKeyOf(textForm(postcode));
    const QString addressKey = addressKeyOf(textForm(address));
    if (postcodeKey.isEmpty() && addressKey.isEmpty())
        return nullptr;
    auto firstWith = [this](const QHash<QString, int>& index, const QString& key,
                            auto&& same) -> const Json* {
        if (indexed) {
            const auto found = index.constFind(key);
            return found == index.constEnd() ? nullptr : &addresses[std::size_t(*found)];
        }
        for (const Json& row : addresses)
            if (same(row))
                return &row;
        return nullptr;
    };
    if (phoneKey.size() >= 6 && !postcodeKey.isEmpty()) {
        const Json* match =
            firstWith(byPhoneAndPostcode, pairKey(phoneKey, postcodeKey), [&](const Json& row) {
                return phoneKeyOf(textForm(member(row, "phone"))) == phoneKey &&
                       postcodeKeyOf(textForm(member(row, "postcode"))) == postcodeKey;
            });
        if (match)
            return match;
    }
    if (addressKey.isEmpty())
        return nullptr;
    return firstWith(byPostcodeAndAddress, pairKey(postcodeKey, addressKey), [&](const Json& row) {
        return postcodeKeyOf(textForm(member(row, "postcode"))) == postcodeKey &&
               addressKeyOf(textForm(member(row, "address"))) == addressKey;
    });
}

QCoro::Task<Json> Deliveries::toJson(Json order, bool manager, std::optional<PlannedStop> at,
                                     const Lookups* look) {
    const DeliveryShape shape = requireShape();
    const Json checked = withoutBadParts(std::move(order));
    if (look)
        co_return recordOf(shape, checked, manager, at ? &*at : nullptr, *look);
    const Lookups loaded = co_await Lookups::load(this);
    co_return recordOf(shape, checked, manager, at ? &*at : nullptr, loaded);
}

Json Deliveries::recordOf(const DeliveryShape& shape, const Json& order, bool manager, const PlannedStop* at,
                          const Lookups& look) const {
    auto value = [&](const std::optional<FieldSpec>& field) -> Json { return shape.valueOf(field, order); };
    Json record = Json::object();
    auto& keys = record.get_ref<Json::object_t&>();
    keys.reserve(28);
    // Every key is new: appended without the search a keyed insert makes.
    auto put = [&keys](const char* key, Json item) { keys.emplace_back(key, std::move(item)); };
    put("id", member(order, "id"));
    const std::optional<qint64> number = orderNumberOf(order);
    put("order_no", number ? Json(*number) : Json());
    put("name", value(shape.name));
    put("phone", value(shape.phone));
    put("address", value(shape.address));
    put("postcode", value(shape.postcode));
    put("notes", value(shape.notes));
    const Json* stored = look.addressFor(value(shape.phone), value(shape.postcode), value(shape.address));
    put("address_notes", stored ? member(*stored, "notes") : Json());

    Json items = Json::array();
    if (const Json& lines = shape.valueOf(shape.items, order); lines.is_array()) {
        for (const Json& line : lines) {
            const bool isMap = line.is_object();
            const Json& id = isMap ? member(line, "id") : line;
            const QString idText = textForm(id);
            Json item = Json::object();
            item["name"] = platform::toStdString(look.menuNames.value(idText, idText));
            qint64 qty = 1;
            if (isMap)
                if (const std::optional<double> read = storedNumber(member(line, "qty"));
                    read && std::isfinite(*read) && std::abs(*read) < 1.0e15)
                    qty = qint64(std::trunc(*read));
            item["qty"] = qty;
            if (isMap && !member(line, "note").is_null())
                item["note"] = member(line, "note");
            items.push_back(std::move(item));
        }
    }
    put("items", std::move(items));
    if (manager) {
        const Json total = value(shape.total);
        const bool inPence = total.is_number() && std::isfinite(total.get<double>());
        put("total", total);
        if (inPence)
            put("total_pence", penceOf(total.get<double>()));
    }
    put("status", value(shape.status));
    put("ready_at", value(shape.readyAt));

    const Json& receipt = member(order, "_receipt");
    Json platformValue = value(shape.platform);
    if (platformValue.is_null())
        platformValue = member(receipt, "platform");
    if (platformValue.is_null()) {
        const Json& via = member(order, "_via").is_null() ? member(order, "via") : member(order, "_via");
        const std::optional<QString> label = via.is_null() ? std::nullopt : viaPlatformLabel(textForm(via));
        platformValue = label ? Json(platform::toStdString(*label)) : Json();
    }
    put("platform", std::move(platformValue));

    const std::optional<GeoHit> geo = GeoHit::fromJson(member(order, "_geo"));
    put("geo",
        geo ? Json{{"lat", geo->lat}, {"lng", geo->lng}, {"src", platform::toStdString(geo->src)}} : Json());
    const Json& driver = member(order, "_driver");
    if (const std::optional<QString> user = driverUserOf(order))
        put("driver", Json{{"id", platform::toStdString(*user)},
                           {"name", platform::toStdString(textForm(member(driver, "name")))}});
    else
        put("driver", nullptr);
    const std::optional<qint64> stop = driver.is_object() ? stopNumberOf(order) : std::nullopt;
    put("stop", stop ? Json(*stop) : Json());
    put("pinned", driver.is_object() && isPinned(order));
    put("eta", at ? Json(platform::toStdString(at->eta.toUTC().toString(Qt::ISODateWithMs))) : Json());
    put("km", at ? Json(std::round(at->km * 10.0) / 10.0) : Json());
    const Json& photos = member(member(order, "_receipt"), "photos");
    const std::size_t photoCount = photos.is_array() ? photos.size() : 0;
    put("receipt_photos", photoCount);
    const Json& progress = member(order, "_delivery");
    put("picked_at", member(progress, "picked_at"));
    put("delivered_at", member(progress, "delivered_at"));
    if (manager && receipt.is_object() && !receipt.empty()) {
        const Json& offMenu = member(receipt, "off_menu");
        put("receipt", Json{{"platform", member(receipt, "platform")},
                            {"ref", member(receipt, "ref")},
                            {"delivery_fee_pence", wholeOrNull(member(receipt, "delivery_fee_pence"))},
                            {"service_fee_pence", wholeOrNull(member(receipt, "service_fee_pence"))},
                            {"discount_pence", wholeOrNull(member(receipt, "discount_pence"))},
                            {"off_menu", offMenu.is_array() ? offMenu : Json::array()},
                            {"photos", photoCount}});
    }
    if (geo) {
        const GeoPoint point = geo->point();
        put("map", Json{{"google", platform::toStdString(googleLink(point))},
                        {"apple", platform::toStdString(appleMapsLink(point))}});
    } else {
        put("map", nullptr);
    }
    return record;
}

} // namespace harlune
