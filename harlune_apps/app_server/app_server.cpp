/*
 * Answers the HTTP requests of one running app. A single catch-all route leads to handle, which
 * runs dispatch inside answerGuarded; dispatch then tries the built-in files, the access checks,
 * the preview, the pause and the routes in a fixed order, and the first match ends the request.
 * Visitors' site pages pass through a cache whose key is taken before the first wait. The stores
 * and the router are built on first use and share the data, the guards and the session secret held
 * here.
 */
#include "harlune_apps/app_server/app_server.h"

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/app_data/customer_store.h"
#include "harlune_apps/app_server/api_families.h"
#include "harlune_apps/app_server/site_assets.h"
#include "harlune_apps/app_server/site_files.h"
#include "harlune_apps/app_server/site_pages.h"
#include "harlune_apps/app_server/site_responses.h"
#include "harlune_apps/app_server/table_codes.h"
#include "harlune_apps/orders/staff_store.h"
#include "harlune_apps/orders/table_qr.h"
#include "harlune_apps/qr_cards/qr_svg.h"
#include "harlune_apps/site_services/screen/screen_board.h"
#include "harlune_apps/site_services/seo/seo.h"
#include "platform/text/html_escape.h"

#include <QDateTime>
#include <QRandomGenerator>

#include <array>
#include <stdexcept>

namespace harlune {

namespace {

// Paths that belong to the public website; dispatch hands them to noWebsite when the app has none.
// "/manage", "/screen", "/t/" and the other API paths are left out, so they still work without a
// website.
bool appServerSitePath(const QString& path) {
    return path == QLatin1String("/") || path.startsWith(QLatin1String("/p/")) ||
           path == QLatin1String("/robots.txt") || path == QLatin1String("/sitemap.xml") ||
           path == QLatin1String("/llms.txt") || path == QLatin1String("/api/_chat") ||
           path.startsWith(QLatin1String("/api/_chat/"));
}

// Eight 32-bit words from the system generator make 32 bytes, which base64url without padding
// turns into 43 characters.
QString appServerRandomKey() {
    std::array<quint32, 8> words{};
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    // The length is given explicitly because random bytes may include zeros, where a plain C
    // string would end.
    const QByteArray bytes(reinterpret_cast<const char*>(words.data()), sizeof(words));
    return QString::fromLatin1(
        bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

Json appServerError(const char* sentence) {
    return Json{{"error", sentence}};
}

} // namespace

// The data and the clock are kept by reference, so both must outlive the server. rev starts at the
// wall clock in milliseconds instead of 0, so pages that poll "/api/_live" see another number
// after a restart. The random secret is drawn once here, so serverSecret cannot change between two
// calls on its account.
AppServer::AppServer(AppData& appData, QString appPin, QString appToolKey, QString appTableSecret,
                     QString appFilesDir, platform::Clock& clock)
    : data(appData)
    , pin(std::move(appPin))
    , toolKey(std::move(appToolKey))
    , tableSecret(std::move(appTableSecret))
    , filesDir(std::move(appFilesDir))
    , rev(QDateTime::currentMSecsSinceEpoch())
    , guards(clock)
    , managerLinks(clock)
    , _clock(clock)
    , _ownSecret(appServerRandomKey()) {}

// Defined here because the header only forward-declares StaffStore, CustomerStore, ScreenBoard and
// ApiFamilies, and unique_ptr needs the complete types to destroy them.
AppServer::~AppServer() = default;

QString AppServer::serverSecret() const {
    if (!tableSecret.isEmpty())
        return tableSecret;
    if (!toolKey.isEmpty())
        return toolKey;
    // Sessions signed with this key end with this object, since the next AppServer draws its own.
    return _ownSecret;
}

// The secret is read once, when the store is built. The table secret and tool key must therefore
// be set before the first call; a later change is not passed on from here. The same holds for
// customers().
StaffStore& AppServer::team() {
    if (!_team)
        _team = std::make_unique<StaffStore>(data.db(), data.appId(), serverSecret(), _clock);
    return *_team;
}

CustomerStore& AppServer::customers() {
    if (!_customers)
        _customers = std::make_unique<CustomerStore>(data, serverSecret());
    return *_customers;
}

ScreenBoard& AppServer::screen() {
    if (!_screen)
        _screen = std::make_unique<ScreenBoard>(data);
    return *_screen;
}

// Builds the sign-in, the router and the route families together on the first call, in this order
// because each is given the one before. Later calls return the same router.
ApiRouter& AppServer::router() {
    if (_router)
        return *_router;
    _signIn = std::make_unique<StaffSignIn>(guards, team());
    // The PIN is passed as a function, not a value, so the router can read the current one after
    // it changes.
    _router = std::make_unique<ApiRouter>(guards, team(), *_signIn, [this] { return pin; });
    _families = std::make_unique<ApiFamilies>(*this);
    _families->addTo(*_router);
    return *_router;
}

std::optional<SiteAnswerCache::Key> AppServer::answerKey(const Request& request) const {
    // Whole minutes since the epoch: 119999 ms is minute 1 and 120000 ms is minute 2.
    const qint64 minute = _clock.nowMs() / 60000;
    // Both parts only grow, so their sum moves whenever either does.
    const qint64 revision = rev + data.specGeneration();
    return SiteAnswerCache::keyOf(request, revision, QStringLiteral("visitor"), minute, originOf(request),
                                  httpServer != nullptr);
}

// The missing hook is reported from inside the coroutine, so the caller meets it at its co_await,
// in the same place as an error from the hook itself.
QCoro::Task<void> AppServer::saveSpec(AppSpec spec) {
    if (!hooks.saveSiteSpec)
        throw std::runtime_error("no store for the site's layout");
    co_await hooks.saveSiteSpec(std::move(spec));
}

void AppServer::start(quint16 port, const QHostAddress& address) {
    if (httpServer)
        return;
    // The lookup below holds copies of these two and not `this`, so it does not depend on the
    // server's lifetime. A filesDir changed later reaches it only when start binds again.
    const qint64 appId = data.appId();
    const QString folder = filesDir;
    AppData::setFilesAt(
        data.db(),
        [appId, folder](qint64 id) -> std::optional<QString> {
            if (id == appId)
                return folder;
            return std::nullopt;
        },
        true);
    platform::http::Router routes;
    platform::http::RouteOptions options;
    // Every route reads its own body, so it can check access before taking a byte of it.
    options.handlerReadsBody = true;
    // One route takes every path and method; dispatch does the choosing.
    routes.any(
        QStringLiteral("/{path...}"), [this](Request request) { return handle(std::move(request)); },
        options);
    auto server = std::make_unique<platform::http::HttpServer>(std::move(routes));
    server->setCompression(true);
    // The server stays a local until it listens. If that fails, httpServer is still null, paused
    // keeps its value and start can be called again.
    if (!server->listen(address, port))
        throw std::runtime_error(server->errorString().toStdString());
    httpServer = std::move(server);
    paused = false;
}

void AppServer::stop() {
    if (!httpServer)
        return;
    httpServer->close();
    // A null httpServer is what lets start bind again and makes originOf use port 0.
    httpServer.reset();
}

// The handler only forwards to dispatch, which takes the request and reply by value and so keeps
// them in its own frame across waits. It captures `this`, so the server must outlive the task.
QCoro::Task<platform::http::Response> AppServer::handle(Request request) {
    SiteHandler handler = [this](Request each, SiteReply reply) { return dispatch(std::move(each), reply); };
    const QString siteName = QString::fromStdString(data.spec().name);
    co_return co_await answerGuarded(std::move(request), std::move(handler), siteName, log);
}

QString AppServer::originOf(const Request& request) const {
    return RequestGuards::origin(request, httpServer ? httpServer->port() : 0);
}

// `over` is the live data or a preview's, so both use the same routes. The 404 needs both
// conditions: a route that replied but reported false must not get a second answer.
QCoro::Task<void> AppServer::api(Request request, SiteReply reply, QString routePath, AppData& over) {
    const bool answered = co_await router().api(request, reply, std::move(routePath), over);
    if (!answered && !reply.sent())
        sendJson(reply, 404, appServerError("Not found"));
}

void AppServer::noWebsite(const Request& request, const SiteReply& reply) const {
    const QString& path = request.path();
    if (path == QLatin1String("/robots.txt")) {
        // Sent with 200 because crawlers take a missing robots.txt as leave to crawl everything.
        sendPage(reply, 200, QStringLiteral("User-agent: *\nDisallow: /\n"), "text/plain");
        return;
    }
    if (path.startsWith(QLatin1String("/api/"))) {
        sendJson(reply, 404, appServerError("This business has no website."));
        return;
    }
    const QString name = platform::htmlEscape(QString::fromStdString(data.spec().name));
    QString paragraph = QStringLiteral("This business has no website.");
    const std::string* phone = data.spec().siteValue("phone");
    if (phone && !phone->empty()) {
        // The number goes into an attribute as well as into the text, so it is escaped before
        // either use.
        const QString number = platform::htmlEscape(QString::fromStdString(*phone), true);
        paragraph += QStringLiteral(" Call <a href=\"tel:") + number + QStringLiteral("\">") + number +
                     QStringLiteral("</a>.");
    }
    sendPage(reply, 404,
             QStringLiteral("<!doctype html><html><head><meta charset=\"utf-8\">"
                            "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
                            "<meta name=\"robots\" content=\"noindex\"><title>") +
                 name +
                 QStringLiteral("</title></head><body style=\"font-family:sans-serif;text-align:center;"
                                "padding:3em 1em\"><h1>") +
                 name + QStringLiteral("</h1><p>") + paragraph + QStringLiteral("</p></body></html>"),
             "text/html");
}

QCoro::Task<void> AppServer::sitePage(Request request, SiteReply reply) {
    // A page that passes on a scanned table is this guest's alone. Taken before any wait, so a change
    // meanwhile keeps this answer under the older key.
    const bool atTable = hasTableTicket(request);
    // Without a key the page is neither looked up nor kept.
    const std::optional<SiteAnswerCache::Key> key = atTable ? std::nullopt : answerKey(request);
    if (key) {
        std::optional<Response> kept = answers.find(*key);
        if (kept) {
            // No send function runs on this path, so the reply has to be marked as sent by hand.
            reply.response() = std::move(*kept);
            reply.markSent();
            co_return;
        }
    }
    // Copied because `page` points into it across the two waits below, during which the live
    // layout may be replaced.
    const AppSpec spec = data.spec();
    const QString& path = request.path();
    const PageSpec* page = nullptr;
    const QString wanted = path.startsWith(QLatin1String("/p/")) ? path.mid(3) : QString();
    for (const PageSpec& each : spec.pages) {
        if (each.manager)
            continue;
        // "/" takes the first page that is not a manager page, while "/p/menu" needs the id "menu"
        // exactly. A manager page's id ends in the same 404 as an unknown one.
        if (path == QLatin1String("/") || QString::fromStdString(each.id) == wanted) {
            page = &each;
            break;
        }
    }
    Seo seo(spec, data, originOf(request));
    const SeoHead head = co_await seo.head(page);
    const QString snapshot = co_await seo.snapshot(page);
    PageShellOptions options;
    options.seo = sitePageSeo(head, snapshot);
    options.restaurantTheme = sitePageTheme(restaurantThemeWanted(request, spec));
    QString html = pageShell(spec, options);
    // The replacement needs the script tag exactly as pageShell writes it; if the two differ, the
    // page goes out without the chat script and without an error.
    if (TableQr::of(spec))
        html.replace(
            QStringLiteral("<script src=\"/app.js\"></script>"),
            QStringLiteral("<script src=\"/app.js\"></script><script src=\"/table-chat.js\"></script>"));
    if (atTable)
        passTableTicket(request, reply, html, spec, tableSecret);
    sendPage(reply, page ? 200 : 404, html, "text/html");
    // Runs after sendPage, once the response is filled in. The 404 page of an unknown id is handed
    // to the cache too.
    if (key)
        answers.keep(*key, reply.response());
}

// The order of the steps is the access rule: whatever answers above the host and own-pages checks
// is served without them, so moving a step changes who can reach it. The last line is reached only
// by a path that nothing took.
QCoro::Task<void> AppServer::dispatch(Request request, SiteReply reply) {
    const QString path = request.path();
    const AppSpec& spec = data.spec();
    if (sendBuiltIn(request, reply, spec, assets, icons))
        co_return;
    if (hasWebsite(spec) && publicMcpRoutes) {
        const bool answered = co_await publicMcpRoutes(request, reply);
        if (answered)
            co_return;
    }
    if (!RequestGuards::hostAllowed(request)) {
        sendJson(reply, 403, appServerError("Not allowed."));
        co_return;
    }
    if (!RequestGuards::fromOwnPages(request)) {
        sendJson(reply, 403, appServerError("Changes can only be made from this site’s own pages."));
        co_return;
    }
    if (path.startsWith(QLatin1String("/mcp"))) {
        // An unset managerMcp gets the same 401 as a wrong key; calling an empty std::function
        // would throw.
        if (!RequestGuards::toolKeyOk(request, toolKey) || !managerMcp) {
            sendJson(reply, 401, appServerError("Not allowed."));
            co_return;
        }
        co_await managerMcp(request, reply, path == QLatin1String("/mcp/manager"));
        co_return;
    }
    // "/files/a.jpg" asks for "a.jpg". This stands before the pause check, so files are still
    // served while the app is paused.
    if (path.startsWith(QLatin1String("/files/"))) {
        co_await sendFile(request, reply, path.mid(7), filesDir, imaging);
        co_return;
    }
    // Owns the data that api works on below, so it has to live in this frame until that call has
    // finished.
    const std::unique_ptr<PreviewData> preview = previewData(request, draft, data);
    if (sendPreviewAnswer(request, reply, preview.get()))
        co_return;
    // Preview requests for other paths fall through to the live routes below.
    if (preview) {
        if (path.startsWith(QLatin1String("/api/"))) {
            co_await api(request, reply, path.mid(5), preview->data());
            co_return;
        }
        const bool manage = path == QLatin1String("/manage");
        if (manage || path == QLatin1String("/") || path.startsWith(QLatin1String("/p/"))) {
            allowFraming(reply);
            PageShellOptions options;
            options.manager = manage;
            options.preview = PagePreview{preview->revision(), preview->token()};
            sendPage(reply, 200, pageShell(preview->data().spec(), options), "text/html");
            co_return;
        }
    }
    // Stands before the pause check, so open pages can go on polling while the app is paused.
    if (path == QLatin1String("/api/_live")) {
        sendJson(reply, 200, Json{{"rev", rev}});
        co_return;
    }
    // While paused, an API call goes on only with the manager's PIN; other paths get the paused
    // page whatever PIN they carry.
    if (paused) {
        const bool apiPath = path.startsWith(QLatin1String("/api/"));
        if (!apiPath) {
            sendPage(reply, 503, pausedPage(spec), "text/html");
            co_return;
        }
        if (!guards.pinOk(request, pin)) {
            sendJson(reply, 503, appServerError("This app is paused right now."));
            co_return;
        }
    }
    if (!hasWebsite(spec) && appServerSitePath(path)) {
        noWebsite(request, reply);
        co_return;
    }
    if (sendGuardedScript(request, reply, assets))
        co_return;
    // Must come before the general "/api/" branch, which would otherwise hand chat paths to the
    // router.
    if (path == QLatin1String("/api/_chat") || path.startsWith(QLatin1String("/api/_chat/"))) {
        if (chatRoutes)
            co_await chatRoutes(request, reply, path.mid(5));
        else
            sendJson(reply, 404, appServerError("Not found"));
        co_return;
    }
    if (path.startsWith(QLatin1String("/api/"))) {
        co_await api(request, reply, path.mid(5), data);
        co_return;
    }
    if (path.startsWith(QLatin1String("/t/"))) {
        co_await tableEntry(request, reply, path.mid(3), data, tableSecret);
        co_return;
    }
    if (path == QLatin1String("/robots.txt") || path == QLatin1String("/sitemap.xml") ||
        path == QLatin1String("/llms.txt")) {
        Seo seo(spec, data, originOf(request));
        if (path == QLatin1String("/robots.txt"))
            sendPage(reply, 200, seo.robotsTxt(), "text/plain");
        else if (path == QLatin1String("/sitemap.xml"))
            sendPage(reply, 200, seo.sitemapXml(), "application/xml");
        else {
            const QString summary = co_await seo.llmsTxt();
            sendPage(reply, 200, summary, "text/plain");
        }
        co_return;
    }
    // False means the request was not answered here, and the branches below go on with it.
    if (managerLinks.serve(request, reply, pin))
        co_return;
    if (path == QLatin1String("/manage")) {
        sendPage(reply, 200, pageShell(spec, {.manager = true}), "text/html");
        co_return;
    }
    if (path == QLatin1String("/screen")) {
        const QrLinkSet links = co_await tableLinks(data, tableSecret, originOf(request));
        // Read after the wait, so the screen shows the layout as it is now.
        const AppSpec shown = data.spec();
        sendPage(reply, 200, screenPage(shown, qrSvg(links.menu.url)), "text/html");
        co_return;
    }
    if (path == QLatin1String("/") || path.startsWith(QLatin1String("/p/"))) {
        co_await sitePage(request, reply);
        co_return;
    }
    sendPage(reply, 404, QStringLiteral("Not found"), "text/plain");
}

} // namespace harlune
