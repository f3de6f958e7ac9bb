/*
 * Matches each question sent to a device with the one outcome that ends it. ask() parks a
 * coroutine on an entry in _pending, and a reply frame, the timeout or the loss of the socket all
 * end it through settle(), which removes the entry, cancels its timer and wakes the coroutine.
 * Frames that match no entry are tried as ring answers. Once onDisconnected() has set _closed,
 * nothing more is sent and new questions fail at once.
 */
#include "harlune_core/services/companion/live_device.h"

#include "platform/async/clock.h"
#include "platform/async/clock_timers.h"
#include "platform/async/wakeup.h"

#include <QPointer>
#include <QWebSocket>

#include <optional>

namespace harlune {

namespace {

// Keeps the connection alive through routers and shows a vanished device within a minute.
constexpr std::chrono::seconds kPingEvery{20};

} // namespace

// Shared by the waiting coroutine and the pending entry, so the answer outlives both the entry and
// the device.
struct LiveDevice::Reply {
    std::optional<Json> answer;
    platform::Wakeup ready;
};

LiveDevice::LiveDevice(qint64 id, QString name, QWebSocket* socket, platform::ClockTimers& timers,
                       const platform::Clock& clock, QObject* parent)
    : QObject(parent)
    , _deviceId(id)
    , _name(std::move(name))
    , _socket(socket)
    , _timers(timers)
    , _clock(clock) {
    _socket->setParent(this);
    connect(_socket, &QWebSocket::textMessageReceived, this, &LiveDevice::onMessage);
    connect(_socket, &QWebSocket::disconnected, this, &LiveDevice::onDisconnected);
    connect(&_ping, &QTimer::timeout, _socket, [socket = _socket] { socket->ping(); });
    _ping.start(kPingEvery);
}

LiveDevice::~LiveDevice() {
    settleAll(Json{{"ok", false}});
}

void LiveDevice::send(const Json& message) {
    if (!_closed)
        _socket->sendTextMessage(platform::dumpJsonQ(message));
}

QCoro::Task<Json> LiveDevice::ask(Json message) {
    if (_closed)
        co_return Json{{"ok", false}};
    // The counter keeps ids apart within one millisecond: at nowMs 5 the first two questions get
    // "5000-0" and "5000-1".
    const QString requestId = QString::number(_clock.nowMs() * 1000) + u'-' + QString::number(_seq++);
    auto reply = std::make_shared<Reply>();
    QPointer<LiveDevice> self(this);
    const quint64 timer = _timers.start(askTimeout, [self, requestId] {
        if (self)
            self->settle(requestId, Json{{"ok", false}, {"timeout", true}});
    });
    // Entered before the send, so a reply finds its entry.
    _pending.emplace(requestId, Pending{reply, timer});
    message["id"] = platform::toStdString(requestId);
    send(message);
    // After the wait only the shared reply is read, no member, because the destructor also wakes
    // this coroutine.
    while (!reply->answer)
        co_await reply->ready.wait();
    co_return std::move(*reply->answer);
}

void LiveDevice::close() {
    if (!_closed)
        _socket->close();
}

void LiveDevice::onMessage(const QString& text) {
    const std::optional<Json> message = platform::parseJson(text);
    if (!message || !message->is_object())
        return;
    // A reply to an open question first; anything else may be a ring's answer.
    const auto id = message->find("id");
    if (id != message->end() && id->is_string()) {
        const QString requestId = platform::toQString(id->get<std::string>());
        if (_pending.count(requestId) != 0) {
            settle(requestId, *message);
            return;
        }
    }
    if (message->value("type", Json()) == "answer")
        onRingAnswer(*message);
}

void LiveDevice::onRingAnswer(const Json& message) {
    const auto callId = message.find("callId");
    if (callId == message.end() || !callId->is_string())
        return;
    const auto action = message.find("action");
    const bool named = action != message.end() && action->is_string();
    emit ringAnswered(platform::toQString(callId->get<std::string>()),
                      named ? platform::toQString(action->get<std::string>()) : QStringLiteral("ai"));
}

void LiveDevice::onDisconnected() {
    if (_closed)
        return;
    // Set before settleAll(), so a woken caller that asks again is refused instead of adding an
    // entry to the map being emptied.
    _closed = true;
    _ping.stop();
    settleAll(Json{{"ok", false}});
    emit closed();
}

void LiveDevice::settle(const QString& requestId, Json answer) {
    const auto it = _pending.find(requestId);
    if (it == _pending.end())
        return;
    // Moved out and erased before the wake, so a question is settled once. When settleAll() calls,
    // requestId refers to the erased key and must not be read after this.
    Pending pending = std::move(it->second);
    _pending.erase(it);
    _timers.cancel(pending.timer);
    pending.reply->answer = std::move(answer);
    pending.reply->ready.wake();
}

void LiveDevice::settleAll(const Json& answer) {
    while (!_pending.empty())
        settle(_pending.begin()->first, answer);
}

} // namespace harlune

#include "moc_live_device.cpp"
