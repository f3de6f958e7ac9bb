/*
 * Collects a streamed answer into one response, under a size limit and a deadline for the whole
 * exchange. fetchBounded ties the caller's cancel source to one of its own and runs readWhole
 * under withTimeout, so either a time-out or the caller can stop the read.
 */
#include "platform/http/bounded_fetch.h"

#include "platform/async/with_timeout.h"
#include "platform/http/client_error.h"
#include "platform/http/http_client.h"

namespace platform::http {

namespace {

QCoro::Task<platform::http::ClientResponse>
readWhole(platform::http::HttpClient* client, platform::http::ClientRequest request, qsizetype limit) {
    platform::http::ClientResponse response;
    response.url = request.url;
    // Copied out first: the request is moved from in the same call that takes this value.
    const std::chrono::milliseconds idle = request.timeout;
    std::unique_ptr<platform::http::ClientStream> stream;
    try {
        stream = co_await client->openStream(std::move(request), idle);
    } catch (const platform::http::HttpStatusError& error) {
        // openStream keeps the first megabyte of an error answer.
        response.status = error.status();
        response.headers = error.headers();
        // An error body is cut to the limit instead of refused, so the caller still gets the
        // status and headers.
        response.body = error.body().left(limit);
        co_return response;
    }
    response.status = stream->status();
    response.headers = stream->headers();
    while (std::optional<QByteArray> piece = co_await stream->nextChunk()) {
        // Checked before appending, so the body never exceeds the limit. With a limit of 10 and 6
        // bytes held, a piece of 4 is kept and a piece of 5 throws.
        if (response.body.size() + piece->size() > limit)
            throw platform::http::ClientError(QStringLiteral("The answer was longer than expected."),
                                              platform::http::ClientFailure::tooLarge);
        response.body += *piece;
    }
    co_return response;
}

} // namespace

QCoro::Task<platform::http::ClientResponse> fetchBounded(platform::http::HttpClient& client,
                                                         platform::http::ClientRequest request,
                                                         std::chrono::milliseconds timeout, qsizetype limit) {
    // Cancelled on time-out, and along with the caller's own source.
    platform::CancelSource cancel;
    if (request.cancel) {
        QObject::connect(request.cancel.data(), &platform::CancelSource::cancelled, &cancel,
                         &platform::CancelSource::cancel);
        // A source cancelled before the connection was made will not signal it again, so its state
        // is read as well.
        if (request.cancel->isCancelled())
            cancel.cancel();
    }
    request.cancel = &cancel;
    request.timeout = timeout;
    const QString what = QStringLiteral("The server at %1").arg(request.url.host());
    // Awaited here rather than returned as a task: the request points at the local `cancel`, which
    // must outlive the read.
    co_return co_await platform::withTimeout(readWhole(&client, std::move(request), limit), timeout, what,
                                             &cancel);
}

} // namespace platform::http
