#pragma once

#include "harlune_apps/app_server/api_router.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

namespace harlune {

class SiteImaging;

// The HTTP front of the QR studio ("_qrstudio" and the paths below it, for the manager): checks the
// address the manager's page is seen under, gathers the links and the restaurant of the running site and
// hands the request to the studio.
class QrRoutes {
public:
    // The engine's site-imaging service (none: no studio), the site's public address (none: the page's
    // origin) and the table secret that keys the table links; all read at each request.
    using Imaging = std::function<SiteImaging*()>;
    using PublicBase = std::function<std::optional<QString>()>;
    using Secret = std::function<QString()>;

    QrRoutes(Imaging imaging, PublicBase publicBase, QString filesDir, Secret secret);

    // Takes "_qrstudio" and the paths beginning "_qrstudio/"; anyone but the manager gets 403. False for
    // any other path.
    QCoro::Task<bool> routes(ApiRequest call);

    // The manager's request with the rest of the path after "_qrstudio" (empty or beginning "/").
    QCoro::Task<void> qrRoutes(ApiRequest call, QString subPath);

    // A scheme and a host of letters, digits, dots and hyphens with an optional port, nothing else.
    static bool originFits(const QString& origin);
    // Where printed cards lead: the public address when there is one, else the origin; of an address that
    // reads as a URL only its scheme, host and port.
    static QString baseOf(const std::optional<QString>& publicAddress, const QString& origin);

private:
    Imaging _imaging;
    PublicBase _publicBase;
    QString _filesDir;
    Secret _secret;
};

} // namespace harlune
