/*
 * Reads from the screen's partner answer, on each call, whether card payments are open, and picks
 * the note in the body's wording.
 */
#include "brenvik_app/src/cloud/business/partner/payments_body.h"

#include "brenvik_app/src/cloud/business/partner/partner_onboarding_state.h"
#include "brenvik_app/src/views/wordmark.h"

namespace brenvik {

PaymentsBodyState::PaymentsBodyState(QObject* parent)
    : PartnerStepBodyState(parent) {}

bool PaymentsBodyState::paymentsAllowed() const {
    // The screen is checked first: a body without one reports payments as not allowed.
    return screen() && screen()->answer().capability("paymentsAllowed");
}

QString PaymentsBodyState::note() const {
    return inWording(
        wording(),
        QStringLiteral("اول قرارداد همکاری را بپذیرید: پس از پذیرش، ") +
            QStringLiteral("پرداخت کارتی باز می‌شود."),
        QStringLiteral("Accept the partner agreement first: card payments open once it’s accepted."));
}

} // namespace brenvik

#include "moc_payments_body.cpp"
