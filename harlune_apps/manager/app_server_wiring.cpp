#include "harlune_apps/manager/app_server_wiring.h"

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/app_server/app_server.h"
#include "harlune_apps/app_server/mcp/local_mcp.h"
#include "harlune_apps/manager/apps_manager.h"
#include "harlune_apps/manager/assistant_link.h"
#include "harlune_apps/public_mcp/public_routes.h"
#include "harlune_apps/table_chat/table_chat.h"

#include <utility>

namespace harlune {

RunningApp::RunningApp() = default;
RunningApp::~RunningApp() = default;

bool RunningApp::listening() const {
    return server && server->httpServer && server->httpServer->isListening();
}

namespace {

// The hooks are plain functions over the manager's pointer and the app id, so each coroutine keeps its
// arguments in its own frame and nothing it needs lives in a lambda that may be replaced meanwhile.

QCoro::Task<void> setRunning(AppsManager* manager, qint64 id, bool on) {
    if (on)
        co_await manager->start(id, true);
    else
        co_await manager->pause(id);
}

QCoro::Task<std::optional<QString>> decideOrder(QString, qint64, bool, QString, QString) {
    // Orders and bookings waiting to be accepted cannot be decided on this engine.
    co_return QStringLiteral("Not available here.");
}

QCoro::Task<void> saveSiteSpec(AppsManager* manager, qint64 id, AppSpec spec) {
    co_await manager->saveSpec(id, std::move(spec), true);
}

QCoro::Task<ReceiptDraft> readReceipt(AppsManager* manager, qint64 id, QStringList photos) {
    co_return co_await manager->readReceipt(id, std::move(photos));
}

QCoro::Task<std::optional<Report>> askReport(AppsManager* manager, qint64 id, QString question) {
    co_return co_await manager->reportFor(id, std::move(question));
}

QCoro::Task<QByteArray> improvePhoto(AppsManager* manager, qint64 id) {
    if (!manager->app(id))
        throw AddressError(QStringLiteral("No such website."));
    throw AddressError(QStringLiteral("Photos can’t be made better by AI here."));
    co_return QByteArray();
}

QCoro::Task<void> onlineToolsSwitched(AppsManager* manager, qint64 id, bool customers, bool team) {
    co_await manager->link().onlineToolsSwitched(id, customers, team);
}

QCoro::Task<void> nothingBeforeUpload(Json) {
    co_return;
}

QCoro::Task<void> nothingOnConsent(Customer, bool, QString) {
    co_return;
}

QCoro::Task<void> tableChatRoutes(TableChat* chat, platform::http::Request request, SiteReply reply,
                                  QString routePath) {
    co_await chat->chatRoutes(std::move(request), reply, std::move(routePath));
}

} // namespace

void wireServer(AppsManager& manager, RunningApp& running, qint64 appId, bool website) {
    AppsManager* const self = &manager;
    AppServer& server = *running.server;
    server.paused = false;
    server.deliveryServices = manager.deliveryServices();
    server.imaging = manager.imaging;

    AppServerHooks& hooks = server.hooks;
    hooks.setRunning = [self, appId](bool on) { return setRunning(self, appId, on); };
    hooks.decideOrder = decideOrder;
    hooks.saveSiteSpec = [self, appId](AppSpec spec) { return saveSiteSpec(self, appId, std::move(spec)); };
    hooks.readReceipt = [self, appId](QStringList photos) {
        return readReceipt(self, appId, std::move(photos));
    };
    hooks.askReport = [self, appId](QString question) { return askReport(self, appId, std::move(question)); };
    hooks.improvePhotoWith = [self, appId](QByteArray, QString, QString) {
        return improvePhoto(self, appId);
    };
    // The site has stored the new audiences itself; what is left is withdrawing grants and the log line.
    hooks.setOnlineTools = [self, appId](bool customers, bool team) {
        return onlineToolsSwitched(self, appId, customers, team);
    };
    hooks.onSiteChanged = [] {};
    hooks.beforeUpload = nothingBeforeUpload;
    hooks.consentHook = nothingOnConsent;
    hooks.appAsk = manager.complete;
    hooks.language = manager.agentLanguage;
    // The site's own address: the engine hands out none, so the server uses the request's origin.
    server.publicBase = nullptr;

    running.chat = std::make_unique<TableChat>(server, manager.tableChat);
    TableChat* const chat = running.chat.get();
    server.chatRoutes = [chat](platform::http::Request request, SiteReply reply, QString routePath) {
        return tableChatRoutes(chat, std::move(request), reply, std::move(routePath));
    };

    installLocalMcp(server, ownerTools());
    if (website)
        installPublicMcp(server);
}

} // namespace harlune
