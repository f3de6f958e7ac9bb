#pragma once

// Customers' card payments for a business's website orders, as the payment provider settled them: what the
// payment routes list and refund and the takings routes add up. Amounts are whole pence of the currency.

#include "platform/json/json.h"

#include <QString>

#include <optional>
#include <vector>

namespace cloud_standin {

class CloudState;

namespace card_payments {

struct CardPayment {
    // "py_" and 24 letters and digits.
    QString id;
    QString business;
    qint64 order = 0;
    qint64 amount = 0;
    qint64 refunded = 0;
    QString currency = QStringLiteral("gbp");
    // "paid", "part_refunded" or "refunded".
    QString status = QStringLiteral("paid");
    qint64 paidMs = 0;
};

// A paid payment of the order at the stand-in's now; its id.
QString record(CloudState& state, const QString& business, qint64 order, qint64 amount,
               const QString& currency);
// The business's payments, newest first (by time, then by id).
std::vector<CardPayment> list(CloudState& state, const QString& business);
// The business's payment of that id; none for another business's or an unknown one.
std::optional<CardPayment> find(CloudState& state, const QString& business, const QString& id);

// Refunds what is left of the payment, once: the pence refunded now, or none when nothing is left (it was
// refunded already) or there is no such payment of the business.
std::optional<qint64> refundRest(CloudState& state, const QString& business, const QString& id);

// Lays what the provider reports of a payment since: pence refunded elsewhere and its status word.
void settle(CloudState& state, const QString& id, qint64 refunded, const QString& status);

// {"id", "order", "amount", "refunded", "currency", "status", "paidAt"}, the payment as the payments list
// gives it.
Json toJson(const CardPayment& payment);

// A paid payment of the order at the given time (milliseconds since 1970); its id.
QString recordAt(CloudState& state, const QString& business, qint64 order, qint64 amount,
                 const QString& currency, qint64 paidMs);

} // namespace card_payments

} // namespace cloud_standin
