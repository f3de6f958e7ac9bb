/*
 * Builds an address on the current region's website from an audience and an optional link, then
 * passes it to the opener, which is the system browser unless another was given.
 */
#include "brenvik_app/src/modes/site_hand_off.h"

#include "brenvik_environment/server_region.h"

#include <QDesktopServices>

namespace brenvik {

SiteHandOff::SiteHandOff(Opener opener)
    : _opener(opener ? std::move(opener) : Opener([](const QUrl& url) { QDesktopServices::openUrl(url); })) {}

QUrl SiteHandOff::urlFor(Audience audience, const std::optional<QUrl>& link) {
    const QString subDomain =
        audience == Audience::customer ? QStringLiteral("food") : QStringLiteral("business");
    QUrl url(currentRegionUrl(subDomain));
    if (!link)
        return url;
    // A path that does not start at the root would join the host's name.
    QString path = link->path(QUrl::FullyEncoded);
    if (!path.isEmpty() && !path.startsWith(QLatin1Char('/')))
        path.prepend(QLatin1Char('/'));
    // The parts are read encoded and set in tolerant mode, so an escape such as %2F stays as it is
    // instead of becoming %252F.
    url.setPath(path, QUrl::TolerantMode);
    // A null string removes the part, so a link without a query adds no bare question mark.
    url.setQuery(link->hasQuery() ? link->query(QUrl::FullyEncoded) : QString(), QUrl::TolerantMode);
    url.setFragment(link->hasFragment() ? link->fragment(QUrl::FullyEncoded) : QString(), QUrl::TolerantMode);
    return url;
}

QCoro::Task<void> SiteHandOff::open(Audience audience, std::optional<QUrl> link) const {
    _opener(urlFor(audience, link));
    co_return;
}

} // namespace brenvik
