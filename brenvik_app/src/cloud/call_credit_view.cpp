#include "brenvik_app/src/cloud/call_credit_view.h"

#include "brenvik_app/l10n/app_localizations.h"
#include "brenvik_app/src/cloud/session.h"

namespace brenvik {

CallCreditView::CallCreditView(QObject* parent)
    : QObject(parent) {
    connect(&callCredits(), &platform::Notifier::changed, this, &CallCreditView::changed);
}

CallCreditView::~CallCreditView() = default;

QObject* CallCreditView::sessionObject() const {
    return _session;
}

void CallCreditView::setSessionObject(QObject* session) {
    auto* cloud = qobject_cast<CloudSession*>(session);
    if (cloud == _session)
        return;
    disconnect(_sessionChanges);
    _session = cloud;
    if (cloud)
        _sessionChanges = connect(cloud, &platform::Notifier::changed, this, &CallCreditView::changed);
    emit sessionChanged();
    emit changed();
    if (cloud)
        sessionSet();
}

void CallCreditView::setWording(const QString& wording) {
    if (wording == _wording)
        return;
    _wording = wording;
    emit changed();
}

std::optional<CallCredit> CallCreditView::entry() const {
    if (!_session || !_session->workspace())
        return std::nullopt;
    return callCredits().of(_session->workspace()->id);
}

bool CallCreditView::billingAllowed() const {
    return _session && _session->workspace() && _session->workspace()->can(QStringLiteral("billing"));
}

CreditWording CallCreditView::currentWording() const {
    if (!_wording.isEmpty())
        return creditWordingNamed(_wording);
    return creditWordingOf(*AppLocalizations::of(this));
}

} // namespace brenvik
