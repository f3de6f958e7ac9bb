#pragma once

#include "harlune_apps/app_server/site_asset_writer.h"
#include "harlune_apps/app_server/site_reply.h"
#include "platform/http/response.h"
#include "platform/json/json.h"

#include <QByteArray>
#include <QString>

namespace harlune {

// Sets the four security header fields, replacing earlier values; `mic` lets the page's own origin use
// the microphone. Also for writers that send bytes or streams themselves.
void secureHeaders(platform::http::Response& response, bool mic = false);

// Writes the whole answer: security headers, for "text/html" a content security policy (with a fresh
// nonce on the script and style tags of a restaurant-design page), the status, `contentType` plus
// "; charset=utf-8", "Cache-Control: no-store" and the body. `contentType` is a media type without
// parameters. Throws HeaderSentError when the reply is already finished.
void sendPage(const SiteReply& reply, int status, const QString& body, const QByteArray& contentType);

// `value` as JSON text through sendPage with "application/json".
void sendJson(const SiteReply& reply, int status, const Json& value);

// 302 to `location` with no body, "Cache-Control: no-store" and "Referrer-Policy: no-referrer".
// Throws HeaderSentError when already finished, std::invalid_argument for a location that is not one
// line of visible ASCII.
void redirect(const SiteReply& reply, const QString& location);

// Add the sign-in cookie line ("hl_cust" for customers, "hl_staff" for staff); an empty token with 0
// signs out. Throw HeaderSentError when already finished, std::invalid_argument for a token with
// characters a cookie value may not hold (they could add attributes or split the header).
void customerCookie(const SiteReply& reply, const QString& token, qint64 maxAgeSeconds);
void staffCookie(const SiteReply& reply, const QString& token, qint64 maxAgeSeconds);

// The sign-in lifetimes.
inline constexpr qint64 kCustomerCookieSeconds = 5184000; // 60 days
inline constexpr qint64 kStaffCookieSeconds = 1209600;    // 14 days

} // namespace harlune
