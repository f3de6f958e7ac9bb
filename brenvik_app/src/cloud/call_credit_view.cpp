/*
 * Looks up the credit entry, the billing permission and the wording anew on each call, so a
 * workspace switch leaves nothing stale to reset here.
 */
#include "brenvik_app/src/cloud/call_credit_view.h"

#include "brenvik_app/l10n/app_localizations.h"
#include "brenvik_app/src/cloud/session.h"

namespace brenvik {

CallCreditView::CallCreditView(QObject* parent)
    : SessionView(parent) {
    connect(&callCredits(), &platform::Notifier::changed, this, &CallCreditView::changed);
}

CallCreditView::~CallCreditView() = default;

std::optional<CallCredit> CallCreditView::entry() const {
    // A session can be there with no workspace open, so both are tested before the id is read.
    if (!session() || !session()->workspace())
        return std::nullopt;
    return callCredits().of(session()->workspace()->id);
}

bool CallCreditView::billingAllowed() const {
    return session() && session()->workspace() && session()->workspace()->can(QStringLiteral("billing"));
}

CreditWording CallCreditView::currentWording() const {
    // A wording set by name wins over the one derived from the app's localizations.
    if (!wording().isEmpty())
        return creditWordingNamed(wording());
    return creditWordingOf(*AppLocalizations::of(this));
}

} // namespace brenvik

#include "moc_call_credit_view.cpp"
