/*
 * Converts loyalty rules between JSON and LoyaltyRules and words them for customers. fromJson is
 * the strict way in and throws OfferError with a message naming the field; read goes through it
 * but swallows that error and gives default rules. toJson writes the same keys that fromJson
 * reads, and summary combines the two text methods into a shorter object.
 */
#include "harlune_apps/offers/loyalty_rules.h"

#include "harlune_apps/offers/offer.h"
#include "harlune_apps/offers/offer_error.h"
#include "harlune_apps/offers/offer_reading.h"
#include "harlune_model/apps/value_readers.h"
#include "platform/json/json_fields.h"
#include "platform/text/ecma_text.h"

namespace harlune {
namespace {

using offer_reading::fieldOf;

// Missing or null takes the default; a number is rounded, any other value read from its trimmed text.
qint64 loyaltyWhole(const Json& object, const char* key, qint64 min, qint64 max, qint64 missing,
                    const char* label) {
    const Json* value = fieldOf(object, key);
    if (!value || value->is_null())
        return missing;
    const std::optional<qint64> number =
        value->is_number() ? offer_reading::roundedOf(*value)
                           : platform::fields::parseInteger(platform::ecma::trim(valueText(*value)));
    // Both ends are allowed, and text that does not parse fails with the same message. For
    // example, "stamps" of 1 gives "Stamps for a free one: a whole number from 2 to 50."
    if (!number || *number < min || *number > max)
        throw OfferError(
            QStringLiteral("%1: a whole number from %2 to %3.").arg(QLatin1String(label)).arg(min).arg(max));
    return *number;
}

QStringList loyaltyStampItems(const Json& object) {
    QStringList items;
    const Json* value = fieldOf(object, "stamp_items");
    if (!value || !value->is_array())
        return items;
    qsizetype read = 0;
    for (const Json& entry : *value) {
        // The limit counts entries read, not entries kept: blank ones use it up too, and the 201st
        // is never looked at.
        if (read++ >= 200)
            break;
        const QString text = platform::ecma::trim(valueText(entry));
        if (!text.isEmpty())
            items.append(text);
    }
    return items;
}

} // namespace

QString ordinalOf(qint64 n) {
    // Negating as unsigned also works for the smallest qint64, whose positive value does not fit
    // in a qint64.
    const quint64 magnitude = n < 0 ? quint64(0) - quint64(n) : quint64(n);
    const quint64 lastTwo = magnitude % 100;
    const char* ending = "th";
    // 11, 12 and 13 keep "th" in every hundred: 112 leaves 12 and gives "112th", while 122 leaves
    // 22, ends in 2 and gives "122nd".
    if (lastTwo < 11 || lastTwo > 13) {
        switch (magnitude % 10) {
        case 1:
            ending = "st";
            break;
        case 2:
            ending = "nd";
            break;
        case 3:
            ending = "rd";
            break;
        default:
            break;
        }
    }
    return QString::number(n) + QLatin1String(ending);
}

LoyaltyRules LoyaltyRules::fromJson(const Json& object) {
    LoyaltyRules rules;
    const Json* reward = fieldOf(object, "reward");
    // Any value other than the exact string "stamps", including a missing one, means points.
    rules.reward = reward && reward->is_string() && reward->get_ref<const std::string&>() == "stamps"
                       ? QStringLiteral("stamps")
                       : QStringLiteral("points");
    rules.stampItems = loyaltyStampItems(object);
    const Json* on = fieldOf(object, "on");
    rules.on = on && on->is_boolean() && on->get<bool>();
    // Needs reward, stampItems and on to be set already. Rules that are off may have an empty item
    // list.
    if (rules.on && rules.stampsKind() && rules.stampItems.isEmpty())
        throw OfferError(QStringLiteral("Choose the dishes or drinks that get a stamp."));
    // The range checks run whether or not loyalty is on and whichever reward is chosen, so an
    // out-of-range "stamps" also rejects points rules.
    rules.earnPerPound = loyaltyWhole(object, "earn_per_pound", 1, 100, 1, "Points per pound");
    rules.rewardPoints = loyaltyWhole(object, "reward_points", 10, 100000, 100, "Points for a reward");
    rules.rewardPence = loyaltyWhole(object, "reward_pence", 10, 100000, 500, "The reward");
    rules.stamps = loyaltyWhole(object, "stamps", 2, 50, 10, "Stamps for a free one");
    rules.expiryMonths = loyaltyWhole(object, "expiry_months", 0, 60, 12, "Months points last");
    return rules;
}

// One bad field discards the whole object: with "stamps" of 1, valid values in the other fields
// are lost as well.
LoyaltyRules LoyaltyRules::read(const Json& value) {
    if (!value.is_object())
        return LoyaltyRules{};
    try {
        return fromJson(value);
    } catch (const OfferError&) {
        return LoyaltyRules{};
    }
}

Json LoyaltyRules::toJson() const {
    Json items = Json::array();
    for (const QString& item : stampItems)
        items.push_back(platform::toStdString(item));
    Json json = Json::object();
    json["on"] = on;
    json["earn_per_pound"] = earnPerPound;
    json["reward"] = platform::toStdString(reward);
    json["reward_points"] = rewardPoints;
    json["reward_pence"] = rewardPence;
    json["stamps"] = stamps;
    json["stamp_items"] = std::move(items);
    json["expiry_months"] = expiryMonths;
    return json;
}

QString LoyaltyRules::earnText(const QString& currency) const {
    if (stampsKind())
        return QStringLiteral("1 stamp for each one you buy");
    // The amount is fixed at one unit of the currency; 5 with "£" gives "5 points for every £1",
    // and 1 gives "1 point".
    return QString::number(earnPerPound) +
           (earnPerPound == 1 ? QStringLiteral(" point") : QStringLiteral(" points")) +
           QStringLiteral(" for every ") + currency + u'1';
}

QString LoyaltyRules::rewardText(const QString& currency) const {
    // With 10 stamps this reads "Every 10th one free".
    if (stampsKind())
        return QStringLiteral("Every ") + ordinalOf(stamps) + QStringLiteral(" one free");
    return QString::number(rewardPoints) + QStringLiteral(" points = ") + penceText(rewardPence, currency) +
           QStringLiteral(" off");
}

// Gives nothing while loyalty is off, so callers must check before using it. The stamp items are
// not included.
std::optional<Json> LoyaltyRules::summary(const QString& currency) const {
    if (!on)
        return std::nullopt;
    Json json = Json::object();
    json["on"] = true;
    json["reward"] = platform::toStdString(reward);
    json["earn"] = platform::toStdString(earnText(currency));
    json["reward_text"] = platform::toStdString(rewardText(currency));
    json["expiry_months"] = expiryMonths;
    return json;
}

} // namespace harlune
