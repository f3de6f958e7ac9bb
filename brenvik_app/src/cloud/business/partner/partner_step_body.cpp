/*
 * Ties a step body to the onboarding screen it is shown in. setScreen is where the tie is made and
 * changed: it leaves the old screen, attaches to the new one and passes its changes on, while the
 * getters ask the current screen on each call and keep no copy.
 */
#include "brenvik_app/src/cloud/business/partner/partner_step_body.h"

#include "brenvik_app/src/cloud/business/engine/engine_fronts.h"
#include "brenvik_app/src/cloud/business/partner/partner_onboarding_state.h"

namespace brenvik {

PartnerStepBodyState::PartnerStepBodyState(QObject* parent)
    : platform::Notifier(parent) {}

PartnerStepBodyState::~PartnerStepBodyState() {
    // The pointer clears itself when the screen is deleted first, so a body that outlives its
    // screen skips the detach.
    if (_screen)
        _screen->detachBody(this);
}

void PartnerStepBodyState::setScreen(PartnerOnboardingState* screen) {
    if (_screen == screen)
        return;
    if (_screen) {
        _screen->detachBody(this);
        // Without this, changes of the old screen would still notify this body's listeners.
        disconnect(_screen, nullptr, this, nullptr);
    }
    _screen = screen;
    if (_screen) {
        _screen->attachBody(this);
        // The editable rule and the profile follow the screen's record.
        connect(_screen, &platform::Notifier::changed, this, &PartnerStepBodyState::notifyListeners);
    }
    // started() runs before the closing notifyListeners(), so inputs it fills are in place by
    // then; a later screen doesn't run it again.
    if (_screen && !_started) {
        _started = true;
        started();
    }
    notifyListeners();
}

Json PartnerStepBodyState::profile() const {
    return _screen ? _screen->profile() : Json::object();
}

bool PartnerStepBodyState::editable() const {
    return _screen && _screen->editable();
}

bool PartnerStepBodyState::canManage() const {
    return _screen && _screen->canManage();
}

QString PartnerStepBodyState::wording() const {
    return _screen ? _screen->wording() : QStringLiteral("en");
}

QString PartnerStepBodyState::tenant() const {
    return _screen ? _screen->tenant() : QString();
}

PartnerApi* PartnerStepBodyState::api() const {
    return _screen ? _screen->api() : nullptr;
}

QCoro::Task<bool> PartnerStepBodyState::save() {
    co_return true;
}

void PartnerStepBodyState::showSnack(const QString& text) {
    showOutcome(_screen ? _screen->context() : nullptr, nullptr, text);
    emit snackShown(text);
}

} // namespace brenvik

#include "moc_partner_step_body.cpp"
