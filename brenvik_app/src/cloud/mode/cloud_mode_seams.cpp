/*
 * Ties the cloud window to the step-up, purchase, billing, printing, push and call parts of the
 * process. Setting the app installs the hooks and takes over the push service's message and
 * call-note handlers; clearing it or destroying this object gives the handlers back. `_showing`
 * records whether they are held, so the app and the messenger can be set in either order.
 */
#include "brenvik_app/src/cloud/mode/cloud_mode_seams.h"

#include "brenvik_app/src/calls/call_controller.h"
#include "brenvik_app/src/calls/team_calls.h"
#include "brenvik_app/src/cloud/business/hub/phone_availability.h"
#include "brenvik_app/src/cloud/pages/billing/billing_hooks.h"
#include "brenvik_app/src/cloud/purchase/result/purchase_hooks.h"
#include "brenvik_app/src/cloud/sign_in/stepup.h"
#include "brenvik_app/src/cloud/ui/cloud_app.h"
#include "brenvik_app/src/cloud/ui/cloud_print_station.h"
#include "brenvik_app/src/cloud/ui/owner_frame.h"
#include "brenvik_app/src/push/push.h"
#include "brenvik_app/src/push/push_navigator.h"

namespace brenvik {

CloudModeSeams::~CloudModeSeams() {
    releasePushShowers();
}

QObject* CloudModeSeams::appObject() const {
    return _app.data();
}

// An object of another type casts to null and so counts as clearing the app. Setting the same app
// again returns early, so the hooks are not installed twice.
void CloudModeSeams::setAppObject(QObject* app) {
    CloudApp* cloud = qobject_cast<CloudApp*>(app);
    if (_app == cloud)
        return;
    _app = cloud;
    if (_app) {
        installStepUpDialog(*_app);
        installPurchaseHooks(*_app);
        installBillingHooks(*_app);
        installCloudPrinting(*_app);
        // The frame offers "My assistant" once the hub's phone check finds a number ready for calls.
        OwnerFrame::setPhoneAvailability([](CloudSession& session, harlune::ui::AppModel& model) {
            return PhoneAvailability::ready(&session, &model);
        });
        takePushShowers();
    } else {
        releasePushShowers();
    }
    Q_EMIT appChanged();
}

void CloudModeSeams::setMessenger(QObject* messenger) {
    if (_messenger == messenger)
        return;
    _messenger = messenger;
    // A line that waited for a window shows now.
    if (_showing)
        takePushShowers();
    Q_EMIT messengerChanged();
}

// The call services keep ownership; the caller gets a bare pointer.
QObject* CloudModeSeams::callController() const {
    return callServices().controller.get();
}

void CloudModeSeams::takePushShowers() {
    // Set even without a messenger, so that setMessenger knows to come back here and register the
    // message handler.
    _showing = true;
    Push& push = Push::instance();
    // The push service is process-wide and can outlive this object, so its handlers hold a guarded
    // pointer and check it on each call.
    QPointer<CloudModeSeams> self(this);
    if (_messenger) {
        // The messenger is looked up when a line arrives, so a replaced one is used at once.
        push.setMessageShower([self](QString text) {
            if (self && self->_messenger)
                QMetaObject::invokeMethod(self->_messenger, "show", Q_ARG(QString, text));
        });
    }
    push.setCallNoteShower([self](QString title, QString note) {
        if (!self)
            return;
        // On the remote engine's pages when the hub shows them, else over the cloud app itself.
        if (PushNavigator* pages = Push::instance().navigator(); pages && pages->hasCurrent())
            pages->openCallNote(title, note);
        else
            Q_EMIT self->callNoteWanted(title, note);
    });
}

void CloudModeSeams::releasePushShowers() {
    // An instance that never took the handlers must not clear those set by another.
    if (!_showing)
        return;
    _showing = false;
    Push& push = Push::instance();
    push.setMessageShower({});
    push.setCallNoteShower({});
}

} // namespace brenvik

#include "moc_cloud_mode_seams.cpp"
