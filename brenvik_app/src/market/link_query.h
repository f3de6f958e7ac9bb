#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace brenvik {

// The query parameters of a link, decoded ("+" reads as a space); for a repeated key the last value counts.
class LinkQuery {
public:
    LinkQuery() = default;
    // Reads a query string as it stands in a URI (percent-encoded, without the "?").
    explicit LinkQuery(const QString& encoded);
    static LinkQuery of(const QUrl& link) { return LinkQuery(link.query(QUrl::FullyEncoded)); }

    bool isEmpty() const { return _values.isEmpty(); }
    std::optional<QString> value(const QString& key) const;
    // The value, or an empty text when absent.
    QString text(const QString& key) const { return value(key).value_or(QString()); }
    bool is(const QString& key, const QString& expected) const { return value(key) == expected; }

private:
    QMap<QString, QString> _values{};
};

// The decoded path segments of a link, the empty ones dropped. An encoded "/" stays inside its segment.
QStringList linkSegments(const QUrl& link);

// "." and "..": names that would climb out of the URL path they are later put into.
bool isDotSegment(const QString& name);

// A value as a URI query value: everything but the unreserved characters percent-encoded.
QString encodeQueryValue(const QString& value);

} // namespace brenvik
