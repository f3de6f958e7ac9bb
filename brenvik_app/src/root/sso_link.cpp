/*
 * Reads a business website's sign-in link into its fields and writes those fields back as a
 * relative link. A wrong path or site name refuses the whole link, while an unusable query value
 * only falls back to its default.
 */
#include "brenvik_app/src/root/sso_link.h"

#include "brenvik_app/src/root/link_query.h"
#include "brenvik_app/src/root/place_link.h"

#include <QStringList>

namespace brenvik {

std::optional<SsoLink> SsoLink::parse(const QUrl& link) {
    const QStringList segments = linkSegments(link);
    if (segments.size() != 3 || segments[0] != QLatin1String("open") || segments[1] != QLatin1String("sso"))
        return std::nullopt;
    const std::optional<QString> site = readSiteName(segments[2]);
    if (!site)
        return std::nullopt;
    const LinkQuery query = LinkQuery::of(link);
    SsoLink sso;
    sso.site = *site;
    // "//host" (and "/\host", which browsers read the same way) leads to another site; only a plain path
    // inside this one may come back.
    const QString r = query.value(QStringLiteral("r")).value_or(QStringLiteral("/"));
    // For example "/menu" is kept, but "menu", "//host/menu" and a path of 301 characters all
    // become "/".
    const bool inside = r.startsWith(QLatin1Char('/')) && !r.startsWith(QLatin1String("//")) &&
                        !r.startsWith(QLatin1String("/\\")) && r.size() <= 300;
    sso.returnPath = inside ? r : QStringLiteral("/");
    static const QStringList kVias{"google", "microsoft", "apple", "email"};
    const QString via = query.text(QStringLiteral("via"));
    if (kVias.contains(via))
        sso.via = via;
    sso.staff = query.is(QStringLiteral("staff"), QStringLiteral("1"));
    return sso;
}

QString SsoLink::text() const {
    // The return path may hold its own "&" or "=", as in "/a?b=1&c=2"; unencoded, its tail would
    // read as further parameters of this link.
    QString out = QStringLiteral("/open/sso/") + site + QStringLiteral("?r=") + encodeQueryValue(returnPath);
    if (staff)
        out += QStringLiteral("&staff=1");
    if (via)
        out += QStringLiteral("&via=") + encodeQueryValue(*via);
    return out;
}

} // namespace brenvik
