#pragma once

#include "platform/json/json.h"

#include <QStringList>

#include <memory>
#include <optional>

namespace platform::http {
class Request;
class Response;
class Router;
} // namespace platform::http

namespace cloud_standin {

struct BusinessRecord;
class CloudRoutes;
class CloudState;
class OAuthScript;
class Outbox;
class RpcHost;
struct RpcLinkContext;

// One function per area of the cloud API; each area keeps its routes in its own file.
// An e-mail sign-in link it issues goes to the outbox.
void addAuthRoutes(CloudRoutes& routes, CloudState& state, std::shared_ptr<Outbox> outbox);
// "/api/me", "/api/me/stepup", "/api/me/devices" and the e-mail confirmation "/api/auth/verify-email/...".
void addMeRoutes(CloudRoutes& routes, CloudState& state);
// GET "/api/me/devices" (each device with "orderUpdates") and PUT "/api/me/devices/{id}" with its
// "/notifications" {"orderUpdates"}.
void addMeDeviceRoutes(CloudRoutes& routes, CloudState& state);
// The push relay's control routes: "/_standin/push/tokens" (a device token), "/_standin/push/stream" (the
// device's server-sent events, the token in "X-Push-Token"), "/_standin/push/send" (a message to an
// account's registered devices), "/_standin/push/rotate" (a device's new token) and "/_standin/push/raw"
// (bytes of a test's own on a device's stream). Added with the control prefix only.
void addPushRelayControlRoutes(platform::http::Router& router, CloudState& state);
// The person's invitations "/api/me/invites" and an invitation link's "/api/invites/info" and "/accept".
void addInviteRoutes(CloudRoutes& routes, CloudState& state);
// A business of one's own ("/api/me/business") and a business's own routes under "/api/t/{tenant}": terms,
// billing, country, guided tour, partner details and declining a call.
void addTenantRoutes(CloudRoutes& routes, CloudState& state);
// A business's partner onboarding "/api/t/{tenant}/partner" (GET, PUT) with "/submit", "/company",
// "/branches" (+ DELETE "/{id}"), "/agreement" (+ "/accept", GET "/{id}" a signed copy) and its ownership
// check
// "/api/t/{tenant}/ownership" (+ "/recheck"): members read, the owner and admins change.
void addPartnerRoutes(CloudRoutes& routes, CloudState& state);
// The control route "/_standin/step-up" ({"account", "minutes"?}): the account counts as confirmed for
// its protected areas until then. Added with the control prefix only.
void addStepUpControlRoute(platform::http::Router& router, CloudState& state);

// Step-up codes ("/api/auth/stepup/send", "/verify"), the address confirmation link
// ("/api/auth/verify-email"), phone sign-in ("/api/auth/phone/start", "/confirm"), the person's phone
// ("/api/me/phone", "/start", "/verify", "/later") and password recovery ("/api/auth/password-reset",
// "/code", "/confirm"). What they send goes to the outbox.
void addVerificationRoutes(CloudRoutes& routes, CloudState& state, std::shared_ptr<Outbox> outbox);
// The control routes "/_standin/outbox" (GET, DELETE), "/_standin/verification" (the text-message
// switches) and "/_standin/email-link". Added with the control prefix only.
void addVerificationControlRoutes(platform::http::Router& router, CloudState& state,
                                  std::shared_ptr<Outbox> outbox);

// Passkeys ("/api/auth/passkey/register/options", "/register", "/login/options", "/login") and a new
// device credential ("/api/auth/device-credential"; revoking one is with the other sign-in routes).
void addDeviceSignInRoutes(CloudRoutes& routes, CloudState& state);

// What each browser sign-in provider does at its next start, shared by the start route and the control
// route that scripts it.
std::shared_ptr<OAuthScript> newOAuthScript();
// "/api/auth/oauth/{provider}/start": plays the provider and sends the browser back to the app.
void addOAuthRoutes(CloudRoutes& routes, CloudState& state, std::shared_ptr<OAuthScript> script);
// The control route "/_standin/oauth" ({"provider", "account"} or {"provider", "error"}): what that
// provider does at its next start, once. Added with the control prefix only.
void addOAuthControlRoute(platform::http::Router& router, CloudState& state,
                          std::shared_ptr<OAuthScript> script);

// Handing a business to a new owner: "/api/t/{tenant}/transfer" (GET, POST, DELETE), the owner's e-mailed
// confirmation "/api/transfers/{id}/confirm", and the offers "/api/me/transfers" with "/accept" and
// "/decline". Its e-mails go to the outbox.
void addTransferRoutes(CloudRoutes& routes, CloudState& state, std::shared_ptr<Outbox> outbox);

// The driver's proofs "/api/t/{tenant}/driver/proof" (arrival, code, contact, contactless finish, without
// the code, evidence photo).
void addHandoverRoutes(CloudRoutes& routes, CloudState& state);
// "/_standin/driver/proofs" (GET the proofs kept, DELETE them), "/_standin/driver/proofs/fail" {"count"} and
// "/_standin/driver/codes" {"business", "app", "order", "code"}. Added with the control prefix only.
void addHandoverControlRoutes(platform::http::Router& router, CloudState& state);

// A business's order claims: "/api/t/{tenant}/claims" (GET, 100 a page from "offset"), one claim
// "/claims/{id}", its photos "/claims/{id}/photos/{photo}", the evidence it sends "/claims/{id}/evidence"
// (POST), and deleting a saved drop-off "/api/t/{tenant}/delivery-dropoffs/{id}".
void addClaimsRoutes(CloudRoutes& routes, CloudState& state);

// The support desk: "/api/support" (GET a person's tickets, 50 a page before a ticket number; POST the first
// message of a new ticket) and "/api/support/{id}/messages" (GET, POST, "/read", "/{m}/media").
void addSupportRoutes(CloudRoutes& routes, CloudState& state);
// "/_standin/support/{id}" (GET the ticket as kept), "/reply" {"body", "sender"?} and "/status" {"status"}.
// Added with the control prefix only.
void addSupportControlRoutes(platform::http::Router& router, CloudState& state);

// A route answered by a plain function of the state and the request.
using StateAnswer = platform::http::Response (*)(CloudState&, const platform::http::Request&);
void addStateRoute(CloudRoutes& routes, CloudState& state, const char* method, const char* path,
                   StateAnswer answer);
// The plan catalogue and minute packs (public), card checkout results and the business wallet.
void addBillingRoutes(CloudRoutes& routes, CloudState& state);
// The plan catalogue as GET "/api/billing/plans" answers it ({"plans", "websitePlans", "terms"}).
Json plansAnswer();
// The call-minute packs as GET "/api/billing/minute-packs" answers them ({"packs"}).
Json minutePacksAnswer();
// A business's billing as GET "/api/t/{tenant}/billing" answers it: the defaults of its status and plan with
// its stored "billing" members laid over them.
Json billingAnswer(const BusinessRecord& business);
// What paying does to a business's billing (as the first visit of a checkout page): active with nothing
// owed, an archived business back in use, and the catalogue plan, when given, in force. nullopt for a
// business that is not there.
std::optional<BusinessRecord> payBilling(CloudState& state, const QString& business,
                                         const std::optional<Json>& plan);
// A business's money: usage ("/api/t/{tenant}/billing/usage", "/usage/report"), purchases, minute packs
// ("/billing/minutes"), cancelling a package, website or number (through "/billing/cancel", which the
// backups area serves), checkout results ("/billing/checkout/{id}"), the wallet ("/wallet",
// "/wallet/controls"), the signed-in purchase link ("/api/auth/purchase-browser") and the stand-in's own
// payment pages over TLS.
void addMoneyRoutes(CloudRoutes& routes, CloudState& state);
// POST "/billing/cancel" for every "what" but "backups": {"ok", "endsAt"?}; the member is the owner.
platform::http::Response cancelBillingItem(CloudState& state, const BusinessRecord& business,
                                           const Json& body);
// The control routes "/_standin/money" and "/_standin/checkouts". Added with the control prefix only.
void addMoneyControlRoutes(platform::http::Router& router, CloudState& state);
// A business's card payments: "/api/t/{tenant}/payments" (+ "/connect", "/dashboard", "/website", "/list",
// "/{id}/refund"), "/market/fees", "/market/links" and the provider's pages over TLS they lead to.
void addPaymentsRoutes(CloudRoutes& routes, CloudState& state);
// The control route "/_standin/payments". Added with the control prefix only.
void addPaymentsControlRoute(platform::http::Router& router, CloudState& state);
// The TLS server's port, for the payment pages' addresses; money checkouts answer 503 until it is set.
void setCheckoutPagePort(quint16 port);
// Declining a listed invitation "/api/me/invites/{id}/decline", a business's plan checkout and billing
// portal ("/api/t/{tenant}/billing/checkout", "/portal") and the stand-in's own pages they lead to, whose
// first visit settles the business's billing as paying would.
void addOnboardingRoutes(CloudRoutes& routes, CloudState& state);
// A business's website level, refund policy, statement and number hand-overs, and the
// account's transfer offers and authenticator set-up.
void addBusinessRoutes(CloudRoutes& routes, CloudState& state);
// A website's design "/api/t/{tenant}/sites/{site}/design" (GET, PUT) and its preview pages
// "/preview/{business}/{site}/{theme}?palette=n".
void addWebsiteDesignRoutes(CloudRoutes& routes, CloudState& state);
// A business's talk room "/api/t/{tenant}/talk": a room of the media-room stand-in with a join token.
void addTalkRoutes(CloudRoutes& routes, CloudState& state);
// The business addresses known at a postcode, "/api/lookup/business-addresses?postcode=" (signed in).
void addBusinessAddressRoutes(CloudRoutes& routes, CloudState& state);
// The control route "/_standin/business-addresses" ({"postcode", "answer"}): what the look-up answers at
// that postcode (an object; null takes it back). Added with the control prefix only.
void addBusinessAddressControlRoute(platform::http::Router& router);
// The register look-ups "/api/lookup/companies?q=" and "/api/lookup/food-ratings?name=&postcode=" (signed
// in).
void addLookupRoutes(CloudRoutes& routes, CloudState& state);
// The control route "/_standin/talk": where the media-room stand-in listens and its key. Added with the
// control prefix only.
void addTalkControlRoute(platform::http::Router& router);
// Team calls: placing one to a driver "/api/t/{tenant}/team-calls" {"driver", "video"?} or to an order's
// customer "/api/t/{tenant}/orders/{app}/{order}/call" (a room of the media-room stand-in with a join
// token, signed as the talk room's), and the actions "end", "ringing" and "decline" on
// "/api/t/{tenant}/team-calls/{room}/{action}", "/api/market/calls/{room}/{action}" and
// "/api/market/guest/orders/{id}/calls/{room}/{action}" (the guest order's "t" token).
void addTeamCallRoutes(CloudRoutes& routes, CloudState& state);
// The control route "/_standin/team-calls": GET what was placed and every action, POST {"refuse"} the
// message of a 409 the next placing answers. Added with the control prefix only.
void addTeamCallControlRoutes(platform::http::Router& router, CloudState& state);
// A business's call credit "/api/t/{tenant}/call-credit" and the person's connector help
// "/api/me/connectors".
void addFrameRoutes(CloudRoutes& routes, CloudState& state);
// Deleting one's account ("/api/me/delete", "/numbers") and reporting or blocking content
// ("/api/market/content/{kind}/{id}/report", "/block", "/api/market/content/blocks").
void addSafetyRoutes(CloudRoutes& routes, CloudState& state);
// Joining an app ("/api/me/apps"), accepting an app's terms ("/api/me/terms") and a business's consent
// to AI training ("/api/t/{tenant}/ai-training").
void addAgreementRoutes(CloudRoutes& routes, CloudState& state);
// The release notes of an app "/api/releases/{app}" and the person's seen report ".../seen".
void addReleaseRoutes(CloudRoutes& routes, CloudState& state);
// A business's growth campaigns "/api/t/{tenant}/growth/campaigns" (as seeded), its kit "/growth/kit" and
// metrics "/growth/metrics", and the apps' growth events "/api/market/growth/events", which are kept.
void addGrowthRoutes(CloudRoutes& routes, CloudState& state);
// The set-up's business types, type interest and onboarding notice; its control routes
// "/_standin/business-types" and "/_standin/setup".
void addSetupRoutes(CloudRoutes& routes, CloudState& state);
void addSetupControlRoute(platform::http::Router& router, CloudState& state);
// The control route "/_standin/growth": a business's kit and metrics answers.
void addGrowthControlRoute(platform::http::Router& router, CloudState& state);
// A business's loyalty programmes "/api/t/{tenant}/growth/loyalty" (PUT "/{place}") and its monthly budget
// "/growth/budget" (PUT a cap or null): members read, those who may change growth write.
void addGrowthRewardRoutes(CloudRoutes& routes, CloudState& state);
// A business's new-order alerts "/api/t/{tenant}/order-alerts": members read them, the owner and admins PUT
// the settings they change.
void addOrderAlertRoutes(CloudRoutes& routes, CloudState& state);
// The control route "/_standin/order-alerts": a business's facts of the alerts (calls offered, minutes to
// accept a platform order).
void addOrderAlertControlRoute(platform::http::Router& router, CloudState& state);
// A business's switch "/api/t/{tenant}/driver-receipt-settings" and its orders from drivers' receipt scans
// "/api/t/{tenant}/driver-receipt-orders" (PATCH "/{id}" corrects the platform): members read, the owner
// and admins change.
void addFigureRoutes(CloudRoutes& routes, CloudState& state);
// The control route "/_standin/driver-receipt-orders": receipt orders kept for a business.
void addFigureControlRoute(platform::http::Router& router, CloudState& state);
// A business's staff tips "/api/t/{tenant}/staff-tips" (GET with "offset", PUT the settings) with
// "/allocate", "/paid" and "/cash-received", and a worker's own records GET "/api/me/staff-tips".
void addStaffTipRoutes(CloudRoutes& routes, CloudState& state);
// The control routes "/_standin/staff-tips" and "/_standin/my-staff-tips": what those answers hold.
void addStaffTipControlRoutes(platform::http::Router& router, CloudState& state);
// A business's own-customer commission "/api/t/{tenant}/own-customer-fee" (PUT {"mode"} among its choices)
// and in-person checkout "/api/t/{tenant}/in-person/checkout" (PUT the keys changed): members read, the owner
// and admins change.
void addPaymentSettingRoutes(CloudRoutes& routes, CloudState& state);
// A business's market requests "/api/t/{tenant}/market/requests" (as seeded or made by the control route),
// their "/decision", a cancellation's two-step "/market/orders/{order}/cancellation/{id}", an accepted
// order's "/market/orders/{id}/preparing" and the member's own "/market/notify".
void addMarketRoutes(CloudRoutes& routes, CloudState& state);
// The control route "/_standin/market-request" ({"business", "request"}): a request made now. Added with
// the control prefix only.
void addMarketControlRoute(platform::http::Router& router, CloudState& state);
// A business's sales summary: its places "/api/t/{tenant}/marketing", a place's summary "/insights" and
// the person's own Monday e-mail "/insights-email".
void addMarketingRoutes(CloudRoutes& routes, CloudState& state);
// The control route "/_standin/marketing" ({"business", "places"?, "insights"?}). Added with the control
// prefix only.
void addMarketingControlRoute(platform::http::Router& router, CloudState& state);
// The staff's section link "POST /api/t/{tenant}/section-link".
void addPagesRoutes(CloudRoutes& routes, CloudState& state);
// The control route "/_standin/section-link" ({"business", "answer"}). Added with the control prefix only.
void addPagesControlRoute(platform::http::Router& router, CloudState& state);
// The signed-in person's own account: the name ("PATCH /api/me"), the password ("/api/auth/password"), the
// identity re-check code ("/api/me/reauth/code") and the e-mail change ("/api/me/email-change" GET, POST,
// DELETE). Codes it sends go to the outbox.
void addAccountRoutes(CloudRoutes& routes, CloudState& state, std::shared_ptr<Outbox> outbox);
// Two-step verification: the settings ("PUT /api/me/stepup"), the text-message and e-mail ways
// ("/api/me/stepup/sms|email/start|verify") and turning the authenticator app on ("/api/auth/totp/enable").
// Codes it sends go to the outbox.
void addTwoStepRoutes(CloudRoutes& routes, CloudState& state, std::shared_ptr<Outbox> outbox);
// A business's team under "/api/t/{tenant}": its members ("/members", "/{id}"), invitations ("/invites",
// "/{id}"), phone numbers ("/phone/numbers") and whom each line rings ("/phone/lines/{line}/answer").
void addTeamRoutes(CloudRoutes& routes, CloudState& state);
// The person's trusted devices: "GET /api/me/trusted-devices" lists the live ones, "DELETE" removes them all,
// "DELETE /api/me/trusted-devices/{id}" one of the caller's own.
void addTrustedDeviceRoutes(CloudRoutes& routes, CloudState& state);
// A business's call voice ("/api/t/{tenant}/voice", "/preview") and the voice catalogue
// ("/api/voice-catalog", "/{id}/sample").
void addVoiceRoutes(CloudRoutes& routes, CloudState& state);
// A business's AI provider ("/api/t/{tenant}/ai") and its AI usage this month ("/api/t/{tenant}/billing/ai").
void addAiSettingsRoutes(CloudRoutes& routes, CloudState& state);
// A business's backups ("/api/t/{tenant}/backups", "/{id}/restore", "/{id}/download") and the one-time file
// links they hand out.
void addBackupRoutes(CloudRoutes& routes, CloudState& state);
// The control route "/_standin/backups" ({"business", ...}): what that business's backups offer and do.
// Added with the control prefix only.
void addBackupControlRoute(platform::http::Router& router, CloudState& state);
// A business's device accounts ("/api/t/{tenant}/device-accounts") and the page a device signs in on with its
// setup link or code ("/device").
void addDeviceAccountRoutes(CloudRoutes& routes, CloudState& state);
// The control route "/_standin/device-accounts" ({"business", "offered"}): whether the service offers that
// business device accounts (a business it does not answers 404). Added with the control prefix only.
void addDeviceAccountControlRoute(platform::http::Router& router, CloudState& state);
// The business's AI connector switches ("/api/t/{tenant}/connectors") and the person's connections
// ("/api/me/connectors/{id}").
void addConnectorRoutes(CloudRoutes& routes, CloudState& state);
// A member's notification mute ("/api/t/{tenant}/notifications"), website management links
// ("/sites/{id}/manage-link"), domains ("/domains", "/{id}/move") and hand-overs ("/handovers/{id}").
void addSiteSettingsRoutes(CloudRoutes& routes, CloudState& state);
// GET "/api/region": the region code "ir" and the wire names of the services it offers.
void addRegionRoutes(CloudRoutes& routes, QStringList services);
// The remote engine link: a WebSocket that only a signed-in member of the business may open, served as the
// context says.
// A month of a business's website card takings, paged: "/api/t/{tenant}/transactions/website".
void addTransactionsRoutes(CloudRoutes& routes, CloudState& state);
// The control route "/_standin/takings": payments at given times, the page size, mode and costs passed on.
// Added with the control prefix only.
void addTransactionsControlRoute(platform::http::Router& router, CloudState& state);
// A business's own reviews ("/api/t/{tenant}/market/reviews", "/{id}/reply") and its Google reviews
// ("/google-profile/reviews", "/{id}/reply" PUT and DELETE, "/{id}/draft").
void addReviewsRoutes(CloudRoutes& routes, CloudState& state);
// The control route "/_standin/reviews": a business's reviews, the Google reply switch and suggested
// replies. Added with the control prefix only.
void addReviewsControlRoute(platform::http::Router& router, CloudState& state);
// A business's Google Business Profile connection ("/api/t/{tenant}/google-profile" with "/analysis",
// "/listings", "/connect", "/manager", "/listing", "/publish", "/review-link") and its consent page.
void addGoogleRoutes(CloudRoutes& routes, CloudState& state);
// The control route "/_standin/google": a business's profile, listings and analysis, and the manager wait.
void addGoogleControlRoute(platform::http::Router& router, CloudState& state);
// A business's numbers' records: "/api/t/{tenant}/phone/kept" (+ "/{id}/claim"), "/phone/numbers/{id}"
// (DELETE, "/move", "/messages" GET and POST), the own Twilio account "/phone/twilio" (POST, DELETE,
// "/numbers") and the website link "/api/auth/business-browser".
void addPhoneRoutes(CloudRoutes& routes, CloudState& state);
// The control route "/_standin/phone". Added with the control prefix only.
void addPhoneControlRoute(platform::http::Router& router, CloudState& state);
// The numbers "/_standin/phone" laid for the business, answered in place of its stored ones; none when
// none were laid.
std::optional<Json> laidPhoneNumbers(const QString& businessId);
// The hand-overs of the business's numbers' moves (number id to hand-over), answered by
// "/handovers/numbers" in place of its fixed answer once a move was asked or hand-overs were laid.
std::optional<Json> numberHandovers(const QString& businessId);
// Withdraws the open move of one of the business's numbers: it ends "cancelled", "Withdrawn by you.".
// False when no open move has that id.
bool withdrawNumberHandover(const QString& businessId, const QString& handoverId);
void addRpcRoutes(platform::http::Router& router, CloudState& state, RpcLinkContext context);
// Its HTTP side routes "/upload", "/file", "/table-setup" and "/menu-photos" (503 without a host).
void addRpcSideRoutes(CloudRoutes& routes, CloudState& state, RpcHost* host);
// In-person bills of orders and till sales "/api/t/{tenant}/in-person/bills" (+ GET "/{id}", "/{id}/card",
// "/cash", "/card-elsewhere", "/link", "/amount", "/close", "/connection-token", "/parts/{part}" and
// "/parts/{part}/refund"), an order's amount from the hosted engine when the client sends none, and the
// team's drivers "/api/t/{tenant}/drivers".
void addInPersonRoutes(CloudRoutes& routes, CloudState& state, RpcHost* host);
// The control routes "/_standin/in-person" (test mode, next ids, a lost answer), "/decide", "/ledger" and
// "/outbox" of the in-person bills. Added with the control prefix only.
void addInPersonControlRoutes(platform::http::Router& router, CloudState& state);
// A business's drivers on duty "/api/t/{tenant}/drivers", the live driver board "/deliveries/live" and the
// hand-over photos "/delivery-evidence" (+ GET "/photo").
void addDeliveriesRoutes(CloudRoutes& routes, CloudState& state);
// The control routes "/_standin/drivers" (POST lays, DELETE forgets), "/move" and "/photo". Added with the
// control prefix only.
void addDeliveriesControlRoutes(platform::http::Router& router, CloudState& state);
// The driver's own duty "/api/t/{tenant}/driver/duty" (GET, PUT) and positions "/driver/positions", which
// move the driver on "/drivers" and "/deliveries/live".
void addDriverRoutes(CloudRoutes& routes, CloudState& state);
void addDriverControlRoutes(platform::http::Router& router, CloudState& state);
// The drivers' pay of a day and the pay rules "/api/t/{tenant}/drivers/pay" (GET, PUT).
void addDriverPayRoutes(CloudRoutes& routes, CloudState& state);
void addDriverPayControlRoutes(platform::http::Router& router, CloudState& state);
// The team chat: "/api/t/{tenant}/drivers/{driver}/messages", "/driver/messages" and
// "/driver/orders/{app}/{order}/messages", each with "/read", "/voice" and "/{id}/voice".
void addTeamChatRoutes(CloudRoutes& routes, CloudState& state);
void addTeamChatControlRoutes(platform::http::Router& router, CloudState& state);
// The business's rewards "/api/t/{tenant}/growth/stamp-cards" (GET, POST, PUT "/{id}"), "/rewards-scan",
// "/rewards-sales" (one sale per "sale_key") and "/reward-customers" (+ "/detail").
void addRewardsRoutes(CloudRoutes& routes, CloudState& state);
void addRewardsControlRoutes(platform::http::Router& router, CloudState& state);
// The messages of one order "/api/t/{tenant}/orders/{app}/{order}/messages" (+ "/{id}/accept") and the
// guest's contact checks "/message-email" and "/message-phone" (+ "/confirm").
void addOrderContactRoutes(CloudRoutes& routes, CloudState& state);
void addOrderContactControlRoutes(platform::http::Router& router, CloudState& state);
// The restaurant referral "/api/market/me/referral", the person's vouchers "/api/market/me/vouchers" and the
// referral terms "/api/market/growth/conditions".
void addReferralRoutes(CloudRoutes& routes, CloudState& state);
void addReferralControlRoutes(platform::http::Router& router, CloudState& state);
// The customer side of the market under "/api/market/": the browse token "device-token", "places/{id}",
// "open/menu/{site}", "orders" (+ "/{id}"), "bookings", "guest/orders" (+ "/{id}"), "guest/claim",
// "receipts/claim", "favourites", "me" with "/prefs", "/default-place", "/analytics-consent",
// "/restaurant-code" and "/referral/claim", "attribution" (+ "/arrival"), "growth/install" and "baskets"
// (+ "/merge"). The control routes "/_standin/customer/challenge", "/place" and "/account".
void addCustomerRoutes(CloudRoutes& routes, CloudState& state);
void addCustomerControlRoutes(platform::http::Router& router, CloudState& state);
// The business hub's card readers "/api/t/{tenant}/card-readers", and the control route "/_standin/hub" that
// lays them and whether rewards scanning is on.
void addHubRoutes(CloudRoutes& routes, CloudState& state);
void addHubControlRoute(platform::http::Router& router, CloudState& state);
// Pairing a card reader POST "/api/t/{tenant}/card-readers" {"code", "label"} and forgetting one DELETE
// "/api/t/{tenant}/card-readers/{id}"; the list itself is the hub's.
void addCardReaderRoutes(CloudRoutes& routes, CloudState& state);
// The Instagram account of a business app "/api/t/{tenant}/social/{app}/instagram" (GET, PUT, DELETE), the
// actions on a visibility recommendation "/api/t/{tenant}/visibility/recommendations/{id}/{action}", and the
// control routes "/_standin/social" that lays an account's feed and trouble and
// "/_standin/visibility/recommendation" that lays what a recommendation fixes.
void addHubSettingsRoutes(CloudRoutes& routes, CloudState& state);
void addHubSettingsControlRoute(platform::http::Router& router, CloudState& state);
// The visibility report of a site "/api/t/{tenant}/sites/{site}/visibility" and its scans
// "/api/t/{tenant}/visibility/scan"; the control route "/_standin/visibility" lays a report and the answers
// of the next scans.
void addVisibilityReportRoutes(CloudRoutes& routes, CloudState& state);
void addVisibilityReportControlRoute(platform::http::Router& router, CloudState& state);
// Paid visibility searches: "/api/t/{tenant}/visibility/pro" with "/searches", "/searches/{id}/select",
// "/searches/{id}/cancel" and "/checkout" (the pack's page on the TLS listener), and
// "/api/visibility/pro/notify"; searches move on by the stand-in's clock. The control route
// "/_standin/visibility-pro" lays the status and ready-made searches.
void addVisibilityProRoutes(CloudRoutes& routes, CloudState& state);
void addVisibilityProControlRoute(platform::http::Router& router, CloudState& state);
// The opening hours of a business's Google listing kept in step: "/api/t/{tenant}/google-profile/hours"
// with "/conflicts", "/sync" and "/resolve".
void addGoogleHoursRoutes(CloudRoutes& routes, CloudState& state);
// The control route "/_standin/google-hours": Google's hours changed, Brenvik's hours, status and history.
void addGoogleHoursControlRoute(platform::http::Router& router, CloudState& state);
// Google's 28-day figures of a business's listing, "/api/t/{tenant}/google-profile/performance".
void addGooglePerformanceRoutes(CloudRoutes& routes, CloudState& state);
// The control route "/_standin/google-performance": another answer for a business's figures.
void addGooglePerformanceControlRoute(platform::http::Router& router, CloudState& state);
// A website's address "/api/t/{tenant}/sites/{site}/address" and its own domains ("/domains" with "/check",
// "/main" and each domain). The control route "/_standin/website" moves domains on and lays the address.
void addWebsiteRoutes(CloudRoutes& routes, CloudState& state);
void addWebsiteControlRoute(platform::http::Router& router, CloudState& state);

} // namespace cloud_standin
