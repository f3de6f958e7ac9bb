/*
 * Works out which of three states the call-credit line is in and derives every shown text from
 * that decision. Each getter asks showing() again and returns an empty string outside its own
 * state, so apart from the showCredit choice and the completion flag no state is kept here.
 * Loading waits until QML has finished building the object and is then repeated when the session
 * is set.
 */
#include "brenvik_app/src/cloud/call_credit_status.h"

#include "brenvik_app/src/cloud/session.h"

#include "platform/async/start_guarded.h"

namespace brenvik {

CallCreditStatusModel::CallCreditStatusModel(QObject* parent)
    : CallCreditView(parent) {}

void CallCreditStatusModel::setShowCredit(bool show) {
    if (show == _showCredit)
        return;
    _showCredit = show;
    emit changed();
}

CallCreditStatusModel::Shows CallCreditStatusModel::showing() const {
    const std::optional<CallCredit> credit = entry();
    if (!credit)
        return Shows::none;
    // The warning is tested before showCredit, so hiding the credit line never hides a stopped
    // line. A stop without a line falls through to the credit checks.
    if (credit->line && credit->stop)
        return Shows::warning;
    if (!credit->metered || !_showCredit)
        return Shows::none;
    return Shows::credit;
}

QString CallCreditStatusModel::shows() const {
    switch (showing()) {
    case Shows::none:
        return QStringLiteral("none");
    case Shows::warning:
        return QStringLiteral("warning");
    case Shows::credit:
        return QStringLiteral("credit");
    }
    return {};
}

QString CallCreditStatusModel::title() const {
    if (showing() != Shows::warning)
        return {};
    // The warning state implies an entry with a stop, which is what allows both dereferences.
    return callStopTexts(*entry()->stop, billingAllowed(), currentWording()).title;
}

QString CallCreditStatusModel::body() const {
    if (showing() != Shows::warning)
        return {};
    const CreditWording wording = currentWording();
    return stoppedLineNote(wording) + u' ' + callStopTexts(*entry()->stop, billingAllowed(), wording).body;
}

QString CallCreditStatusModel::creditText() const {
    if (showing() != Shows::credit)
        return {};
    return creditLineText(entry()->seconds, currentWording());
}

QString CallCreditStatusModel::tone() const {
    if (showing() != Shows::credit)
        return {};
    return creditToneName(creditTone(entry()->seconds));
}

QString CallCreditStatusModel::borderColor() const {
    if (showing() != Shows::credit)
        return {};
    return creditToneBorder(creditTone(entry()->seconds));
}

bool CallCreditStatusModel::tappable() const {
    return showing() == Shows::credit && billingAllowed();
}

QString CallCreditStatusModel::tapLabel() const {
    return tappable() ? addCreditText(currentWording()) : QString();
}

void CallCreditStatusModel::tap() {
    if (!tappable())
        return;
    // tappable() needs billingAllowed(), which is false without a session, so session() is not
    // null here.
    platform::startGuarded(this, openCallLineFix(*session(), CallStop::credit));
}

void CallCreditStatusModel::componentComplete() {
    _complete = true;
    load();
}

void CallCreditStatusModel::sessionSet() {
    // A session set while QML is still assigning properties is left to componentComplete(), so the
    // first load is not started twice.
    if (_complete)
        load();
}

void CallCreditStatusModel::load() {
    if (CloudSession* cloud = session())
        platform::startGuarded(this, loadCallCredit(*cloud));
}

} // namespace brenvik

#include "moc_call_credit_status.cpp"
