#pragma once

#include "brenvik_app/src/cloud/billing.h"

#include <QString>

#include <optional>

namespace brenvik {

// The three faces of the payment screen: the archive is coming back after a payment, an archived workspace
// waits to be paid for, or the plan is simply not active (also when no billing could be read).
enum class PaymentView { restoring, pay, inactive };

PaymentView paymentViewOf(const std::optional<Billing>& billing);
// "restoring", "pay" or "inactive".
QString paymentViewName(PaymentView view);

// What one view says, in one wording.
struct PaymentWording {
    QString title{};
    QString text{};
    // The check button when no check runs.
    QString check{};
    // The line under the button after a check that found the workspace still archived.
    QString stillArchived{};
};

// The wording of `view` for `billing`; `owner`: the person owns the workspace (only owners can pay).
PaymentWording paymentWording(PaymentView view, const std::optional<Billing>& billing, bool owner,
                              const QString& locale);

// The screen's fixed labels: "checking", "otherWorkspace", "signOut", "payNow", "updatePayment".
QString paymentWord(const QString& name, const QString& locale);

} // namespace brenvik
