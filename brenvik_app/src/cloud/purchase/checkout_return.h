#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace brenvik {

// The card checkout the person went to pay in the browser, so that coming back to the application can show
// what became of it. Held in memory only: it never reaches the disk and ends with the process.

// The payment provider's checkout domain: a checkout link's host must be it or end with "." and it.
// "checkout.stripe.com" unless set (tests and the development stand-in set their own).
QString checkoutDomain();
void setCheckoutDomain(const QString& domain);

// The first provider checkout session id ("cs_test_" or "cs_live_" and 8 to 200 letters or digits) anywhere
// in the link's text.
std::optional<QString> checkoutSessionId(const QString& link);

// Called with every link opened in the browser, before it opens: a secure link of the checkout domain that
// holds a session id is remembered with the current API base, replacing an earlier one. Nothing happens in
// a region without the payment provider.
void rememberPendingCheckout(const QString& link);

// The remembered session id when it was remembered for this API base, forgotten as it is taken; none
// otherwise (and the remembered one stays), and always none in a region without the payment provider.
std::optional<QString> takePendingCheckout(const QUrl& apiBase);

// Tests only: forgets the pending checkout.
void forgetPendingCheckoutForTesting();

} // namespace brenvik
