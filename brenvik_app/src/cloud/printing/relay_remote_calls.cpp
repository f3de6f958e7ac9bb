/*
 * Carries remote calls as JSON messages over one WebSocket that is opened on demand and shared by
 * all calls. A call first waits for the link if it is not open, then sends its request under a
 * fresh id and sleeps until the answer with that id arrives. Losing the link fails the calls
 * already sent, while those still waiting for a connection get further attempts until their
 * deadline. Signal handlers compare their socket with the current one, so events from a discarded
 * socket have no effect.
 */
#include "brenvik_app/src/cloud/printing/relay_remote_calls.h"

#include "brenvik_app/src/cloud/printing/rpc_failure.h"
#include "platform/async/wakeup.h"
#include "platform/json/json_fields.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QWebSocket>

#include <algorithm>
#include <exception>
#include <optional>

namespace brenvik {

Q_LOGGING_CATEGORY(lcRelayCalls, "brenvik.printing.relay")

struct RelayRemoteCalls::Pending {
    // Held by both the table and the sleeping call, so it outlives its removal from the table. The
    // result or error must be set before done, and done before the wake-up.
    platform::Wakeup wakeup;
    bool done = false;
    Json result;
    std::exception_ptr error;
};

namespace {

std::optional<QString> relayOptionalText(const Json& message, const char* key) {
    const Json& value = platform::fields::member(message, key);
    if (value.is_null())
        return std::nullopt;
    return platform::fields::textForm(value);
}

// Takes a waiting call off the list of waiters when it stops waiting, however it stops.
class RelayWaiting {
public:
    RelayWaiting(std::vector<platform::Wakeup*>& waiters, platform::Wakeup* wakeup, QObject* owner)
        : _waiters(&waiters)
        , _wakeup(wakeup)
        , _owner(owner) {
        waiters.push_back(wakeup);
    }
    ~RelayWaiting() {
        // The list belongs to the owner, so it may be touched only while the owner still exists.
        if (_owner)
            _waiters->erase(std::remove(_waiters->begin(), _waiters->end(), _wakeup), _waiters->end());
    }
    RelayWaiting(const RelayWaiting&) = delete;
    RelayWaiting& operator=(const RelayWaiting&) = delete;

private:
    std::vector<platform::Wakeup*>* _waiters;
    platform::Wakeup* _wakeup;
    QPointer<QObject> _owner;
};

} // namespace

QString RelayRemoteCalls::droppedText() {
    return QStringLiteral("The connection to Brenvik dropped. Try again.");
}

QString RelayRemoteCalls::unreachableText() {
    return QStringLiteral("Can’t reach Brenvik right now. Check your internet connection and try again.");
}

RelayRemoteCalls::RelayRemoteCalls(QUrl url, std::shared_ptr<PrintTimers> timers, QObject* parent)
    : QObject(parent)
    , _url(std::move(url))
    , _timers(timers ? std::move(timers) : std::make_shared<EventLoopPrintTimers>()) {}

RelayRemoteCalls::~RelayRemoteCalls() {
    if (_socket) {
        // Disconnected first, so that abort() cannot lead back into drop() during destruction.
        _socket->disconnect(this);
        _socket->abort();
    }
    failOpenCalls();
    wakeWaiters();
}

QCoro::Task<Json> RelayRemoteCalls::call(QString method, Json args, Json named) {
    QPointer<RelayRemoteCalls> self(this);
    if (!_open) {
        platform::Wakeup wakeup;
        Deadline deadline(*_timers, connectWait, wakeup);
        RelayWaiting waiting(_waiters, &wakeup, this);
        // Does nothing if another call has already begun connecting; this one then shares that
        // attempt.
        openSocket();
        // A wake-up may mean an open link, a passed deadline or the destruction of this object.
        // self is tested first because _open may not be read after destruction.
        while (self && !_open && !deadline.passed())
            co_await wakeup.wait();
        if (!self)
            throw RpcFailure::unanswered(droppedText());
        if (!_open)
            throw RpcFailure::unanswered(unreachableText());
    }
    // Ids are not reused after a reconnect, so an answer can only match the call it was meant for.
    const qint64 id = ++_nextId;
    Json request = Json::object();
    request["id"] = id;
    request["m"] = platform::toStdString(method);
    request["a"] = args.is_array() ? std::move(args) : Json::array();
    if (named.is_object() && !named.empty())
        request["n"] = std::move(named);
    auto pending = std::make_shared<Pending>();
    // Registered before sending, so a link that fails during the send also ends this call.
    _pending.emplace(id, pending);
    QWebSocket* socket = _socket;
    socket->sendTextMessage(platform::dumpJsonQ(request));
    _timers->start(answerWait, &pending->wakeup, [this, self, socket, id] {
        // One unanswered call gives up the whole link: with calls 4 and 5 open and 4 overdue, both
        // fail. The checks skip a call that has been answered or whose socket was already
        // replaced.
        if (self && socket == _socket && _pending.count(id)) {
            qCWarning(lcRelayCalls) << "The relay left call" << id << "unanswered; dropping the link";
            drop(socket);
        }
    });
    while (!pending->done)
        co_await pending->wakeup.wait();
    if (pending->error)
        std::rethrow_exception(pending->error);
    co_return std::move(pending->result);
}

void RelayRemoteCalls::openSocket() {
    // _socket is set while connecting as well as when open, so at most one attempt runs at a time.
    if (_socket)
        return;
    auto* socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    socket->setMaxAllowedIncomingFrameSize(quint64(maxMessageBytes));
    // A message may be split into several frames, so the total needs its own limit beside the
    // frame limit.
    socket->setMaxAllowedIncomingMessageSize(quint64(maxMessageBytes));
    _socket = socket;
    _open = false;
    connect(socket, &QWebSocket::connected, this, [this, socket] { onConnected(socket); });
    connect(socket, &QWebSocket::disconnected, this, [this, socket] { drop(socket); });
    connect(socket, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error), this,
            [this, socket](QAbstractSocket::SocketError) { drop(socket); });
    connect(socket, &QWebSocket::textMessageReceived, this,
            [this, socket](const QString& text) { onMessage(socket, text); });
    socket->open(_url);
}

void RelayRemoteCalls::onConnected(QWebSocket* socket) {
    if (socket != _socket)
        return;
    _open = true;
    wakeWaiters();
}

void RelayRemoteCalls::onMessage(QWebSocket* socket, const QString& text) {
    if (socket != _socket)
        return;
    const std::optional<Json> parsed = platform::parseJson(text);
    if (!parsed || !parsed->is_object()) {
        qCWarning(lcRelayCalls) << "A message from the relay that is not a JSON object was dropped";
        return;
    }
    const Json& message = *parsed;
    if (!platform::fields::member(message, "state").is_null())
        return;
    const Json& ask = platform::fields::member(message, "ask");
    if (!ask.is_null()) {
        // No print call asks the person anything.
        Json answer = Json::object();
        answer["re"] = ask;
        answer["ok"] = false;
        socket->sendTextMessage(platform::dumpJsonQ(answer));
        return;
    }
    if (message.contains("ev"))
        return;
    const Json& id = platform::fields::member(message, "id");
    if (!id.is_number_integer())
        return;
    // An id that is no longer in the table, such as that of a call already failed, is ignored.
    const auto found = _pending.find(id.get<qint64>());
    if (found == _pending.end())
        return;
    std::shared_ptr<Pending> pending = found->second;
    _pending.erase(found);
    // The presence of "e" decides, even if its value is null. {"id":7,"r":[1]} wakes call 7 with
    // [1].
    if (message.contains("e")) {
        pending->error = std::make_exception_ptr(
            RpcFailure::answer(platform::fields::textForm(platform::fields::member(message, "e")),
                               relayOptionalText(message, "code"), relayOptionalText(message, "area")));
    } else {
        pending->result = platform::fields::member(message, "r");
    }
    pending->done = true;
    pending->wakeup.wake();
}

void RelayRemoteCalls::drop(QWebSocket* socket) {
    if (!socket || socket != _socket)
        return;
    // Cleared first, so a second signal from the same socket, such as a disconnect after an error,
    // returns at the check above.
    _socket = nullptr;
    _open = false;
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
    failOpenCalls();
    if (!_waiters.empty()) {
        // A failed attempt while calls wait: try again shortly, within their wait.
        _timers->start(retryDelay, this, [this] {
            // The waiting calls may have given up during the delay, and then no new connection is
            // needed.
            if (!_waiters.empty())
                openSocket();
        });
    }
}

void RelayRemoteCalls::failOpenCalls() {
    std::map<qint64, std::shared_ptr<Pending>> open;
    // The table is emptied before anyone is woken, so a new call made in response cannot disturb
    // this loop or be failed by it.
    open.swap(_pending);
    for (auto& [id, pending] : open) {
        pending->error = std::make_exception_ptr(RpcFailure::unanswered(droppedText()));
        pending->done = true;
        pending->wakeup.wake();
    }
}

void RelayRemoteCalls::wakeWaiters() {
    // Waking does not remove an entry; each RelayWaiting does that when its call stops waiting.
    for (platform::Wakeup* waiter : _waiters)
        waiter->wake();
}

} // namespace brenvik
