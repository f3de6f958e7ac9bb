#include "brenvik_business/startup/app_root.h"

#include "brenvik_business/main_window.h"
#include "brenvik_business/startup/push_wiring.h"

#include "brenvik_app/src/accounts/accounts_controller.h"
#include "brenvik_app/src/claims/claims_wiring.h"
#include "brenvik_app/src/claims/handover/evidence_outbox.h"
#include "brenvik_app/src/claims/handover/handover_flow_opener.h"
#include "brenvik_app/src/cloud/deliveries/tracking/driver_duty_keeper.h"
#include "brenvik_app/src/cloud/deliveries/tracking/location_source.h"
#include "brenvik_app/src/cloud/mode/cloud_mode_page.h"
#include "brenvik_app/src/cloud/mode/email_link_page.h"
#include "brenvik_app/src/gates/gate_pages.h"
#include "brenvik_app/src/root/cloud_session_port.h"
#include "brenvik_app/src/root/driver_duty_port.h"
#include "brenvik_app/src/support/support_opener.h"

namespace brenvik {
namespace {

// The driver's location sharing and the hand-over photos' outbox follow the root's cloud session.
class KeeperDutyPort : public DriverDutyPort {
public:
    // Hand-over reports carry the driver's position from now on.
    KeeperDutyPort() { installDutyPosition(); }
    void watch(CloudSessionPort* session) override {
        CloudSession* current = session ? session->session() : nullptr;
        if (current)
            installEvidenceOutbox(*current);
        DriverDutyKeeper::watch(current);
    }
};

} // namespace

AppRoot::AppRoot(MainWindow& window, StateOptions options)
    : _window(window)
    , _options(std::move(options)) {
    registerCloudModePage();
    registerEmailLinkPage();
    registerGatePages();
    installClaimsViews();
    installHandoverFlow();
    installSupportPages();
}

AppRoot::~AppRoot() {
    // The page goes before the state it reads.
    _window.showRoot(QUrl(), {});
    _state.reset();
}

void AppRoot::run(const StartupContext& context) {
    ++_generation;
    // The old tree and its state go first, so the new root shares nothing with them.
    _window.showRoot(QUrl(), {});
    _state.reset();
    const std::optional<ServerRegion> region =
        context.nativeApp ? std::optional<ServerRegion>(ServerRegion::ir) : std::nullopt;
    // The second region's root reads and writes only the ir region's preferences.
    Prefs prefs = context.nativeApp ? context.prefs->forRegion(QStringLiteral("ir")) : *context.prefs;
    BrenvikAppState::Options options = _options ? _options() : BrenvikAppState::Options();
    // The cloud client's accounts controller, unless the caller brings its own.
    if (!options.makeAccounts)
        options.makeAccounts = AccountsController::factory();
    if (!options.driverDuty)
        options.driverDuty = std::make_shared<KeeperDutyPort>();
    if (!options.push)
        options.push = makePushPort();
    _state = std::make_unique<BrenvikAppState>(std::move(prefs), region, nullptr, std::move(options));
    _state->start();
    _window.showRoot(QUrl(rootPage),
                     {{QStringLiteral("appState"), QVariant::fromValue<QObject*>(_state.get())}});
}

} // namespace brenvik
