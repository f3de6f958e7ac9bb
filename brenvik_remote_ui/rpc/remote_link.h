#pragma once

#include "platform/json/json.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <QUrlQuery>

#include <functional>

namespace platform::http {
class HttpClient;
}

namespace brenvik {

// Progress of an open call: the event's name and its value.
using RpcEventHandler = std::function<void(QString event, Json value)>;
// A question of the engine during an open call ("v" of the question); its answer goes back as "ok".
using RpcAskHandler = std::function<QCoro::Task<bool>(Json value)>;

// What the remote services need of the model that owns the link to the business's engine: calls, the
// merged engine state, the side-call addresses with their credentials, and the model's own toasts and
// listeners. The remote model implements it; its facades hold a reference.
class RemoteLink {
public:
    virtual ~RemoteLink() = default;

    // One call with the step-up retry; completes with the answer's "r" or fails with RpcFailure.
    virtual QCoro::Task<Json> call(QString method, Json args = Json::array(), Json named = Json::object(),
                                   RpcEventHandler onEvent = {}, RpcAskHandler onAsk = {}) = 0;
    // The same call without waiting for it: a failure is shown with toast() as its message.
    virtual void callUnawaited(QString method, Json args = Json::array(), Json named = Json::object()) = 0;

    // The engine state's value under `key` from the merged snapshots; null when never sent.
    virtual Json stateValue(const QString& key) const = 0;

    // The address of a side call next to the socket: kind "ws" gives ws/wss, any other kind http/https.
    virtual QUrl uri(const QString& kind, const QString& path,
                     const QUrlQuery& query = QUrlQuery()) const = 0;
    // {"Authorization": "Bearer <token>"} while a token is available, else empty.
    virtual QCoro::Task<QList<QPair<QByteArray, QByteArray>>> authHeaders() = 0;
    virtual platform::http::HttpClient& http() = 0;

    virtual void toast(const QString& text) = 0;
    // Tells the model's listeners to read it again.
    virtual void notifyModel() = 0;
};

} // namespace brenvik
