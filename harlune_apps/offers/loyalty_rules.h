#pragma once

#include "platform/json/json.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace harlune {

// "1st", "2nd", "3rd", "4th", "11th", "21st", ...
QString ordinalOf(qint64 n);

// A site's loyalty programme: points per pound exchanged for money off, or stamps per stamp dish with a
// free one after a number of them. The defaults are "no programme": off, points, 1 per pound, 100 points
// for 500 pence, 10 stamps, 12 months.
struct LoyaltyRules {
    bool on = false;
    qint64 earnPerPound = 1;
    QString reward = QStringLiteral("points"); // "points" or "stamps"
    qint64 rewardPoints = 100;
    qint64 rewardPence = 500;
    qint64 stamps = 10;
    QStringList stampItems{}; // dish ids that earn (and can be) the free one
    qint64 expiryMonths = 12; // 0 means points never lapse

    // The strict reader of an owner's rules; OfferError with the sentence of the first rule broken.
    static LoyaltyRules fromJson(const Json& object);
    // The lenient reader of stored rules: anything that does not read is no programme. Never fails on
    // bad content.
    static LoyaltyRules read(const Json& value);

    // {"on", "earn_per_pound", "reward", "reward_points", "reward_pence", "stamps", "stamp_items",
    // "expiry_months"}
    Json toJson() const;
    // "2 points for every £1", "1 stamp for each one you buy". The cloud client reads the numbers back out
    // of these texts: keep their shape.
    QString earnText(const QString& currency) const;
    // "100 points = £5 off", "Every 10th one free".
    QString rewardText(const QString& currency) const;
    // The public summary {"on", "reward", "earn", "reward_text", "expiry_months"}; none when off.
    std::optional<Json> summary(const QString& currency) const;

    bool stampsKind() const { return reward == QLatin1String("stamps"); }
    bool operator==(const LoyaltyRules&) const = default;
};

} // namespace harlune
