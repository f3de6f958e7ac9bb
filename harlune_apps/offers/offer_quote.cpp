/*
 * Turns a priced basket into the amount due and into the JSON that describes it. The total and the
 * "free" flag come from the same clamped sum, so they agree with each other.
 */
#include "harlune_apps/offers/offer_quote.h"

#include <algorithm>
#include <limits>

namespace harlune {

qint64 OfferQuote::total() const {
    // The sum is taken in 128 bits so extreme values cannot overflow before the clamp: 1000 + 250
    // - 1200 - 250 is -200, which becomes 0.
    const __int128 due =
        static_cast<__int128>(subtotal) + deliveryFee - foodDiscount - deliveryDiscount - pointsPence;
    return static_cast<qint64>(std::clamp<__int128>(due, 0, std::numeric_limits<qint64>::max()));
}

Json OfferQuote::toJson(const QString& currency) const {
    Json json = Json::object();
    json["subtotal_pence"] = subtotal;
    json["delivery_fee_pence"] = deliveryFee;
    json["offers"] = applied;
    // Points count as money off the food here: 300 of discount and 200 of points give 500, and
    // "points" below repeats the 200 alone.
    json["food_discount_pence"] = foodDiscount + pointsPence;
    json["delivery_discount_pence"] = deliveryDiscount;
    json["discount_pence"] = foodDiscount + pointsPence + deliveryDiscount;
    json["total_pence"] = total();
    json["free"] = free();
    Json noteList = Json::array();
    for (const QString& note : notes)
        noteList.push_back(platform::toStdString(note));
    json["notes"] = std::move(noteList);
    if (code) {
        Json entered = Json::object();
        entered["code"] = platform::toStdString(*code);
        entered["ok"] = codeAccepted;
        if (codeMessage)
            entered["message"] = platform::toStdString(*codeMessage);
        json["code"] = std::move(entered);
    }
    Json points = Json::object();
    points["on"] = rules.on;
    // A balance of 0 is still linked; only a missing balance leaves out "balance".
    points["linked"] = pointsBalance.has_value();
    if (pointsBalance)
        points["balance"] = *pointsBalance;
    points["used"] = pointsUsed;
    points["pence"] = pointsPence;
    if (rules.on) {
        points["kind"] = platform::toStdString(rules.reward);
        points["reward_text"] = platform::toStdString(rules.rewardText(currency));
        points["earn"] = platform::toStdString(rules.earnText(currency));
    }
    json["points"] = std::move(points);
    return json;
}

} // namespace harlune
