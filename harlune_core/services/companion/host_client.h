#pragma once

#include "harlune_core/services/companion/found_host.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

class QWebSocket;

namespace platform {
class CancelSource;
class Clock;
class ClockTimers;
namespace http {
class HttpClient;
}
} // namespace platform

namespace harlune {

struct DiscoverOptions {
    // Where the probe goes: every host of the local network by default; tests aim it at one address.
    QHostAddress target{QHostAddress::Broadcast};
    int port = 7421;
    // Times the rounds; the system clock when null.
    const platform::Clock* clock = nullptr;
    // Ends the search at once with CancelledError when it fires (the screen that searched has gone).
    QPointer<platform::CancelSource> cancel{};
};

struct HostClientOptions {
    // Times the socket's opening, pings, reconnection and the commands' time-outs; the system clock when
    // null.
    const platform::Clock* clock = nullptr;
};

// The device side of the companion link with one host computer, made with the host's base address
// ("http://192.168.1.20:7420", no trailing "/") and the device token from pairing. It keeps the event
// socket open, opening it again 3 seconds after every loss until close(), answers the host's consent
// requests through onApprove, and sends the host's commands. The client must outlive the calls it started.
class HostClient : public QObject {
    Q_OBJECT
public:
    // Whether the person allows the tool call of an "approve" message.
    using Approve = std::function<QCoro::Task<bool>(Json message)>;

    static constexpr std::chrono::seconds openTimeout{8};
    static constexpr std::chrono::seconds pingEvery{20};
    static constexpr std::chrono::seconds reconnectAfter{3};
    static constexpr std::chrono::seconds commandTimeout{15};
    // A whole assistant turn runs on the host for "chat" and "talk".
    static constexpr std::chrono::seconds postTimeout{180};
    static constexpr int discoverRounds = 3;
    static constexpr std::chrono::microseconds discoverRoundWait{666'666};

    HostClient(QString base, QString token, HostClientOptions options = {}, QObject* parent = nullptr);
    ~HostClient() override;

    // Asks the local network for hosts for about 2 seconds; the hosts in the order they first answered, one
    // per address. Never fails: a socket that cannot be bound or send ends the search with what was found.
    static QCoro::Task<std::vector<FoundHost>> discover(DiscoverOptions options = {});

    // Opens the event socket; returns once it is open or the attempt failed, which counts as a loss.
    QCoro::Task<void> connect();
    // Ends the link for good: no reconnection follows.
    QCoro::Task<void> close();

    // GET of a command ("status", "calls") with a 15-second time-out, and POST of one with its arguments
    // ("answering", "chat", "talk") with a 180-second one. The host's answer decoded, null when empty.
    // HostError for a refusal (401: the device was removed), platform::TimeoutError for a time-out.
    QCoro::Task<Json> command(QString name);
    QCoro::Task<Json> post(QString name, Json arguments);

    // The person's choice on a ring: "me", "ai" or "decline"; nothing is sent without an open socket.
    void answer(const QString& callId, const QString& action);

    // The event socket's address: the base with its first "http" made "ws", then the events path and token.
    QString eventsUrl() const;
    bool isConnected() const;
    const QString& base() const { return _base; }
    // The client's timers run on its clock: tests move the clock and fire them.
    platform::ClockTimers& timers() { return *_timers; }

    // Asked for every "approve" message; without it every consent request is answered no.
    Approve onApprove;

signals:
    // What the host sends ("hello", "ring", "ring_end", ...), and {"type": "connected"} when the socket
    // opens and {"type": "disconnected"} on every loss. "approve" messages go to onApprove instead.
    void events(const Json& message);

private:
    struct Attempt;

    QCoro::Task<Json> send(QByteArray method, QString name, QByteArray body,
                           std::chrono::milliseconds timeout);
    void onOpened(QWebSocket* socket);
    void onFrame(QWebSocket* socket, const QString& text);
    // The socket is gone (or never opened): forget it, say so, and try again later unless closed.
    void lost(QWebSocket* socket);
    void forget(QWebSocket* socket);
    void schedulePing(QWebSocket* socket);
    void settleAttempt();

    QString _base;
    QString _token;
    const platform::Clock& _clock;
    platform::ClockTimers* _timers = nullptr;
    std::shared_ptr<platform::http::HttpClient> _http;
    QWebSocket* _socket = nullptr;
    bool _open = false;
    bool _closed = false;
    quint64 _openTimer = 0;
    quint64 _pingTimer = 0;
    quint64 _reconnectTimer = 0;
    std::shared_ptr<Attempt> _attempt;
};

} // namespace harlune
