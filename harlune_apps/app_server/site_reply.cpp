/*
 * Keeps one request's answer in shared state behind a small handle, which is why const methods can
 * change it. Writers call checkNotSent before they touch the response and markSent once it is
 * complete. The flag goes only from false to true.
 */
#include "harlune_apps/app_server/site_reply.h"

#include "platform/http/response_stream.h"

namespace harlune {

SiteReply::SiteReply()
    : _d(std::make_shared<State>()) {
    // What every answer carries until a writer says otherwise.
    auto& response = _d->response;
    response.setHeader(QByteArrayLiteral("X-Frame-Options"), QByteArrayLiteral("SAMEORIGIN"));
    response.setHeader(QByteArrayLiteral("X-Content-Type-Options"), QByteArrayLiteral("nosniff"));
    response.setHeader(QByteArrayLiteral("X-XSS-Protection"), QByteArrayLiteral("1; mode=block"));
    response.setHeader(QByteArrayLiteral("Content-Type"), QByteArrayLiteral("text/plain; charset=utf-8"));
}

void SiteReply::checkNotSent() const {
    if (_d->sent)
        throw HeaderSentError();
}

void SiteReply::markSent() const {
    _d->sent = true;
}

void SiteReply::removeHeader(const QByteArray& name) const {
    auto& response = _d->response;
    // Rebuilt from status, body and the remaining fields; addHeader keeps each line of a repeated
    // name such as Set-Cookie.
    platform::http::Response kept(response.status(), response.body());
    for (const auto& field : response.headers()) {
        if (field.first.compare(name, Qt::CaseInsensitive) != 0)
            kept.addHeader(field.first, field.second);
    }
    response = std::move(kept);
}

std::shared_ptr<platform::http::ResponseStream>
SiteReply::startStream(const platform::http::Request& request, const platform::http::Response& head) const {
    checkNotSent();
    // Only `head` is passed on: fields set on the shared response do not reach the stream.
    auto stream = request.startStream(head);
    if (stream)
        _d->sent = true;
    return stream;
}

} // namespace harlune
