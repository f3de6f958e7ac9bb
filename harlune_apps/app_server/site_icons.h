#pragma once

#include "harlune_apps/app_server/site_reply.h"
#include "harlune_model/apps/app_spec.h"
#include "platform/json/json.h"

#include <QByteArray>
#include <QString>

#include <map>

namespace harlune {

// The address in "HL_SITE_DEFAULT_ICON", read once per process; empty when unset.
QString processDefaultIcon();

// The site's icons: the owner's logo when it is a stored picture or an https address, else the
// process's default https icon, else the first character of the site's trimmed name
// drawn on its accent colour (AppIcons). The drawn ones are kept, at most 32 at a time.
class SiteIcons {
public:
    explicit SiteIcons(QString defaultIcon = processDefaultIcon());

    // Answers the icon of `size` pixels (192, 512 or 180 from the pages), cached by browsers for an hour.
    // Throws HeaderSentError when the reply is already finished.
    void sendIcon(const SiteReply& reply, const AppSpec& spec, int size);

    // Drawn icons held now.
    qsizetype cachedIcons() const { return qsizetype(_iconCache.size()); }

private:
    QString _defaultIcon;
    std::map<QString, QByteArray> _iconCache;
};

// The web app manifest of the site, or of its manager page.
Json manifest(const AppSpec& spec, bool manager);

} // namespace harlune
