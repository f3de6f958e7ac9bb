/*
 * Turns a relay's event stream into push client signals. start() posts for a token, opens a stream
 * with it and hands that stream to follow(), a detached loop that reads until the stream ends,
 * pauses and opens another. Bytes go through LoopbackEventBlocks, which bounds their size, then
 * the event parser, then handleEvent(), which emits. start(), follow(), pause() and readEvents()
 * hold their own reference to the _alive flag and test it after an await before touching members,
 * because the client may be destroyed while they are suspended.
 */
#include "brenvik_app/src/push/loopback_push_client.h"

#include "platform/async/clock.h"
#include "platform/async/clock_timers.h"
#include "platform/async/start_guarded.h"
#include "platform/async/wakeup.h"
#include "platform/core/user_error.h"
#include "platform/http/client_stream.h"
#include "platform/http/event_stream_parser.h"
#include "platform/http/http_client.h"
#include "platform/json/json.h"

#include <QLoggingCategory>
#include <QTimeZone>

#include <algorithm>
#include <exception>
#include <utility>

namespace brenvik {

namespace {

Q_LOGGING_CATEGORY(lcLoopbackPush, "brenvik.push")

const QByteArray kLoopbackTokenHeader = QByteArrayLiteral("x-push-token");

// Text is taken without its JSON quotes, while the number 7 becomes "7" and true becomes "true".
QString loopbackText(const Json& value) {
    return value.is_string() ? platform::toQString(value.get<std::string>()) : platform::dumpJsonQ(value);
}

// A missing key and a value of another type both give none, so {"title": 5} counts as having no
// title.
std::optional<QString> loopbackOptionalText(const Json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string())
        return std::nullopt;
    return platform::toQString(found->get<std::string>());
}

// Cuts a byte stream into event blocks (the lines up to a blank line) with every line end made LF, and
// skips a block that grows past the limit without holding more than the limit in memory.
class LoopbackEventBlocks {
public:
    explicit LoopbackEventBlocks(qsizetype limit)
        : _limit(limit) {}

    // Calls `block` with each complete block; false as soon as it answers false. Counts skipped blocks.
    template <typename Block>
    bool feed(QByteArrayView bytes, Block&& block) {
        // All state lives in members, so a block, or even a CR LF pair, may be split across calls.
        for (const char byte : bytes) {
            char c = byte;
            // The CR before it already stood for this line end. Counting the LF too would make
            // every CR LF look like a blank line and end the block after one line. "data:
            // a\r\n\r\n" thus becomes "data: a\n\n".
            if (c == '\n' && _afterCr) {
                _afterCr = false;
                continue;
            }
            _afterCr = c == '\r';
            if (_afterCr)
                c = '\n';
            const bool ends = c == '\n' && _last == '\n';
            // Updated before the skipping branch, so the blank line that closes an oversized block
            // is still recognised.
            _last = c;
            // The closing blank line is dropped with the rest of the block; the byte after it
            // begins a fresh one.
            if (_skipping) {
                _skipping = !ends;
                continue;
            }
            _block.append(c);
            // The end is tested before the size, so the limit can be passed by the closing byte:
            // with a limit of 10, a block whose 11th byte ends it is delivered, while any other
            // 11th byte starts the skipping.
            if (ends) {
                const QByteArray done = std::exchange(_block, QByteArray());
                if (!block(done))
                    return false;
            } else if (_block.size() > _limit) {
                _block.clear();
                _skipping = true;
                ++_skipped;
            }
        }
        return true;
    }
    int skipped() const { return _skipped; }

private:
    qsizetype _limit = 0;
    QByteArray _block;
    // Starts as a line end, so a blank line at the very start of a stream closes a block of its
    // own, a single LF.
    char _last = '\n';
    bool _afterCr = false;
    bool _skipping = false;
    int _skipped = 0;
};

} // namespace

LoopbackPushClient::LoopbackPushClient(QUrl apiBase, platform::http::HttpClient& http, QObject* parent)
    : LoopbackPushClient(std::move(apiBase), http, Options{}, parent) {}

LoopbackPushClient::LoopbackPushClient(QUrl apiBase, platform::http::HttpClient& http, Options options,
                                       QObject* parent)
    : platform::PushClient(parent)
    , _apiBase(std::move(apiBase))
    , _http(http)
    , _options(options)
    , _timers(std::make_unique<platform::ClockTimers>(options.clock ? *options.clock
                                                                    : platform::systemClock())) {}

// The flag has to be cleared before anything is woken; otherwise the loop could take the wake for
// the end of its pause and carry on with a client that is going away. The stream belongs to the
// loop's coroutine, so it can only be cancelled from here, not deleted.
LoopbackPushClient::~LoopbackPushClient() {
    *_alive = false;
    // Both wake the following loop, which then sees it is alone and ends.
    if (_stream)
        _stream->cancel();
    if (_pauseWakeup)
        _pauseWakeup->wake();
}

// Trailing slashes of the base are dropped because `path` brings its own: a base path of "/api/"
// and "/x" give "/api/x", not "/api//x".
QUrl LoopbackPushClient::relayUrl(const QString& path) const {
    QUrl url = _apiBase;
    QString base = url.path();
    while (base.endsWith(u'/'))
        base.chop(1);
    url.setPath(base + path);
    return url;
}

// _started is set only once both the token and the stream are there, so a start that threw can be
// tried again. It is tested anew after each await, since another call may have finished meanwhile
// and only one following loop may run.
QCoro::Task<void> LoopbackPushClient::start() {
    if (_started)
        co_return;
    const std::shared_ptr<bool> alive = _alive;
    platform::http::ClientRequest request;
    request.method = "POST";
    request.url = relayUrl(QStringLiteral("/_standin/push/tokens"));
    request.timeout = _options.requestTimeout;
    auto asking = _http.sendJson(request);
    const Json answer = co_await std::move(asking);
    if (!*alive || _started)
        co_return;
    const std::optional<QString> token =
        answer.is_object() ? loopbackOptionalText(answer, "token") : std::optional<QString>();
    if (!token || token->isEmpty())
        throw platform::UserError(QStringLiteral("The push relay gave this device no token."));
    // Must be stored before openStream(), which sends it as a header.
    _token = *token;
    auto opening = openStream();
    std::unique_ptr<platform::http::ClientStream> stream = co_await std::move(opening);
    if (!*alive || _started)
        co_return;
    _started = true;
    // The first stream is opened above rather than in the loop so that a failure to open it
    // reaches the caller of start(); later failures only lead to another pause.
    auto following = follow(std::move(stream), alive);
    platform::startGuarded(this, std::move(following));
}

QCoro::Task<platform::PushPermission> LoopbackPushClient::permission() {
    co_return platform::PushPermission::authorized;
}

QCoro::Task<platform::PushPermission> LoopbackPushClient::requestPermission(platform::PushPermissionAsk) {
    co_return platform::PushPermission::authorized;
}

QCoro::Task<std::optional<QString>> LoopbackPushClient::platformToken() {
    // A copy: returning the member itself would move it out.
    const std::optional<QString> token = _token;
    co_return token;
}

QCoro::Task<QString> LoopbackPushClient::token() {
    if (!_token)
        throw platform::UserError(QStringLiteral("The push relay has not given this device a token yet."));
    // A copy: returning the member itself would move it out.
    const QString token = *_token;
    co_return token;
}

QCoro::Task<std::optional<platform::PushMessage>> LoopbackPushClient::launchMessage() {
    co_return std::nullopt;
}

QCoro::Task<std::unique_ptr<platform::http::ClientStream>> LoopbackPushClient::openStream() {
    platform::http::ClientRequest request;
    request.url = relayUrl(QStringLiteral("/_standin/push/stream"));
    request.timeout = _options.requestTimeout;
    request.carriesCredentials = true;
    // Read at each opening, so a reconnect presents the token last received through a token event.
    request.setHeader(kLoopbackTokenHeader, _token.value_or(QString()).toUtf8());
    request.setHeader("accept", "text/event-stream");
    auto opening = _http.openStream(request, _options.idleTimeout);
    co_return co_await std::move(opening);
}

// Runs detached for the client's life: reads the stream, and after it breaks opens it again, waiting
// longer after each failed attempt.
QCoro::Task<void> LoopbackPushClient::follow(std::unique_ptr<platform::http::ClientStream> first,
                                             std::shared_ptr<bool> alive) {
    std::unique_ptr<platform::http::ClientStream> stream = std::move(first);
    std::chrono::milliseconds wait = _options.firstReconnectWait;
    while (*alive) {
        if (stream) {
            // A non-owning pointer through which the destructor can cancel a read in progress.
            _stream = stream.get();
            _streaming = true;
            ++_streamsOpened;
            wait = _options.firstReconnectWait;
            emit streamOpened();
            // A listener may have destroyed the client during the signal. `alive` and `stream`
            // live in the coroutine and remain usable, but the members do not.
            if (!*alive)
                co_return;
            // A stream that ends quietly and one that throws go on the same way: closed, reported
            // lost, then reopened after a pause.
            try {
                auto reading = readEvents(*stream, alive);
                co_await std::move(reading);
            } catch (const std::exception& error) {
                if (*alive)
                    qCWarning(lcLoopbackPush) << "[push] the relay stream broke:" << error.what();
            }
            if (!*alive)
                co_return;
            // The stream is dropped and the flag cleared before the signal, so a listener asking
            // streaming() already gets false.
            stream.reset();
            _stream = nullptr;
            _streaming = false;
            emit streamLost();
            if (!*alive)
                co_return;
        }
        // Reached before every reopening, even after a stream that opened well, so a relay that
        // closes at once is not called in a tight loop.
        emit reconnectWaiting(qint64(wait.count()));
        if (!*alive)
            co_return;
        auto pausing = pause(wait, alive);
        co_await std::move(pausing);
        if (!*alive)
            co_return;
        // With the default options, failed attempts follow pauses of 250, 500, 1000, 2000, 4000
        // and 8000 ms, then 10000 ms each time; a stream that opens sets it back to 250.
        wait = std::min(wait * 2, _options.maxReconnectWait);
        try {
            auto opening = openStream();
            stream = co_await std::move(opening);
        } catch (const std::exception& error) {
            if (*alive)
                qCWarning(lcLoopbackPush) << "[push] the relay stream did not open:" << error.what();
            stream.reset();
        }
    }
}

QCoro::Task<void> LoopbackPushClient::pause(std::chrono::milliseconds wait, std::shared_ptr<bool> alive) {
    platform::Wakeup wakeup;
    // The wakeup lives in this coroutine's frame. Publishing it lets the destructor cut the pause
    // short, and the QPointer turns null by itself when the frame ends.
    _pauseWakeup = &wakeup;
    const QPointer<platform::Wakeup> target(&wakeup);
    const platform::ClockTimers::Id timer = _timers->start(wait, [target] {
        if (target)
            target->wake();
    });
    co_await wakeup.wait();
    // _timers goes with the client, so after a wake from the destructor it must not be touched.
    if (*alive)
        _timers->cancel(timer);
}

QCoro::Task<void> LoopbackPushClient::readEvents(platform::http::ClientStream& stream,
                                                 std::shared_ptr<bool> alive) {
    // Made anew for each stream, so half an event left by a broken stream is never joined to the
    // start of the next.
    LoopbackEventBlocks blocks(_options.maxEventBytes);
    platform::http::EventStreamParser parser;
    int skippedBefore = 0;
    while (true) {
        auto reading = stream.nextChunk();
        const std::optional<QByteArray> chunk = co_await std::move(reading);
        if (!*alive || !chunk)
            co_return;
        // The parser receives complete blocks only, which keeps an endless event from piling up
        // inside it. One block may yield no event, so the parser is drained until it has none
        // left.
        const bool stillHere = blocks.feed(*chunk, [&](const QByteArray& block) {
            parser.feed(block);
            while (std::optional<platform::http::ServerSentEvent> event = parser.next()) {
                if (!handleEvent(*event, alive))
                    return false;
            }
            return true;
        });
        // Leaves before the lines below read _options from a client that is gone.
        if (!stillHere)
            co_return;
        // Compares totals once per chunk, so several events skipped within one chunk give a single
        // warning.
        if (blocks.skipped() != skippedBefore) {
            skippedBefore = blocks.skipped();
            qCWarning(lcLoopbackPush)
                << "[push] skipped a relay event larger than" << _options.maxEventBytes << "bytes";
        }
    }
}

// Malformed and unknown events answer true: each costs only itself, and the stream is read on.
bool LoopbackPushClient::handleEvent(const platform::http::ServerSentEvent& event,
                                     const std::shared_ptr<bool>& alive) {
    const bool opened = event.event == u"opened";
    if (event.event == u"message" || opened) {
        const std::optional<platform::PushMessage> message = messageFromJson(event.data.toUtf8());
        if (!message) {
            qCWarning(lcLoopbackPush) << "[push] skipped a relay event that is not a message";
            return true;
        }
        if (opened)
            emit messageOpened(*message);
        else
            emit messageReceived(*message);
        return *alive;
    }
    if (event.event == u"token") {
        const std::optional<Json> parsed = platform::parseJson(event.data.toUtf8());
        const std::optional<QString> token =
            parsed && parsed->is_object() ? loopbackOptionalText(*parsed, "token") : std::nullopt;
        if (!token || token->isEmpty()) {
            qCWarning(lcLoopbackPush) << "[push] skipped a token event without a token";
            return true;
        }
        // Stored before the signal, so a listener that calls token() gets the new one. The open
        // stream keeps the header it was opened with.
        _token = *token;
        emit tokenRefreshed(*token);
        return *alive;
    }
    return true;
}

// Only "data" is required; a "notification" or "sentTime" of the wrong type is left out without
// rejecting the message. {"data":{"n":7},"sentTime":1000} gives n = "7", no notification and a
// time one second after the epoch in UTC.
std::optional<platform::PushMessage> LoopbackPushClient::messageFromJson(const QByteArray& json) {
    const std::optional<Json> parsed = platform::parseJson(json);
    if (!parsed || !parsed->is_object())
        return std::nullopt;
    const auto data = parsed->find("data");
    if (data == parsed->end() || !data->is_object())
        return std::nullopt;
    platform::PushMessage message;
    for (const auto& [key, value] : data->items())
        message.data.insert(platform::toQString(key), loopbackText(value));
    const auto notification = parsed->find("notification");
    if (notification != parsed->end() && notification->is_object()) {
        message.notification = platform::PushNotification{loopbackOptionalText(*notification, "title"),
                                                          loopbackOptionalText(*notification, "body")};
    }
    const auto sent = parsed->find("sentTime");
    if (sent != parsed->end() && sent->is_number_integer())
        message.sentTime = QDateTime::fromMSecsSinceEpoch(sent->get<qint64>(), QTimeZone::utc());
    return message;
}

} // namespace brenvik

#include "moc_loopback_push_client.cpp"
