#pragma once

namespace brenvik {

class CloudApp;

// Sets the cloud root's return-from-checkout hooks: coming back to the front takes the checkout remembered
// for the session's API base and opens its result page over the page stack.
void installPurchaseHooks(CloudApp& app);

// In a development build pointed at a local stand-in (BRENVIK_DEV_API_BASE), the checkout links are the
// stand-in's: BRENVIK_DEV_CHECKOUT_DOMAIN, when set to a plain host name, becomes the checkout domain.
// Nothing changes otherwise.
void useDevelopmentCheckoutDomain();

} // namespace brenvik
