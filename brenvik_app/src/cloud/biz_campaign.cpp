/*
 * Turns a campaign answer into plain values, reducing each nested level to an object before its
 * fields are read. A missing or misshapen "budget" or "results" therefore gives defaults instead
 * of stopping the whole campaign from loading.
 */
#include "brenvik_app/src/cloud/biz_campaign.h"

#include "brenvik_app/src/cloud/answer_fields.h"
#include "platform/json/json_fields.h"

namespace brenvik {
namespace {

const Json& objectOrEmpty(const Json& value) {
    // Static because a reference to it is returned. Otherwise the result refers to the argument
    // itself, which must outlive it.
    static const Json empty = Json::object();
    return value.is_object() ? value : empty;
}

const Json& memberObject(const Json& object, const char* key) {
    return objectOrEmpty(platform::fields::member(object, key));
}

} // namespace

CampaignBudget CampaignBudget::fromJson(const Json& value) {
    const Json& object = objectOrEmpty(value);
    CampaignBudget budget;
    // Limit and remaining stay none when absent, so "no figure" differs from a limit of 0;
    // reserved and spent fall back to 0.
    budget.limitPence = answer_fields::integerOrNone(object, "limit_pence");
    budget.remainingPence = answer_fields::integerOrNone(object, "remaining_pence");
    budget.reservedPence = answer_fields::integerOrZero(object, "reserved_pence");
    budget.spentPence = answer_fields::integerOrZero(object, "spent_pence");
    return budget;
}

BizCampaign BizCampaign::fromJson(const Json& value) {
    const Json& object = objectOrEmpty(value);
    BizCampaign campaign;
    campaign.id = answer_fields::textOr(object, "id");
    campaign.name = answer_fields::textOr(object, "name");
    campaign.status = answer_fields::textOr(object, "status");
    campaign.text = answer_fields::textOr(object, "text");
    campaign.killed = answer_fields::trueOnlyWhenTrue(object, "killed");
    campaign.budget = CampaignBudget::fromJson(memberObject(object, "budget"));
    const Json& results = memberObject(object, "results");
    campaign.ordersCount = answer_fields::integerOrZero(results, "orders");
    campaign.restaurantPence = answer_fields::integerOrZero(results, "restaurant_pence");
    return campaign;
}

} // namespace brenvik
