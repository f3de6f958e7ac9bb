/*
 * Reads menu and table links and writes them back as text. Both kinds share the site check; a
 * table link also needs a well-formed table id, and its key is optional.
 */
#include "brenvik_app/src/market/table_link.h"

#include "brenvik_app/src/market/link_query.h"
#include "brenvik_app/src/market/place_link.h"

#include <QRegularExpression>

namespace brenvik {

std::optional<TableLink> TableLink::parse(const QUrl& link) {
    // Anchoring makes the whole id match: 1 to 40 characters, the first a letter or digit, so "-4"
    // and "a/b" fail.
    static const QRegularExpression tableId(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9][A-Za-z0-9_-]{0,39}")));
    const QStringList segments = linkSegments(link);
    if (segments.size() < 3 || segments[0] != QLatin1String("open"))
        return std::nullopt;
    // The segment count must fit the kind: "/open/menu/cafe/4" is neither a menu nor a table link.
    const bool menu = segments.size() == 3 && segments[1] == QLatin1String("menu");
    const bool table = segments.size() == 4 && segments[1] == QLatin1String("table");
    if (!menu && !table)
        return std::nullopt;
    const std::optional<QString> site = readSiteName(segments[2]);
    if (!site)
        return std::nullopt;
    TableLink out;
    out.site = *site;
    if (menu)
        return out;
    out.table = segments[3].trimmed();
    if (!tableId.match(out.table).hasMatch())
        return std::nullopt;
    const QString key = LinkQuery::of(link).text(QStringLiteral("k"));
    // An empty "k" counts as no key, so text() writes no bare "?k=".
    if (!key.isEmpty())
        out.key = key;
    return out;
}

QString TableLink::text() const {
    if (isMenu())
        return QStringLiteral("/open/menu/") + site;
    QString out = QStringLiteral("/open/table/") + site + QLatin1Char('/') + table;
    if (key)
        out += QStringLiteral("?k=") + encodeQueryValue(*key);
    return out;
}

} // namespace brenvik
