#pragma once

#include "platform/http/form_encode.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

namespace harlune {

using OAuthFields = platform::http::FormFields;
using platform::http::formEncode;
// Sets `name` to `value`: in place when the name is there already, else at the end.
void setField(OAuthFields& fields, const QString& name, const QString& value);
// `url` with `fields` set on top of its own query parameters.
QUrl withQuery(const QUrl& url, const OAuthFields& fields);
// Scheme, "://", host and (when given) port; empty for a link that is not http or https.
QString webOrigin(const QUrl& url);

} // namespace harlune
