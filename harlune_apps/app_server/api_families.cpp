/*
 * Builds the route families over one server's state and registers them with the router in a fixed
 * order. The constructor hands each family closures that look things up in the server when called,
 * so a hook or secret replaced later takes effect without rebuilding. A request reaches a family
 * either directly through `familyRoute` or through `answerKept`, which can answer visitors from
 * the server's kept responses. The server must outlive this object, and this object must outlive
 * the router's use of the routes.
 */
#include "harlune_apps/app_server/api_families.h"

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/app_server/api_router.h"
#include "harlune_apps/app_server/app_server.h"
#include "harlune_apps/app_server/availability_views.h"
#include "harlune_apps/app_server/customer_routes.h"
#include "harlune_apps/app_server/delivery_routes.h"
#include "harlune_apps/app_server/insight_routes.h"
#include "harlune_apps/app_server/menu_routes.h"
#include "harlune_apps/app_server/new_record_notice.h"
#include "harlune_apps/app_server/offer_routes.h"
#include "harlune_apps/app_server/order_accept_routes.h"
#include "harlune_apps/app_server/overview_routes.h"
#include "harlune_apps/app_server/page_setup_routes.h"
#include "harlune_apps/app_server/pay_routes.h"
#include "harlune_apps/app_server/photo_routes.h"
#include "harlune_apps/app_server/print_routes.h"
#include "harlune_apps/app_server/qr_routes.h"
#include "harlune_apps/app_server/record_routes.h"
#include "harlune_apps/app_server/record_saver.h"
#include "harlune_apps/app_server/report_routes.h"
#include "harlune_apps/app_server/site_routes.h"
#include "harlune_apps/deliveries/receipt_limits.h"
#include "harlune_apps/store/sqlite_oauth_store.h"

namespace harlune {

namespace {

// The grants of every audience switched off go; a client stays registered.
void withdrawSwitchedOffGrants(AppData& data, bool customers, bool team) {
    // With both audiences off, one call passes no audience at all; with one off, the flag is false
    // for customers and true for the team. With both on, no grant is touched.
    SqliteOAuthStore grants(data.db());
    if (!customers && !team)
        grants.removeGrants(data.appId(), std::nullopt);
    else if (!customers)
        grants.removeGrants(data.appId(), false);
    else if (!team)
        grants.removeGrants(data.appId(), true);
}

// The route holds a reference to the family itself, not to the `unique_ptr` that owns it, so it
// dangles once the owning `ApiFamilies` is destroyed.
template <typename Family>
ApiRoute familyRoute(Family& family) {
    return [&family](ApiRequest call) { return family.routes(std::move(call)); };
}

} // namespace

ApiFamilies::ApiFamilies(AppServer& server)
    : _server(server) {
    // The closures below copy this pointer and outlive the constructor, so they must not capture
    // its locals by reference.
    AppServer* s = &server;
    auto secret = [s] { return s->serverSecret(); };
    auto tableSecret = [s] { return s->tableSecret; };
    auto saveSpec = [s](AppSpec spec) { return s->saveSpec(std::move(spec)); };
    FailureLog log = [s](const QString& line) { logFailure(s->log, line); };
    auto customers = [s]() -> CustomerStore& { return s->customers(); };
    auto services = [s] { return s->deliveryServices; };

    _pageSetup = std::make_unique<PageSetupRoutes>(server.screen(), secret);
    _accept = std::make_unique<OrderAcceptRoutes>(server.hooks);
    _availability = std::make_unique<MenuAvailabilityRoutes>();
    _deliveries = std::make_unique<DeliveryRoutes>(server.hooks, server.filesDir, services, saveSpec,
                                                   announceNew, ReceiptLimits::shared(), log);
    _customers = std::make_unique<CustomerRoutes>(server.guards, server.customers(), server.clock(), secret);
    // The parameters are taken by value so they live in the coroutine's frame across the pause.
    // The captured `s` lives in the closure instead, so the stored hook must not be replaced while
    // a call is still running. Without a server hook the task ends having done nothing.
    _customers->consentHook = [s](Customer customer, bool on, QString source) -> QCoro::Task<void> {
        if (s->hooks.consentHook)
            co_await s->hooks.consentHook(std::move(customer), on, std::move(source));
    };
    _offers = std::make_unique<OfferRoutes>(server.guards, server.customers(), secret);
    _print = std::make_unique<PrintRoutes>(saveSpec);
    _insights = std::make_unique<InsightRoutes>(
        server.guards, [s] { return s->hooks.appAsk; },
        [s]() -> std::optional<QString> { return s->hooks.language ? s->hooks.language() : std::nullopt; });
    _photos = std::make_unique<PhotoRoutes>(server.hooks, server.filesDir);
    _menu = std::make_unique<MenuRoutes>(server.hooks, log);
    _site = std::make_unique<SiteRoutes>([s]() -> const AppSpec& { return s->data.spec(); },
                                         [s](AppSpec spec) { s->data.setSpec(std::move(spec)); }, saveSpec,
                                         [s](bool customersOn, bool teamOn) -> QCoro::Task<void> {
                                             // A hook set on the server takes over the whole
                                             // switch; the local grants are withdrawn here only
                                             // when there is none.
                                             if (s->hooks.setOnlineTools)
                                                 co_await s->hooks.setOnlineTools(customersOn, teamOn);
                                             else
                                                 withdrawSwitchedOffGrants(s->data, customersOn, teamOn);
                                         });
    _qr = std::make_unique<QrRoutes>(
        [s] { return s->imaging; },
        [s]() -> std::optional<QString> { return s->publicBase ? s->publicBase() : std::nullopt; },
        server.filesDir, tableSecret);
    _overview = std::make_unique<OverviewRoutes>(server.hooks, tableSecret, log);
    _reports = std::make_unique<ReportRoutes>(server.guards, server.hooks);
    _views = std::make_unique<AvailabilityViews>();
    // The saver has to exist before the pay and record routes, which both take a reference to it,
    // and the pay routes before the record routes. The members are declared in the same order, so
    // destruction runs backwards and no family is left with a reference to a destroyed one.
    _saver = std::make_unique<RecordSaver>(server.data, services, customers, secret);
    _pay =
        std::make_unique<PayRoutes>(*_saver, server.guards, secret, [s](const AppSpec& spec, bool cardOnly) {
            return s->payProvider(spec, cardOnly);
        });
    // The raw pointer stays valid in the closure below because `_customers` is declared before
    // `_records` and so is destroyed after it.
    CustomerRoutes* accounts = _customers.get();
    _records = std::make_unique<RecordRoutes>(
        *_saver, *_pay, server.guards, customers, tableSecret,
        [accounts](Customer customer, QString source) -> QCoro::Task<void> {
            co_await accounts->noteConsent(std::move(customer), true, std::move(source));
        });
}

// Defined here because the header only forward-declares the families, and `unique_ptr` needs their
// complete types to delete them.
ApiFamilies::~ApiFamilies() = default;

// A kept answer goes to everyone whose request yields the same key, so an answer shaped by the
// manager's or a member's rights must not qualify. For table paths the slash count separates a
// list from a record: "t/menu" has one slash and qualifies, "t/menu/7" has two and does not, and a
// target with a "?" is left to the family.
bool ApiFamilies::sharedByVisitors(const ApiRequest& call) const {
    const ApiCaller& caller = call.caller;
    if (caller.manager || caller.member || caller.section || caller.receipts)
        return false;
    // Previews answer from their own data, never from what was kept for the live app.
    if (call.data != &_server.data)
        return false;
    if (call.path == QLatin1String("_spec"))
        return true;
    // A table's records as visitors see them: the whole list, not a search or one record.
    return call.request.method() == "GET" && call.path.startsWith(QLatin1String("t/")) &&
           call.path.count(u'/') == 1 && !call.request.target().contains('?');
}

// Both parameters are taken by value so that the request and the route survive the pause while the
// family works.
QCoro::Task<bool> ApiFamilies::answerKept(ApiRequest call, ApiRoute family) {
    std::optional<SiteAnswerCache::Key> key;
    // For a request that cannot be shared the key stays empty, which skips both the lookup and the
    // keeping below.
    if (sharedByVisitors(call))
        key = _server.answerKey(call.request);
    if (key) {
        std::optional<platform::http::Response> kept = _server.answers.find(*key);
        if (kept) {
            // The family is not run at all here: the kept response is placed in the reply, the
            // reply is marked as sent, and true stops the router from offering the request
            // further.
            call.reply.response() = std::move(*kept);
            call.reply.markSent();
            co_return true;
        }
    }
    // Copied before `call` is moved away, since the response is read after the family has
    // answered. This relies on copies of a reply sharing one response.
    const SiteReply reply = call.reply;
    const bool answered = co_await family(std::move(call));
    // When the family gives false it has written nothing, so there is no answer to keep and the
    // router goes on to the next route.
    if (answered && key)
        _server.answers.keep(*key, reply.response());
    co_return answered;
}

// Each call appends the whole list again, so it is meant to run once per router. The closures
// capture `this`, which stays put because the class can be neither copied nor moved. `_saver` is
// not added: it takes no requests itself and only serves the pay and record routes.
void ApiFamilies::addTo(ApiRouter& router) {
    // Before the limits: what they take is never counted as a write.
    router.addBeforeLimits(
        [this](ApiRequest call) { return answerKept(std::move(call), familyRoute(*_pageSetup)); });
    router.addBeforeLimits(familyRoute(*_accept));
    router.addBeforeLimits(familyRoute(*_availability));
    router.addBeforeLimits(familyRoute(*_deliveries));
    router.addBeforeLimits(familyRoute(*_customers));
    router.addBeforeLimits(familyRoute(*_offers));
    router.addBeforeLimits(familyRoute(*_print));
    router.addBeforeLimits(familyRoute(*_insights));
    // After the limits.
    router.addAfterLimits(familyRoute(*_photos));
    router.addAfterLimits(familyRoute(*_menu));
    // This family's entry point is `siteRoutes` rather than `routes`, so `familyRoute` does not
    // fit it.
    router.addAfterLimits([this](ApiRequest call) { return _site->siteRoutes(std::move(call)); });
    router.addAfterLimits(familyRoute(*_qr));
    router.addAfterLimits(familyRoute(*_overview));
    router.addAfterLimits(familyRoute(*_reports));
    router.addAfterLimits(familyRoute(*_views));
    router.addAfterLimits(familyRoute(*_pay));
    // The record routes come last, so a path that an earlier family takes never reaches them.
    router.addAfterLimits(
        [this](ApiRequest call) { return answerKept(std::move(call), familyRoute(*_records)); });
}

} // namespace harlune
