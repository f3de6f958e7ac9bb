/*
 * Keeps one WebSocket open and runs numbered calls over it. connect() gets a credential and opens
 * a socket into _opening; onOpened() moves it to _channel and wakes the calls waiting for a
 * connection. call() parks a Pending under its id in _pending until onMessage() fills it in or
 * onEnded() fails it; onEnded() also schedules the next attempt. Coroutines wait on a Wakeup and
 * recheck their condition after waking. The client may be gone by then, so they look at _life
 * before touching it again.
 */
#include "brenvik_remote_ui/rpc/rpc_client.h"

#include "brenvik_remote_ui/rpc/rpc_failure.h"
#include "platform/async/clock.h"
#include "platform/async/clock_timers.h"
#include "platform/async/start_guarded.h"
#include "platform/async/wakeup.h"
#include "platform/json/json_fields.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QUrlQuery>
#include <QWebSocket>

#include <algorithm>
#include <exception>
#include <limits>
#include <stdexcept>
#include <utility>

namespace brenvik {

Q_LOGGING_CATEGORY(lcRpc, "brenvik.remote.rpc")

struct RpcClient::Pending {
    platform::Wakeup wakeup;
    // What call() loops on; result or error is written before this is set.
    bool done = false;
    Json result;
    // When set, call() rethrows it and ignores result.
    std::exception_ptr error;
    RpcEventHandler onEvent;
    RpcAskHandler onAsk;
};

// One call waiting for a connection; woken when one opens, when its wait runs out or when the client
// closes.
struct RpcClient::Waiter {
    platform::Wakeup wakeup;
    // Tells a wait that ran out from a wake by a new connection or by close().
    bool timedOut = false;
    // The timer's id while it runs; its callback points into this object, so it must be cancelled
    // before the object goes.
    std::optional<quint64> limit;
};

// The connection attempt in progress, so that connect() can wait for its end.
struct RpcClient::Attempt {
    platform::Wakeup wakeup;
    bool over = false;
    // Used by close() only; connect() relies on _openLimitTimer instead.
    std::optional<quint64> limit;
};

namespace {

std::optional<QString> rpcOptionalText(const Json& message, const char* key) {
    const Json& value = platform::fields::member(message, key);
    if (value.is_null())
        return std::nullopt;
    return platform::fields::textForm(value);
}

// The id of a message from the server; nullopt when it has none of the right type.
std::optional<qint64> rpcMessageId(const Json& message) {
    // Unsigned is tested first because is_number_integer() is true for unsigned numbers too, and
    // reading a huge one as qint64 would wrap. So 7 gives 7, while 9223372036854775808, one above
    // the largest qint64, gives nullopt. A float such as 1.0 gives nullopt as well.
    const Json& id = platform::fields::member(message, "id");
    if (id.is_number_unsigned())
        return id.get<quint64>() <= quint64(std::numeric_limits<qint64>::max())
                   ? std::optional<qint64>(qint64(id.get<quint64>()))
                   : std::nullopt;
    if (id.is_number_integer())
        return id.get<qint64>();
    return std::nullopt;
}

std::unique_ptr<QWebSocket> rpcDefaultConnector(const QUrl& uri) {
    auto socket = std::make_unique<QWebSocket>(QString(), QWebSocketProtocol::VersionLatest);
    // open() returns at once; the outcome arrives through the socket's signals.
    socket->open(uri);
    return socket;
}

// An empty credential counts as none, so connect() moves on to the next source. The provider is
// taken by value so that it lives in this coroutine's frame while its task runs.
QCoro::Task<std::optional<QString>> rpcAskProvider(RpcCredential provider) {
    if (!provider)
        co_return std::nullopt;
    auto task = provider();
    std::optional<QString> value = co_await std::move(task);
    if (value && value->isEmpty())
        value.reset();
    co_return value;
}

// Runs a question handler and sends its answer, if the socket it came on is still the link's.
QCoro::Task<void> rpcAnswerQuestion(RpcAskHandler handler, Json value, std::function<void(bool)> send) {
    // Stays false if the handler throws, so a failed handler still sends an answer and the answer
    // is a refusal.
    bool ok = false;
    try {
        auto task = handler(std::move(value));
        ok = co_await std::move(task);
    } catch (const std::exception& error) {
        qCWarning(lcRpc) << "A question's handler failed:" << error.what();
        ok = false;
    } catch (...) {
        ok = false;
    }
    send(ok);
}

} // namespace

QString RpcClient::notConnectedText() {
    return QStringLiteral("Not connected to Brenvik.");
}

QString RpcClient::unreachableText() {
    return QStringLiteral("Can’t reach Brenvik right now. Check your internet connection and try again.");
}

QString RpcClient::droppedText() {
    return QStringLiteral("The connection to Brenvik dropped. Try again.");
}

RpcClient::RpcClient(Options options)
    : _options(std::move(options)) {
    // Timers that are passed in win over a clock; with neither, own timers run on the system
    // clock.
    if (_options.timers) {
        _timers = _options.timers;
    } else {
        _ownTimers = std::make_unique<platform::ClockTimers>(_options.clock ? *_options.clock
                                                                            : platform::systemClock());
        _timers = _ownTimers.get();
    }
    if (!_options.connector)
        _options.connector = rpcDefaultConnector;
}

RpcClient::~RpcClient() {
    // Set first, so that nothing below can start another connection. The timers must be cancelled
    // here because their callbacks hold `this` and timers passed in through the options can
    // outlive the client. _life expires only after this body, when the members are destroyed.
    _closed = true;
    for (std::optional<quint64>* timer : {&_reconnectTimer, &_openLimitTimer, &_pingTimer, &_pongTimer})
        cancelTimer(*timer);
    releaseSocket(_opening);
    releaseSocket(_channel);
    failOpenCalls();
    forgetWaiters();
    finishAttempt();
}

void RpcClient::report(bool connected, const QString& text) {
    if (!_options.onStatus)
        return;
    // A listener's exception is logged and stops here; otherwise it would cut short the state
    // change that is being reported.
    try {
        _options.onStatus(connected, text);
    } catch (const std::exception& error) {
        qCWarning(lcRpc) << "The status listener failed:" << error.what();
    }
}

// Harmless on an id that is not set. Timer callbacks reset their own id first, so an id that is
// set belongs to a timer that has not fired.
void RpcClient::cancelTimer(std::optional<quint64>& id) {
    if (id)
        _timers->cancel(*id);
    id.reset();
}

void RpcClient::releaseSocket(QWebSocket*& socket) {
    // The caller's pointer is null before the socket is touched, and the signals are cut before
    // abort(), so aborting cannot lead back into onEnded().
    QWebSocket* gone = std::exchange(socket, nullptr);
    if (!gone)
        return;
    // Deleted later: this may run inside one of the socket's own signals.
    QObject::disconnect(gone, nullptr, nullptr, nullptr);
    gone->abort();
    gone->deleteLater();
}

QCoro::Task<void> RpcClient::connect() {
    // At most one attempt runs at a time. A second connect() returns at once without waiting for
    // the first.
    if (_closed || _connecting || _channel)
        co_return;
    // Held in the coroutine's frame, so it can still be asked after the client is destroyed during
    // a wait.
    std::weak_ptr<Life> life = _life;
    _connecting = true;
    report(false, QStringLiteral("Connecting…"));
    try {
        std::optional<QString> ticket;
        std::optional<QString> token;
        {
            auto asked = rpcAskProvider(_options.ticket);
            ticket = co_await std::move(asked);
        }
        if (life.expired())
            co_return;
        if (!ticket && !_closed) {
            auto asked = rpcAskProvider(_options.accessToken);
            token = co_await std::move(asked);
            if (life.expired())
                co_return;
        }
        // close() may have run while a credential was being fetched; no socket may be opened after
        // it.
        if (_closed) {
            _connecting = false;
            co_return;
        }
        // Being signed out is not a connection failure: the back-off stays as it is and the longer
        // signedOutRetry applies, by default 300,000 ms or 5 minutes. A call made meanwhile cuts
        // this short.
        if (!ticket && !token) {
            _connecting = false;
            report(false, QStringLiteral("Signed out"));
            cancelTimer(_reconnectTimer);
            _reconnectTimer = _timers->start(_options.signedOutRetry, [this] {
                _reconnectTimer.reset();
                platform::startGuarded(nullptr, connect());
            });
            co_return;
        }
        QUrlQuery query(_options.base);
        const QString key = ticket ? QStringLiteral("ticket") : QStringLiteral("access_token");
        // Removes a credential already present in the base address under this key, so that it is
        // not sent twice.
        query.removeAllQueryItems(key);
        // Encoded beforehand because QUrlQuery leaves a plus sign alone and many servers read it
        // as a space: "a+b" is sent as "a%2Bb".
        query.addQueryItem(key, QString::fromLatin1(QUrl::toPercentEncoding(ticket ? *ticket : *token)));
        QUrl uri = _options.base;
        uri.setQuery(query.query(QUrl::FullyEncoded), QUrl::StrictMode);
        openSocket(uri);
    } catch (const std::exception& error) {
        if (life.expired())
            co_return;
        qCWarning(lcRpc) << "A connection attempt failed:" << error.what();
        // openSocket() can throw after it has set _opening, so the half-opened socket is dropped
        // before the next attempt is scheduled.
        releaseSocket(_opening);
        cancelTimer(_openLimitTimer);
        _connecting = false;
        scheduleReconnect();
        co_return;
    }
    // The attempt may already have ended inside openSocket(). No finishAttempt() would follow
    // then, and the wait below would not end.
    if (!_connecting)
        co_return;
    // Lives in this coroutine's frame, with _attempt pointing at it; finishAttempt() clears that
    // pointer before it wakes the coroutine.
    Attempt attempt;
    _attempt = &attempt;
    while (!attempt.over)
        co_await attempt.wakeup.wait();
    if (!life.expired() && _attempt == &attempt)
        _attempt = nullptr;
}

void RpcClient::openSocket(const QUrl& uri) {
    std::unique_ptr<QWebSocket> made = _options.connector(uri);
    if (!made)
        throw std::runtime_error("the connector gave no socket");
    // From here the socket is a raw pointer that releaseSocket() disposes of. The handlers carry
    // it along, so that each can tell whether it is still the current one.
    QWebSocket* socket = made.release();
    socket->setMaxAllowedIncomingMessageSize(quint64(maxMessageBytes));
    socket->setMaxAllowedIncomingFrameSize(quint64(maxMessageBytes));
    _opening = socket;
    QObject::connect(socket, &QWebSocket::connected, socket, [this, socket] { onOpened(socket); });
    QObject::connect(socket, &QWebSocket::disconnected, socket, [this, socket] { onEnded(socket); });
    QObject::connect(socket, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error), socket,
                     [this, socket](QAbstractSocket::SocketError) { onEnded(socket); });
    QObject::connect(socket, &QWebSocket::textMessageReceived, socket,
                     [this, socket](const QString& text) { onMessage(socket, text); });
    QObject::connect(socket, &QWebSocket::pong, socket, [this, socket] { onPong(socket); });
    // A socket that failed before the handlers were connected has already sent its signals;
    // without this check the attempt would wait for the open limit.
    if (socket->state() == QAbstractSocket::UnconnectedState)
        throw std::runtime_error("the socket did not start opening");
    // A server that takes the connection but never completes the handshake would hold the attempt forever.
    _openLimitTimer = _timers->start(_options.connectWait, [this, socket] {
        _openLimitTimer.reset();
        if (socket == _opening) {
            qCWarning(lcRpc) << "The socket did not open in time";
            onEnded(socket);
        }
    });
}

void RpcClient::onOpened(QWebSocket* socket) {
    if (socket != _opening)
        return;
    cancelTimer(_openLimitTimer);
    _opening = nullptr;
    _connecting = false;
    if (_closed) {
        QWebSocket* late = socket;
        releaseSocket(late);
        finishAttempt();
        return;
    }
    // Must be set before wakeWaiters(), since a woken call looks at _channel to see whether it can
    // go on.
    _channel = socket;
    // An opened socket ends the back-off, so the next drop is retried after 1 s again.
    _backoff = std::chrono::milliseconds(1'000);
    report(true, QStringLiteral("Connected"));
    wakeWaiters();
    cancelTimer(_pingTimer);
    _pingTimer = _timers->start(pingInterval, [this] {
        _pingTimer.reset();
        sendPing();
    });
    finishAttempt();
}

// Sends one ping and starts the wait for its pong. The next ping is scheduled by onPong(), not
// here, so at most one is outstanding. With 20 s for each step, a silent server is dropped about
// 40 s after its last counted pong.
void RpcClient::sendPing() {
    if (!_channel)
        return;
    QWebSocket* socket = _channel;
    socket->ping();
    cancelTimer(_pongTimer);
    _pongTimer = _timers->start(pongWait, [this, socket] {
        _pongTimer.reset();
        if (socket == _channel) {
            qCWarning(lcRpc) << "The server did not answer a ping; dropping the socket";
            onEnded(socket);
        }
    });
}

void RpcClient::onPong(QWebSocket* socket) {
    // A pong that no ping is waiting for is ignored, so it doesn't shift the schedule.
    if (socket != _channel || !_pongTimer)
        return;
    cancelTimer(_pongTimer);
    cancelTimer(_pingTimer);
    _pingTimer = _timers->start(pingInterval, [this] {
        _pingTimer.reset();
        sendPing();
    });
}

// Ends whichever role the socket has, opening or open. A failing socket can signal both an error
// and a disconnect; the first call clears the pointer, so a second one matches nothing and no
// second retry is scheduled.
void RpcClient::onEnded(QWebSocket* socket) {
    if (socket && socket == _opening) {
        cancelTimer(_openLimitTimer);
        releaseSocket(_opening);
        _connecting = false;
        scheduleReconnect();
        finishAttempt();
        return;
    }
    if (!socket || socket != _channel)
        return;
    cancelTimer(_pingTimer);
    cancelTimer(_pongTimer);
    // Cleared before the calls fail, so that a caller who tries again waits for a new connection
    // instead of writing to the dead socket.
    releaseSocket(_channel);
    failOpenCalls();
    if (_closing)
        _closing->wakeup.wake();
    // Does nothing once close() has begun, so an intended end is not followed by a reconnect.
    scheduleReconnect();
}

void RpcClient::scheduleReconnect() {
    if (_closed)
        return;
    report(false, QStringLiteral("Reconnecting in %1 s…").arg(_backoff.count() / 1000));
    cancelTimer(_reconnectTimer);
    _reconnectTimer = _timers->start(_backoff, [this] {
        // Reset before connecting: call() takes a set id to mean that an attempt is still to come
        // and would start one itself.
        _reconnectTimer.reset();
        platform::startGuarded(nullptr, connect());
    });
    // Doubled after use, so failures in a row wait 1, 2, 4, 8, 16 and then 30 s, where the limit
    // replaces 32.
    _backoff = std::min(_backoff * 2, longestBackoff);
}

void RpcClient::finishAttempt() {
    if (Attempt* attempt = std::exchange(_attempt, nullptr)) {
        attempt->over = true;
        attempt->wakeup.wake();
    }
}

void RpcClient::failOpenCalls() {
    std::map<qint64, std::shared_ptr<Pending>> open;
    // The map is emptied first, so calls that are added while these are being failed are not
    // caught up in the loop.
    open.swap(_pending);
    for (auto& [id, pending] : open) {
        pending->error = std::make_exception_ptr(RpcFailure::unanswered(droppedText()));
        pending->done = true;
        pending->wakeup.wake();
    }
}

void RpcClient::wakeWaiters() {
    for (Waiter* waiter : _waiters)
        waiter->wakeup.wake();
}

// Unlike wakeWaiters(), this also empties the list and cancels the limits, because woken
// coroutines that find the client gone can no longer do either.
void RpcClient::forgetWaiters() {
    for (Waiter* waiter : std::exchange(_waiters, {})) {
        cancelTimer(waiter->limit);
        waiter->wakeup.wake();
    }
    if (_closing) {
        cancelTimer(_closing->limit);
        _closing->over = true;
        _closing->wakeup.wake();
    }
}

QCoro::Task<Json> RpcClient::call(QString method, Json args, Json named) {
    return call(std::move(method), std::move(args), std::move(named), RpcEventHandler(), RpcAskHandler());
}

QCoro::Task<Json> RpcClient::call(QString method, Json args, Json named, RpcEventHandler onEvent,
                                  RpcAskHandler onAsk) {
    // Null stands for no arguments; another wrong type is the caller's mistake and throws before
    // anything is sent.
    if (args.is_null())
        args = Json::array();
    if (named.is_null())
        named = Json::object();
    if (!args.is_array() || !named.is_object())
        throw std::invalid_argument("a call's arguments are a list and its named arguments an object");
    std::weak_ptr<Life> life = _life;
    // A loop, because the connection can be lost again between the wake and this coroutine's turn.
    // Each round waits with a fresh limit.
    while (!_channel) {
        if (_closed)
            throw RpcFailure::unanswered(notConnectedText());
        Waiter waiter;
        // The list holds a pointer into this coroutine's frame, so the entry must be taken out
        // before the waiter goes out of scope. It is added before connect() starts, so that a
        // quick connection wakes it.
        _waiters.push_back(&waiter);
        if (_reconnectTimer) {
            // A call cuts the back-off or the signed-out wait short.
            cancelTimer(_reconnectTimer);
            platform::startGuarded(nullptr, connect());
        }
        waiter.limit = _timers->start(_options.connectWait, [&waiter] {
            waiter.limit.reset();
            waiter.timedOut = true;
            waiter.wakeup.wake();
        });
        co_await waiter.wakeup.wait();
        // Nothing of the client may be touched here; forgetWaiters() has already cancelled the
        // limit and dropped the entry.
        if (life.expired())
            throw RpcFailure::unanswered(droppedText());
        cancelTimer(waiter.limit);
        _waiters.erase(std::remove(_waiters.begin(), _waiters.end(), &waiter), _waiters.end());
        if (_closed)
            throw RpcFailure::unanswered(notConnectedText());
        // A connection that opened just as the time ran out still counts.
        if (!_channel && waiter.timedOut)
            throw RpcFailure::unanswered(unreachableText());
    }
    // The first id is 1. Counting goes on across reconnects, so an id is not used again for a
    // later call.
    const qint64 id = ++_nextId;
    Json request = Json::object();
    request["id"] = id;
    request["m"] = platform::toStdString(method);
    request["a"] = std::move(args);
    // Left out when empty: a first call of "x" with the argument 5 sends id 1, m "x" and a [5],
    // with no n.
    if (!named.empty())
        request["n"] = std::move(named);
    auto pending = std::make_shared<Pending>();
    pending->onEvent = std::move(onEvent);
    pending->onAsk = std::move(onAsk);
    // Registered before sending, so that the answer finds its entry. The local shared pointer
    // keeps the Pending alive after onMessage() or failOpenCalls() takes it off the map.
    _pending.emplace(id, pending);
    _channel->sendTextMessage(platform::dumpJsonQ(request));
    while (!pending->done)
        co_await pending->wakeup.wait();
    if (pending->error)
        std::rethrow_exception(pending->error);
    co_return std::move(pending->result);
}

// Sorts a message by its fields in a fixed order: a state snapshot, a question, then an event or
// an answer for an open call. The first kind that fits wins, so a snapshot is not also read as an
// answer even if it carries an id.
void RpcClient::onMessage(QWebSocket* socket, const QString& text) {
    if (socket != _channel)
        return;
    std::optional<Json> parsed = platform::parseJson(text);
    if (!parsed || !parsed->is_object()) {
        qCWarning(lcRpc) << "A message that is not a JSON object was ignored";
        return;
    }
    Json& message = *parsed;
    const auto state = message.find("state");
    if (state != message.end() && !state->is_null()) {
        if (state->is_object() && _options.onState) {
            try {
                // Handed over, not copied: a snapshot can be large and nothing else reads it.
                _options.onState(std::move(*state));
            } catch (const std::exception& error) {
                qCWarning(lcRpc) << "The state listener failed:" << error.what();
            }
        }
        return;
    }
    if (!platform::fields::member(message, "ask").is_null()) {
        handleAsk(socket, message);
        return;
    }
    const std::optional<qint64> id = rpcMessageId(message);
    const auto found = id ? _pending.find(*id) : _pending.end();
    // An id with no open call is dropped silently.
    if (found == _pending.end())
        return;
    if (message.contains("ev")) {
        // Copied, because the handler may cause the call to end, which would destroy the stored
        // one while it runs. The call stays open after an event.
        RpcEventHandler handler = found->second->onEvent;
        if (!handler)
            return;
        try {
            handler(platform::fields::textForm(message["ev"]), platform::fields::member(message, "v"));
        } catch (const std::exception& error) {
            qCWarning(lcRpc) << "An event handler failed:" << error.what();
        }
        return;
    }
    std::shared_ptr<Pending> pending = found->second;
    // Taken off the map before the wake, so a second answer with the same id finds nothing.
    _pending.erase(found);
    // The presence of "e" decides, whatever its value: the call then fails as refused by the
    // server, even if "r" is there too.
    if (message.contains("e")) {
        pending->error = std::make_exception_ptr(RpcFailure::answer(platform::fields::textForm(message["e"]),
                                                                    rpcOptionalText(message, "code"),
                                                                    rpcOptionalText(message, "area")));
    } else {
        pending->result = platform::fields::member(message, "r");
    }
    pending->done = true;
    pending->wakeup.wake();
}

void RpcClient::handleAsk(QWebSocket* socket, const Json& message) {
    // Copied because the answer may be sent long after `message` is gone. The key must exist, as
    // the const [] does not add it; onMessage() has checked that.
    const Json ask = message["ask"];
    std::weak_ptr<Life> life = _life;
    QPointer<QWebSocket> from(socket);
    // A question is answered only on the socket it came on. After a reconnect _channel is another
    // socket and the answer is dropped; QPointer turns null on deletion, so a new socket at the
    // same address is not mistaken for the old one.
    auto send = [this, life, from, ask](bool ok) {
        if (life.expired() || !from || from.data() != _channel)
            return;
        Json answer = Json::object();
        answer["re"] = ask;
        answer["ok"] = ok;
        _channel->sendTextMessage(platform::dumpJsonQ(answer));
    };
    const std::optional<qint64> id = rpcMessageId(message);
    const auto found = id ? _pending.find(*id) : _pending.end();
    const Json& value = platform::fields::member(message, "v");
    // A question that can't be put to a handler is refused at once, so the engine is not left
    // waiting.
    if (found == _pending.end() || !found->second->onAsk || !value.is_object()) {
        send(false);
        return;
    }
    // Not awaited here, so further messages can be handled while the handler decides. It gets its
    // own copies and doesn't need the call to stay open.
    platform::startGuarded(nullptr, rpcAnswerQuestion(found->second->onAsk, value, std::move(send)));
}

QCoro::Task<void> RpcClient::close() {
    if (_closed)
        co_return;
    std::weak_ptr<Life> life = _life;
    // Set before anything is woken or released: waiting calls see it and fail as not connected,
    // and a connect() still fetching its credential stops.
    _closed = true;
    for (std::optional<quint64>* timer : {&_reconnectTimer, &_openLimitTimer, &_pingTimer, &_pongTimer})
        cancelTimer(*timer);
    releaseSocket(_opening);
    _connecting = false;
    finishAttempt();
    wakeWaiters();
    QWebSocket* socket = _channel;
    if (!socket)
        co_return;
    // The server takes the close and ends the socket, which fails what is still open; one that does not
    // within a connection's wait is cut off.
    Attempt ending;
    _closing = &ending;
    ending.limit = _timers->start(_options.connectWait, [&ending] {
        ending.limit.reset();
        ending.over = true;
        ending.wakeup.wake();
    });
    socket->close();
    // Either onEnded() clears _channel or the limit sets `over`; both wake this loop. The
    // destructor sets `over` as well, which also ends the loop.
    while (!ending.over && _channel == socket)
        co_await ending.wakeup.wait();
    if (life.expired())
        co_return;
    cancelTimer(ending.limit);
    _closing = nullptr;
    // Still set only if the server did not end the socket in time; onEnded() then aborts it and
    // fails the open calls.
    if (_channel == socket)
        onEnded(socket);
}

} // namespace brenvik
