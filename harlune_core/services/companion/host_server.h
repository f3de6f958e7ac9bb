#pragma once

#include "harlune_core/services/companion/device_tokens.h"
#include "platform/core/notifier.h"
#include "platform/http/request.h"
#include "platform/http/response.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QHostAddress>
#include <QString>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QUdpSocket;
class QWebSocket;

namespace platform {
class Clock;
class ClockTimers;
namespace http {
class HttpServer;
}
} // namespace platform

namespace harlune {

class Db;
class LiveDevice;

struct HostServerOptions {
    static constexpr int defaultPort = 7420;
    static constexpr int defaultDiscoveryPort = 7421;

    // Every IPv4 address: the business's phones reach the computer over the local network.
    QHostAddress address{QHostAddress::AnyIPv4};
    // The HTTP port and the UDP port that answers discovery; each from 1 to 65535 (start() refuses others).
    int port = defaultPort;
    int discoveryPort = defaultDiscoveryPort;
    // The largest request body; a spoken request from a device carries its recording.
    qint64 maxBodyBytes = 4 * 1024 * 1024;
    // Times last_seen, request ids, pairing codes and how long a device may take to reply; the system clock
    // when null.
    const platform::Clock* clock = nullptr;
};

// The first answer to a ring of the paired devices. `device` is the answering device's name; none when no
// device answered (nobody connected, the time ran out, or the engine withdrew the ring).
struct RingAnswer {
    QString action; // "me", "ai", "decline" or "cancel"
    std::optional<QString> device;
};

struct RingOptions {
    // Passed through to the devices so that one can join the caller's media room.
    std::optional<Json> join;
    // Rings only this live device (its ring setting is not consulted).
    std::optional<qint64> onlyDevice;
    std::chrono::milliseconds timeout{std::chrono::seconds(20)};
};

// The engine's HTTP and WebSocket server on this computer, with a UDP socket that answers discovery. Two
// kinds of caller use it:
//   - the engine's own programs on this computer (the voice agent), with the engine token made for this
//     run, accepted only from a loopback address; their requests go to the engine handler;
//   - paired devices with their device tokens: the commands at "/api/<name>" and the event socket at
//     "/api/events".
// Anyone may ask "/api/hello" and pair with the code on show (POST "/api/pair"). A token comes from the
// query "token" or an "Authorization: Bearer" header. Anything else gets 401. Listeners are notified when
// the live devices change, a device pairs, a new code is made or start() ran.
class HostServer : public platform::Notifier {
    Q_OBJECT
public:
    // Runs a device's command with the device's id and the request's JSON object; its value is the answer.
    // A platform::UserError is answered 500 with its sentence (an HttpError with its own status).
    using Command = std::function<QCoro::Task<Json>(qint64 deviceId, Json arguments)>;
    using CommandMap = std::map<QString, Command>;
    // Answers a request of the engine's own programs, given with its decoded path.
    using EngineHandler =
        std::function<QCoro::Task<platform::http::Response>(platform::http::Request request, QString path)>;

    HostServer(Db& db, CommandMap commands, QString name, EngineHandler onEngine,
               HostServerOptions options = {}, QObject* parent = nullptr);
    ~HostServer() override;

    // Binds the HTTP server, then the discovery socket, unless it is listening already. A port that cannot
    // be opened (or is no port) leaves the server without a listener and the reason in lastError(); a
    // discovery port that cannot be bound only goes without discovery.
    void start();
    bool isListening() const;
    bool isDiscoverable() const;
    // The bound port, or the configured one while not listening.
    quint16 port() const;
    // The bound discovery port, 0 while there is none.
    quint16 discoveryPort() const;
    const QString& lastError() const { return _lastError; }
    const QString& name() const { return _name; }
    // The token of this run for the engine's own programs.
    const QString& engineToken() const { return _engineToken; }
    DeviceTokens& devices() { return _devices; }

    // Makes and shows a new pairing code, good for one pairing within codeLifetime; wrong tries start
    // again from 0.
    QString newCode();
    static constexpr std::chrono::seconds codeLifetime{600};
    // Wrong codes that lock pairing until the next new code.
    static constexpr int maxWrongTries = 5;
    // The code on show, none once used, cleared or never made (an expired one stays until replaced).
    const std::optional<QString>& code() const { return _code; }
    // Whether the code on show would still be accepted.
    bool codeLive() const;
    int wrongTries() const { return _wrongTries; }

    // Devices whose event socket is open, by device id.
    const std::map<qint64, LiveDevice*>& live() const { return _live; }
    LiveDevice* liveDevice(qint64 id) const;
    // Takes the device's link out of the live ones and closes its socket; false when it had none.
    bool dropDevice(qint64 id);

    // The server's timers run on its clock: tests move the clock and fire them.
    platform::ClockTimers& timers() { return *_timers; }

    // Rings the live devices that allow ringing (or only options.onlyDevice) for a call and answers with the
    // first device's answer: {"type": "answer", "callId", "action"} on its event socket, "ai" when it names
    // no action. No device to ring answers "ai" at once; a ring nobody answers in time answers "ai"; both
    // without a device. Once answered, every rung device still connected is sent "ring_end".
    // One ring per call id: a new one that rings somebody withdraws the older at once (it answers "cancel"
    // and its devices get its "ring_end" before the new "ring"). A server that goes away withdraws its
    // rings too; their waiters finish without it.
    QCoro::Task<RingAnswer> ring(QString callId, QString from, QString line, QString number,
                                 RingOptions options = {});
    // Completes the pending ring of `callId` with "cancel" and no device; nothing when none is pending.
    void cancelRing(const QString& callId);
    // Whether a ring of `callId` is waiting for its answer.
    bool ringPending(const QString& callId) const;

private:
    QCoro::Task<platform::http::Response> handle(platform::http::Request request);
    QCoro::Task<platform::http::Response> route(platform::http::Request request);
    platform::http::Response pair(const platform::http::Request& request);
    platform::http::Response hello() const;
    void answerDiscovery();
    bool isEngineCaller(const platform::http::Request& request, const QString& token) const;
    std::optional<platform::http::Response> admitEvents(const platform::http::Request& request);
    void openEvents(QWebSocket* socket, platform::http::Request request);
    void dropLive(LiveDevice* device);

    struct PendingRing;
    std::vector<qint64> ringTargets(const std::optional<qint64>& onlyDevice);
    // Settles the ring unless it is settled already: forgets it, tells its devices, wakes its waiter.
    void endRing(std::shared_ptr<PendingRing> ring, RingAnswer answer);
    void onRingAnswer(const LiveDevice& device, const QString& callId, const QString& action);

    Db& _db;
    DeviceTokens _devices;
    CommandMap _commands;
    QString _name;
    EngineHandler _onEngine;
    HostServerOptions _options;
    const platform::Clock& _clock;
    QString _engineToken;
    QString _lastError;
    platform::ClockTimers* _timers = nullptr;
    std::unique_ptr<platform::http::HttpServer> _http;
    QUdpSocket* _discovery = nullptr;
    std::optional<QString> _code;
    // When the code stops being accepted, on the clock's steady time.
    std::chrono::steady_clock::time_point _codeExpires{};
    int _wrongTries = 0;
    std::map<qint64, LiveDevice*> _live;
    // Pending rings by call id; an entry goes as soon as its ring is answered.
    std::map<QString, std::shared_ptr<PendingRing>> _rings;
};

} // namespace harlune
