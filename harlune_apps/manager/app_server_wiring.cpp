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

// The site's menu and picture routes: pictures arrive as bytes and dishes as MenuDish, the manager takes
// base64 and dish maps.
QCoro::Task<std::vector<Json>> pictureRows(AppsManager* manager, qint64 id, QString table,
                                           QByteArray picture) {
    QString image = QString::fromLatin1(picture.toBase64());
    co_return co_await manager->rowsFromPicture(id, std::move(table), std::move(image));
}

QCoro::Task<std::vector<MenuDish>> menuRead(AppsManager* manager, QStringList pages, QString text, int first,
                                            int total) {
    const std::vector<Json> maps =
        co_await manager->readMenu(std::move(pages), std::move(text), first, total);
    std::vector<MenuDish> dishes;
    for (const Json& map : maps)
        dishes.push_back(MenuDish::fromJson(map));
    co_return dishes;
}

QCoro::Task<int> menuSaved(AppsManager* manager, qint64 id, std::vector<MenuDish> dishes, bool replace) {
    std::vector<Json> maps;
    for (const MenuDish& dish : dishes)
        maps.push_back(dish.toJson());
    co_return co_await manager->saveMenu(id, std::move(maps), replace);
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

// The site asks for update notes only while its app is stored as running.
QCoro::Task<QStringList> updateNotesWhileRunning(AppsManager* manager, qint64 id) {
    const std::optional<BuiltApp> row = manager->app(id);
    if (!row || row->run() != AppRun::running)
        co_return QStringList();
    co_return co_await manager->updateNotes(id);
}

QCoro::Task<QStringList> updateWebsiteOf(AppsManager* manager, qint64 id) {
    co_return co_await manager->updateWebsite(id);
}

} // namespace

void wireServer(AppsManager& manager, RunningApp& running, qint64 appId, bool website) {
    AppsManager* const self = &manager;
    AppServer& server = *running.server;
    server.paused = false;
    server.deliveryServices = manager.deliveryServices();
    server.imaging = manager.imaging;
    server.testHook = &manager.testHook;

    AppServerHooks& hooks = server.hooks;
    hooks.setRunning = [self, appId](bool on) { return setRunning(self, appId, on); };
    hooks.decideOrder = decideOrder;
    hooks.saveSiteSpec = [self, appId](AppSpec spec) { return saveSiteSpec(self, appId, std::move(spec)); };
    hooks.readReceipt = [self, appId](QStringList photos) {
        return readReceipt(self, appId, std::move(photos));
    };
    hooks.rowsFromPicture = [self, appId](QString table, QByteArray picture) {
        return pictureRows(self, appId, std::move(table), std::move(picture));
    };
    hooks.readMenu = [self](QStringList pages, QString text, int first, int total) {
        return menuRead(self, std::move(pages), std::move(text), first, total);
    };
    hooks.saveMenu = [self, appId](std::vector<MenuDish> dishes, bool replace) {
        return menuSaved(self, appId, std::move(dishes), replace);
    };
    hooks.askReport = [self, appId](QString question) { return askReport(self, appId, std::move(question)); };
    hooks.updateNotes = [self, appId] { return updateNotesWhileRunning(self, appId); };
    hooks.updateWebsite = [self, appId] { return updateWebsiteOf(self, appId); };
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
