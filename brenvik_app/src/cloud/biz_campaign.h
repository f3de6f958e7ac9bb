#pragma once

#include "platform/json/json.h"

#include <QString>
#include <QtGlobal>

#include <optional>

namespace brenvik {

// A campaign's money, in pence.
struct CampaignBudget {
    std::optional<qint64> limitPence{};
    std::optional<qint64> remainingPence{};
    qint64 reservedPence = 0;
    qint64 spentPence = 0;

    // Reads a budget object; anything that is not an object reads as an empty one. A figure that is present
    // but not a JSON number throws SignedIn::invalidAnswer(); numbers are truncated to whole pence.
    static CampaignBudget fromJson(const Json& object);

    bool operator==(const CampaignBudget&) const = default;
};

// A growth campaign of a business as the cloud returns it.
struct BizCampaign {
    QString id{};
    QString name{};
    QString status{};
    // The service's description of the offer.
    QString text{};
    // The service stopped the campaign.
    bool killed = false;
    CampaignBudget budget{};
    // From the campaign's "results": the orders it applied to and what it cost the restaurant.
    qint64 ordersCount = 0;
    qint64 restaurantPence = 0;

    // Reads a campaign object; anything that is not an object reads as an empty one. Texts are the value's
    // text form (empty for null); a count that is present but not a JSON number throws
    // SignedIn::invalidAnswer().
    static BizCampaign fromJson(const Json& object);

    bool operator==(const BizCampaign&) const = default;
};

} // namespace brenvik
