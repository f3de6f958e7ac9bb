/*
 * Serves the server's own styles, scripts, fonts, manifest, service worker and icons by request
 * path. The paths are split between sendBuiltIn and sendGuardedScript; each returns false with the
 * reply untouched when it has nothing for the path, so the caller can go on to other routes.
 * Styles and most scripts go through builtInText to the asset writer, which adds an entity tag,
 * while fonts are sent with a one-year lifetime instead. Resource texts are loaded on first use
 * and stay in function-local statics until the process ends.
 */
#include "harlune_apps/app_server/site_assets.h"

#include "harlune_apps/app_server/site_fonts.h"
#include "harlune_apps/app_server/site_responses.h"
#include "harlune_apps/qr_cards/qr_paint_script.h"
#include "platform/json/json.h"

#include <QFile>

namespace harlune {

namespace {

const QByteArray kScriptType = QByteArrayLiteral("application/javascript");

// Ends the process through qFatal when the resource cannot be opened, so callers get no error
// value to check. Since each text is loaded on first use, a wrong name shows up only when its
// route is first asked for.
QString webResourceText(const char* name) {
    const QString path = QStringLiteral(":/harlune_app_server/web/") + QLatin1String(name);
    QFile file(path);
    // The texts are compiled into the library; a missing one is a broken build.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("the resource %s is missing", qPrintable(path));
    return QString::fromUtf8(file.readAll());
}

// Read once: the writer keys its tags by the text, so each route must hand over the same text every time.
const QString& siteStyleSheet() {
    // The static is initialised by the first call alone, and the returned reference stays valid
    // for later requests.
    static const QString text = webResourceText("app.css");
    return text;
}
const QString& siteScript() {
    static const QString text = webResourceText("app.js");
    return text;
}
const QString& screenScript() {
    static const QString text = webResourceText("screen.js");
    return text;
}
const QString& tableChatScript() {
    static const QString text = webResourceText("table-chat.js");
    return text;
}
const QString& qrStudioScript() {
    static const QString text = webResourceText("qr-studio.js");
    return text;
}
// The restaurant design assembly ships with the site pages model, which owns the designs it pours pages into.
const QString& restaurantDesignScript() {
    static const QString text = [] {
        QFile file(QStringLiteral(":/harlune_site_pages/web/restaurant_design.js"));
        if (!file.open(QIODevice::ReadOnly))
            qFatal("the restaurant design script is missing");
        return QString::fromUtf8(file.readAll());
    }();
    return text;
}
const QString& qrPainterScript() {
    static const QString text = QString::fromUtf8(qrPaintScript());
    return text;
}

// Sends no entity tag: "immutable" tells browsers not to ask again for a year, so changed font
// bytes need a new path to reach those who already hold the old ones.
void sendBuiltInFont(const SiteReply& reply, const QByteArray& bytes) {
    reply.checkNotSent();
    auto& response = reply.response();
    secureHeaders(response);
    response.setStatus(200);
    response.setHeader(QByteArrayLiteral("Content-Type"), QByteArrayLiteral("font/woff2"));
    response.setHeader(QByteArrayLiteral("Cache-Control"),
                       QByteArrayLiteral("public, max-age=31536000, immutable"));
    response.setBody(bytes);
    reply.markSent();
}

// The size is the picture's edge in pixels. The touch icon's name carries no number, so its 180 is
// known only here.
std::optional<int> iconSizeOf(QStringView path) {
    if (path == u"/icon-192.png")
        return 192;
    if (path == u"/icon-512.png")
        return 512;
    if (path == u"/apple-touch-icon.png")
        return 180;
    return std::nullopt;
}

} // namespace

// Both senders dereference this result without testing it. A path added to the conditions in
// sendBuiltIn or sendGuardedScript must therefore be added here as well. The returned QString
// shares its data with the static text, so no large copy is made.
std::optional<BuiltInText> builtInText(QStringView path) {
    if (path == u"/app.css")
        return BuiltInText{siteStyleSheet(), QByteArrayLiteral("text/css")};
    if (path == u"/app.js")
        return BuiltInText{siteScript(), kScriptType};
    if (path == u"/screen.js")
        return BuiltInText{screenScript(), kScriptType};
    if (path == u"/table-chat.js")
        return BuiltInText{tableChatScript(), kScriptType};
    if (path == u"/restaurant-design.js")
        return BuiltInText{restaurantDesignScript(), QByteArrayLiteral("text/javascript")};
    if (path == u"/qr-paint.js")
        return BuiltInText{qrPainterScript(), kScriptType};
    if (path == u"/qr-studio.js")
        return BuiltInText{qrStudioScript(), kScriptType};
    return std::nullopt;
}

const QString& serviceWorkerScript() {
    // The fetch handler never calls respondWith, so the browser carries out each request as it
    // would without a worker.
    static const QString text =
        QStringLiteral("self.addEventListener('install', () => self.skipWaiting());\n"
                       "self.addEventListener('activate', (e) => e.waitUntil(self.clients.claim()));\n"
                       "self.addEventListener('fetch', () => {});\n");
    return text;
}

bool sendBuiltIn(const platform::http::Request& request, const SiteReply& reply, const AppSpec& spec,
                 SiteAssetWriter& assets, SiteIcons& icons) {
    const QString& path = request.path();
    // The other paths builtInText knows are left out on purpose: for "/qr-paint.js" this function
    // runs to its end and returns false, and the script is sent only through sendGuardedScript.
    if (path == u"/app.css" || path == u"/app.js" || path == u"/screen.js" ||
        path == u"/restaurant-design.js") {
        const BuiltInText asset = *builtInText(path);
        assets.sendAsset(request, reply, asset.text, asset.type);
        return true;
    }
    // A path in the font folder with an unknown name, such as "/fonts/restaurant/none.woff2",
    // returns false with nothing sent, which leaves the answer to the caller.
    if (path.startsWith(QLatin1String(kRestaurantFontFolder)) || path == QLatin1String(kInterfaceFontPath)) {
        if (const std::optional<QByteArray> bytes = fontBytes(path)) {
            sendBuiltInFont(reply, *bytes);
            return true;
        }
        return false;
    }
    if (path == u"/manifest.webmanifest") {
        // Only the exact value "1" picks the manager's manifest; "manage=true" or a missing value
        // gives the visitors' one.
        const bool manager = request.queryValue(QStringLiteral("manage")) == u"1";
        sendPage(reply, 200, platform::dumpJsonQ(manifest(spec, manager)),
                 QByteArrayLiteral("application/manifest+json"));
        return true;
    }
    if (path == u"/sw.js") {
        sendPage(reply, 200, serviceWorkerScript(), kScriptType);
        return true;
    }
    if (const std::optional<int> size = iconSizeOf(path)) {
        icons.sendIcon(reply, spec, *size);
        return true;
    }
    return false;
}

// Must be called after the request guards have passed, as it makes no check of its own beyond the
// path.
bool sendGuardedScript(const platform::http::Request& request, const SiteReply& reply,
                       SiteAssetWriter& assets) {
    const QString& path = request.path();
    if (path != u"/table-chat.js" && path != u"/qr-paint.js" && path != u"/qr-studio.js")
        return false;
    const BuiltInText asset = *builtInText(path);
    assets.sendAsset(request, reply, asset.text, asset.type);
    return true;
}

} // namespace harlune
