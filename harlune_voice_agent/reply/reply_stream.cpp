/*
 * Reads a chat reply from the engine as it is written, piece by piece. open() posts the messages,
 * waits for the stream to begin and turns failures into a ReplyError. nextText() then takes events
 * off the stream until one adds text, and gives nullopt after "[DONE]" or a cancel. The flags
 * _ended and _cancelled are shared by nextText() and cancel(): either one being set means the
 * stream is not read again.
 */
#include "harlune_voice_agent/reply/reply_stream.h"

#include "platform/async/timeout_error.h"
#include "platform/http/http_client.h"

#include <QElapsedTimer>

namespace harlune::voice {

namespace {

const QString replyUnreachable = QStringLiteral("The engine's chat could not be reached.");
const QString replyUnreadable = QStringLiteral("The engine's chat sent a reply that could not be read.");

QString replyEndpoint(QString baseUrl) {
    // Drops trailing slashes so that the path joins with a single one.
    while (baseUrl.endsWith(u'/'))
        baseUrl.chop(1);
    return baseUrl + QStringLiteral("/chat/completions");
}

// The text a chat chunk adds; empty for one that adds none (the role-only first chunk, the last one with
// its finish reason). ReplyError for anything that is not a chat chunk.
QString addedText(const QString& data) {
    const std::optional<Json> chunk = platform::parseJson(data);
    if (!chunk || !chunk->is_object())
        throw ReplyError(replyUnreadable);
    // Looked at before choices, because an error object without choices would otherwise be
    // reported as unreadable.
    if (chunk->contains("error"))
        throw ReplyError(QStringLiteral("The engine's chat reported an error instead of a reply."));
    const Json choices = chunk->value("choices", Json());
    if (!choices.is_array())
        throw ReplyError(replyUnreadable);
    // A chunk with an empty choices list is valid and adds no text, so the reply goes on; a
    // missing list is an error.
    if (choices.empty() || !choices[0].is_object())
        return {};
    const Json delta = choices[0].value("delta", Json());
    if (!delta.is_object())
        return {};
    return platform::stringOf(delta.value("content", Json()));
}

} // namespace

ReplyStream::ReplyStream(std::unique_ptr<platform::http::ClientStream> stream,
                         std::chrono::milliseconds openedAfter)
    : _stream(std::move(stream))
    , _openedAfter(openedAfter) {}

ReplyStream::~ReplyStream() = default;

QCoro::Task<std::unique_ptr<ReplyStream>> ReplyStream::open(platform::http::HttpClient& http, QString baseUrl,
                                                            QString key, QString model, Json messages,
                                                            std::chrono::milliseconds firstByteTimeout,
                                                            std::chrono::milliseconds idleTimeout) {
    platform::http::ClientRequest request;
    request.method = "POST";
    request.url = QUrl(replyEndpoint(std::move(baseUrl)));
    request.setHeader("Content-Type", "application/json");
    request.setHeader("Accept", "text/event-stream");
    request.setHeader("Authorization", "Bearer " + key.toUtf8());
    const Json body{
        {"model", platform::toStdString(model)}, {"messages", std::move(messages)}, {"stream", true}};
    request.body = QByteArray::fromStdString(platform::dumpJson(body));
    // Limits the wait for the answer to begin. The pauses between events have their own limit,
    // idleTimeout, given to openStream().
    request.timeout = firstByteTimeout;

    QElapsedTimer clock;
    clock.start();
    std::unique_ptr<platform::http::ClientStream> stream;
    try {
        stream = co_await http.openStream(std::move(request), idleTimeout);
    } catch (const platform::http::HttpStatusError& error) {
        throw ReplyError(QStringLiteral("The engine's chat answered with status %1.").arg(error.status()));
    } catch (const platform::TimeoutError&) {
        throw ReplyError(QStringLiteral("The engine's chat did not begin to answer in time."));
    } catch (const platform::UserError&) {
        throw ReplyError(replyUnreachable);
    }
    // Taken once the stream is open, so it holds the wait for the engine to begin, not the time to
    // the first word.
    const std::chrono::milliseconds openedAfter(clock.elapsed());
    // A stream can open with another status than the 200 a reply needs, and its events must not be
    // read as one.
    if (stream->status() != 200) {
        const int status = stream->status();
        throw ReplyError(QStringLiteral("The engine's chat answered with status %1.").arg(status));
    }
    co_return std::unique_ptr<ReplyStream>(new ReplyStream(std::move(stream), openedAfter));
}

// Gives the next text that is not empty. _ended is set before each throw, so a failure is reported
// once and later calls give nullopt. That makes nullopt after an exception mean no more text, not
// a complete reply.
QCoro::Task<std::optional<QString>> ReplyStream::nextText() {
    while (!_ended && !_cancelled) {
        std::optional<platform::http::ServerSentEvent> event;
        try {
            event = co_await _stream->nextEvent();
        } catch (const platform::CancelledError&) {
            // The wait can be cancelled by cancel() or from elsewhere. The first is a wanted end
            // and gives nullopt; the second means the reply was lost and is thrown.
            _ended = true;
            if (_cancelled)
                co_return std::nullopt;
            throw ReplyError(replyUnreachable);
        } catch (const platform::TimeoutError&) {
            _ended = true;
            throw ReplyError(QStringLiteral("The engine's chat stopped answering."));
        } catch (const platform::UserError&) {
            // A broken connection: the same as an end before "[DONE]".
        }
        // The engine ends every reply with "[DONE]"; a stream that stops before it lost the rest of the
        // reply, however the connection's end was reported.
        if (!event) {
            // Reached when the stream ends and also after a broken connection, where event was
            // left empty. After cancel() such an end is expected and is no error.
            _ended = true;
            if (_cancelled)
                co_return std::nullopt;
            throw ReplyError(QStringLiteral("The engine's chat broke off its reply."));
        }
        if (event->data.trimmed() == u"[DONE]") {
            _ended = true;
            break;
        }
        // An event without data keeps the connection alive, like a comment.
        if (event->data.trimmed().isEmpty())
            continue;
        QString text;
        try {
            text = addedText(event->data);
        } catch (const ReplyError&) {
            // A chunk that cannot be read ends the whole reply, since skipping it would leave a
            // gap in what is spoken.
            _ended = true;
            throw;
        }
        // Chunks that add no text are passed over here, so the caller does not see an empty piece.
        if (!text.isEmpty())
            co_return text;
    }
    co_return std::nullopt;
}

void ReplyStream::cancel() {
    if (_cancelled)
        return;
    // Set before the stream is cancelled: if that resumes a waiting nextText() at once, it must
    // already find the flag, or it would throw instead of ending quietly.
    _cancelled = true;
    if (_stream)
        _stream->cancel();
}

} // namespace harlune::voice
