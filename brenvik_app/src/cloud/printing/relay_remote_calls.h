#pragma once

#include "brenvik_app/src/cloud/printing/print_timers.h"
#include "brenvik_app/src/cloud/printing/rpc_print_api.h"

#include <QObject>
#include <QUrl>

#include <chrono>
#include <map>
#include <memory>
#include <vector>

class QWebSocket;

namespace platform {
class Wakeup;
} // namespace platform

namespace brenvik {

// The remote calls over one WebSocket to a relay that speaks the remote link's wire format: requests
// {"id", "m", "a", "n"} numbered from 1, answers matched by "id". It carries calls only: state snapshots
// and events are dropped and every question is answered "no". The socket opens on the first call and
// again on the first call after a drop.
class RelayRemoteCalls : public QObject, public RemoteCalls {
    Q_OBJECT
public:
    // How long a call waits for a missing connection.
    static constexpr std::chrono::milliseconds connectWait{15'000};
    // How long a failed connection attempt waits before the next one while calls wait.
    static constexpr std::chrono::milliseconds retryDelay{1'000};
    // A server that leaves a call unanswered this long is taken for dead: the socket is dropped.
    static constexpr std::chrono::milliseconds answerWait{30'000};
    // A larger message closes the socket.
    static constexpr qint64 maxMessageBytes = 16 * 1024 * 1024;

    static QString droppedText();
    static QString unreachableText();

    // `url` is the relay's ws:// address; without timers the event loop's own are used.
    explicit RelayRemoteCalls(QUrl url, std::shared_ptr<PrintTimers> timers = nullptr,
                              QObject* parent = nullptr);
    ~RelayRemoteCalls() override;

    QCoro::Task<Json> call(QString method, Json args, Json named) override;

    bool connected() const { return _open; }
    int openCalls() const { return int(_pending.size()); }

private:
    struct Pending;

    void openSocket();
    void onConnected(QWebSocket* socket);
    void onMessage(QWebSocket* socket, const QString& text);
    void drop(QWebSocket* socket);
    void failOpenCalls();
    void wakeWaiters();

    QUrl _url;
    std::shared_ptr<PrintTimers> _timers;
    QWebSocket* _socket = nullptr;
    bool _open = false;
    qint64 _nextId = 0;
    std::map<qint64, std::shared_ptr<Pending>> _pending;
    // The calls waiting for a connection.
    std::vector<platform::Wakeup*> _waiters;
};

} // namespace brenvik
