/*
 * Holds back a website screen's first load until the screen is shown and has a session, a tenant
 * and a positive app id, which may arrive in any order.
 */
#include "brenvik_app/src/cloud/business/website/site_screen_state.h"

namespace brenvik {

void SiteScreenState::setTenant(const QString& tenant) {
    if (_tenant == tenant)
        return;
    _tenant = tenant;
    emit changed();
    startWhenReady();
}

void SiteScreenState::setApp(qint64 app) {
    if (_app == app)
        return;
    _app = app;
    emit changed();
    startWhenReady();
}

void SiteScreenState::start() {
    _shown = true;
    startWhenReady();
}

void SiteScreenState::sessionSet() {
    startWhenReady();
}

void SiteScreenState::startWhenReady() {
    if (!_shown || _started || !session() || _tenant.isEmpty() || _app <= 0)
        return;
    // Set before the call, so that a firstLoad() that changes the tenant or app cannot start a
    // second one.
    _started = true;
    firstLoad();
}

} // namespace brenvik

#include "moc_site_screen_state.cpp"
