#include "brenvik_app/src/cloud/business/hub/claims_section.h"

#include "brenvik_app/src/cloud/session.h"

namespace brenvik {

HubClaims::HubClaims(QObject* parent)
    : QObject(parent) {}

HubClaims::~HubClaims() {
    delete _page.data();
}

QObject* HubClaims::sessionObject() const {
    return _session.data();
}

void HubClaims::setSessionObject(QObject* session) {
    auto* given = qobject_cast<CloudSession*>(session);
    if (given == _session)
        return;
    _session = given;
    remake();
}

void HubClaims::setTenant(const QString& tenant) {
    if (tenant == _tenant)
        return;
    _tenant = tenant;
    remake();
}

QObject* HubClaims::pageObject() const {
    return _page.data();
}

void HubClaims::remake() {
    QPointer<BusinessClaimsPage> old = _page;
    _page.clear();
    if (_session && !_tenant.isEmpty()) {
        // Parented to the session: the page holds its client and must not outlive it.
        _page = new BusinessClaimsPage(_session->api(), _tenant, _session.data());
    }
    emit pageChanged();
    // Gone once the view let go of it; its late answers are dropped with it.
    if (old)
        old->deleteLater();
}

} // namespace brenvik

#include "moc_claims_section.cpp"
