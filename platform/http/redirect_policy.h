#pragma once

#include "platform/http/client_request.h"

#include <QString>
#include <QUrl>

#include <optional>

namespace platform::http::detail {

// Redirects as HttpClient follows them itself, one exchange a hop: Qt's own following sends, on a kept
// connection, the first request again now and then and hands over the bodies of both answers as one.

// A field that carries a secret of the caller's: such a request never follows a redirect elsewhere.
bool isCredentialField(const QByteArray& name);

// Where a 301, 302, 303, 307 or 308 answer to a request for `from` leads; empty for any other answer and for
// one without a usable Location.
std::optional<QUrl> redirectTarget(const QUrl& from, int status, const QByteArray& location);

// Throws ClientError (ClientFailure::redirectRefused) unless a request for `from` may follow to `to`: a
// request with credentials stays within its origin (scheme, host and port), and no request leaves https
// for http or http(s) for anything else. `peer` names the server in the message.
void checkRedirect(const QUrl& from, const QUrl& to, bool credentials, const QString& peer);

// The request for the next hop: a 303 (any method but HEAD) and a 301 or 302 of a POST become a GET
// without body, as browsers do; 307 and 308 keep the method and body. Fields that carry credentials do not
// go to another origin.
ClientRequest redirected(ClientRequest request, int status, const QUrl& to);

} // namespace platform::http::detail
