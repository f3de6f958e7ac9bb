/*
 * Reads the origin and site name from the server afresh on each call and keeps no state, so audit
 * lines carry the layout's current name.
 */
#include "harlune_apps/public_mcp/public_site.h"

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/app_server/app_server.h"
#include "harlune_core/data/db.h"

namespace harlune {

QString publicOrigin(const AppServer& server, const platform::http::Request& request) {
    // Port 0 is passed on while the server holds no HTTP server.
    return RequestGuards::origin(request, server.httpServer ? server.httpServer->port() : 0);
}

QString publicSiteName(const AppServer& server) {
    return platform::toQString(server.data.spec().name);
}

void publicNote(AppServer& server, const QString& words) {
    server.data.db().audit(QStringLiteral("Website tools"),
                           words + QStringLiteral(" (") + publicSiteName(server) + QLatin1Char(')'));
}

} // namespace harlune
