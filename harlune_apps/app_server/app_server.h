#pragma once

#include "harlune_apps/app_server/answer_guard.h"
#include "harlune_apps/app_server/api_router.h"
#include "harlune_apps/app_server/app_server_hooks.h"
#include "harlune_apps/app_server/manager_links.h"
#include "harlune_apps/app_server/pay_routes.h"
#include "harlune_apps/app_server/request_guards.h"
#include "harlune_apps/app_server/site_answer_cache.h"
#include "harlune_apps/app_server/site_asset_writer.h"
#include "harlune_apps/app_server/site_icons.h"
#include "harlune_apps/app_server/site_preview.h"
#include "harlune_apps/app_server/site_reply.h"
#include "harlune_apps/app_server/staff_sign_in.h"
#include "harlune_model/apps/app_spec.h"
#include "platform/async/clock.h"
#include "platform/http/http_server.h"
#include "platform/http/request.h"
#include "platform/http/response.h"

#include <QCoroTask>
#include <QHostAddress>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace harlune {

class AppData;
class ApiFamilies;
class CustomerStore;
class DeliveryServices;
class ScreenBoard;
class SiteImaging;
class StaffStore;

// One running app's HTTP server: the website, its files and assets, table entry, the screen and manager
// pages and the JSON API, chosen per request in a fixed order.
class AppServer {
public:
    using Request = platform::http::Request;
    using Response = platform::http::Response;

    AppServer(AppData& data, QString pin, QString toolKey, QString tableSecret, QString filesDir,
              platform::Clock& clock);
    ~AppServer();
    AppServer(const AppServer&) = delete;
    AppServer& operator=(const AppServer&) = delete;

    // Binds and serves; nothing when already bound. Throws std::runtime_error when the port cannot be bound.
    void start(quint16 port, const QHostAddress& address = QHostAddress::AnyIPv4);
    // Drops every open connection and forgets the server; a later start binds again.
    void stop();
    // The answer to one request; nothing escapes.
    QCoro::Task<Response> handle(Request request);

    StaffStore& team();
    CustomerStore& customers();
    ScreenBoard& screen();
    ApiRouter& router();
    // The key of the staff and customer sessions: the table secret, else the tool key (the apps manager
    // always makes both; a server with neither gets a random key of its own, so no session is ever signed
    // with a key anyone could know).
    QString serverSecret() const;
    platform::Clock& clock() const { return _clock; }
    // Makes no change itself: stores a layout changed from the site through the apps manager's hook, and
    // fails while there is none, so the caller puts the layout before back.
    QCoro::Task<void> saveSpec(AppSpec spec);
    // The key a visitor's answer to this request is kept under: it moves with every record change the
    // server is told of, every new layout and every UK day. None for requests whose answers are not kept.
    std::optional<SiteAnswerCache::Key> answerKey(const Request& request) const;

    AppData& data;
    QString pin;
    QString toolKey;
    QString tableSecret;
    QString filesDir;
    std::unique_ptr<platform::http::HttpServer> httpServer;
    bool paused = false;
    std::optional<AppDraft> draft;
    qint64 rev = 0;
    RequestGuards guards;
    // The one-time links that open the manager page signed in.
    ManagerLinks managerLinks;
    // Finished site pages and visitors' page set-ups, built once per change of the app.
    SiteAnswerCache answers;
    SiteAssetWriter assets;
    SiteIcons icons;
    SiteImaging* imaging = nullptr;
    // Where a failed request is reported (standard error when empty).
    FailureLog log;

    // What the apps manager does for this app. A site edit fails (and the old layout comes back) while
    // saveSiteSpec is empty; while setOnlineTools is empty the server withdraws switched-off grants itself.
    AppServerHooks hooks;
    // The apps manager's test hook, told of every tool call the assistant endpoints answered or refused;
    // null (or an empty hook) tells no one.
    const ToolObserver* testHook = nullptr;
    void reportTool(const QString& app, const QString& tool, const Json& arguments, const QString& text,
                    bool error) const {
        if (testHook && *testHook)
            (*testHook)(app, tool, arguments, text, error);
    }
    // The apps manager's shared delivery services (geocoding queue) for this app's deliveries.
    std::shared_ptr<DeliveryServices> deliveryServices;
    // The site's public address for printed links; none means the request's own origin.
    std::function<std::optional<QString>()> publicBase;
    // The card-payment set-up of the site: none in this system.
    PayProvider payProvider = sitePayProvider;

    // Routes answered elsewhere; each stays empty until its owner fills it in.
    // The public assistant endpoints of a site; whether they answered.
    std::function<QCoro::Task<bool>(Request, SiteReply)> publicMcpRoutes;
    // The engine's own assistant endpoints; `manager` for "/mcp/manager".
    std::function<QCoro::Task<void>(Request, SiteReply, bool manager)> managerMcp;
    // The table chat, with the path after "/api/".
    std::function<QCoro::Task<void>(Request, SiteReply, QString routePath)> chatRoutes;

private:
    QCoro::Task<void> dispatch(Request request, SiteReply reply);
    QCoro::Task<void> sitePage(Request request, SiteReply reply);
    QCoro::Task<void> api(Request request, SiteReply reply, QString routePath, AppData& over);
    void noWebsite(const Request& request, const SiteReply& reply) const;
    QString originOf(const Request& request) const;

    platform::Clock& _clock;
    QString _ownSecret;
    std::unique_ptr<StaffStore> _team;
    std::unique_ptr<CustomerStore> _customers;
    std::unique_ptr<ScreenBoard> _screen;
    std::unique_ptr<StaffSignIn> _signIn;
    std::unique_ptr<ApiRouter> _router;
    std::unique_ptr<ApiFamilies> _families;
};

} // namespace harlune
