#pragma once

// The texts of the "Get paid online" page in English and Persian. `wording` is "en", "fa" or "faDigits"
// (Persian with Persian digits); every other wording shows English. "Stripe" stays "Stripe".

#include "brenvik_app/src/cloud/pages/payments/payments_records.h"

#include <QString>
#include <QVariantMap>

#include <optional>
#include <vector>

namespace brenvik::payments_texts {

// The English text, or the Persian one (with Persian digits under "faDigits").
QString pick(const QString& wording, const QString& english, const QString& persian);

// The fixed texts of the views, by key.
QVariantMap words(const QString& wording);

// The badge, its tone ("green", "amber", "red", "neutral") and the explaining text of the status panel.
// `mode` is the website mode as loaded; none while it is not.
struct StatusRow {
    QString badge{};
    QString tone{};
    QString text{};
};
StatusRow statusRow(const QString& wording, const WebsitePayments& account,
                    const std::optional<QString>& mode);

// "Every day", "Every month", else "Every Monday".
QString payoutScheduleText(const QString& wording, const std::optional<QString>& schedule);
// The payout line: the schedule words, + " to card ••••1234" or " to account ••••1234" when known.
QString payoutLine(const QString& wording, const WebsitePayments& account);
// The connect button's label for an account that is not ready.
QString connectLabel(const QString& wording, const WebsitePayments& account, bool opening);

// 5 gives "5%", 2.5 gives "2.5%".
QString percentText(double percent);

// For each payment of the list: " · payment k of n" when n payments of the list share its order (the
// first listed has k = n), else empty.
std::vector<QString> orderPositions(const QString& wording, const std::vector<SitePayment>& payments);
// "Order #42 · payment 2 of 3 · £12.50".
QString paymentTitle(const QString& wording, const SitePayment& payment, const QString& position);
// The paid time ("7/3 09:05"; Solar Hijri "d MMM، HH:mm" in Persian) and the refunded amount, joined by
// the list separator; empty when neither is known.
QString paymentDetail(const QString& wording, const SitePayment& payment);
// The status pill's text and tone.
StatusRow paymentPill(const QString& wording, const QString& status);
// The refund question's title and body.
QString refundTitle(const QString& wording, const SitePayment& payment);
QString refundBody(const QString& wording, const SitePayment& payment);

// "Customers you brought: 3 · found by Brenvik: 5".
QString customerCounts(const QString& wording, const MarketLinks& links);

// What "How fees work" explains of the customers Brenvik finds (the fee terms' steps text) and of the
// business's own customers; empty when the fee terms have no steps text. The service's texts in it pass
// through PaymentCopy.
QString feePitch(const QString& wording, const MarketFees& fees);
// What card payments cost.
QString cardCostNote(const QString& wording);
// Under "Customers you bring are yours — for good.": how the business's own customers and the market's
// are charged, on three lines.
QString ownCustomersNote(const QString& wording, const MarketLinks& links);
// "2 new customers count for your 1% now", + " · 1 stopped counting, latest on <day>" when some ended; one
// customer or many by the plural rule of the wording's language.
QString newCustomersCount(const QString& wording, const NewCustomers& counts);

} // namespace brenvik::payments_texts
