#pragma once

#include "brenvik_remote_ui/rpc/remote_calls.h"
#include "brenvik_remote_ui/rpc/remote_link.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QWebSocket;

namespace platform {
class Clock;
class ClockTimers;
class Wakeup;
} // namespace platform

namespace brenvik {

// Opens the link's socket at `uri` (the base with its credential in the query): a new socket that has been
// asked to open. The client owns it from then on.
using RpcConnector = std::function<std::unique_ptr<QWebSocket>(const QUrl& uri)>;
// Gives a credential for the next connection attempt, or nullopt when there is none.
using RpcCredential = std::function<QCoro::Task<std::optional<QString>>()>;

// The client end of the WebSocket link to a business's engine through the cloud: it numbers the requests,
// matches the answers to them, hands state snapshots, events and questions on, keeps the socket open with
// a reconnect back-off and fails every open request when the socket drops. It knows nothing of the
// methods it carries.
class RpcClient : public RemoteCalls {
public:
    struct Options {
        // "ws" or "wss", the path ending in "/ws".
        QUrl base;
        std::function<void(Json state)> onState;
        std::function<void(bool connected, const QString& text)> onStatus;
        // Asked first on every attempt; the access token only when it gives nothing.
        RpcCredential ticket;
        RpcCredential accessToken;
        // Empty: a plain WebSocket with no sub-protocols.
        RpcConnector connector;
        // How long a call waits for a missing connection (and an attempt for its socket to open).
        std::chrono::milliseconds connectWait{15'000};
        // How long to wait before trying again when there is neither a ticket nor a token.
        std::chrono::milliseconds signedOutRetry{300'000};
        // The clock every delay is measured on (the system's when null), or timers already running on one.
        const platform::Clock* clock = nullptr;
        platform::ClockTimers* timers = nullptr;
    };

    // An open socket is pinged this often; one that does not answer the ping this long after it has
    // dropped.
    static constexpr std::chrono::milliseconds pingInterval{20'000};
    static constexpr std::chrono::milliseconds pongWait{20'000};
    static constexpr std::chrono::milliseconds longestBackoff{30'000};
    // A larger incoming message closes the socket.
    static constexpr qint64 maxMessageBytes = 16 * 1024 * 1024;

    static QString notConnectedText();
    static QString unreachableText();
    static QString droppedText();

    // Opens nothing until connect().
    explicit RpcClient(Options options);
    ~RpcClient() override;
    RpcClient(const RpcClient&) = delete;
    RpcClient& operator=(const RpcClient&) = delete;

    // One connection attempt; ends once the socket is open, or the attempt failed and the next is scheduled.
    QCoro::Task<void> connect();
    // Completes with the answer's "r", or fails with RpcFailure. No time limit while the socket stays open.
    QCoro::Task<Json> call(QString method, Json args, Json named, RpcEventHandler onEvent,
                           RpcAskHandler onAsk = {});
    QCoro::Task<Json> call(QString method, Json args, Json named) override;
    // Stops the client for good.
    QCoro::Task<void> close();

    bool connected() const { return _channel != nullptr; }
    bool closed() const { return _closed; }
    int openCalls() const { return int(_pending.size()); }

private:
    struct Pending;
    struct Waiter;
    struct Attempt;
    struct Life {};

    void openSocket(const QUrl& uri);
    void onOpened(QWebSocket* socket);
    void onEnded(QWebSocket* socket);
    void onMessage(QWebSocket* socket, const QString& text);
    void onPong(QWebSocket* socket);
    void handleAsk(QWebSocket* socket, const Json& message);
    void sendPing();
    void scheduleReconnect();
    void startTimer(std::chrono::milliseconds after);
    void cancelTimer(std::optional<quint64>& id);
    void finishAttempt();
    void failOpenCalls();
    void wakeWaiters();
    // The client is going away: no waiter may touch it again.
    void forgetWaiters();
    void releaseSocket(QWebSocket*& socket);
    void report(bool connected, const QString& text);

    Options _options;
    std::unique_ptr<platform::ClockTimers> _ownTimers;
    platform::ClockTimers* _timers = nullptr;
    // Set while the socket of the running attempt is opening.
    QWebSocket* _opening = nullptr;
    QWebSocket* _channel = nullptr;
    bool _connecting = false;
    bool _closed = false;
    qint64 _nextId = 0;
    std::chrono::milliseconds _backoff{1'000};
    std::map<qint64, std::shared_ptr<Pending>> _pending;
    std::vector<Waiter*> _waiters;
    Attempt* _attempt = nullptr;
    // close() waiting for the socket's end.
    Attempt* _closing = nullptr;
    std::optional<quint64> _reconnectTimer;
    std::optional<quint64> _openLimitTimer;
    std::optional<quint64> _pingTimer;
    std::optional<quint64> _pongTimer;
    // Coroutines that outlive the client see it gone through this.
    std::shared_ptr<Life> _life = std::make_shared<Life>();
};

} // namespace brenvik
