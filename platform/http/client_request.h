#pragma once

#include "platform/async/cancel_source.h"
#include "platform/http/response.h"
#include "platform/json/json.h"

#include <QPointer>
#include <QUrl>

#include <chrono>
#include <optional>

namespace platform::http {

// What HttpClient sends.
struct ClientRequest {
    // A request that is not safe to repeat (any method but GET, HEAD, OPTIONS, PUT and DELETE) reaches the
    // server once at most: Qt otherwise sends a request again by itself when its connection drops before
    // the answer. Such a request fails instead (ClientFailure::closed).
    QByteArray method = "GET";
    QUrl url;
    HeaderList headers;
    QByteArray body;
    // For send(): the whole exchange. For openStream(): until the response header has arrived.
    std::chrono::milliseconds timeout{30'000};
    // Requests with credentials are never redirected to another scheme, host or port. Unset means: true
    // when the URL has user info or a field such as Authorization, Cookie or an API key is set.
    std::optional<bool> carriesCredentials;
    // Cancelling it aborts the request; the awaiting call throws CancelledError.
    QPointer<CancelSource> cancel;
    // send() aborts once the body grows past this many bytes (ClientError, ClientFailure::tooLarge).
    std::optional<qsizetype> maxBodyBytes;
    // How many redirects are followed at most; unset: Qt's default. More: ClientFailure::redirectRefused.
    std::optional<int> maxRedirects;

    void setHeader(const QByteArray& name, const QByteArray& value);
    bool hasHeader(const QByteArray& name) const;
    bool credentials() const;
};

// What the server answered.
struct ClientResponse {
    int status = 0;
    HeaderList headers;
    QByteArray body;
    // The URL finally answered from, after redirects.
    QUrl url;

    QByteArray header(const QByteArray& name) const;
    // The body as JSON; throws ClientError (ClientFailure::unreadable) when it is not JSON.
    [[nodiscard]] Json json() const;
};

} // namespace platform::http
