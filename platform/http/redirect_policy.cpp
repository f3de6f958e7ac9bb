/*
 * Decides whether and how a redirect is followed, in three steps: redirectTarget works out the
 * address, checkRedirect throws if going there is not allowed, and redirected builds the request
 * for the next hop. The functions keep no state between hops. An origin here is scheme, host and
 * effective port.
 */
#include "platform/http/redirect_policy.h"

#include "platform/http/client_error.h"

namespace platform::http::detail {

namespace {

bool sameOrigin(const QUrl& a, const QUrl& b) {
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
           a.port(a.scheme() == u"https" ? 443 : 80) == b.port(b.scheme() == u"https" ? 443 : 80);
}

bool isWebScheme(const QString& scheme) {
    return scheme == u"http" || scheme == u"https";
}

// The fields that describe a body; they have to go when the body is dropped, or the GET would
// announce content it does not carry.
bool isContentField(const QByteArray& name) {
    return name.compare("content-type", Qt::CaseInsensitive) == 0 ||
           name.compare("content-length", Qt::CaseInsensitive) == 0 ||
           name.compare("content-encoding", Qt::CaseInsensitive) == 0;
}

} // namespace

bool isCredentialField(const QByteArray& name) {
    static const char* const names[] = {"authorization", "proxy-authorization", "cookie",      "x-api-key",
                                        "api-key",       "x-goog-api-key",      "x-auth-token"};
    for (const char* known : names) {
        if (name.compare(known, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

std::optional<QUrl> redirectTarget(const QUrl& from, int status, const QByteArray& location) {
    if (status != 301 && status != 302 && status != 303 && status != 307 && status != 308)
        return std::nullopt;
    const QByteArray trimmed = location.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    const QUrl to = from.resolved(QUrl::fromEncoded(trimmed));
    if (!to.isValid() || to.isRelative())
        return std::nullopt;
    return to;
}

void checkRedirect(const QUrl& from, const QUrl& to, bool credentials, const QString& peer) {
    // Tested before the scheme, so a request with credentials sent from https to http fails with
    // this message, not the one below.
    if (credentials && !sameOrigin(from, to)) {
        throw ClientError(
            QStringLiteral(
                "%1 redirected a request with credentials to another address; it was not followed.")
                .arg(peer),
            ClientFailure::redirectRefused, QNetworkReply::InsecureRedirectError);
    }
    const QString scheme = to.scheme().toLower();
    if (!isWebScheme(scheme) || (from.scheme().toLower() == u"https" && scheme == u"http")) {
        throw ClientError(
            QStringLiteral("%1 redirected the request to a less safe address; it was not followed.")
                .arg(peer),
            ClientFailure::redirectRefused, QNetworkReply::InsecureRedirectError);
    }
}

ClientRequest redirected(ClientRequest request, int status, const QUrl& to) {
    // A PUT answered with 303 becomes a GET, but answered with 301 it stays a PUT and keeps its
    // body. HEAD stays HEAD in every case.
    const bool toGet = (status == 303 && request.method != "HEAD") ||
                       ((status == 301 || status == 302) && request.method == "POST");
    if (toGet) {
        request.method = "GET";
        request.body.clear();
        request.headers.removeIf([](const auto& field) { return isContentField(field.first); });
    }
    // Has to run before request.url is replaced: afterwards both sides would be the same address
    // and the credentials would stay.
    if (!sameOrigin(request.url, to))
        request.headers.removeIf([](const auto& field) { return isCredentialField(field.first); });
    request.url = to;
    return request;
}

} // namespace platform::http::detail
