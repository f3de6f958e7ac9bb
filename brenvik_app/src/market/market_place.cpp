/*
 * Builds a whole place from one JSON answer and writes it back. Reading goes through the place's
 * own fields and hands each nested value to the reader of its record, with an empty object in
 * place of list entries of the wrong kind. Two lists are filtered on the way: dishes by
 * availability and the clock, offers by channel. An exception from one dish's option groups passes
 * through and ends the reading of the whole place.
 */
#include "brenvik_app/src/market/market_place.h"

#include "brenvik_app/src/market/market_json_reading.h"

#include <QRegularExpression>

namespace brenvik::market {

namespace {

// The seed as opaque ARGB: "#00AB0C" gives 0xFF00AB0C. None for a short form such as "#abc", a
// missing "#" or a value that is no text.
std::optional<quint32> placeBrandSeed(const Json& brand) {
    static const QRegularExpression hex(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
    const Json& seed = member(objectOrEmpty(brand), "seed");
    if (!seed.is_string())
        return std::nullopt;
    const QString text = textOf(seed);
    if (!hex.match(text).hasMatch())
        return std::nullopt;
    // The pattern has already vouched for the digits, so the conversion needs no error flag;
    // mid(1) drops the "#".
    return 0xFF000000u | text.mid(1).toUInt(nullptr, 16);
}

QString placeBrandText(quint32 argb) {
    // The mask drops the alpha byte, and padding to six digits keeps leading zeros: 0xFF00AB0C
    // gives "#00ab0c". Without the padding the text would be "#ab0c", which placeBrandSeed
    // rejects.
    return QStringLiteral("#%1").arg(argb & 0xFFFFFFu, 6, 16, QLatin1Char('0'));
}

// A dish that is off stays on the menu once its return time has passed, or while the place shows such dishes.
bool placeKeepsItem(const MenuItem& item, bool hideUnavailable, const QDateTime& now) {
    // The return time counts from its exact instant. A dish kept this way still has available as
    // false; only its place on the menu is decided here. With no return time, an off dish depends
    // on hideUnavailable alone.
    if (item.available)
        return true;
    if (item.backAt && *item.backAt <= now)
        return true;
    return !hideUnavailable;
}

template <typename Record>
Json placeJsonList(const std::vector<Record>& records) {
    // Starts as an array so that no records give [] and not null.
    Json list = Json::array();
    for (const Record& record : records)
        list.push_back(record.toJson());
    return list;
}

} // namespace

Place Place::fromJson(const Json& object, const platform::Clock& clock) {
    Place place;
    // Must come before the dishes, which take this id when they name no place.
    place.id = idText(member(object, "id"));
    place.country = textOr(member(object, "country"), QStringLiteral("GB"));
    place.language = textOr(member(object, "language"), QStringLiteral("en"));
    place.name = textOf(member(object, "name"));
    place.kind = textOf(member(object, "kind"));
    place.about = textOf(member(object, "about"));
    place.cuisine = textOf(member(object, "cuisine"));
    place.address = textOf(member(object, "address"));
    place.postcode = textOf(member(object, "postcode"));
    place.lat = numberOrNull(member(object, "lat"));
    place.lng = numberOrNull(member(object, "lng"));
    place.phone = textOrNull(member(object, "phone"));
    place.email = textOrNull(member(object, "email"));
    place.currency = textOr(member(object, "currency"), QStringLiteral("GBP"));
    place.photo = textOrNull(member(object, "photo"));
    place.timezone = textOr(member(object, "timezone"), QStringLiteral("Europe/London"));
    // An entry that is no object still gives a record, filled with defaults, so the list keeps its
    // length. Closures, dishes and deals are read the same way, though a dish may then be filtered
    // out.
    for (const Json& entry : listOrEmpty(member(object, "hours")))
        place.hours.push_back(OpeningHours::fromJson(objectOrEmpty(entry)));
    for (const Json& entry : listOrEmpty(member(object, "closures")))
        place.closures.push_back(Closure::fromJson(objectOrEmpty(entry)));
    const Json& ordering = objectOrEmpty(member(object, "ordering"));
    place.ordering = Ordering::fromJson(ordering);
    place.booking = BookingRules::fromJson(objectOrEmpty(member(object, "booking")));

    const Json& items = listOrEmpty(member(object, "items"));
    const bool hideUnavailable = isYes(member(ordering, "hide_unavailable"));
    // Taken once, so all dishes are judged at the same instant. The clock is a parameter, which
    // lets a caller fix the time.
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(clock.nowMs(), Qt::UTC);
    // An upper bound, as hidden dishes are dropped below.
    place.items.reserve(items.size());
    for (const Json& entry : items) {
        MenuItem item = MenuItem::fromJson(objectOrEmpty(entry), place.id);
        if (placeKeepsItem(item, hideUnavailable, now))
            place.items.push_back(std::move(item));
    }

    for (const Json& entry : listOrEmpty(member(object, "deals")))
        place.deals.push_back(Deal::fromJson(objectOrEmpty(entry)));
    place.distanceM = numberOrNull(member(object, "distance_m"));
    const Json& openNow = member(object, "open_now");
    // Anything but a boolean leaves the field empty: not knowing is kept apart from being closed.
    // This is stricter than isYes, which would turn a missing key into false.
    if (openNow.is_boolean())
        place.openNow = openNow.get<bool>();
    place.hoursToday = textOrNull(member(object, "hours_today"));
    place.siteUrl = textOrNull(member(object, "site_url"));
    place.site = textOrNull(member(object, "site"));
    place.brandSeed = placeBrandSeed(member(object, "brand"));
    place.canOrder = isYes(member(object, "can_order"));
    place.rating = numberOrNull(member(object, "rating"));
    place.ratingCount = intOrNull(member(object, "rating_count")).value_or(0);
    place.demo = isYes(member(object, "demo"));
    place.demoOrdering = isYes(member(object, "demo_ordering"));
    for (const Json& entry : listOrEmpty(member(object, "offers"))) {
        Offer offer = Offer::fromJson(objectOrEmpty(entry));
        // Website offers are for the place's own site; the market never shows them.
        if (offer.channel != u"website")
            place.offers.push_back(std::move(offer));
    }
    // Taken from the answer, not worked out from the list above, so it can be true while offers is
    // empty, for instance when the only offer was a website one.
    place.hasOffers = isYes(member(object, "has_offers"));
    // Gets the raw value, since the loyalty reader checks for an object itself; the social reader
    // does the same.
    place.loyalty = Loyalty::fromJson(member(object, "loyalty"));
    place.verifiedAt = textOrNull(member(object, "verified_at"));
    const Json& seller = objectOrEmpty(member(object, "seller"));
    place.sellerName = textOrNull(member(seller, "name"));
    place.sellerAddress = textOrNull(member(seller, "address"));
    place.social = PlaceSocial::fromJson(member(object, "social"));
    place.serviceChargeNotice = textOrNull(member(object, "service_charge_notice"));
    // Two steps may be missing here, the policy and its percentage, and either gives none.
    place.refundPreparingPercent =
        intOrNull(member(objectOrEmpty(member(object, "refund_policy")), "preparing_percent"));
    return place;
}

Json Place::toJson() const {
    // Dishes and website offers dropped in reading are gone from the record, so the written lists
    // can be shorter than those of the original answer.
    Json json{{"id", jsonText(id)},
              {"country", jsonText(country)},
              {"language", jsonText(language)},
              {"name", jsonText(name)},
              {"kind", jsonText(kind)},
              {"about", jsonText(about)},
              {"cuisine", jsonText(cuisine)},
              {"address", jsonText(address)},
              {"postcode", jsonText(postcode)},
              {"lat", jsonOrNull(lat)},
              {"lng", jsonOrNull(lng)},
              {"phone", jsonOrNull(phone)},
              {"email", jsonOrNull(email)},
              {"currency", jsonText(currency)},
              {"photo", jsonOrNull(photo)},
              {"timezone", jsonText(timezone)},
              {"hours", placeJsonList(hours)},
              {"closures", placeJsonList(closures)},
              {"ordering", ordering.toJson()},
              {"booking", booking.toJson()},
              {"items", placeJsonList(items)},
              {"deals", placeJsonList(deals)},
              {"distance_m", jsonOrNull(distanceM)},
              {"open_now", jsonOrNull(openNow)},
              {"hours_today", jsonOrNull(hoursToday)},
              {"site_url", jsonOrNull(siteUrl)}};
    // Left out when absent, where the fields above are written as null; both read back as none.
    if (site)
        json["site"] = jsonText(*site);
    if (brandSeed)
        json["brand"] = Json{{"seed", jsonText(placeBrandText(*brandSeed))}};
    json["can_order"] = canOrder;
    json["rating"] = jsonOrNull(rating);
    json["rating_count"] = ratingCount;
    json["demo"] = demo;
    json["demo_ordering"] = demoOrdering;
    json["offers"] = placeJsonList(offers);
    json["has_offers"] = hasOffers;
    // Null reads back as no scheme, because the reader treats it as an empty object.
    json["loyalty"] = loyalty ? loyalty->toJson() : Json(nullptr);
    json["verified_at"] = jsonOrNull(verifiedAt);
    if (sellerName)
        json["seller"] =
            Json{{"name", jsonText(*sellerName)}, {"address", jsonText(sellerAddress.value_or(QString()))}};
    json["social"] = social ? social->toJson() : Json(nullptr);
    if (serviceChargeNotice)
        json["service_charge_notice"] = jsonText(*serviceChargeNotice);
    // Only "preparing_percent" is read by fromJson; the other two are fixed. A value of 50 is
    // written as 100, 50 and 0.
    if (refundPreparingPercent)
        json["refund_policy"] = Json{
            {"before_percent", 100}, {"preparing_percent", *refundPreparingPercent}, {"after_percent", 0}};
    return json;
}

} // namespace brenvik::market
