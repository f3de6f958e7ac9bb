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

} // namespace brenvik
