#pragma once

#include "harlune_apps/offers/offer.h"
#include "harlune_apps/offers/offer_quote.h"

#include <QString>

#include <optional>
#include <vector>

namespace harlune {

// What one basket is priced with. Times are ms since 1970 (UTC); schedules are judged on the UK clock.
struct QuoteInputs {
    bool card = false; // paid by card: the 50p floor applies
    std::optional<QString> code{};
    QString currency = QStringLiteral("£");
    qint64 deliveryFee = 0;
    std::vector<OfferLine> lines{};
    LoyaltyRules rules{};
    qint64 nowMs = 0;
    std::vector<Offer> offers{};                      // in the site's stored order
    QString orderType = QStringLiteral("collection"); // "delivery", "table" or "collection"
    bool usePoints = false;
    Shopper shopper{};
};

// A discount in pence, on the food and on the delivery fee.
struct OfferDiscount {
    qint64 food = 0;
    qint64 delivery = 0;

    bool operator==(const OfferDiscount&) const = default;
};

// The pure offer maths: the same inputs always give the same answer, and nothing is read or written.
namespace OfferMath {

OfferQuote quote(const QuoteInputs& inputs);

// The sentence saying why the offer does not apply, or none when it does.
std::optional<QString> whyNot(const Offer& offer, const QString& currency, qint64 deliveryFee,
                              const std::vector<OfferLine>& lines, qint64 nowMs, qint64 subtotal,
                              const QString& orderType, const Shopper& shopper);
// Whether the offer's dates, days and hours include the moment, on the UK clock.
bool isOn(const Offer& offer, qint64 nowMs);
// The part of the basket the offer counts.
qint64 eligiblePence(const Offer& offer, const std::vector<OfferLine>& lines);
OfferDiscount discountOf(const Offer& offer, const std::vector<OfferLine>& lines, qint64 deliveryFee);

// The sum of qty x unit.
qint64 total(const std::vector<OfferLine>& lines);
// The points or stamps an order earns: stamps per stamp dish, or points per whole pound of food scaled by
// the share of the payment not refunded.
qint64 earned(const LoyaltyRules& rules, qint64 foodPence, const std::vector<OfferLine>& lines,
              qint64 paidPence, qint64 refundedPence);

} // namespace OfferMath

} // namespace harlune
