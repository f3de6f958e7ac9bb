// The push relay: what carries the cloud's push messages to a device on this desktop, where no push
// service exists. A device asks for a token, registers it with POST "/api/me/devices" as its "fcmToken",
// and follows its event stream; a test sends messages to an account's registered devices and rotates a
// device's token. Kept in memory only: tokens die with the process, as a push service's would for a
// reinstalled app.

#include "tools/standins/cloud/cloud_error.h"
#include "tools/standins/cloud/cloud_state.h"
#include "tools/standins/cloud/control/standin_gate.h"
#include "tools/standins/cloud/request_body.h"
#include "tools/standins/cloud/routes/routes.h"
#include "tools/standins/cloud/secrets.h"
#include "tools/standins/cloud/sqlite_file.h"

#include "platform/async/wakeup.h"
#include "platform/http/request.h"
#include "platform/http/response.h"
#include "platform/http/response_stream.h"
#include "platform/http/router.h"

#include <QPointer>
#include <QTimer>

#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <set>

namespace cloud_standin {

namespace {

using platform::http::Request;
using platform::http::Response;
using platform::http::ResponseStream;

// A device that is not reading keeps at most this many events; older ones go first, as a push service
// collapses what waits for an offline device.
constexpr std::size_t kRelayMostQueued = 100;
// Tokens handed out and still known; the oldest device is forgotten beyond this.
constexpr std::size_t kRelayMostDevices = 500;
// A comment this often keeps an idle stream from looking dead to its reader.
constexpr std::chrono::seconds kRelayBeat{15};

struct RelayDevice {
    QString token{};
    std::deque<QByteArray> queued{};
    // The handler of the stream open now, woken when there is something to write or when it must end.
    QPointer<platform::Wakeup> listener{};
    quint64 listenerSerial = 0;
    bool forgotten = false;

    void wake() const {
        if (listener)
            listener->wake();
    }
};

class PushRelay {
public:
    QString issueToken() {
        auto device = std::make_shared<RelayDevice>();
        device->token = QStringLiteral("loopback-") + randomId().left(24);
        _byToken[device->token] = device;
        _issued.push_back(device);
        while (_issued.size() > kRelayMostDevices) {
            const std::shared_ptr<RelayDevice> oldest = _issued.front();
            _issued.pop_front();
            _byToken.erase(oldest->token);
            oldest->forgotten = true;
            oldest->wake();
        }
        return device->token;
    }

    std::shared_ptr<RelayDevice> device(const QString& token) const {
        const auto found = _byToken.find(token);
        return found == _byToken.end() ? nullptr : found->second;
    }

    // The old token stops reaching the device; the device hears of its new one on its stream.
    QString rotate(const std::shared_ptr<RelayDevice>& device) {
        _byToken.erase(device->token);
        device->token = QStringLiteral("loopback-") + randomId().left(24);
        _byToken[device->token] = device;
        queue(*device, "token", Json{{"token", platform::toStdString(device->token)}});
        return device->token;
    }

    static void queue(RelayDevice& device, const char* event, const Json& data) {
        QByteArray frame = QByteArrayLiteral("event: ") + event + QByteArrayLiteral("\ndata: ");
        frame += QByteArray::fromStdString(data.dump()) + QByteArrayLiteral("\n\n");
        queueBytes(device, std::move(frame));
    }

    // An empty piece ends the stream when its turn comes.
    static void queueBytes(RelayDevice& device, QByteArray bytes) {
        device.queued.push_back(std::move(bytes));
        while (device.queued.size() > kRelayMostQueued)
            device.queued.pop_front();
        device.wake();
    }

private:
    std::map<QString, std::shared_ptr<RelayDevice>> _byToken;
    std::deque<std::shared_ptr<RelayDevice>> _issued;
};

const QByteArray kRelayTokenHeader = QByteArrayLiteral("x-push-token");

// GET "/_standin/push/stream" with the token in "X-Push-Token": the device's events until the client goes,
// the token is forgotten or the device opens a newer stream (which takes over).
QCoro::Task<Response> relayStream(std::shared_ptr<PushRelay> relay, Request request) {
    const std::shared_ptr<RelayDevice> device =
        relay->device(QString::fromUtf8(request.header(kRelayTokenHeader)));
    if (!device)
        co_return standinError(401, QStringLiteral("unknown_push_token"),
                               QStringLiteral("The relay does not know that push token."));
    const std::shared_ptr<ResponseStream> stream = request.startEventStream();
    if (!stream)
        co_return Response();
    platform::Wakeup wakeup;
    device->wake();
    device->listener = &wakeup;
    const quint64 serial = ++device->listenerSerial;
    QObject::connect(stream.get(), &ResponseStream::closed, &wakeup, [&wakeup] { wakeup.wake(); });
    QTimer beat;
    beat.setInterval(kRelayBeat);
    QObject::connect(&beat, &QTimer::timeout, &wakeup, [stream] { stream->write(": beat\n\n"); });
    beat.start();
    while (stream->isOpen() && !device->forgotten && device->listenerSerial == serial) {
        while (!device->queued.empty()) {
            if (device->queued.front().isEmpty()) {
                device->queued.pop_front();
                co_return Response();
            }
            if (!stream->write(device->queued.front()))
                break;
            device->queued.pop_front();
        }
        co_await wakeup.wait();
    }
    co_return Response();
}

// POST "/_standin/push/tokens": a new device token.
Response relayNewToken(PushRelay& relay) {
    return Response::json(Json{{"token", platform::toStdString(relay.issueToken())}});
}

// POST "/_standin/push/rotate" {"token"}: the device gets a new token, told on its stream as "token".
Response relayRotate(PushRelay& relay, const Request& request) {
    const std::shared_ptr<RelayDevice> device = relay.device(requiredText(bodyObject(request), "token"));
    if (!device)
        throw notFound();
    return Response::json(Json{{"token", platform::toStdString(relay.rotate(device))}});
}

// POST "/_standin/push/raw" {"token", "bytes", "close"?}: bytes written to the device's stream as they are
// (a torn, oversized or garbled event), then, with "close", the end of that stream.
Response relayRaw(const PushRelay& relay, const Request& request) {
    const Json body = bodyObject(request);
    const std::shared_ptr<RelayDevice> device = relay.device(requiredText(body, "token"));
    if (!device)
        throw notFound();
    const QString bytes = requiredText(body, "bytes");
    if (!bytes.isEmpty())
        PushRelay::queueBytes(*device, bytes.toUtf8());
    if (optionalBool(body, "close").value_or(false))
        PushRelay::queueBytes(*device, QByteArray());
    return Response::json(Json{{"queued", true}});
}

// The message as the device reads it: "data" a map of texts, "notification" with a text "title" and "body"
// each optional, "sentTime" in ms since 1970.
Json relayMessage(const Json& body) {
    const auto data = body.find("data");
    if (data == body.end() || !data->is_object())
        throw badRequest(QStringLiteral("\"data\" must be an object of texts."), "data");
    for (const auto& [key, value] : data->items()) {
        if (!value.is_string())
            throw badRequest(QStringLiteral("\"data\" must be an object of texts."), "data");
    }
    Json message{{"data", *data}};
    const Json notification = body.value("notification", Json());
    if (!notification.is_null()) {
        if (!notification.is_object())
            throw badRequest(QStringLiteral("\"notification\" must be an object."), "notification");
        Json shown = Json::object();
        for (const char* key : {"title", "body"}) {
            if (const std::optional<QString> text = optionalText(notification, key))
                shown[key] = platform::toStdString(*text);
        }
        message["notification"] = shown;
    }
    const Json sent = body.value("sentTime", Json());
    if (!sent.is_null()) {
        if (!sent.is_number_integer())
            throw badRequest(QStringLiteral("\"sentTime\" must be whole milliseconds since 1970."),
                             "sentTime");
        message["sentTime"] = sent;
    }
    return message;
}

// POST "/_standin/push/send" {"account", "data", "notification"?, "sentTime"?, "opened"?}: to every device
// the account registered with a relay token; answers {"delivered": how many devices}.
Response relaySend(PushRelay& relay, CloudState& state, const Request& request) {
    const Json body = bodyObject(request);
    const QString name = requiredText(body, "account");
    const std::optional<AccountRecord> account = state.account(name);
    if (!account)
        throw CloudError(404, QStringLiteral("not_found"), QStringLiteral("No account \"%1\".").arg(name));
    const Json message = relayMessage(body);
    const char* event = optionalBool(body, "opened").value_or(false) ? "opened" : "message";
    std::set<RelayDevice*> reached;
    for (const QVariantList& row :
         state.file().rows("SELECT fcm_token FROM devices WHERE account = ? ORDER BY id", {account->id})) {
        const std::shared_ptr<RelayDevice> device = relay.device(row.at(0).toString());
        if (!device || !reached.insert(device.get()).second)
            continue;
        PushRelay::queue(*device, event, message);
    }
    return Response::json(Json{{"delivered", reached.size()}});
}

QCoro::Task<Response> relayNewTokenRoute(std::shared_ptr<PushRelay> relay, Request) {
    Response answer = controlAnswer([&] { return relayNewToken(*relay); });
    co_return answer;
}

QCoro::Task<Response> relayRotateRoute(std::shared_ptr<PushRelay> relay, Request request) {
    Response answer = controlAnswer([&] { return relayRotate(*relay, request); });
    co_return answer;
}

QCoro::Task<Response> relayRawRoute(std::shared_ptr<PushRelay> relay, Request request) {
    Response answer = controlAnswer([&] { return relayRaw(*relay, request); });
    co_return answer;
}

QCoro::Task<Response> relaySendRoute(std::shared_ptr<PushRelay> relay, CloudState* state, Request request) {
    Response answer = controlAnswer([&] { return relaySend(*relay, *state, request); });
    co_return answer;
}

} // namespace

void addPushRelayControlRoutes(platform::http::Router& router, CloudState& state) {
    const auto relay = std::make_shared<PushRelay>();
    CloudState* s = &state;
    router.post(QStringLiteral("/_standin/push/tokens"),
                [relay](Request request) { return relayNewTokenRoute(relay, std::move(request)); });
    router.post(QStringLiteral("/_standin/push/rotate"),
                [relay](Request request) { return relayRotateRoute(relay, std::move(request)); });
    router.post(QStringLiteral("/_standin/push/raw"),
                [relay](Request request) { return relayRawRoute(relay, std::move(request)); });
    router.post(QStringLiteral("/_standin/push/send"),
                [relay, s](Request request) { return relaySendRoute(relay, s, std::move(request)); });
    router.get(QStringLiteral("/_standin/push/stream"),
               [relay](Request request) { return relayStream(relay, std::move(request)); });
}

} // namespace cloud_standin
