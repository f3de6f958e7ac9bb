/*
 * Speaks MCP over two HTTP paths: a long-lived event stream brings messages in, and separate POSTs
 * carry them out. connect() opens the stream and starts readStream(), which passes events to
 * dispatch(); that stores the endpoint or hands a reply to the pending request with its id. The
 * transport, the reader and running requests share one SseStreamState, so it stays valid until the
 * last of them lets go.
 */
#include "harlune_core/services/mcp/sse_transport.h"

#include "harlune_core/services/mcp/event_lines.h"
#include "harlune_core/services/mcp/json_rpc.h"
#include "harlune_core/services/mcp/mcp_error.h"
#include "platform/async/clock.h"
#include "platform/async/start_guarded.h"

#include <QCoroSignal>

namespace harlune {

namespace {

// The event stream stays open for the life of the session; silence on it is normal.
constexpr std::chrono::hours streamIdle{24 * 20};

QString noSession() {
    return QStringLiteral("The server did not start an MCP session.");
}

void dispatch(detail::SseStreamState& state, const QUrl& base, const EventLines::Event& event) {
    if (event.name == u"endpoint") {
        // The first endpoint decides: a later one cannot redirect messages in mid-session, nor
        // revive a refused stream.
        if (state.endpoint || state.failure || event.tooLarge)
            return;
        // The server may send a relative address: "/messages?s=1" is resolved against the stream's
        // own URL.
        const QUrl endpoint = base.resolved(QUrl(QString::fromUtf8(event.data).trimmed()));
        // The endpoint is sent our sign-in headers: another site must never get them.
        if (!endpoint.isValid() || !mcphttp::sameOrigin(endpoint, base)) {
            state.failure =
                QStringLiteral("The server named another site to send messages to; it was refused.");
        } else {
            state.endpoint = endpoint;
        }
        // Raised after the fields are set, because connect() looks at them again when it wakes.
        emit state.changed();
        return;
    }
    if (event.tooLarge)
        return;
    if (std::optional<Json> message = platform::parseJson(event.data); message && message->is_object())
        state.pending.deliver(*message);
}

// Reads the stream until it ends or is cancelled; holds the state (and so the stream) until then.
QCoro::Task<void> readStream(std::shared_ptr<detail::SseStreamState> state, QUrl base) {
    // The parser lives as long as the loop, since an event may be split over several chunks.
    EventLines events(state->maxMessageBytes);
    const std::shared_ptr<platform::http::ClientStream> stream = state->stream;
    try {
        while (std::optional<QByteArray> chunk = co_await stream->nextChunk()) {
            for (const EventLines::Event& event : events.feed(*chunk))
                dispatch(*state, base, event);
        }
    } catch (const platform::UserError&) {
        // Cancelled, broken off or unreadable: the same as an end.
    }
    // Requests still waiting run into their own time-out; connect() need not wait for an endpoint.
    if (!state->failure)
        state->failure = noSession();
    emit state->changed();
}

} // namespace

SseTransport::SseTransport(QUrl url, McpHeaders headers, McpLimits limits)
    : _url(std::move(url))
    , _headers(std::move(headers))
    , _limits(limits)
    , _state(std::make_shared<detail::SseStreamState>(limits.maxMessageBytes)) {}

SseTransport::~SseTransport() {
    // The reader holds the state, and the state holds the stream; cancelling ends the reader's
    // loop and so breaks that circle.
    if (_state->stream)
        _state->stream->cancel();
    _state->pending.failAll(std::make_exception_ptr(McpError(mcphttp::closedMessage())));
}

QCoro::Task<void> SseTransport::connect() {
    // Keeps a transport owned by a shared_ptr alive across the suspensions below, which go on
    // using its members.
    const std::shared_ptr<McpTransport> self = weak_from_this().lock();
    // The stream is stored after a 200 answer, so connect() can be tried again after another
    // status, but not after a missing or refused endpoint.
    if (_state->stream)
        throw McpError(QStringLiteral("The event stream was already opened."));
    platform::http::ClientRequest request;
    request.url = _url;
    request.setHeader("Accept", "text/event-stream");
    mcphttp::addHeaders(request, _headers);
    request.timeout = _limits.streamHead;
    mcphttp::Answer answer = co_await mcphttp::open(_state->client, std::move(request), streamIdle);
    if (answer.status != 200)
        throw McpError(QStringLiteral("Server said %1.").arg(answer.status));
    _state->stream = std::move(answer.stream);
    const std::shared_ptr<detail::SseStreamState> state = _state;
    platform::startGuarded(nullptr, readStream(state, _url));
    // One fixed deadline, so waking up early does not lengthen the wait.
    const auto deadline = platform::systemClock().steadyNow() + _limits.endpoint;
    // Checked before the first wait, because the reader may already have found the endpoint when
    // it was started.
    while (!state->endpoint && !state->failure) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - platform::systemClock().steadyNow());
        // The cast cuts off fractions: 0.4 ms left counts as 0 and ends the wait.
        if (left.count() <= 0)
            break;
        co_await qCoro(state.get(), &detail::SseStreamState::changed, left);
    }
    if (!state->endpoint) {
        // After a plain time-out no failure is recorded, so the general message is used.
        const QString why = state->failure.value_or(noSession());
        state->stream->cancel();
        throw McpError(why);
    }
}

QCoro::Task<void> SseTransport::post(const Json& message, std::chrono::milliseconds headTimeout) {
    platform::http::ClientRequest request;
    request.method = "POST";
    // Callers must have checked that the endpoint is set.
    request.url = *_state->endpoint;
    request.setHeader("Content-Type", "application/json");
    mcphttp::addHeaders(request, _headers);
    request.body = QByteArray::fromStdString(platform::dumpJson(message));
    request.timeout = headTimeout;
    // The status is not examined (only 401 is), and the answer comes on the stream.
    mcphttp::Answer answer = co_await mcphttp::open(_state->client, std::move(request), headTimeout);
    co_await mcphttp::discard(std::move(answer.stream), headTimeout);
}

QCoro::Task<Json> SseTransport::request(QString method, Json params) {
    const std::shared_ptr<McpTransport> self = weak_from_this().lock();
    const std::shared_ptr<detail::SseStreamState> state = _state;
    if (!state->endpoint || !state->stream)
        throw McpError(noSession());
    const qint64 id = ++_nextId;
    const auto started = platform::systemClock().steadyNow();
    // Registered before the POST, because the reply can arrive on the stream before the POST
    // itself is answered.
    PendingReplies::Waiting waiting = state->pending.add(id);
    try {
        co_await post(jsonrpc::request(id, method, std::move(params)), _limits.reply);
    } catch (...) {
        // Nobody will wait for this id now, so the entry would otherwise stay in the map.
        state->pending.drop(id);
        throw;
    }
    // One time-out for the whole request, the POST included.
    const auto spent =
        std::chrono::duration_cast<std::chrono::milliseconds>(platform::systemClock().steadyNow() - started);
    // With a limit of 30 s and a POST that took 4 s, 26 s remain; a POST that took 31 s leaves 0,
    // not a negative time. A reply that came during the POST is returned without waiting.
    const Json reply = co_await state->pending.wait(
        std::move(waiting), id, method, std::max(std::chrono::milliseconds(0), _limits.reply - spent));
    co_return jsonrpc::resultOf(reply);
}

QCoro::Task<void> SseTransport::notify(QString method, Json params) {
    const std::shared_ptr<McpTransport> self = weak_from_this().lock();
    if (!_state->endpoint)
        throw McpError(noSession());
    co_await post(jsonrpc::notification(method, std::move(params)), _limits.reply);
}

QCoro::Task<void> SseTransport::close() {
    if (_state->stream)
        _state->stream->cancel();
    // The failed requests resume on a later turn of the event loop, after this call has done its
    // work.
    _state->pending.failAll(std::make_exception_ptr(McpError(mcphttp::closedMessage())));
    co_return;
}

} // namespace harlune

#include "moc_sse_transport.cpp"
