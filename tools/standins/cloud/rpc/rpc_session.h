#pragma once

#include "platform/json/json.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QPromise>
#include <QString>

#include <memory>

class QWebSocket;

namespace cloud_standin {

class RequestLog;
class RpcHost;
class RpcSwitches;

// What a socket of the remote link is served with. Without a host the socket is only held open.
struct RpcLinkContext {
    RpcHost* host = nullptr;
    RpcSwitches* switches = nullptr;
    // The request log with control on; none otherwise.
    RequestLog* log = nullptr;
};

// One open socket of the remote link: reads request frames, runs them through the host's methods and
// answers, relays the methods' events and questions, and keeps the client's copy of the engine state up
// to date (all of it first, then the keys that changed, at most once per turn of the event loop and
// always before the answer of the request that changed them). Lives as long as its socket.
class RpcSession : public QObject {
    Q_OBJECT
public:
    // Frames larger than this close the socket (enforced where the socket is upgraded).
    static constexpr qint64 maxFrameBytes = 16 * 1024 * 1024;

    RpcSession(QWebSocket* socket, QString tenant, QString path, RpcLinkContext context);
    ~RpcSession() override;

private:
    void onText(const QString& text);
    void onRequest(Json frame);
    void onAnswer(const Json& frame);
    void serve(QString method, Json id, Json a, Json n);
    // Sends a question for the request `id` and waits for its "re"; false when the socket goes first.
    static QCoro::Task<bool> askClient(QPointer<RpcSession> self, std::shared_ptr<bool> alive, Json id,
                                       Json value);
    // Sends the keys that changed since the last snapshot; nothing when none did.
    void flushState();
    void queueState();
    void send(const Json& frame, bool isAnswer);
    void answerError(const Json& id, const QString& message, const QString& code = {},
                     const QString& area = {});

    QPointer<QWebSocket> _socket;
    QString _tenant;
    QString _path;
    RpcLinkContext _context;
    Json _sent = Json::object();
    bool _stateQueued = false;
    int _lastAsk = 0;
    // The questions waiting for their "re", by the value of their "ask".
    QHash<QString, std::shared_ptr<QPromise<bool>>> _asks;
    // Shared with the running calls: false once the socket is gone, so they send nothing more.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

} // namespace cloud_standin
