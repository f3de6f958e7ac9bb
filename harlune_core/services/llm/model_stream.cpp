/*
 * Sends one model request and hands the answer to a callback within an overall time limit.
 * streamModelLines wraps readAnswer in a time-out, and both use the same cancel source. readAnswer
 * opens the stream through openOnce, a second time if the connection broke and the request allows
 * it, then splits the chunks into lines or collects them whole.
 */
#include "harlune_core/services/llm/model_stream.h"

#include "platform/async/with_timeout.h"
#include "platform/http/client_error.h"
#include "platform/http/event_stream_parser.h"
#include "platform/http/http_client.h"

#include <memory>

namespace harlune {

using platform::http::ClientError;
using platform::http::ClientStream;
using platform::http::HttpClient;
using platform::http::HttpStatusError;

namespace {

QCoro::Task<std::unique_ptr<ClientStream>> openOnce(HttpClient* client, ModelStreamRequest what,
                                                    std::chrono::milliseconds idle) {
    std::unique_ptr<ClientStream> stream;
    std::optional<HttpStatusError> failed;
    try {
        stream = co_await client->openStream(what.request, idle);
    } catch (const HttpStatusError& error) {
        failed = error;
    }
    if (failed)
        throw what.failure(failed->status(), QString::fromUtf8(failed->body()));
    co_return stream;
}

QCoro::Task<void> readAnswer(HttpClient* client, ModelStreamRequest what, ModelTimeouts timeouts,
                             std::function<void(const QString&)> onLine,
                             std::shared_ptr<platform::CancelSource> cancel) {
    // The request holds a bare pointer; the shared_ptr parameter keeps the source alive for as
    // long as this coroutine exists.
    what.request.cancel = cancel.get();
    what.request.timeout = timeouts.answer;
    std::unique_ptr<ClientStream> stream;
    bool again = false;
    try {
        stream = co_await openOnce(client, what, timeouts.answer);
    } catch (const HttpStatusError&) {
        throw;
    } catch (const ClientError& error) {
        if (!what.retryBrokenConnection || !isBrokenConnection(error.message()))
            throw;
        again = true;
    }
    // The second try stands outside the handler because co_await is not allowed inside a catch
    // block. Its own failure goes straight to the caller.
    if (again)
        stream = co_await openOnce(client, what, timeouts.answer);

    const bool ok = stream->status() == 200;
    // The body of a failed answer is collected whole, as `failure` needs all of it and onLine must
    // not see it.
    const bool whole = what.wholeBody || !ok;
    QByteArray body;
    platform::http::LineSplitter lines;
    qint64 total = 0;
    while (std::optional<QByteArray> chunk = co_await stream->nextChunk()) {
        total += chunk->size();
        // Tested before the chunk is kept or split, so the limit holds in both modes.
        if (total > timeouts.maxStreamBytes) {
            stream->cancel();
            throw CloudError(QStringLiteral("The model’s answer was too long to read."));
        }
        if (whole) {
            body += *chunk;
            continue;
        }
        lines.feed(*chunk);
        while (std::optional<QByteArray> line = lines.next(true))
            onLine(QString::fromUtf8(*line));
    }
    // Qt may end a reply whose connection closed early without an error; the announced length tells.
    bool announced = false;
    // A missing or non-numeric header leaves `announced` false and skips the check. With 500
    // announced and 320 received it throws, though lines already handed to onLine are not taken
    // back.
    const qint64 length = stream->header("Content-Length").trimmed().toLongLong(&announced);
    if (announced && total < length)
        throw ClientError(QStringLiteral("The model server stopped sending in the middle of the answer."));
    if (!ok)
        throw what.failure(stream->status(), QString::fromUtf8(body));
    if (whole) {
        onLine(QString::fromUtf8(body));
        co_return;
    }
    // A last line without a line end is still in the splitter and would be lost without this.
    const QByteArray rest = lines.rest();
    if (!rest.isEmpty())
        onLine(QString::fromUtf8(rest));
}

} // namespace

bool isBrokenConnection(const QString& failure) {
    static const char* const phrases[] = {"closed before full header", "reset by peer", "broken pipe",
                                          // Qt's wording for the same failures.
                                          "connection closed", "remote host closed"};
    for (const char* phrase : phrases) {
        if (failure.contains(QLatin1String(phrase), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

QCoro::Task<void> streamModelLines(HttpClient* client, ModelStreamRequest what, ModelTimeouts timeouts,
                                   std::function<void(const QString&)> onLine) {
    auto cancel = std::make_shared<platform::CancelSource>();
    QCoro::Task<void> work = readAnswer(client, std::move(what), timeouts, std::move(onLine), cancel);
    co_await platform::withTimeout(std::move(work), timeouts.wholeStream, QStringLiteral("The model server"),
                                   cancel.get());
}

} // namespace harlune
