/*
 * Reads an order or booking from the market's answer and answers questions about its status. The
 * order number serves only as a check on the answer and is not kept. Status questions go through
 * one normalised key, so letter case and spaces in the service's wording don't matter.
 */
#include "brenvik_app/src/market/market_order.h"

#include "brenvik_app/src/market/market_applied_offer.h"
#include "brenvik_app/src/market/market_json_reading.h"
#include "brenvik_wire/wire_type_error.h"

namespace brenvik::market {

MarketOrder MarketOrder::fromJson(const Json& object) {
    // The order number is only shown, but a value of another kind means the answer is not an order.
    const Json& orderNo = member(object, "order_no");
    // Runs before anything else is read. A missing number passes as null, but even a text of
    // digits such as "1042" throws.
    if (!orderNo.is_null() && !orderNo.is_number())
        throw WireTypeError(QStringLiteral("order_no"), QStringLiteral("a number"));
    MarketOrder order;
    order.refundedPence = intOrNull(member(object, "refunded_pence")).value_or(0);
    order.payment = OrderPayment::fromJson(member(object, "payment_state"));
    order.id = idText(member(object, "id"));
    order.kind = textOr(member(object, "kind"), QStringLiteral("order"));
    order.status = textOf(member(object, "status"));
    order.paymentStatus = textOf(member(object, "payment_status"));
    order.currency = textOr(member(object, "currency"), QStringLiteral("GBP"));
    return order;
}

QString MarketOrder::statusKey() const {
    // "On The Way" becomes "on_the_way". Other separators, such as a hyphen, stay as they are.
    return status.toLower().replace(QLatin1Char(' '), QLatin1Char('_'));
}

bool MarketOrder::cancelled() const {
    const QString key = statusKey();
    return key == u"cancelled" || key == u"canceled" || key == u"cancelling";
}

AppliedOffer AppliedOffer::fromJson(const Json& object) {
    // A missing id becomes the text "null", as for the other records.
    return AppliedOffer{idText(member(object, "id"))};
}

} // namespace brenvik::market
