#include "brenvik_app/src/cloud/mode/cloud_mode_seams.h"

#include "brenvik_app/src/cloud/business/hub/phone_availability.h"
#include "brenvik_app/src/cloud/pages/billing/billing_hooks.h"
#include "brenvik_app/src/cloud/purchase/result/purchase_hooks.h"
#include "brenvik_app/src/cloud/sign_in/stepup.h"
#include "brenvik_app/src/cloud/ui/cloud_app.h"
#include "brenvik_app/src/cloud/ui/owner_frame.h"

namespace brenvik {

QObject* CloudModeSeams::appObject() const {
    return _app.data();
}

void CloudModeSeams::setAppObject(QObject* app) {
    CloudApp* cloud = qobject_cast<CloudApp*>(app);
    if (_app == cloud)
        return;
    _app = cloud;
    if (_app) {
        installStepUpDialog(*_app);
        installPurchaseHooks(*_app);
        installBillingHooks(*_app);
        // The frame offers "My assistant" once the hub's phone check finds a number ready for calls.
        OwnerFrame::setPhoneAvailability([](CloudSession& session, harlune::ui::AppModel& model) {
            return PhoneAvailability::ready(&session, &model);
        });
    }
    Q_EMIT appChanged();
}

} // namespace brenvik
