/*
 * Finishes replies: pages, JSON, redirects and the sign-in cookies. sendJson goes through
 * sendPage, so both share the security headers, the no-store rule and the final markSent; redirect
 * sets its own smaller set of fields. Each writer checks that the reply is still open and
 * validates its text before it changes a header, so a throw leaves the reply as it was. The cookie
 * functions only add a line and do not finish the reply, so they have to run before the page, JSON
 * or redirect that ends it.
 */
#include "harlune_apps/app_server/site_responses.h"

#include <QRandomGenerator>

#include <array>
#include <stdexcept>

namespace harlune {

namespace {

const QString kTableChatTag = QStringLiteral("<script src=\"/table-chat.js\">");
const QString kRestaurantThemeMark = QStringLiteral(" data-restaurant-theme=\"");
// Matched literally: a style tag that already has attributes gets no nonce. The script pattern
// ends in a blank, so it finds only script tags with attributes.
const QString kNonceStyleTag = QStringLiteral("<style>");
const QString kNonceScriptOpen = QStringLiteral("<script ");

// The origins the site templates load web fonts and the embedded map from.
constexpr auto kCspFontStyles = "https://fonts.googleapis.com";
constexpr auto kCspFontFiles = "https://fonts.gstatic.com";
constexpr auto kCspMapFrames = "https://www.google.com https://maps.google.com";

// Three 32-bit words give 12 random bytes, which Base64 turns into 16 characters. The URL-safe
// alphabet needs no escaping in the header or in the attribute.
QByteArray siteResponseNonce() {
    std::array<quint32, 3> words{};
    QRandomGenerator::system()->fillRange(words.data(), static_cast<qsizetype>(words.size()));
    const QByteArray bytes(reinterpret_cast<const char*>(words.data()), 12);
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

// Policy for pages without the theme mark. Inline styles are allowed, inline scripts are not, so
// scripts must come from the site's own origin.
QByteArray standardPagePolicy(bool framingAllowed) {
    QByteArray policy;
    policy += "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline' ";
    policy += kCspFontStyles;
    policy += "; font-src 'self' ";
    policy += kCspFontFiles;
    policy += "; img-src 'self' https: data: blob:; connect-src 'self'; frame-src ";
    policy += kCspMapFrames;
    policy += "; worker-src 'self'; manifest-src 'self'; object-src 'none'; base-uri 'none'; "
              "form-action 'self'; frame-ancestors ";
    policy += framingAllowed ? "*" : "'self'";
    return policy;
}

// Scripts run only with this nonce. Style tags need it too, while style attributes cannot carry a
// nonce and so have their own 'unsafe-inline' directive.
QByteArray noncePagePolicy(const QByteArray& nonce) {
    QByteArray policy;
    policy += "default-src 'none'; script-src 'nonce-" + nonce + "'; style-src 'self' 'nonce-" + nonce +
              "'; style-src-attr 'unsafe-inline'; font-src 'self'; img-src 'self' https: data: blob:; "
              "connect-src 'self'; frame-src ";
    policy += kCspMapFrames;
    policy += "; worker-src 'self'; manifest-src 'self'; object-src 'none'; base-uri 'none'; "
              "form-action 'self'; frame-ancestors 'none'";
    return policy;
}

// RFC 6265 cookie-octets: no controls, blank, double quote, comma, semicolon or backslash, nothing
// outside ASCII. Anything else could add attributes or split the header.
bool cookieValueSafe(const QString& token) {
    for (const QChar c : token) {
        const char16_t u = c.unicode();
        if (u < 0x21 || u > 0x7e || u == '"' || u == ',' || u == ';' || u == '\\')
            return false;
    }
    return true;
}

// The blank (0x20) is refused along with controls and line breaks, so "text/html" passes and
// "text/html; charset=utf-8" does not. Empty text passes, which is why redirect tests for it
// separately.
bool replyHeaderLineSafe(const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() < 0x21 || c.unicode() > 0x7e)
            return false;
    }
    return true;
}

void addSignInCookie(const SiteReply& reply, const char* name, const QString& token, qint64 maxAgeSeconds,
                     const char* sameSite) {
    reply.checkNotSent();
    if (!cookieValueSafe(token))
        throw std::invalid_argument("A sign-in token holds characters a cookie may not carry");
    QByteArray line = name;
    line += '=';
    // Nothing is lost here, since the check above left only ASCII.
    line += token.toLatin1();
    line += "; Path=/; Max-Age=";
    line += QByteArray::number(maxAgeSeconds);
    line += "; HttpOnly; SameSite=";
    line += sameSite;
    // addHeader, not setHeader: each cookie needs its own Set-Cookie line, and a second one must
    // not replace the first.
    reply.response().addHeader(QByteArrayLiteral("Set-Cookie"), line);
}

} // namespace

void secureHeaders(platform::http::Response& response, bool mic) {
    response.setHeader(QByteArrayLiteral("Strict-Transport-Security"),
                       QByteArrayLiteral("max-age=31536000; includeSubDomains"));
    response.setHeader(QByteArrayLiteral("Referrer-Policy"),
                       QByteArrayLiteral("strict-origin-when-cross-origin"));
    response.setHeader(QByteArrayLiteral("X-Content-Type-Options"), QByteArrayLiteral("nosniff"));
    response.setHeader(QByteArrayLiteral("Permissions-Policy"),
                       mic ? QByteArrayLiteral("camera=(), microphone=(self), geolocation=()")
                           : QByteArrayLiteral("camera=(), microphone=(), geolocation=()"));
}

void sendPage(const SiteReply& reply, int status, const QString& body, const QByteArray& contentType) {
    // Nothing of a finished answer may change: check before touching any header.
    reply.checkNotSent();
    if (!replyHeaderLineSafe(QString::fromLatin1(contentType)))
        throw std::invalid_argument("A content type must be one line of visible ASCII");
    auto& response = reply.response();
    const bool html = contentType == "text/html";
    // The microphone is opened only for HTML that loads the table chat script; JSON and other
    // pages get it denied.
    const bool mic = html && body.contains(kTableChatTag);
    secureHeaders(response, mic);

    QString text = body;
    if (html) {
        // Read before the policy is replaced below, because this header is how allowFraming passes
        // on its request.
        const bool framingAllowed = response.header("Content-Security-Policy").contains("frame-ancestors *");
        // The theme mark in the body selects the nonce policy. The same nonce must stand in the
        // header and in the tags, so it is made once per answer, and the tags are changed in
        // `text` while `body` stays untouched.
        if (body.contains(kRestaurantThemeMark)) {
            const QByteArray nonce = siteResponseNonce();
            const QString attribute =
                QStringLiteral(" nonce=\"") + QString::fromLatin1(nonce) + QLatin1Char('"');
            text.replace(kNonceStyleTag, QStringLiteral("<style") + attribute + QLatin1Char('>'));
            text.replace(kNonceScriptOpen, QStringLiteral("<script") + attribute + QLatin1Char(' '));
            response.setHeader(QByteArrayLiteral("Content-Security-Policy"), noncePagePolicy(nonce));
        } else {
            response.setHeader(QByteArrayLiteral("Content-Security-Policy"),
                               standardPagePolicy(framingAllowed));
        }
    }

    response.setStatus(status);
    // Replaces the text/plain default that SiteReply sets at the start.
    response.setHeader(QByteArrayLiteral("Content-Type"), contentType + "; charset=utf-8");
    response.setHeader(QByteArrayLiteral("Cache-Control"), QByteArrayLiteral("no-store"));
    response.setBody(text.toUtf8());
    reply.markSent();
}

void sendJson(const SiteReply& reply, int status, const Json& value) {
    sendPage(reply, status, platform::dumpJsonQ(value), QByteArrayLiteral("application/json"));
}

void redirect(const SiteReply& reply, const QString& location) {
    reply.checkNotSent();
    // A line break in the location would start a new header field, so such text throws before the
    // status changes.
    if (location.isEmpty() || !replyHeaderLineSafe(location))
        throw std::invalid_argument("A redirect location must be one line of visible ASCII");
    auto& response = reply.response();
    response.setStatus(302);
    response.setHeader(QByteArrayLiteral("Location"), location.toLatin1());
    response.setHeader(QByteArrayLiteral("Cache-Control"), QByteArrayLiteral("no-store"));
    response.setHeader(QByteArrayLiteral("Referrer-Policy"), QByteArrayLiteral("no-referrer"));
    response.setBody({});
    reply.markSent();
}

void customerCookie(const SiteReply& reply, const QString& token, qint64 maxAgeSeconds) {
    // Lax still sends the cookie when a customer follows a link from another site to this one.
    addSignInCookie(reply, "hl_cust", token, maxAgeSeconds, "Lax");
}

void staffCookie(const SiteReply& reply, const QString& token, qint64 maxAgeSeconds) {
    // Strict withholds the cookie on requests that start from another site, including followed
    // links.
    addSignInCookie(reply, "hl_staff", token, maxAgeSeconds, "Strict");
}

} // namespace harlune
