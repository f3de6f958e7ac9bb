#include "tools/standins/cloud/standin_router.h"

#include "tools/standins/cloud/cloud_routes.h"
#include "tools/standins/cloud/control/standin_gate.h"
#include "tools/standins/cloud/outbox.h"
#include "tools/standins/cloud/routes/routes.h"
#include "tools/standins/cloud/rpc/rpc_control.h"
#include "tools/standins/cloud/rpc/rpc_session.h"

namespace cloud_standin {

// Takes no ownership of state, gate, host or switches. They are handed on to the route groups, so
// the caller keeps them alive while the router is in use.
platform::http::Router standinRouter(CloudState& state, StandinGate& gate, RpcHost* host,
                                     RpcSwitches* switches, QStringList regionServices) {
    // With control on but no switches, the link's control routes are left out, and a request for
    // one ends in the control prefix's 404.
    platform::http::Router router;
    // Before the control prefix's own routes, which end in its 404 for every other control path.
    if (gate.control() && switches)
        addRpcControlRoutes(router, *switches);
    // Made anew for each router, so two routers share no messages. It exists with control off too,
    // because the REST groups below take it as well. Shared ownership lets the routes keep it
    // after this function returns.
    const auto outbox = std::make_shared<Outbox>();
    const std::shared_ptr<OAuthScript> oauth = newOAuthScript();
    if (gate.control()) {
        // A new control group belongs inside this block: added after gate.addControlRoutes(), it
        // would sit behind the 404 that closes the prefix, and outside the condition it would be
        // reachable with control off.
        addStepUpControlRoute(router, state);
        // Gets the same outbox as the auth, verification, account, two-step and transfer routes
        // below, so what those put in can be seen from the control side.
        addVerificationControlRoutes(router, state, outbox);
        // Shares its script with addOAuthRoutes() below; separate scripts would cut the control
        // route off from the sign-in it steers.
        addOAuthControlRoute(router, state, oauth);
        addMarketControlRoute(router, state);
        addMarketingControlRoute(router, state);
        addPagesControlRoute(router, state);
        addGrowthControlRoute(router, state);
        addBackupControlRoute(router, state);
        addDeviceAccountControlRoute(router, state);
        addMoneyControlRoutes(router, state);
        addTransactionsControlRoute(router, state);
        addPaymentsControlRoute(router, state);
        addReviewsControlRoute(router, state);
        addGoogleControlRoute(router, state);
        addPhoneControlRoute(router, state);
        addTalkControlRoute(router);
        addTeamCallControlRoutes(router, state);
        addBusinessAddressControlRoute(router);
        addHubControlRoute(router, state);
        addInPersonControlRoutes(router, state);
        addDeliveriesControlRoutes(router, state);
        addDriverControlRoutes(router, state);
        addDriverPayControlRoutes(router, state);
        addTeamChatControlRoutes(router, state);
        addRewardsControlRoutes(router, state);
        addOrderContactControlRoutes(router, state);
        addReferralControlRoutes(router, state);
        addCustomerControlRoutes(router, state);
        addSetupControlRoute(router, state);
        addHubSettingsControlRoute(router, state);
        addOrderAlertControlRoute(router, state);
        addFigureControlRoute(router, state);
        addStaffTipControlRoutes(router, state);
        addVisibilityReportControlRoute(router, state);
        addVisibilityProControlRoute(router, state);
        addGoogleHoursControlRoute(router, state);
        addGooglePerformanceControlRoute(router, state);
        addWebsiteControlRoute(router, state);
        addPushRelayControlRoutes(router, state);
        addHandoverControlRoutes(router, state);
        addSupportControlRoutes(router, state);
    }
    // Called with control off too; the gate itself decides what to add then.
    gate.addControlRoutes(router);
    // Before the catch-all: an upgrade is told apart from a plain request only after its route matched.
    addRpcRoutes(router, state, RpcLinkContext{host, switches, gate.requestLog()});
    // From here on groups are added through this wrapper, which also knows the gate, and not on
    // the router directly.
    CloudRoutes routes(router, gate);
    addAuthRoutes(routes, state, outbox);
    addMeRoutes(routes, state);
    addMeDeviceRoutes(routes, state);
    addVerificationRoutes(routes, state, outbox);
    addDeviceSignInRoutes(routes, state);
    addOAuthRoutes(routes, state, oauth);
    addInviteRoutes(routes, state);
    // Before the tenant routes, whose partner answers it takes over.
    addPartnerRoutes(routes, state);
    addTenantRoutes(routes, state);
    addBillingRoutes(routes, state);
    addOnboardingRoutes(routes, state);
    addBusinessRoutes(routes, state);
    addWebsiteDesignRoutes(routes, state);
    addFrameRoutes(routes, state);
    addSafetyRoutes(routes, state);
    addAgreementRoutes(routes, state);
    addReleaseRoutes(routes, state);
    addGrowthRoutes(routes, state);
    addSetupRoutes(routes, state);
    addGrowthRewardRoutes(routes, state);
    addOrderAlertRoutes(routes, state);
    addFigureRoutes(routes, state);
    addStaffTipRoutes(routes, state);
    addPaymentSettingRoutes(routes, state);
    addMarketRoutes(routes, state);
    addMarketingRoutes(routes, state);
    addPagesRoutes(routes, state);
    addAccountRoutes(routes, state, outbox);
    addTwoStepRoutes(routes, state, outbox);
    addTeamRoutes(routes, state);
    addTrustedDeviceRoutes(routes, state);
    addVoiceRoutes(routes, state);
    addAiSettingsRoutes(routes, state);
    addBackupRoutes(routes, state);
    addDeviceAccountRoutes(routes, state);
    addConnectorRoutes(routes, state);
    addSiteSettingsRoutes(routes, state);
    addMoneyRoutes(routes, state);
    addTransactionsRoutes(routes, state);
    addPaymentsRoutes(routes, state);
    addTransferRoutes(routes, state, outbox);
    addReviewsRoutes(routes, state);
    addGoogleRoutes(routes, state);
    addPhoneRoutes(routes, state);
    addTalkRoutes(routes, state);
    addTeamCallRoutes(routes, state);
    addBusinessAddressRoutes(routes, state);
    addLookupRoutes(routes, state);
    // The list is moved because this is its last use. The group gets it in place of the state, so
    // the services it answers come from the caller of this function.
    addRegionRoutes(routes, std::move(regionServices));
    // host may be null here, which is its default; it is passed on as it is, and so it is to
    // addInPersonRoutes().
    addRpcSideRoutes(routes, state, host);
    addInPersonRoutes(routes, state, host);
    addDeliveriesRoutes(routes, state);
    addDriverRoutes(routes, state);
    addDriverPayRoutes(routes, state);
    addTeamChatRoutes(routes, state);
    addRewardsRoutes(routes, state);
    addOrderContactRoutes(routes, state);
    addReferralRoutes(routes, state);
    addCustomerRoutes(routes, state);
    addHubRoutes(routes, state);
    addCardReaderRoutes(routes, state);
    addHubSettingsRoutes(routes, state);
    addVisibilityReportRoutes(routes, state);
    addVisibilityProRoutes(routes, state);
    addGoogleHoursRoutes(routes, state);
    addGooglePerformanceRoutes(routes, state);
    addWebsiteRoutes(routes, state);
    addHandoverRoutes(routes, state);
    addClaimsRoutes(routes, state);
    addSupportRoutes(routes, state);
    // Has to stay last: the 405 and 404 answers take whatever no earlier route matched, so a group
    // added below this call would not be reached.
    routes.finish();
    return router;
}

} // namespace cloud_standin
