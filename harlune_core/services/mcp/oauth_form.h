#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

namespace harlune {

using OAuthFields = QList<QPair<QString, QString>>;

// The fields as application/x-www-form-urlencoded text (every byte outside the unreserved set escaped).
QByteArray formEncode(const OAuthFields& fields);
// Sets `name` to `value`: in place when the name is there already, else at the end.
void setField(OAuthFields& fields, const QString& name, const QString& value);
// `url` with `fields` set on top of its own query parameters.
QUrl withQuery(const QUrl& url, const OAuthFields& fields);
// Scheme, "://", host and (when given) port; empty for a link that is not http or https.
QString webOrigin(const QUrl& url);

} // namespace harlune
