/*
 * Holds what the settings page hands a section and tells the bindings when a value really changes.
 * The session and tenant setters both end in maybeOpen(), so they may be called in either order.
 */
#include "brenvik_app/src/cloud/business/settings/setting_section.h"

#include "brenvik_app/src/cloud/session.h"

namespace brenvik {

SettingSection::SettingSection(QObject* parent)
    : platform::Notifier(parent) {}

QObject* SettingSection::sessionObject() const {
    return _session.data();
}

CloudSession* SettingSection::session() const {
    return _session.data();
}

void SettingSection::setSessionObject(QObject* session) {
    setSession(qobject_cast<CloudSession*>(session));
}

void SettingSection::setSession(CloudSession* session) {
    if (_session == session)
        return;
    _session = session;
    notifyListeners();
    maybeOpen();
}

void SettingSection::setTenant(const QString& tenant) {
    if (_tenant == tenant)
        return;
    _tenant = tenant;
    notifyListeners();
    maybeOpen();
}

void SettingSection::setWording(const QString& wording) {
    if (_wording == wording)
        return;
    _wording = wording;
    // Before the notification, so the bindings read texts already made in the new wording.
    reworded();
    notifyListeners();
}

void SettingSection::setContext(QQuickItem* context) {
    if (_context == context)
        return;
    _context = context;
    notifyListeners();
}

void SettingSection::maybeOpen() {
    if (_opened || !_session || _tenant.isEmpty())
        return;
    // Set first, so a setter called from within opened() can't run it again.
    _opened = true;
    opened();
}

} // namespace brenvik

#include "moc_setting_section.cpp"
