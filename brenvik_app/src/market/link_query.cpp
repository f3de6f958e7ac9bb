/*
 * Turns a link's query and path into decoded text by splitting the encoded form at its separators
 * first and decoding each piece afterwards. Encoding runs the other way for single query values.
 * Nothing is kept between calls beyond each query's own map.
 */
#include "brenvik_app/src/market/link_query.h"

namespace brenvik {

namespace {

QString decodeLinkQueryPart(QString part) {
    // Pluses go first, while an encoded one is still "%2B": "a%2Bb+c" becomes "a+b c".
    part.replace(QLatin1Char('+'), QLatin1Char(' '));
    return QUrl::fromPercentEncoding(part.toUtf8());
}

} // namespace

LinkQuery::LinkQuery(const QString& encoded) {
    const QStringList pairs = encoded.split(QLatin1Char('&'), Qt::SkipEmptyParts);
    for (const QString& pair : pairs) {
        const qsizetype equals = pair.indexOf(QLatin1Char('='));
        // Only the first "=" separates, so "a=1=2" stores "1=2" under "a". A bare name is stored
        // with a null text, which still counts as present.
        if (equals < 0)
            _values.insert(decodeLinkQueryPart(pair), QString());
        else
            _values.insert(decodeLinkQueryPart(pair.left(equals)), decodeLinkQueryPart(pair.mid(equals + 1)));
    }
}

std::optional<QString> LinkQuery::value(const QString& key) const {
    const auto found = _values.constFind(key);
    if (found == _values.constEnd())
        return std::nullopt;
    return *found;
}

QStringList linkSegments(const QUrl& link) {
    QStringList segments;
    // Split before decoding: "%2F" is part of a name, never a separator.
    const QStringList encoded = link.path(QUrl::FullyEncoded).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& segment : encoded)
        segments.append(QUrl::fromPercentEncoding(segment.toUtf8()));
    return segments;
}

bool isDotSegment(const QString& name) {
    return name == QLatin1String(".") || name == QLatin1String("..");
}

QString encodeQueryValue(const QString& value) {
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

} // namespace brenvik
