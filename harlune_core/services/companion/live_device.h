#pragma once

#include "platform/json/json.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <map>
#include <memory>

class QWebSocket;

namespace platform {
class Clock;
class ClockTimers;
} // namespace platform

namespace harlune {

// A paired device whose event socket is open. The engine sends it events and asks it questions (a tool
// call to allow) that it answers on the same socket.
class LiveDevice : public QObject {
    Q_OBJECT
public:
    // How long ask() waits for the device's reply.
    static constexpr std::chrono::seconds askTimeout{90};

    // Takes `socket` over. Replies are timed on `timers`, whose clock also stamps request ids.
    LiveDevice(qint64 id, QString name, QWebSocket* socket, platform::ClockTimers& timers,
               const platform::Clock& clock, QObject* parent = nullptr);
    ~LiveDevice() override;

    qint64 id() const { return _deviceId; }
    const QString& name() const { return _name; }

    // Writes the message as one JSON text frame.
    void send(const Json& message);
    // Sends the message with a fresh "id" added and waits for the device's reply carrying that id.
    // Without a reply within askTimeout: {"ok": false, "timeout": true}; when the socket closes first:
    // {"ok": false}.
    QCoro::Task<Json> ask(Json message);
    // Closes the socket; closed() follows.
    void close();

signals:
    // The socket is gone; questions still open have been answered.
    void closed();
    // The person chose on a ring: {"type": "answer", "callId", "action"}; the action is "ai" when the
    // message names none.
    void ringAnswered(const QString& callId, const QString& action);

private:
    struct Reply;
    struct Pending {
        std::shared_ptr<Reply> reply;
        quint64 timer = 0;
    };

    void onMessage(const QString& text);
    void onRingAnswer(const Json& message);
    void onDisconnected();
    void settle(const QString& requestId, Json answer);
    void settleAll(const Json& answer);

    qint64 _deviceId = 0;
    QString _name;
    QWebSocket* _socket = nullptr;
    platform::ClockTimers& _timers;
    const platform::Clock& _clock;
    std::map<QString, Pending> _pending;
    quint64 _seq = 0;
    QTimer _ping;
    bool _closed = false;
};

} // namespace harlune
