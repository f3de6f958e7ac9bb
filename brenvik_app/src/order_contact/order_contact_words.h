#pragma once

#include "platform/json/json.h"

#include <QString>
#include <QUrl>

#include <exception>
#include <optional>

namespace brenvik {

// The words of the order messages page and the guest's confirmation cards, in the wording ("en", "fa",
// "faDigits"); a name the table lacks comes back as it is.
QString orderContactWord(const QString& name, const QString& wording);

// The one sentence shown for a failure: the service's reasons that have their own sentence first, then
// the load or action sentence.
QString contactErrorText(const QString& wording, const std::exception_ptr& error, bool loading);

// The sentence shown after accepting a swap proposal, by the answer's "status".
QString proposalStatusText(const QString& wording, const Json& answer);

// The address a swap acceptance hands over to for payment: the first of "checkout_url" and "payment_url"
// that is an https address. An http "checkout_url" does not hide an https "payment_url"; nothing else is
// ever opened.
std::optional<QUrl> contactPaymentLink(const Json& answer);

// A pence amount (a non-number counts as 0) as pounds with two decimals: "£12.50"; in Persian with Persian
// digits inside a left-to-right isolate.
QString contactMoneyText(const QString& wording, const Json& pence);

// A proposed item's quantity by the English number pattern ("1,200", "1.5"), in Persian digits in the
// Persian-digits wording; empty when it is not a number.
QString contactQuantityText(const QString& wording, const Json& quantity);

// "2 × Spelt loaf": the quantity (possibly empty) and the name, which keeps its Latin digits in the
// Persian-digits wording.
QString contactItemLine(const QString& wording, const Json& quantity, const QString& name);

// "New total: £12.50 · Difference: £1.50", in Persian "مبلغ کل جدید: … ، تفاوت: …".
QString contactTotalLine(const QString& wording, const Json& totalPence, const Json& deltaPence);

} // namespace brenvik
