// The small records of a place: hours, closures, ordering and booking rules, deals, loyalty and social.
#include "brenvik_app/src/market/market_booking_rules.h"
#include "brenvik_app/src/market/market_closure.h"
#include "brenvik_app/src/market/market_deal.h"
#include "brenvik_app/src/market/market_json_reading.h"
#include "brenvik_app/src/market/market_loyalty.h"
#include "brenvik_app/src/market/market_opening_hours.h"
#include "brenvik_app/src/market/market_ordering.h"
#include "brenvik_app/src/market/market_place_social.h"

namespace brenvik::market {

// Nothing is checked: a rule without days or times is kept with an empty list and empty texts.
OpeningHours OpeningHours::fromJson(const Json& object) {
    OpeningHours hours;
    hours.days = dayList(member(object, "days"));
    hours.opens = textOf(member(object, "opens"));
    hours.closes = textOf(member(object, "closes"));
    return hours;
}

Json OpeningHours::toJson() const {
    // Days are written even when empty, unlike those of an offer.
    return Json{{"days", days}, {"opens", jsonText(opens)}, {"closes", jsonText(closes)}};
}

Closure Closure::fromJson(const Json& object) {
    Closure closure;
    closure.from = textOf(member(object, "from"));
    // Relies on "from" being read first. A closure with only "from": "2030-12-25" also ends on
    // "2030-12-25".
    closure.until = textOr(member(object, "until"), closure.from);
    closure.reason = textOrNull(member(object, "reason"));
    return closure;
}

Json Closure::toJson() const {
    // A filled-in end is written like a given one, so the result no longer tells whether the
    // service sent it; reading it back gives an equal closure.
    return Json{{"from", jsonText(from)}, {"until", jsonText(until)}, {"reason", jsonOrNull(reason)}};
}

// Marks go through isYes, so a missing one means the place does not offer that way of ordering.
Ordering Ordering::fromJson(const Json& object) {
    Ordering ordering;
    ordering.collection = isYes(member(object, "collection"));
    ordering.delivery = isYes(member(object, "delivery"));
    ordering.dineIn = isYes(member(object, "dine_in"));
    ordering.hideUnavailable = isYes(member(object, "hide_unavailable"));
    // A missing fee or minimum counts as 0, and a text such as "250" is accepted as 250.
    ordering.deliveryFeePence = intOrNull(member(object, "delivery_fee_pence")).value_or(0);
    ordering.minOrderPence = intOrNull(member(object, "min_order_pence")).value_or(0);
    // Times stay absent when not given, since 0 minutes would read as a real promise.
    ordering.deliveryMinutes = intOrNull(member(object, "delivery_minutes"));
    ordering.collectionMinutes = intOrNull(member(object, "collection_minutes"));
    ordering.deliveryArea = textOrNull(member(object, "delivery_area"));
    ordering.payOnline = textOrNull(member(object, "pay_online"));
    // Read as a double, not through intOrNull, which would cut 2.5 km to 2.
    ordering.deliveryRadiusKm = numberOrNull(member(object, "delivery_radius_km"));
    return ordering;
}

Json Ordering::toJson() const {
    // All keys are written, with null for absent values, so the object has the same shape for each
    // place.
    return Json{{"collection", collection},
                {"delivery", delivery},
                {"dine_in", dineIn},
                {"delivery_fee_pence", deliveryFeePence},
                {"min_order_pence", minOrderPence},
                {"delivery_minutes", jsonOrNull(deliveryMinutes)},
                {"collection_minutes", jsonOrNull(collectionMinutes)},
                {"delivery_area", jsonOrNull(deliveryArea)},
                {"pay_online", jsonOrNull(payOnline)},
                {"delivery_radius_km", jsonOrNull(deliveryRadiusKm)},
                {"hide_unavailable", hideUnavailable}};
}

BookingRules BookingRules::fromJson(const Json& object) {
    BookingRules rules;
    // Independent of the two limits: a place that takes no bookings keeps any limits it sent.
    rules.enabled = isYes(member(object, "enabled"));
    rules.minutes = intOrNull(member(object, "minutes"));
    rules.maxGuests = intOrNull(member(object, "max_guests"));
    return rules;
}

Json BookingRules::toJson() const {
    return Json{
        {"enabled", enabled}, {"minutes", jsonOrNull(minutes)}, {"max_guests", jsonOrNull(maxGuests)}};
}

// A deal with missing parts is still kept, with the id "null", empty texts and a price of 0.
Deal Deal::fromJson(const Json& object) {
    Deal deal;
    deal.id = idText(member(object, "id"));
    deal.name = textOf(member(object, "name"));
    deal.description = textOf(member(object, "description"));
    deal.pricePence = intOrNull(member(object, "price_pence")).value_or(0);
    return deal;
}

Json Deal::toJson() const {
    return Json{{"id", jsonText(id)},
                {"name", jsonText(name)},
                {"description", jsonText(description)},
                {"price_pence", pricePence}};
}

std::optional<Loyalty> Loyalty::fromJson(const Json& value) {
    const Json& object = objectOrEmpty(value);
    // The mark follows isYes, so true, 1, "yes" and "true" switch the scheme on. Null, a list or a
    // scheme that is off gives none, and its other fields are not read.
    if (object.empty() || !isYes(member(object, "on")))
        return std::nullopt;
    Loyalty loyalty;
    loyalty.reward = textOr(member(object, "reward"), QStringLiteral("points"));
    loyalty.earn = textOf(member(object, "earn"));
    loyalty.rewardText = textOf(member(object, "reward_text"));
    // None when the answer gives no number of months; no default period is put in.
    loyalty.expiryMonths = intOrNull(member(object, "expiry_months"));
    return loyalty;
}

Json Loyalty::toJson() const {
    // A constant, because a Loyalty exists only for a scheme that is on. Without this key,
    // fromJson would give none for the written object.
    Json json{{"on", true},
              {"reward", jsonText(reward)},
              {"earn", jsonText(earn)},
              {"reward_text", jsonText(rewardText)}};
    // Left out when absent, which reads back as none.
    if (expiryMonths)
        json["expiry_months"] = *expiryMonths;
    return json;
}

std::optional<PlaceSocial> PlaceSocial::fromJson(const Json& value) {
    const Json& object = objectOrEmpty(value);
    const std::optional<QString> network = textOrNull(member(object, "network"));
    const std::optional<QString> username = textOrNull(member(object, "username"));
    // Both parts are needed: a network without a username, or the reverse, gives no record at all.
    // A value that is no object ends here too, as both lookups find nothing.
    if (!network || !username)
        return std::nullopt;
    return PlaceSocial{*network, *username};
}

Json PlaceSocial::toJson() const {
    // Both keys are always written, so fromJson finds the pair it requires.
    return Json{{"network", jsonText(network)}, {"username", jsonText(username)}};
}

} // namespace brenvik::market
