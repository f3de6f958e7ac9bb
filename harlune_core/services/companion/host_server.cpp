/*
 * Serves HTTP commands, device event sockets and UDP discovery, and holds the pairing code, the
 * live devices and the rings that wait for an answer. A request enters handle(), which turns
 * exceptions into JSON errors, and route() sends it to pairing, the engine handler or a device
 * command by its path and token. ring() stores a shared PendingRing, messages the devices and
 * sleeps; a device's answer, the time-out, cancelRing(), a newer ring of the same call or the
 * destructor settles it through endRing(), which wakes it. Nothing listens before start(), and no
 * device can pair before newCode().
 */
#include "harlune_core/services/companion/host_server.h"

#include "harlune_core/data/db.h"
#include "harlune_core/data/db_error.h"
#include "harlune_core/services/companion/access_tokens.h"
#include "harlune_core/services/companion/companion_log.h"
#include "harlune_core/services/companion/live_device.h"
#include "harlune_core/services/companion/loopback.h"
#include "harlune_core/services/companion/pairing_code.h"
#include "platform/async/clock.h"
#include "platform/async/clock_timers.h"
#include "platform/async/wakeup.h"
#include "platform/core/user_error.h"
#include "platform/http/http_error.h"
#include "platform/http/http_server.h"

#include <QNetworkDatagram>
#include <QPointer>
#include <QUdpSocket>
#include <QWebSocket>

namespace harlune {

namespace {

using platform::http::HttpError;
using platform::http::Request;
using platform::http::Response;

constexpr int kEngineTokenBytes = 24;
// Every method a command or an engine route may use; others get 405.
constexpr const char* kMethods[] = {"GET", "POST", "PUT", "PATCH", "DELETE", "OPTIONS"};
// Said instead of a failure's own text when that text is the program's inner working, not for a person.
const QString kSomethingWentWrong = QStringLiteral("Something went wrong on the computer. Try again.");

Response jsonAnswer(const Json& value, int status = 200) {
    Response response = Response::json(value, status);
    response.setHeader("Content-Type", "application/json; charset=utf-8");
    return response;
}

// Refusals share one shape, such as {"error": "Not found"} with status 404, so a client has one
// field to read.
Response errorAnswer(int status, const QString& sentence) {
    return jsonAnswer(Json{{"error", platform::toStdString(sentence)}}, status);
}

Response notPaired() {
    return errorAnswer(401, QStringLiteral("This device is not paired. Pair it again."));
}

Response notFound() {
    return errorAnswer(404, QStringLiteral("Not found"));
}

const QByteArray kDiscoverProbe = QByteArrayLiteral("HARLUNE_DISCOVER_V1");
// Longer than the probe, so a longer datagram cut to this size still differs from it.
constexpr qint64 kMaxDatagramBytes = 512;

bool isPort(int port) {
    return port >= 1 && port <= 65535;
}

// A field of the pairing request as text: strings as they are, other values as their JSON, absent or null
// as `fallback`.
QString pairingText(const Json& body, const char* key, const QString& fallback) {
    const auto field = body.find(key);
    if (field == body.end() || field->is_null())
        return fallback;
    if (field->is_string())
        return platform::toQString(field->get<std::string>());
    // A code sent as the JSON number 482913 is read as the text "482913", the same as if it had
    // been sent as a string.
    return platform::toQString(field->dump());
}

// The query "token", else the Authorization header without its "Bearer " scheme.
QString tokenOf(const Request& request) {
    const QString query = request.queryValue(QStringLiteral("token"));
    // The query wins when a request carries both; an empty query token counts as absent.
    if (!query.isEmpty())
        return query;
    const QByteArray header = request.header("authorization").trimmed();
    static const QByteArray scheme = QByteArrayLiteral("Bearer ");
    // The size is tested first because first() needs at least that many bytes. "bearer abc" gives
    // "abc"; a header without the scheme, such as "abc", is taken whole as the token.
    if (header.size() > scheme.size() &&
        header.first(scheme.size()).compare(scheme, Qt::CaseInsensitive) == 0)
        return QString::fromUtf8(header.mid(scheme.size()).trimmed());
    return QString::fromUtf8(header);
}

// A POST body is the command's JSON object; no body, and every other method, give the empty object.
Json argumentsOf(const Request& request) {
    // A body sent with PUT, PATCH or DELETE is not looked at, so such a command runs with no
    // arguments.
    if (request.method() != "POST" || request.body().isEmpty())
        return Json::object();
    std::optional<Json> body = platform::parseJson(request.body());
    if (!body)
        throw platform::UserError(QStringLiteral("The request body is not valid JSON."));
    if (!body->is_object())
        throw platform::UserError(QStringLiteral("The request body must be a JSON object."));
    return std::move(*body);
}

RingAnswer ringWithoutDevice(const char* action) {
    return RingAnswer{QString::fromLatin1(action), std::nullopt};
}

} // namespace

// Shared by _rings, until the ring settles, and the ring() coroutine, until it returns, so a
// waiter can still read its answer after the server has gone.
struct HostServer::PendingRing {
    QString callId;
    // The rung devices, told again when the ring ends.
    std::vector<qint64> targets;
    quint64 timer = 0;
    // Empty while the ring is pending. It is set once, by endRing(), and so also marks the ring as
    // settled.
    std::optional<RingAnswer> answer;
    platform::Wakeup ready;
};

// Members are initialised in the order the class declares them: _clock reads the _options already
// moved in, and _timers gets the finished _clock. The constructor only builds the routes; no port
// is opened here.
HostServer::HostServer(Db& db, CommandMap commands, QString name, EngineHandler onEngine,
                       HostServerOptions options, QObject* parent)
    : Notifier(parent)
    , _db(db)
    , _devices(db)
    , _commands(std::move(commands))
    , _name(std::move(name))
    , _onEngine(std::move(onEngine))
    , _options(std::move(options))
    , _clock(_options.clock ? *_options.clock : platform::systemClock())
    , _engineToken(newAccessToken(kEngineTokenBytes))
    , _timers(new platform::ClockTimers(_clock, this)) {
    platform::http::Router router;
    router.any(QStringLiteral("/api/hello"), [this](Request) -> QCoro::Task<Response> { co_return hello(); });
    platform::http::WebSocketOptions events;
    // Decides before the socket is upgraded: a response refuses the caller, no value lets it
    // through to openEvents().
    events.admit = [this](const Request& request) { return admitEvents(request); };
    router.addWebSocket(
        QStringLiteral("/api/events"),
        [this](QWebSocket* socket, Request request) { openEvents(socket, std::move(request)); }, events);
    // The route and the whole server get the same body limit, by default 4 * 1024 * 1024 = 4194304
    // bytes.
    platform::http::RouteOptions bodies;
    bodies.maxBodyBytes = _options.maxBodyBytes;
    for (const char* method : kMethods) {
        router.add(
            method, QStringLiteral("/{path...}"),
            [this](Request request) { return handle(std::move(request)); }, bodies);
    }
    platform::http::ServerLimits limits;
    limits.maxBodyBytes = _options.maxBodyBytes;
    _http = std::make_unique<platform::http::HttpServer>(std::move(router), limits);
}

HostServer::~HostServer() {
    // Waiting rings end as withdrawn; their waiters resume later and no longer need this server.
    while (!_rings.empty())
        endRing(_rings.begin()->second, ringWithoutDevice("cancel"));
    // The route handlers capture this server, so the HTTP server goes while the members they use
    // still exist.
    _http.reset();
    // Devices answer their open questions as they go, on the timers that must still exist then.
    qDeleteAll(findChildren<LiveDevice*>(Qt::FindDirectChildrenOnly));
    // The map holds plain pointers, which the deletion above left dangling. Searching the children
    // instead of the map also reached devices already dropped but not yet deleted.
    _live.clear();
}

void HostServer::start() {
    // A call while listening changes nothing and notifies nobody; after a failure start() can
    // simply be called again.
    if (_http->isListening())
        return;
    // Checked before the casts to quint16 below, which would wrap a larger number: 70000 would
    // become 4464.
    if (!isPort(_options.port) || !isPort(_options.discoveryPort)) {
        // Names the HTTP port if that one is wrong, else the discovery port: 7420 with a discovery
        // port of 0 reports 0.
        const int wrong = isPort(_options.port) ? _options.discoveryPort : _options.port;
        _lastError = QStringLiteral("Could not open port %1: a port is a number from 1 to 65535.").arg(wrong);
    } else if (!_http->listen(_options.address, quint16(_options.port))) {
        _lastError =
            QStringLiteral("Could not open port %1: %2").arg(_options.port).arg(_http->errorString());
    } else {
        _lastError.clear();
    }
    // An empty _lastError means the port opened. On failure the function returns before discovery
    // is bound, so no probe is pointed to a port that did not open.
    if (!_lastError.isEmpty()) {
        qCWarning(lcCompanion).noquote() << _lastError;
        notifyListeners();
        return;
    }
    // A discovery socket from an earlier start() is kept. _discovery is set only after a
    // successful bind, which is why isDiscoverable() needs no more than a null test.
    if (!_discovery) {
        auto* socket = new QUdpSocket(this);
        if (socket->bind(_options.address, quint16(_options.discoveryPort),
                         QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint)) {
            connect(socket, &QUdpSocket::readyRead, this, &HostServer::answerDiscovery);
            _discovery = socket;
        } else {
            // Devices can still be given the address by hand.
            qCInfo(lcCompanion).noquote()
                << "No discovery on port" << _options.discoveryPort << "-" << socket->errorString();
            // Deleted only after its error text has been logged; nothing is connected to it yet
            // and _discovery never pointed to it.
            delete socket;
        }
    }
    notifyListeners();
}

bool HostServer::isListening() const {
    return _http->isListening();
}

bool HostServer::isDiscoverable() const {
    return _discovery != nullptr;
}

quint16 HostServer::port() const {
    return _http->isListening() ? _http->port() : quint16(_options.port);
}

quint16 HostServer::discoveryPort() const {
    return _discovery ? _discovery->localPort() : 0;
}

QString HostServer::newCode() {
    _code = newPairingCode();
    // Steady time is used so that setting the computer's date neither lengthens nor shortens the
    // code's life.
    _codeExpires = _clock.steadyNow() + codeLifetime;
    // Setting the count back also reopens pairing after too many wrong codes had locked it.
    _wrongTries = 0;
    notifyListeners();
    return *_code;
}

bool HostServer::codeLive() const {
    // The end is exclusive: with a lifetime of 600 seconds, a code made at second 1000 is live at
    // 1599 and no longer at 1600.
    return _code && _clock.steadyNow() < _codeExpires;
}

Response HostServer::hello() const {
    return jsonAnswer(Json{{"app", "Harlune"}, {"name", platform::toStdString(_name)}, {"version", 1}});
}

// Needs no token, since the caller has none yet. A body that is not a JSON object throws before
// the tries are looked at, so it does not count as a wrong code.
Response HostServer::pair(const Request& request) {
    const std::optional<Json> parsed = platform::parseJson(request.body());
    if (!parsed)
        throw platform::UserError(QStringLiteral("The request body is not valid JSON."));
    if (!parsed->is_object())
        throw platform::UserError(QStringLiteral("The request body must be a JSON object."));
    const Json& body = *parsed;
    // Tested before the code itself, so even the right code is refused once locked. With a limit
    // of 5, the first five wrong codes get 403 and the next request gets 429.
    if (_wrongTries >= maxWrongTries) {
        _code.reset();
        return errorAnswer(429, QStringLiteral("Too many wrong codes. Show a new code on the computer."));
    }
    // Taken once, so the comparison and the sentence below agree even if the code runs out in
    // between. It also guards the dereference of _code.
    const bool live = codeLive();
    const QString given = pairingText(body, "code", QString()).trimmed();
    if (live && sameToken(given.toUtf8(), _code->toUtf8())) {
        const QString name = pairingText(body, "name", QStringLiteral("Device"));
        const QString platformName = pairingText(body, "platform", QStringLiteral("unknown"));
        // Comes before the code is cleared: if storing the device throws, the code on show can be
        // tried again.
        const DeviceTokens::Added added = _devices.add(name, platformName);
        _db.audit(QStringLiteral("System"), QStringLiteral("Paired %1 (%2)").arg(name, platformName));
        // Makes the code good for one pairing only; a second device needs a new one.
        _code.reset();
        notifyListeners();
        return jsonAnswer(Json{{"token", platform::toStdString(added.token)},
                               {"deviceId", added.id},
                               {"hostName", platform::toStdString(_name)}});
    }
    // A try with an expired or absent code counts too.
    ++_wrongTries;
    return errorAnswer(403, live ? QStringLiteral("That code is not right.")
                                 : QStringLiteral("The code has expired. Show a new one on the computer."));
}

void HostServer::answerDiscovery() {
    // Reads until the queue is empty, because readyRead is not emitted again for new datagrams
    // while one is left unread.
    while (_discovery->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = _discovery->receiveDatagram(kMaxDatagramBytes);
        // Compared as text with malformed bytes replaced, so only the exact probe matches.
        if (QString::fromUtf8(datagram.data()) != QLatin1String(kDiscoverProbe))
            continue;
        // Gives the HTTP port, not the discovery port the probe came in on. The answer holds no
        // address of this computer.
        const Json answer{{"app", "Harlune"}, {"name", platform::toStdString(_name)}, {"port", port()}};
        // makeReply() swaps sender and receiver, so only the prober gets the answer, even when its
        // probe was a broadcast.
        _discovery->writeDatagram(datagram.makeReply(QByteArray::fromStdString(answer.dump())));
    }
}

LiveDevice* HostServer::liveDevice(qint64 id) const {
    const auto it = _live.find(id);
    return it == _live.end() ? nullptr : it->second;
}

QCoro::Task<Response> HostServer::handle(Request request) {
    // Method and path are copied for the log lines, since the request is moved into route() below.
    const QByteArray method = request.method();
    const QString path = request.path();
    Response answer;
    // The first matching handler wins, so the specific errors stand before UserError, and
    // std::exception comes last.
    try {
        answer = co_await route(std::move(request));
    } catch (const HttpError& error) {
        // Despite its name this accepts server errors too: 404 and 503 keep their status, while
        // one outside the range, such as 302, becomes 500.
        const bool client = error.status() >= 400 && error.status() <= 599;
        answer = errorAnswer(client ? error.status() : 500, error.message());
    } catch (const DbError& error) {
        qCWarning(lcCompanion) << method << path << "failed in the database:" << error.what();
        answer = errorAnswer(500, kSomethingWentWrong);
    } catch (const platform::UserError& error) {
        answer = errorAnswer(500, error.message());
    } catch (const std::exception& error) {
        qCWarning(lcCompanion) << method << path << "failed:" << error.what();
        answer = errorAnswer(500, kSomethingWentWrong);
    }
    co_return answer;
}

QCoro::Task<Response> HostServer::route(Request request) {
    if (request.method() == "POST" && request.path() == u"/api/pair")
        co_return pair(request);
    const QString token = tokenOf(request);
    // Comes before the device lookup, so the engine's own programs need no paired device.
    if (isEngineCaller(request, token)) {
        if (!_onEngine)
            co_return notFound();
        // Copied into the coroutine's frame, so the handler stays alive while it runs even if the
        // server goes.
        EngineHandler onEngine = _onEngine;
        // Read in its own statement because the order of arguments in a call is not fixed: the
        // request might be moved from before its path is read.
        const QString path = request.path();
        co_return co_await onEngine(std::move(request), path);
    }
    // An unknown token gets 401 before the path is looked at, so an unpaired caller sees no
    // difference between existing and unknown commands.
    const std::optional<PairedDevice> device = _devices.find(token);
    if (!device)
        co_return notPaired();
    const QString& path = request.path();
    // "/api/status" gives "status". Any path outside "/api/", and "/api/" itself, gives an empty
    // name and so 404.
    const QString name = path.startsWith(QLatin1String("/api/")) ? path.mid(5) : QString();
    const auto command = _commands.find(name);
    if (name.isEmpty() || command == _commands.end())
        co_return notFound();
    Json arguments = argumentsOf(request);
    // A copy: the coroutine may outlive the server.
    Command run = command->second;
    // The id is that of the token's device, whatever the arguments say.
    const Json result = co_await run(device->id, std::move(arguments));
    co_return jsonAnswer(result);
}

bool HostServer::isEngineCaller(const Request& request, const QString& token) const {
    // Only the loopback check decides: the engine token from another address is looked up as a device
    // token like any other, and fails.
    return sameToken(token.toUtf8(), _engineToken.toUtf8()) && isLoopbackAddress(request.remoteAddress());
}

// Looks only among device tokens; the engine token has no special standing for event sockets.
std::optional<Response> HostServer::admitEvents(const Request& request) {
    if (_devices.find(tokenOf(request)))
        return std::nullopt;
    return notPaired();
}

void HostServer::openEvents(QWebSocket* socket, Request request) {
    std::optional<PairedDevice> device;
    // A failed lookup leaves `device` empty, so the socket is closed just as for a removed device.
    try {
        device = _devices.find(tokenOf(request));
    } catch (const DbError& error) {
        qCWarning(lcCompanion) << "Opening an event socket failed in the database:" << error.what();
    }
    if (!device) {
        // Removed since its upgrade was admitted.
        socket->close(QWebSocketProtocol::CloseCodePolicyViolated);
        socket->deleteLater();
        return;
    }
    auto* live = new LiveDevice(device->id, device->name, socket, *_timers, _clock, this);
    connect(live, &LiveDevice::closed, this, [this, live] { dropLive(live); });
    connect(
        live, &LiveDevice::ringAnswered, this,
        [this, live](const QString& callId, const QString& action) { onRingAnswer(*live, callId, action); });
    // The newest connection of a device wins.
    if (LiveDevice* older = liveDevice(device->id))
        older->close();
    // Works whenever the older link reports its closing: if at once, dropLive() has already erased
    // the old entry; if later, it finds this newer pointer and leaves it alone.
    _live[device->id] = live;
    notifyListeners();
    live->send(Json{{"type", "hello"}, {"hostName", platform::toStdString(_name)}});
}

bool HostServer::dropDevice(qint64 id) {
    const auto it = _live.find(id);
    if (it == _live.end())
        return false;
    LiveDevice* device = it->second;
    // Erased before close(): if closing ran dropLive() at once, that would erase the entry first
    // and leave `it` invalid here. dropLive() still deletes the object when the link reports
    // closed.
    _live.erase(it);
    device->close();
    notifyListeners();
    return true;
}

void HostServer::dropLive(LiveDevice* device) {
    const auto it = _live.find(device->id());
    // The pointer is compared as well as the id. When device 7 has reconnected, the late closing
    // of its old link must not remove the new one.
    if (it != _live.end() && it->second == device)
        _live.erase(it);
    // Deleted later because this runs inside a signal of the same object.
    device->deleteLater();
    notifyListeners();
}

QCoro::Task<RingAnswer> HostServer::ring(QString callId, QString from, QString line, QString number,
                                         RingOptions options) {
    // Chosen before anything else changes: with nobody to ring, an older ring of the same call
    // goes on undisturbed.
    std::vector<qint64> targets = ringTargets(options.onlyDevice);
    if (targets.empty())
        co_return ringWithoutDevice("ai");
    // The older ring's "ring_end" goes out before the new "ring", so a device does not end the new one.
    if (const auto older = _rings.find(callId); older != _rings.end())
        endRing(older->second, ringWithoutDevice("cancel"));

    auto pending = std::make_shared<PendingRing>();
    pending->callId = callId;
    pending->targets = std::move(targets);
    // Stored before the first message goes out, so that onRingAnswer() can find the ring as soon
    // as a device replies.
    _rings[callId] = pending;
    // "seconds" is cut to whole seconds: a time-out of 20 seconds is sent as 20, one of 2500
    // milliseconds as 2. The timer below uses the exact value.
    Json message{{"type", "ring"},
                 {"callId", platform::toStdString(callId)},
                 {"from", platform::toStdString(from)},
                 {"number", platform::toStdString(number)},
                 {"line", platform::toStdString(line)},
                 {"seconds", std::chrono::duration_cast<std::chrono::seconds>(options.timeout).count()}};
    if (options.join)
        message["join"] = *options.join;
    for (const qint64 id : pending->targets)
        liveDevice(id)->send(message);

    QPointer<HostServer> self(this);
    // The timer holds the ring weakly, so it does not keep a finished one alive, and does nothing
    // if either the ring or the server has gone.
    pending->timer = _timers->start(options.timeout, [self, weak = std::weak_ptr(pending)] {
        const std::shared_ptr<PendingRing> unanswered = weak.lock();
        if (self && unanswered)
            self->endRing(unanswered, ringWithoutDevice("ai"));
    });
    // The server may be gone on waking: only the ring's own state is read from here on.
    while (!pending->answer)
        co_await pending->ready.wait();
    // endRing() stores the answer before it wakes the waiter, so a value is there once the loop
    // ends; a wake without an answer only waits again.
    RingAnswer answer = *pending->answer;
    co_return answer;
}

void HostServer::cancelRing(const QString& callId) {
    const auto pending = _rings.find(callId);
    if (pending != _rings.end())
        endRing(pending->second, ringWithoutDevice("cancel"));
}

bool HostServer::ringPending(const QString& callId) const {
    return _rings.count(callId) != 0;
}

std::vector<qint64> HostServer::ringTargets(const std::optional<qint64>& onlyDevice) {
    std::vector<qint64> targets;
    if (onlyDevice) {
        if (liveDevice(*onlyDevice))
            targets.push_back(*onlyDevice);
        return targets;
    }
    // Spares the database query when no device is connected.
    if (_live.empty())
        return targets;
    // Read afresh: ringing may have been turned off, or the device removed, since its socket opened.
    for (const DbRow& row : _db.select(QStringLiteral("SELECT id FROM devices WHERE ring = 1"))) {
        const qint64 id = row.integer(QStringLiteral("id"));
        // Keeps devices that both allow ringing and are connected: with ringing on for 1 and 3,
        // and 2 and 3 live, only 3 is rung.
        if (_live.count(id) != 0)
            targets.push_back(id);
    }
    return targets;
}

// The ring is taken by value because callers pass the pointer stored in _rings; erasing that entry
// below could otherwise free the ring while it is still in use.
void HostServer::endRing(std::shared_ptr<PendingRing> ring, RingAnswer answer) {
    // The first answer stands: a second device's reply or a late time-out changes nothing and
    // sends nothing.
    if (ring->answer)
        return;
    ring->answer = std::move(answer);
    // Refers to the stored answer, since the parameter has been moved from.
    const RingAnswer& settled = *ring->answer;
    _timers->cancel(ring->timer);
    const auto entry = _rings.find(ring->callId);
    // Removes only this ring's own entry; a different ring under the same call id would stay.
    if (entry != _rings.end() && entry->second == ring)
        _rings.erase(entry);
    // "answeredBy" is null when no device answered, as after a time-out, where "action" is "ai".
    const Json end{
        {"type", "ring_end"},
        {"callId", platform::toStdString(ring->callId)},
        {"answeredBy", settled.device ? Json(platform::toStdString(*settled.device)) : Json(nullptr)},
        {"action", platform::toStdString(settled.action)}};
    // The answering device is told too. Devices are looked up again by id, so one that has
    // reconnected gets the message on its new socket and one that has left is passed over.
    for (const qint64 id : ring->targets) {
        if (LiveDevice* device = liveDevice(id))
            device->send(end);
    }
    // Done last, so the timer, the map and the devices are dealt with before ring() returns its
    // answer.
    ring->ready.wake();
}

void HostServer::onRingAnswer(const LiveDevice& device, const QString& callId, const QString& action) {
    // An answer that arrives after the ring was settled finds no entry and is dropped.
    const auto pending = _rings.find(callId);
    if (pending != _rings.end())
        endRing(pending->second, RingAnswer{action, device.name()});
}

} // namespace harlune

#include "moc_host_server.cpp"
