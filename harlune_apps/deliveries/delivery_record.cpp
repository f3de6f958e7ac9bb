/*
 * Turns a stored order into the delivery record shown to a driver or a manager, filling it in with
 * dish names from the menu and notes from the address book. An order first loses system parts of
 * an unusable form, then its keys are gathered in one pass, and the record is built from those
 * together with the lookups. The lookups are loaded once and can be shared between many orders;
 * they find an address row through normalised phone, postcode and address keys. The smaller
 * readers for order number, stop, pin, receipt photos and payment state work on the raw stored
 * JSON and accept several stored forms.
 */
#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/app_data/field_types.h"
#include "harlune_apps/app_data/money_text.h"
#include "harlune_apps/deliveries/deliveries.h"
#include "harlune_apps/deliveries/delivery_log.h"
#include "harlune_apps/deliveries/delivery_values.h"
#include "harlune_apps/deliveries/map_links.h"
#include "harlune_model/apps/spec_queries.h"
#include "platform/json/json_fields.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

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
    // Just under the largest qint64 (about 9.22e18), so the rounding below cannot overflow.
    constexpr double limit = 9.0e18;
    if (!std::isfinite(number) || std::abs(number) > limit)
        return nullptr;
    // Halves round away from zero: 249.5 gives 250 and -249.5 gives -250.
    return qint64(std::llround(number));
}

// The keys an order and an address row are matched by. Read for every order of a board and every row of
// the book, so they work on the stored UTF-8 text; text with letters beyond ASCII takes Qt's case rules.
std::string utf8TextOf(const Json& value) {
    return value.is_string() ? value.get_ref<const std::string&>() : platform::toStdString(textForm(value));
}

bool isAsciiText(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool isAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isAsciiLower(char c) {
    return c >= 'a' && c <= 'z';
}

// Keeps the digits alone and, from eleven digits up, the last ten, so a country code or a leading
// zero makes no difference: "+44 1234 567890" and "01234 567890" both give "1234567890". Ten
// digits or fewer stay whole, and text without digits gives an empty key.
std::string phoneKeyOf(const Json& value) {
    std::string digits;
    for (const char c : utf8TextOf(value))
        if (isAsciiDigit(c))
            digits += c;
    return digits.size() >= 11 ? digits.substr(digits.size() - 10) : digits;
}

// Drops spaces and punctuation and raises case, so "ab1 2cd" and "AB1-2CD" both give "AB12CD".
// Empty when no ASCII letter or digit is left.
std::string postcodeKeyOf(const Json& value) {
    std::string text = utf8TextOf(value);
    if (!isAsciiText(text))
        text = platform::toStdString(platform::toQString(text).toUpper());
    std::string key;
    for (const char c : text) {
        const char upper = isAsciiLower(c) ? char(c - 'a' + 'A') : c;
        if ((upper >= 'A' && upper <= 'Z') || isAsciiDigit(upper))
            key += upper;
    }
    return key;
}

// Matches on the text before the first comma, lowercased, with each run of other characters turned
// into one space: "12 High-Street, Flat 2" gives "12 high street". Text that starts with a comma
// gives an empty key.
std::string addressKeyOf(const Json& value) {
    std::string text = utf8TextOf(value);
    if (const std::size_t comma = text.find(','); comma != std::string::npos)
        text.resize(comma);
    if (!isAsciiText(text))
        text = platform::toStdString(platform::toQString(text).toLower());
    std::string key;
    key.reserve(text.size());
    // A gap is remembered and written only before the next kept character, so the key has no space
    // at either end. Bytes of letters beyond ASCII count as gaps too.
    bool gap = false;
    for (const char c : text) {
        const char lower = c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
        if (isAsciiLower(lower) || isAsciiDigit(lower)) {
            if (gap && !key.empty())
                key += ' ';
            key += lower;
            gap = false;
        } else {
            gap = true;
        }
    }
    return key;
}

// Joins two keys into one map key. The keys made above never contain a newline, so "ab" with "c"
// cannot be confused with "a" with "bc". The order of the two arguments matters: writer and reader
// must agree on it.
std::string pairKey(const std::string& a, const std::string& b) {
    std::string key;
    key.reserve(a.size() + 1 + b.size());
    key.append(a).append(1, '\n').append(b);
    return key;
}

// The members of an order that its record is written from, found in one pass over the order's keys:
// looking each up would read, for every one, the keys before it.
class RecordParts {
public:
    // The values index both the name list in the constructor and the found pointers, so a new part
    // needs its name at the same position in that list, ahead of count.
    enum class Part {
        id,
        number,
        orderNumber,
        receipt,
        via,
        viaView,
        geo,
        driver,
        stop,
        progress,
        name,
        phone,
        address,
        postcode,
        notes,
        items,
        total,
        status,
        readyAt,
        platformField,
        count
    };

    // Keeps pointers into the order rather than copies, so the order must outlive this object and
    // stay unchanged. The shape is needed only while the constructor runs.
    RecordParts(const DeliveryShape& shape, const Json& order) {
        // A field the shape lacks becomes an empty name, which the loop skips, so an order key
        // that is itself empty is never taken for it.
        auto idOf = [](const std::optional<FieldSpec>& field) {
            return field ? std::string_view(field->id) : std::string_view();
        };
        const std::array<std::string_view, std::size_t(Part::count)> names = {"id",
                                                                              "_no",
                                                                              "order_no",
                                                                              "_receipt",
                                                                              "_via",
                                                                              "via",
                                                                              "_geo",
                                                                              "_driver",
                                                                              "_stop",
                                                                              "_delivery",
                                                                              idOf(shape.name),
                                                                              idOf(shape.phone),
                                                                              idOf(shape.address),
                                                                              idOf(shape.postcode),
                                                                              idOf(shape.notes),
                                                                              idOf(shape.items),
                                                                              idOf(shape.total),
                                                                              idOf(shape.status),
                                                                              idOf(shape.readyAt),
                                                                              idOf(shape.platform)};
        if (!order.is_object())
            return;
        // A field may share its id with another field or a system key: every name is tried.
        for (const auto& [key, value] : order.get_ref<const Json::object_t&>())
            for (std::size_t i = 0; i < names.size(); ++i)
                if (!names[i].empty() && key == names[i])
                    _found[i] = &value;
    }

    // A part that was not found reads as a shared null, so callers can bind a reference without
    // checking first.
    const Json& operator[](Part part) const {
        static const Json none;
        const Json* found = _found[std::size_t(part)];
        return found ? *found : none;
    }

private:
    std::array<const Json*, std::size_t(Part::count)> _found{};
};

// Whether a system part of an order holds a value of the form its readers expect.
bool partHasForm(const char* key, const Json& value) {
    // A stop may be stored as a bare number or text as well as an object, which is how
    // stopNumberIn reads it; the other parts are read by their members and must be objects.
    if (qstrcmp(key, "_stop") == 0)
        return value.is_object() || value.is_number() || value.is_string();
    return value.is_object();
}

} // namespace

// The first value wins whenever it reads as an integer; the second is a fallback and is not
// compared with it.
std::optional<qint64> orderNumberIn(const Json& number, const Json& orderNumber) {
    if (const std::optional<qint64> whole = integerValue(number))
        return whole;
    return integerValue(orderNumber);
}

std::optional<qint64> Deliveries::orderNumberOf(const Json& order) {
    return orderNumberIn(member(order, "_no"), member(order, "order_no"));
}

// Takes the number from the "n" member of an object, or from the stop itself when it is a bare
// value. The fraction is cut, not rounded: {"n": 3.9} gives 3. A missing, non-finite or
// out-of-range number gives none.
std::optional<qint64> stopNumberIn(const Json& stop) {
    const std::optional<double> number = storedNumber(stop.is_object() ? member(stop, "n") : stop);
    constexpr double limit = 9.0e18;
    if (!number || !std::isfinite(*number) || std::abs(*number) > limit)
        return std::nullopt;
    return qint64(std::trunc(*number));
}

std::optional<qint64> stopNumberOf(const Json& order) {
    return stopNumberIn(member(order, "_stop"));
}

// A stop counts as pinned only with a JSON true; 1 or "true" does not match, and a bare number or
// text stop is never pinned.
bool isPinnedStop(const Json& stop) {
    return stop.is_object() && member(stop, "pinned") == Json(true);
}

bool isPinned(const Json& order) {
    return isPinnedStop(member(order, "_stop"));
}

// Gives an empty array for a missing receipt or a photos member of another type, so callers can
// iterate without a check.
Json receiptPhotosOf(const Json& order) {
    const Json& photos = member(member(order, "_receipt"), "photos");
    return photos.is_array() ? photos : Json::array();
}

bool awaitsPayment(const Json& order) {
    // The four keys in one pass over the order: most orders have none of them, and looking for an absent
    // key reads every key.
    static const Json none;
    const Json* parts[] = {&none, &none, &none, &none};
    // The positions matter: stateOf is called with the index pairs 0, 1 and 2, 3, the stored key
    // before its view.
    static constexpr std::string_view names[] = {"_pay", "pay", "_accept", "accept"};
    if (order.is_object())
        for (const auto& [key, value] : order.get_ref<const Json::object_t&>())
            for (std::size_t i = 0; i < std::size(names); ++i)
                if (key == names[i])
                    parts[i] = &value;
    auto stateOf = [&parts](std::size_t stored, std::size_t view) {
        // The underscored part is used whenever it is an object, even one without a state; the
        // other key is read only when it is not. With "_pay" {"state": "paid"} and "pay" {"state":
        // "awaiting"}, the pay state is "paid" and that pair does not make the order wait.
        const Json& part = parts[stored]->is_object() ? *parts[stored] : *parts[view];
        return textForm(member(part, "state"));
    };
    const QString pay = stateOf(0, 1);
    const QString accept = stateOf(2, 3);
    return pay == u"awaiting" || pay == u"expired" || pay == u"authorized" || accept == u"payment" ||
           accept == u"waiting" || accept == u"declined";
}

// Removes system parts whose type their readers cannot use, so later code may treat a part as
// either absent or well formed: "_geo" holding text is erased, while "_stop" holding 3 stays. An
// order that is not an object is returned as it came.
Json withoutBadParts(Json order) {
    if (!order.is_object())
        return order;
    static const char* const parts[] = {"_geo",  "_pay",    "pay",       "_accept", "accept",
                                        "_stop", "_driver", "_delivery", "_receipt"};
    // One pass over the order's keys: lists read thousands of orders.
    std::vector<std::string> wrong;
    for (const auto& [key, value] : order.get_ref<const Json::object_t&>()) {
        // Most keys belong to ordinary fields and are passed over here, before the comparison with
        // every part name. A null part is left in place, since it already reads as absent.
        if (value.is_null() || key.empty() || (key[0] != '_' && key != "pay" && key != "accept"))
            continue;
        for (const char* part : parts)
            if (key == part && !partHasForm(part, value))
                wrong.push_back(key);
    }
    // Erasing waits until the scan is over, because removing a member during the loop would
    // invalidate its iterators.
    for (const std::string& key : wrong) {
        qCWarning(lcDeliveries) << "order" << textForm(member(order, "id")) << "holds a" << key.c_str()
                                << "of the wrong kind; it reads as absent";
        order.erase(key);
    }
    return order;
}

// Reads the menu and the address book so that many records can be built without further queries.
// Either may be missing, which leaves its part of the result empty. The Deliveries object is used
// across the awaits and must stay alive until the task ends.
QCoro::Task<Deliveries::Lookups> Deliveries::Lookups::load(Deliveries* deliveries) {
    Lookups look;
    AppData& data = deliveries->data();
    const std::optional<DeliveryShape> shape = DeliveryShape::of(data.spec());
    const TableSpec* menu =
        shape && shape->items && shape->items->link ? data.spec().table(*shape->items->link) : nullptr;
    if (menu) {
        // Every dish, however long the menu: a name past a cap would show as a bare id.
        const std::string labelField = SpecQueries::labelField(*menu);
        // Only the name is wanted of each dish.
        const AppData::WhereOptions every{.fields = std::vector<std::string>{labelField}};
        RowFilter all{};
        const std::vector<Json> dishes =
            co_await data.where(platform::toQString(menu->id), std::move(all), every);
        look.menuNames.reserve(qsizetype(dishes.size()));
        for (const Json& dish : dishes) {
            const Json& label = member(dish, labelField.c_str());
            // A dish without a label is listed under its own id, the same text recordOf shows for
            // an item it finds no dish for.
            const Json& name = label.is_null() ? member(dish, "id") : label;
            look.menuNames.insert(textOfId(member(dish, "id")), platform::toStdString(textForm(name)));
        }
    }
    if (const TableSpec* book = deliveries->addressTable()) {
        // The first 5000 in id order, with only the fields that match an order and place it.
        const AppData::WhereOptions first{
            .limit = book->single ? 1 : 5000,
            .fields = std::vector<std::string>{"phone", "postcode", "address", "notes", "lat", "lng"}};
        RowFilter all{};
        look.addresses = co_await data.where(platform::toQString(book->id), std::move(all), first);
        // Has to follow the load, because the maps hold positions in the address list.
        look.index();
    }
    co_return look;
}

// Builds both maps from scratch, so it must run again whenever the addresses change; until then
// the positions would name the wrong rows. Positions rather than pointers stay right when the
// whole object is moved. Rows with empty keys are entered as well, and addressFor decides which
// keys are good enough to ask for.
void Deliveries::Lookups::index() {
    byPhoneAndPostcode.clear();
    byPostcodeAndAddress.clear();
    byPhoneAndPostcode.reserve(addresses.size());
    byPostcodeAndAddress.reserve(addresses.size());
    // The first row of each key is the match, so a key already there is kept.
    for (int i = 0; i < int(addresses.size()); ++i) {
        const Json& row = addresses[std::size_t(i)];
        const std::string postcode = postcodeKeyOf(member(row, "postcode"));
        byPhoneAndPostcode.try_emplace(pairKey(phoneKeyOf(member(row, "phone")), postcode), i);
        byPostcodeAndAddress.try_emplace(pairKey(postcode, addressKeyOf(member(row, "address"))), i);
    }
    indexed = true;
}

// Tries phone with postcode first, then postcode with address, and returns the first matching row
// or null. The pointer leads into the address list, so it is valid only while these lookups live
// and the list is unchanged.
const Json* Deliveries::Lookups::addressFor(const Json& phone, const Json& postcode,
                                            const Json& address) const {
    const std::string phoneKey = phoneKeyOf(phone);
    const std::string postcodeKey = postcodeKeyOf(postcode);
    const std::string addressKey = addressKeyOf(address);
    if (postcodeKey.empty() && addressKey.empty())
        return nullptr;
    using Index = std::unordered_map<std::string, int>;
    // Uses the map when it has been built and otherwise scans the rows in order. Both ways must
    // agree, so the comparison passed in has to test the same keys that index() joins.
    auto firstWith = [this](const Index& index, const std::string& key, auto&& same) -> const Json* {
        if (indexed) {
            const auto found = index.find(key);
            return found == index.end() ? nullptr : &addresses[std::size_t(found->second)];
        }
        for (const Json& row : addresses)
            if (same(row))
                return &row;
        return nullptr;
    };
    // Fewer than six digits is too little to tell callers apart, and an empty postcode would pair
    // unrelated rows, so either one sends the search on to the address.
    if (phoneKey.size() >= 6 && !postcodeKey.empty()) {
        const Json* match =
            firstWith(byPhoneAndPostcode, pairKey(phoneKey, postcodeKey), [&](const Json& row) {
                return phoneKeyOf(member(row, "phone")) == phoneKey &&
                       postcodeKeyOf(member(row, "postcode")) == postcodeKey;
            });
        if (match)
            return match;
    }
    if (addressKey.empty())
        return nullptr;
    // The postcode may be empty here, and then only a row whose own postcode key is empty matches:
    // an order with "12 High Street" alone does not find the same street stored with a postcode.
    return firstWith(byPostcodeAndAddress, pairKey(postcodeKey, addressKey), [&](const Json& row) {
        return postcodeKeyOf(member(row, "postcode")) == postcodeKey &&
               addressKeyOf(member(row, "address")) == addressKey;
    });
}

// Building a record for a list should pass the lookups in, since without them every call loads the
// menu and the address book again. The caller keeps ownership of the lookups and must hold them
// until the task is done; the order and the planned stop are held by the coroutine itself.
QCoro::Task<Json> Deliveries::toJson(Json order, bool manager, std::optional<PlannedStop> at,
                                     const Lookups* look) {
    const DeliveryShape shape = requireShape();
    const Json checked = withoutBadParts(std::move(order));
    if (look)
        co_return recordOf(shape, checked, manager, at ? &*at : nullptr, *look);
    const Lookups loaded = co_await Lookups::load(this);
    co_return recordOf(shape, checked, manager, at ? &*at : nullptr, loaded);
}

// Writes the record from an order already passed through withoutBadParts, with null for most
// values that are absent. The totals and the receipt details are put in for a manager only; a
// driver's record lacks those keys altogether.
Json Deliveries::recordOf(const DeliveryShape& shape, const Json& order, bool manager, const PlannedStop* at,
                          const Lookups& look) const {
    const RecordParts parts(shape, order);
    using Part = RecordParts::Part;
    // Copies a part for the record to own; code that just inspects a part reads it by reference
    // through parts instead.
    auto value = [&parts](Part part) -> Json { return parts[part]; };
    // At most 25 keys are put below, which stays within this room.
    Json record = objectWithRoom(28);
    // Every key is new: appended without the search a keyed insert makes.
    auto put = [&record](const char* key, Json item) { appendMember(record, key, std::move(item)); };
    put("id", value(Part::id));
    const std::optional<qint64> number = orderNumberIn(parts[Part::number], parts[Part::orderNumber]);
    put("order_no", number ? Json(*number) : Json());
    put("name", value(Part::name));
    put("phone", value(Part::phone));
    put("address", value(Part::address));
    put("postcode", value(Part::postcode));
    put("notes", value(Part::notes));
    const Json* stored = look.addressFor(parts[Part::phone], parts[Part::postcode], parts[Part::address]);
    put("address_notes", stored ? member(*stored, "notes") : Json());

    Json items = Json::array();
    if (const Json& lines = parts[Part::items]; lines.is_array()) {
        items.get_ref<Json::array_t&>().reserve(lines.size());
        for (const Json& line : lines) {
            const bool isMap = line.is_object();
            // An item line may be an object with id, qty and note, or a bare dish id: a line of 7
            // reads as dish 7 with quantity 1.
            const Json& id = isMap ? member(line, "id") : line;
            const QString idText = textOfId(id);
            Json item = objectWithRoom(3);
            const auto named = look.menuNames.constFind(idText);
            appendMember(item, "name",
                         named != look.menuNames.constEnd() ? *named : platform::toStdString(idText));
            // An object line whose quantity gives no whole number also counts as one.
            appendMember(item, "qty", isMap ? wholeNumberOf(member(line, "qty")).value_or(1) : 1);
            if (isMap && !member(line, "note").is_null())
                appendMember(item, "note", member(line, "note"));
            items.push_back(std::move(item));
        }
    }
    put("items", std::move(items));
    if (manager) {
        const Json& total = parts[Part::total];
        // The stored total is passed on whatever its type, but the pence value is added only for a
        // finite number, so a total kept as text yields no "total_pence".
        const bool inPence = total.is_number() && std::isfinite(total.get<double>());
        put("total", total);
        if (inPence)
            put("total_pence", penceOf(total.get<double>()));
    }
    put("status", value(Part::status));
    put("ready_at", value(Part::readyAt));

    const Json& receipt = parts[Part::receipt];
    // The platform comes from the first source that has one: the order's own field, the receipt,
    // then the label for its channel. With the first two empty, a "_via" of "counter" gives
    // "Phone"; an unlisted channel gives null.
    Json platformValue = value(Part::platformField);
    if (platformValue.is_null())
        platformValue = member(receipt, "platform");
    if (platformValue.is_null()) {
        const Json& via = parts[Part::via].is_null() ? parts[Part::viaView] : parts[Part::via];
        const std::optional<QString> label = via.is_null() ? std::nullopt : viaPlatformLabel(textForm(via));
        platformValue = label ? Json(platform::toStdString(*label)) : Json();
    }
    put("platform", std::move(platformValue));

    // Decides both "geo" here and "map" at the end, so the two are either both filled or both
    // null.
    const std::optional<GeoHit> geo = GeoHit::fromJson(parts[Part::geo]);
    if (geo) {
        Json position = objectWithRoom(3);
        appendMember(position, "lat", geo->lat);
        appendMember(position, "lng", geo->lng);
        appendMember(position, "src", platform::toStdString(geo->src));
        put("geo", std::move(position));
    } else {
        put("geo", nullptr);
    }
    const Json& driver = parts[Part::driver];
    if (const std::optional<QString> user = driverUserIn(driver)) {
        Json held = objectWithRoom(3);
        appendMember(held, "id", platform::toStdString(*user));
        appendMember(held, "name", platform::toStdString(textForm(member(driver, "name"))));
        put("driver", std::move(held));
    } else {
        put("driver", nullptr);
    }
    // A stop belongs to a driver's round, so without a driver part the stop is null and pinned is
    // false, even if the order still stores them.
    const std::optional<qint64> stop = driver.is_object() ? stopNumberIn(parts[Part::stop]) : std::nullopt;
    put("stop", stop ? Json(*stop) : Json());
    put("pinned", driver.is_object() && isPinnedStop(parts[Part::stop]));
    // Arrival time and distance come from the planned stop passed in, not from the order, and are
    // null without one.
    put("eta", at ? Json(utcMillisText(at->eta.toMSecsSinceEpoch())) : Json());
    // One decimal is kept: 3.14 becomes 31.4, rounds to 31 and is written as 3.1.
    put("km", at ? Json(std::round(at->km * 10.0) / 10.0) : Json());
    const Json& photos = member(receipt, "photos");
    // Every reader gets the number of photos, while the other receipt details follow further down
    // for a manager.
    const std::size_t photoCount = photos.is_array() ? photos.size() : 0;
    put("receipt_photos", photoCount);
    const Json& progress = parts[Part::progress];
    put("picked_at", member(progress, "picked_at"));
    put("delivered_at", member(progress, "delivered_at"));
    // An empty receipt object is treated like none, and the key is then left out rather than set
    // to null.
    if (manager && receipt.is_object() && !receipt.empty()) {
        const Json& offMenu = member(receipt, "off_menu");
        // Fees and discount go through wholeOrNull, so an amount stored as text shows as null
        // instead of failing the whole record.
        put("receipt", Json{{"platform", member(receipt, "platform")},
                            {"ref", member(receipt, "ref")},
                            {"delivery_fee_pence", wholeOrNull(member(receipt, "delivery_fee_pence"))},
                            {"service_fee_pence", wholeOrNull(member(receipt, "service_fee_pence"))},
                            {"discount_pence", wholeOrNull(member(receipt, "discount_pence"))},
                            {"off_menu", offMenu.is_array() ? offMenu : Json::array()},
                            {"photos", photoCount}});
    }
    if (geo) {
        const PointLinks to = pointLinks(geo->point());
        Json links = objectWithRoom(2);
        appendMember(links, "google", platform::toStdString(to.google));
        appendMember(links, "apple", platform::toStdString(to.apple));
        put("map", std::move(links));
    } else {
        put("map", nullptr);
    }
    return record;
}

} // namespace harlune
