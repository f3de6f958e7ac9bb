#pragma once

#include "harlune_apps/app_server/site_reply.h"
#include "harlune_model/apps/app_spec.h"
#include "platform/json/json.h"

#include <QByteArray>
#include <QString>

#include <map>

namespace harlune {

// A square PNG of `size` pixels filled with `colour` ("#RRGGBB"; anything else gives a blue), with
// `letter` upper-cased in a 5 by 7 dot font whose grid spans 0.46 of the size: white on dark colours,
// near-black on light ones. A character the font lacks gives a plain square.
QByteArray letterIcon(int size, const QString& colour, const QString& letter);

// The address in "HL_SITE_DEFAULT_ICON", read once per process; empty when unset.
QString processDefaultIcon();

// The site's icons: the owner's logo when it is a stored picture or an https address, else the
// process's default https icon, else the site's first letter on its accent colour. The drawn ones are
// kept, at most 32 at a time.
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
