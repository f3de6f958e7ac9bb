/*
 * Reads a sign-in link into its site, return path and options, and writes it back as text. A wrong
 * path or site name rejects the link, while an unusable return path or "via" only falls back to a
 * default.
 */
#include "brenvik_app/src/market/sso_link.h"

#include "brenvik_app/src/market/link_query.h"
#include "brenvik_app/src/market/place_link.h"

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
    const std::optional<QString> r = query.value(QStringLiteral("r"));
    // The fallback keeps sign-in working: "r=//host" gives "/" and the link still parses.
    sso.returnPath = r && staysOnSite(*r) ? *r : QStringLiteral("/");
    static const QStringList kVias{"google", "microsoft", "apple", "email"};
    const QString via = query.text(QStringLiteral("via"));
    // An unlisted value leaves via empty, so text() does not pass it on.
    if (kVias.contains(via))
        sso.via = via;
    sso.staff = query.is(QStringLiteral("staff"), QStringLiteral("1"));
    return sso;
}

bool SsoLink::staysOnSite(const QString& path) {
    if (path.size() > maxReturnPath || !path.startsWith(QLatin1Char('/')))
        return false;
    // "//host" leads to another site. Browsers drop tabs and line breaks from addresses and read "\" as "/":
    // "/\host" and "/<tab>/host" lead there just as well. No control character belongs in a path anyway.
    for (const QChar c : path) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    }
    // For "/" alone there is no second character; the null QChar matches neither slash, so the
    // path is accepted.
    const QChar second = path.size() > 1 ? path[1] : QChar();
    return second != QLatin1Char('/') && second != QLatin1Char('\\');
}

QString SsoLink::text() const {
    // Encoding keeps a "&" or "#" inside the return path from ending the "r" value early.
    QString out = QStringLiteral("/open/sso/") + site + QStringLiteral("?r=") + encodeQueryValue(returnPath);
    if (staff)
        out += QStringLiteral("&staff=1");
    if (via)
        out += QStringLiteral("&via=") + encodeQueryValue(*via);
    return out;
}

} // namespace brenvik
