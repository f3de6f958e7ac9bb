#pragma once

#include "harlune_apps/app_server/site_reply.h"
#include "platform/http/request.h"

#include <QByteArray>
#include <QHash>
#include <QString>

namespace harlune {

// Answers the built-in texts (styles, scripts) with an entity tag so browsers revalidate instead of
// downloading them again. Holds the tags it worked out, per text.
class SiteAssetWriter {
public:
    // 200 with the text, or 304 with no body when "if-none-match" equals the text's tag; both with the
    // security headers, "Cache-Control: no-cache", the ETag and `type` plus "; charset=utf-8".
    // Throws HeaderSentError when the reply is already finished.
    void sendAsset(const platform::http::Request& request, const SiteReply& reply, const QString& text,
                   const QByteArray& type);

    // The quoted tag of a text: the first 20 hex digits of the SHA-256 of its UTF-8 bytes.
    QByteArray etagOf(const QString& text);

    int remembered() const { return static_cast<int>(etags.size()); }

private:
    static constexpr int kMaxEtags = 64;
    QHash<QString, QByteArray> etags;
};

} // namespace harlune
