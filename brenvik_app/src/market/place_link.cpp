#include "brenvik_app/src/market/place_link.h"

#include "brenvik_app/src/market/link_query.h"

#include <QRegularExpression>

namespace brenvik {

std::optional<QString> readSiteName(const QString& segment) {
    static const QRegularExpression site(QRegularExpression::anchoredPattern(QStringLiteral("[a-z0-9.-]+")));
    const QString name = segment.trimmed().toLower();
    if (name.isEmpty() || name.size() > 253 || isDotSegment(name) || !site.match(name).hasMatch())
        return std::nullopt;
    return name;
}

std::optional<QString> placeSig(const QUrl& link) {
    static const QRegularExpression sig(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9_-]{22}")));
    const std::optional<QString> value = LinkQuery::of(link).value(QStringLiteral("s"));
    if (!value || !sig.match(*value).hasMatch())
        return std::nullopt;
    return value;
}

std::optional<PlaceLink> PlaceLink::parse(const QUrl& link) {
    const QStringList segments = linkSegments(link);
    const bool shortForm = segments.size() == 2 && segments[0] == QLatin1String("r");
    const bool longForm =
        segments.size() == 3 && segments[0] == QLatin1String("open") && segments[1] == QLatin1String("place");
    if (!shortForm && !longForm)
        return std::nullopt;
    const std::optional<QString> site = readSiteName(segments.last());
    if (!site)
        return std::nullopt;
    const LinkQuery query = LinkQuery::of(link);
    PlaceLink place;
    place.site = *site;
    const QString channel = query.text(QStringLiteral("ch"));
    if (channel == QLatin1String("google") || channel == QLatin1String("website"))
        place.channel = channel;
    place.sig = placeSig(link);
    place.collection = query.is(QStringLiteral("mode"), QStringLiteral("collection"));
    return place;
}

QString PlaceLink::text() const {
    QString out = QStringLiteral("/open/place/") + site;
    if (sig)
        out += QStringLiteral("?s=") + *sig;
    if (collection)
        out += (sig ? QStringLiteral("&") : QStringLiteral("?")) + QStringLiteral("mode=collection");
    if (channel)
        out += ((sig || collection) ? QStringLiteral("&") : QStringLiteral("?")) + QStringLiteral("ch=") +
               *channel;
    return out;
}

} // namespace brenvik
