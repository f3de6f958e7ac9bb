#pragma once

#include "platform/http/request.h"

#include <QString>

namespace harlune {

class AppServer;

// The site's public origin for a request, the one base of every address the public side writes (the
// metadata documents, the issuer, the "WWW-Authenticate" pointer) and the origin a consent form must be
// posted from, so they all change together.
QString publicOrigin(const AppServer& server, const platform::http::Request& request);

// The site's name as its layout gives it.
QString publicSiteName(const AppServer& server);

// One activity-log line of the public side: `words` and the site's name in brackets, by "Website tools".
void publicNote(AppServer& server, const QString& words);

} // namespace harlune
