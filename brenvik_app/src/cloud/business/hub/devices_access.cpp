#include "brenvik_app/src/cloud/business/hub/devices_access.h"

#include "brenvik_app/src/workspace.h"
#include "brenvik_environment/server_capabilities.h"

namespace brenvik {

bool canManagePrinters(const HubScope& scope) {
    return (!scope.overview || scope.overview->orders) && scope.hasPrintStation &&
           scope.allows(QStringLiteral("printers.manage"));
}

bool canTakeCards(const HubScope& scope) {
    const Workspace* workspace = scope.workspace();
    return workspace && regionHas(RegionService::stripe) && workspace->can(QStringLiteral("payments"));
}

bool canUseScanner(const HubScope& scope) {
    return scope.rewardsOn && hubIsAdmin(scope);
}

bool canUseScreens(const HubScope& scope) {
    const Workspace* workspace = scope.workspace();
    return workspace && scope.overview && scope.overview->app.has_value() &&
           workspace->can(QStringLiteral("website_manage"));
}

bool devicesScreenShows(const HubScope& scope) {
    return hubIsAdmin(scope) || canManagePrinters(scope) || canTakeCards(scope) || canUseScanner(scope) ||
           canUseScreens(scope);
}

} // namespace brenvik
