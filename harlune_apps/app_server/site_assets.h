#pragma once

#include "harlune_apps/app_server/site_asset_writer.h"
#include "harlune_apps/app_server/site_icons.h"
#include "harlune_apps/app_server/site_reply.h"
#include "harlune_model/apps/app_spec.h"
#include "platform/http/request.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <optional>

namespace harlune {

// Whether the app has a public website (its "website" feature); without one only its manager and staff use
// the server, and the public assistant routes stay shut.
inline bool hasWebsite(const AppSpec& spec) {
    return spec.features.website;
}

// A text the server ships, the same for every app, and its media type.
struct BuiltInText {
    QString text;
    QByteArray type;
};

// The built-in styles and scripts answered with an entity tag ("/app.css", "/app.js", "/screen.js",
// "/table-chat.js", "/qr-paint.js", "/qr-studio.js"); none for any other path.
std::optional<BuiltInText> builtInText(QStringView path);

// The service worker: it makes the site installable, takes over at once and caches nothing.
const QString& serviceWorkerScript();

// What every site answers before any guard, even while paused or for a host that would be refused: the
// stylesheet and the site and screen scripts, the fonts, the manifest, the service worker and the icons.
// Whether it answered.
bool sendBuiltIn(const platform::http::Request& request, const SiteReply& reply, const AppSpec& spec,
                 SiteAssetWriter& assets, SiteIcons& icons);

// The table-chat, QR card painter and QR studio scripts, which the server answers only once the request
// is past the guards. Whether it answered.
bool sendGuardedScript(const platform::http::Request& request, const SiteReply& reply,
                       SiteAssetWriter& assets);

} // namespace harlune
