/*
 * Builds one fixed list of ready-made offers, each pairing two texts with the JSON fields that
 * describe the offer.
 */
#include "harlune_apps/offers/offer.h"

namespace harlune {

// The list is built on the first call and shared afterwards, so the returned reference stays valid
// while the program runs. Money stands in whole pence: £5 off over £30 is value 500 with
// min_spend_pence 3000. In a percent entry, value is the percentage itself.
const std::vector<OfferTemplate>& offerTemplates() {
    static const std::vector<OfferTemplate> templates = {
        {QStringLiteral("first_app"), QStringLiteral("10% off first app order"),
         Json{{"kind", "percent"}, {"value", 10}, {"first_order", true}, {"channel", "app"}}},
        {QStringLiteral("free_delivery_20"), QStringLiteral("Free delivery over £20"),
         Json{{"kind", "free_delivery"}, {"min_spend_pence", 2000}, {"types", Json::array({"delivery"})}}},
        {QStringLiteral("five_off_30"), QStringLiteral("£5 off orders over £30"),
         Json{{"kind", "amount"}, {"value", 500}, {"min_spend_pence", 3000}}},
        {QStringLiteral("happy_hour"), QStringLiteral("Happy hour"),
         Json{{"title", "Happy hour: 20% off, 4–6pm weekdays"},
              {"kind", "percent"},
              {"value", 20},
              {"days", Json::array({1, 2, 3, 4, 5})},
              {"from", "16:00"},
              {"until", "18:00"}}},
        {QStringLiteral("come_back"), QStringLiteral("Come back: 15% off"),
         Json{{"title", "15% off: we’ve missed you"},
              {"kind", "percent"},
              {"value", 15},
              {"lapsed_days", 30},
              {"per_customer", 1}}},
    };
    return templates;
}

} // namespace harlune
