/*
 * Finds host computers by UDP broadcast or direct probe, keeps an event socket open to one of them
 * and sends it HTTP commands. connect() opens the socket; from then on its signals drive
 * onOpened(), onFrame() and lost(), and lost() schedules the next connect() until close() is
 * called. The handlers share _socket, and each compares its own socket with it so that late
 * signals from an abandoned one change nothing. Work that outlives a suspension holds shared state
 * or a QPointer, because the client may be destroyed meanwhile.
 */
#include "harlune_core/services/companion/host_client.h"

#include "harlune_core/services/companion/companion_log.h"
#include "harlune_core/services/companion/host_error.h"
#include "platform/async/cancel_source.h"
#include "platform/async/clock.h"
#include "platform/async/clock_timers.h"
#include "platform/async/start_guarded.h"
#include "platform/async/timeout_error.h"
#include "platform/async/wakeup.h"
#include "platform/http/http_client.h"

#include <QNetworkDatagram>
#include <QPointer>
#include <QUdpSocket>
#include <QUrl>
#include <QWebSocket>

#include <algorithm>
#include <optional>

namespace harlune {

namespace {

const QByteArray kProbe = QByteArrayLiteral("HARLUNE_DISCOVER_V1");
// A host's answer is a short JSON object; anything longer is not one.
constexpr qint64 kMaxAnswerBytes = 4096;
// The HTTP client's own limit, past the clock's: it only matters when the clock's timer cannot fire.
constexpr std::chrono::seconds kClientBackstop{5};

// Strings come out without JSON quotes, null as an empty string and anything else as its JSON
// text, so the number 42 gives "42".
QString jsonText(const Json& value) {
    if (value.is_string())
        return platform::toQString(value.get<std::string>());
    if (value.is_null())
        return QString();
    return platform::toQString(value.dump());
}

// One discovery answer, or none when it is not a host's.
std::optional<FoundHost> foundHostFrom(const QNetworkDatagram& datagram) {
    const std::optional<Json> answer = platform::parseJson(datagram.data());
    if (!answer || !answer->is_object() || answer->value("app", Json()) != "Harlune")
        return std::nullopt;
    const auto port = answer->find("port");
    if (port == answer->end() || !port->is_number())
        return std::nullopt;
    const double number = port->get<double>();
    // Checked as a double, before the conversion to int, which is undefined for values int cannot
    // hold. 70000 is refused; 8080.5 passes and is cut to 8080.
    if (!(number >= 1 && number <= 65535))
        return std::nullopt;
    bool isIpv4 = false;
    // Reduces an IPv4-mapped IPv6 sender to its plain IPv4 form, giving one spelling per host for
    // discover() to compare.
    const QHostAddress sender(datagram.senderAddress().toIPv4Address(&isIpv4));
    FoundHost host;
    host.name = jsonText(answer->value("name", Json()));
    host.address = isIpv4 ? sender.toString() : datagram.senderAddress().toString();
    host.port = int(number);
    return host;
}

// Answers one consent request on the socket it came on; the host counts a lost answer as no.
QCoro::Task<void> answerApproval(QPointer<QWebSocket> socket, Json message, HostClient::Approve approve) {
    // Stays false when there is no handler or the handler throws, so consent is sent only after an
    // explicit yes.
    bool ok = false;
    if (approve) {
        try {
            auto asking = approve(message);
            ok = co_await std::move(asking);
        } catch (const std::exception& error) {
            qCWarning(lcCompanion) << "The consent question failed:" << error.what();
            ok = false;
        }
    }
    // The question may have been open for a while: the socket can be deleted or closed by now.
    if (!socket || socket->state() != QAbstractSocket::ConnectedState)
        co_return;
    const Json reply{{"id", message.value("id", Json())}, {"ok", ok}};
    socket->sendTextMessage(platform::dumpJsonQ(reply));
}

} // namespace

// State shared by a waiting connect() and the client, held by shared_ptr so that it survives the
// client. settled means the attempt is over, whether it succeeded or not.
struct HostClient::Attempt {
    bool settled = false;
    platform::Wakeup ready;
};

HostClient::HostClient(QString base, QString token, HostClientOptions options, QObject* parent)
    : QObject(parent)
    , _base(std::move(base))
    , _token(std::move(token))
    , _clock(options.clock ? *options.clock : platform::systemClock())
    , _timers(new platform::ClockTimers(_clock, this))
    , _http(std::make_shared<platform::http::HttpClient>()) {}

HostClient::~HostClient() {
    _closed = true;
    // The socket is a child object and is deleted later than this body; its signals must not reach
    // a client already being destroyed.
    if (_socket)
        _socket->disconnect(this);
    // Wakes a connect() that is still waiting, which would otherwise never finish.
    settleAttempt();
}

// Sends the probe discoverRounds times and waits out each round even if answers have come in. A
// later answer from the same address replaces the earlier one. An invalid port or a failed bind
// gives an empty list, while cancelling throws CancelledError.
QCoro::Task<std::vector<FoundHost>> HostClient::discover(DiscoverOptions options) {
    const platform::Clock& clock = options.clock ? *options.clock : platform::systemClock();
    std::vector<FoundHost> found;
    QUdpSocket socket;
    const auto take = [&socket, &found] {
        while (socket.hasPendingDatagrams()) {
            const std::optional<FoundHost> host = foundHostFrom(socket.receiveDatagram(kMaxAnswerBytes));
            if (!host)
                continue;
            auto known = std::find_if(found.begin(), found.end(),
                                      [&](const FoundHost& h) { return h.address == host->address; });
            if (known != found.end())
                *known = *host;
            else
                found.push_back(*host);
        }
    };
    QObject::connect(&socket, &QUdpSocket::readyRead, take);
    const bool portOk = options.port >= 1 && options.port <= 65535;
    if (portOk && socket.bind(QHostAddress::AnyIPv4, 0)) {
        platform::ClockTimers timers(clock);
        platform::Wakeup tick;
        // Lets a cancel end the current wait at once; the checks around the wait then tell it from
        // the timer.
        if (options.cancel)
            QObject::connect(options.cancel.data(), &platform::CancelSource::cancelled, &tick,
                             &platform::Wakeup::wake);
        for (int round = 0; round < discoverRounds; ++round) {
            if (options.cancel && options.cancel->isCancelled())
                throw platform::CancelledError();
            // A failed send only ends the probing: answers already collected are still returned.
            if (socket.writeDatagram(kProbe, options.target, quint16(options.port)) != kProbe.size())
                break;
            timers.start(std::chrono::duration_cast<std::chrono::milliseconds>(discoverRoundWait),
                         [&tick] { tick.wake(); });
            co_await tick.wait();
        }
        // Covers a cancel during the last wait, which would otherwise return a partial list as a
        // finished search.
        if (options.cancel && options.cancel->isCancelled())
            throw platform::CancelledError();
    }
    take();
    socket.close();
    co_return found;
}

QString HostClient::eventsUrl() const {
    QString url = _base;
    const qsizetype scheme = url.indexOf(QLatin1String("http"));
    // Only the first four letters of the scheme change, so https becomes wss. The token is
    // percent-encoded because a character such as & would end the query value early.
    if (scheme >= 0)
        url.replace(scheme, 4, QStringLiteral("ws"));
    return url + QStringLiteral("/api/events?token=") + QString::fromLatin1(QUrl::toPercentEncoding(_token));
}

bool HostClient::isConnected() const {
    return _socket && _open;
}

// Returns once the attempt has settled, not necessarily with success, so callers must ask
// isConnected(). A call while a socket is open or opening returns at once without waiting for it.
QCoro::Task<void> HostClient::connect() {
    _closed = false;
    _timers->cancel(_reconnectTimer);
    _reconnectTimer = 0;
    if (_socket) {
        // Already open or opening: the attempt under way answers.
        co_return;
    }
    auto attempt = std::make_shared<Attempt>();
    _attempt = attempt;
    auto* socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    _socket = socket;
    _open = false;
    QObject::connect(socket, &QWebSocket::connected, this, [this, socket] { onOpened(socket); });
    QObject::connect(socket, &QWebSocket::disconnected, this, [this, socket] { lost(socket); });
    // One failure can raise both error and disconnected; the first lost() clears _socket, so the
    // second does nothing.
    QObject::connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
                     [this, socket] { lost(socket); });
    QObject::connect(socket, &QWebSocket::textMessageReceived, this,
                     [this, socket](const QString& text) { onFrame(socket, text); });
    // An opening that neither succeeds nor fails in time is handled as a loss, which also
    // schedules a retry.
    _openTimer = _timers->start(openTimeout, [this, socket] {
        _openTimer = 0;
        if (_socket == socket && !_open)
            lost(socket);
    });
    socket->open(QUrl(eventsUrl()));
    // The client may be gone on waking: only the attempt's own state is read from here on.
    while (!attempt->settled)
        co_await attempt->ready.wait();
}

QCoro::Task<void> HostClient::close() {
    _closed = true;
    _timers->cancel(_reconnectTimer);
    _reconnectTimer = 0;
    if (QWebSocket* socket = _socket) {
        // Must come before socket->close(): with the handlers detached, the closing socket cannot
        // run lost(), and listeners get a single disconnected event.
        forget(socket);
        socket->close();
        emit events(Json{{"type", "disconnected"}});
    }
    co_return;
}

void HostClient::onOpened(QWebSocket* socket) {
    if (socket != _socket)
        return;
    // Set before settleAttempt(), so a caller resumed from connect() finds isConnected() true.
    _open = true;
    _timers->cancel(_openTimer);
    _openTimer = 0;
    schedulePing(socket);
    settleAttempt();
    emit events(Json{{"type", "connected"}});
}

void HostClient::onFrame(QWebSocket* socket, const QString& text) {
    const std::optional<Json> message = platform::parseJson(text);
    if (!message || !message->is_object()) {
        qCWarning(lcCompanion) << "Dropped a frame from the computer that is not a JSON object";
        return;
    }
    // Consent requests are answered here and not passed on as events. The answer runs as its own
    // task, so later frames need not wait for it.
    if (message->value("type", Json()) == "approve") {
        platform::startGuarded(this, answerApproval(QPointer<QWebSocket>(socket), *message, onApprove));
        return;
    }
    emit events(*message);
}

void HostClient::lost(QWebSocket* socket) {
    if (socket != _socket)
        return;
    forget(socket);
    socket->abort();
    emit events(Json{{"type", "disconnected"}});
    // Tested after the event went out, because a listener may have called close() in response.
    if (_closed)
        return;
    _timers->cancel(_reconnectTimer);
    QPointer<HostClient> self(this);
    _reconnectTimer = _timers->start(reconnectAfter, [self] {
        if (!self)
            return;
        self->_reconnectTimer = 0;
        platform::startGuarded(self, self->connect());
    });
}

// Detaches the socket and ends whatever hangs on it, including a waiting connect(). deleteLater()
// is needed because this can run inside one of the socket's own signals, and it keeps the pointer
// valid for the caller's abort() or close().
void HostClient::forget(QWebSocket* socket) {
    socket->disconnect(this);
    socket->deleteLater();
    _socket = nullptr;
    _open = false;
    _timers->cancel(_openTimer);
    _timers->cancel(_pingTimer);
    _openTimer = 0;
    _pingTimer = 0;
    settleAttempt();
}

// Each ping starts the timer for the next; the chain ends by itself once the socket is replaced or
// no longer open.
void HostClient::schedulePing(QWebSocket* socket) {
    _pingTimer = _timers->start(pingEvery, [this, socket] {
        _pingTimer = 0;
        if (_socket != socket || !_open)
            return;
        socket->ping();
        schedulePing(socket);
    });
}

void HostClient::settleAttempt() {
    // Emptying _attempt first makes a repeated call harmless and leaves room for a new attempt
    // started by the code being woken.
    if (const std::shared_ptr<Attempt> attempt = std::exchange(_attempt, nullptr)) {
        attempt->settled = true;
        attempt->ready.wake();
    }
}

// Without an open connection the answer is dropped, not queued.
void HostClient::answer(const QString& callId, const QString& action) {
    if (!isConnected())
        return;
    const Json message{{"type", "answer"},
                       {"callId", platform::toStdString(callId)},
                       {"action", platform::toStdString(action)}};
    _socket->sendTextMessage(platform::dumpJsonQ(message));
}

QCoro::Task<Json> HostClient::command(QString name) {
    return send("GET", std::move(name), {}, commandTimeout);
}

QCoro::Task<Json> HostClient::post(QString name, Json arguments) {
    return send("POST", std::move(name), QByteArray::fromStdString(arguments.dump()), postTimeout);
}

// Gives the parsed body of a 200 response, or JSON null if that body is empty. Any other status
// throws HostError, even a 204.
QCoro::Task<Json> HostClient::send(QByteArray method, QString name, QByteArray body,
                                   std::chrono::milliseconds timeout) {
    platform::http::ClientRequest request;
    request.method = method;
    // Encoding keeps the name a single path segment: "a/b" is sent as a%2Fb.
    request.url = QUrl(_base + QStringLiteral("/api/") + QString::fromLatin1(QUrl::toPercentEncoding(name)));
    request.setHeader("Authorization", "Bearer " + _token.toUtf8());
    if (method == "POST")
        request.setHeader("Content-Type", "application/json");
    request.body = std::move(body);
    request.timeout = timeout + kClientBackstop;
    // The time-out runs on the client's clock; it cancels the request when it fires.
    auto cancel = std::make_shared<platform::CancelSource>();
    // Tells a time-out from any other cancel. It is set before cancel() is called, so it already
    // holds when the request resumes.
    auto timedOut = std::make_shared<bool>(false);
    request.cancel = cancel.get();
    QPointer<HostClient> self(this);
    const quint64 timer = _timers->start(timeout, [cancel, timedOut] {
        *timedOut = true;
        cancel->cancel();
    });
    platform::http::ClientResponse response;
    bool cancelled = false;
    try {
        // Held by the request too: the client may go (the person unpaired) while the host still answers.
        std::shared_ptr<platform::http::HttpClient> http = _http;
        auto sending = http->send(std::move(request));
        response = co_await std::move(sending);
    } catch (const platform::CancelledError&) {
        // Only noted here, so that the timer is stopped on this path too before the exception is
        // chosen.
        cancelled = true;
    }
    if (self)
        self->_timers->cancel(timer);
    if (cancelled) {
        if (*timedOut)
            throw platform::TimeoutError(QStringLiteral("The computer"), timeout);
        throw platform::CancelledError();
    }
    if (response.status == 401)
        throw HostError(QStringLiteral("This device was removed on the computer. Pair it again."));
    if (response.status == 200)
        co_return response.body.isEmpty() ? Json() : response.json();
    // The host's own error text is preferred; a body that is not a JSON object with "error" falls
    // back to the status number.
    const std::optional<Json> answer = platform::parseJson(response.body);
    if (answer && answer->is_object() && answer->contains("error"))
        throw HostError(jsonText(answer->at("error")));
    throw HostError(QStringLiteral("Error %1").arg(response.status));
}

} // namespace harlune

#include "moc_host_client.cpp"
