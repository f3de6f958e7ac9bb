/*
 * Sends a text as a full 200 or a bare 304: sendAsset takes the tag from etagOf, which hashes a
 * text once and remembers the result under the text itself, and compares it with the one the
 * browser sent.
 */
#include "harlune_apps/app_server/site_asset_writer.h"

#include "harlune_apps/app_server/site_responses.h"

#include <QCryptographicHash>

namespace harlune {

QByteArray SiteAssetWriter::etagOf(const QString& text) {
    const auto known = etags.constFind(text);
    if (known != etags.constEnd())
        return known.value();
    // The table is emptied when a new text finds 64 tags in it; forgotten tags cost only another
    // hash, since equal text gives an equal tag.
    if (etags.size() >= kMaxEtags)
        etags.clear();
    const QByteArray digest = QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex();
    const QByteArray tag = '"' + digest.left(20) + '"';
    etags.insert(text, tag);
    return tag;
}

void SiteAssetWriter::sendAsset(const platform::http::Request& request, const SiteReply& reply,
                                const QString& text, const QByteArray& type) {
    reply.checkNotSent();
    const QByteArray tag = etagOf(text);
    auto& response = reply.response();
    secureHeaders(response);
    response.setHeader(QByteArrayLiteral("Cache-Control"), QByteArrayLiteral("no-cache"));
    response.setHeader(QByteArrayLiteral("ETag"), tag);
    // The 304 names the same type: a cache that refreshes its stored fields from it must not turn a
    // stylesheet into plain text.
    response.setHeader(QByteArrayLiteral("Content-Type"), type + "; charset=utf-8");
    // The whole header value must equal the quoted tag, so a list of tags or a "W/" prefix gets
    // the full 200.
    if (request.header("if-none-match") == tag) {
        response.setStatus(304);
        response.setBody({});
    } else {
        response.setStatus(200);
        response.setBody(text.toUtf8());
    }
    reply.markSent();
}

} // namespace harlune
