#pragma once

#include "brenvik_app/src/cloud/business/hub/hub_scope.h"

namespace brenvik {

// Which groups of the devices screen a person sees; the hub's sections table asks the same questions.

// The overview is absent or takes orders, a print station runs on this device and the hub allows
// "printers.manage".
bool canManagePrinters(const HubScope& scope);
// The region offers card payments and the workspace allows "payments"; false without a workspace.
bool canTakeCards(const HubScope& scope);
// Rewards are on and the person is owner or admin.
bool canUseScanner(const HubScope& scope);
// The overview names an app and the workspace allows "website_manage"; false without a workspace.
bool canUseScreens(const HubScope& scope);
// Any of: owner or admin, printers, card payments, the scanner, screens.
bool devicesScreenShows(const HubScope& scope);

} // namespace brenvik
