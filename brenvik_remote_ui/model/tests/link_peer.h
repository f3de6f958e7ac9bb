#pragma once

#include "platform/json/json.h"

#include <QHostAddress>
#include <QObject>
#include <QSignalSpy>
#include <QUrl>
#include <QWebSocket>
#include <QWebSocketServer>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace brenvik::testing {

// The serving end of the engine link for tests: a WebSocket server on 127.0.0.1 that speaks the link's
// wire format. It keeps every request and answer to a question, and answers requests with the script for
// their method (a plain result of null when there is none).
class LinkPeer : public QObject {
    Q_OBJECT
public:
    // Answers one request; `request` is the message as it came ({"id", "m", "a", "n"?}).
    using Script = std::function<void(LinkPeer& peer, const Json& request)>;

    LinkPeer() {
        _server.listen(QHostAddress::LocalHost, 0);
        connect(&_server, &QWebSocketServer::newConnection, this, [this] {
            while (QWebSocket* socket = _server.nextPendingConnection()) {
                _socket.reset(socket);
                _paths.push_back(socket->requestUrl());
                connect(socket, &QWebSocket::textMessageReceived, this,
                        [this](const QString& text) { onText(text); });
                emit connected();
            }
        });
    }

    QUrl url() const { return QUrl(QStringLiteral("ws://127.0.0.1:%1/").arg(_server.serverPort())); }

    // A connector for the model: opens the peer whatever address the model asks for, keeping its query.
    std::function<std::unique_ptr<QWebSocket>(const QUrl&)> connector() {
        return [this](const QUrl& asked) {
            _asked.push_back(asked);
            QUrl target = url();
            target.setQuery(asked.query());
            auto socket = std::make_unique<QWebSocket>();
            socket->open(target);
            return socket;
        };
    }

    // Hears every answer to a question ({"re", "ok"}).
    Script onReply;

    void on(const QString& method, Script script) { _scripts[method] = std::move(script); }
    // The same answer every time.
    void answer(const QString& method, Json result) {
        on(method, [result](LinkPeer& peer, const Json& request) { peer.result(request, result); });
    }

    void send(const Json& message) {
        if (_socket)
            _socket->sendTextMessage(platform::dumpJsonQ(message));
    }
    void result(const Json& request, const Json& value) { send(Json{{"id", request["id"]}, {"r", value}}); }
    void error(const Json& request, const QString& message, const Json& code = Json(),
               const Json& area = Json()) {
        Json reply{{"id", request["id"]}, {"e", platform::toStdString(message)}};
        if (!code.is_null())
            reply["code"] = code;
        if (!area.is_null())
            reply["area"] = area;
        send(reply);
    }
    void event(const Json& request, const char* name, const Json& value) {
        send(Json{{"id", request["id"]}, {"ev", name}, {"v", value}});
    }
    void ask(const Json& request, const Json& askId, const Json& value) {
        send(Json{{"id", request["id"]}, {"ask", askId}, {"v", value}});
    }
    void state(const Json& snapshot) { send(Json{{"state", snapshot}}); }

    const std::vector<Json>& requests() const { return _requests; }
    // The requests of one method, in order.
    std::vector<Json> requestsOf(const QString& method) const {
        std::vector<Json> found;
        for (const Json& request : _requests) {
            if (request.value("m", "") == platform::toStdString(method))
                found.push_back(request);
        }
        return found;
    }
    const std::vector<Json>& replies() const { return _replies; }
    const std::vector<QUrl>& asked() const { return _asked; }

    bool waitForRequests(std::size_t count) {
        return waitFor([&] { return _requests.size() >= count; });
    }
    bool waitForReplies(std::size_t count) {
        return waitFor([&] { return _replies.size() >= count; });
    }

signals:
    void connected();
    void received();

private:
    bool waitFor(const std::function<bool()>& done) {
        QSignalSpy spy(this, &LinkPeer::received);
        while (!done()) {
            if (!spy.wait(5000))
                return done();
        }
        return true;
    }

    void onText(const QString& text) {
        const std::optional<Json> message = platform::parseJson(text);
        if (!message || !message->is_object())
            return;
        if (message->contains("re")) {
            _replies.push_back(*message);
            if (onReply)
                onReply(*this, *message);
        } else {
            _requests.push_back(*message);
            const QString method = platform::toQString(message->value("m", ""));
            const auto script = _scripts.find(method);
            if (script != _scripts.end())
                script->second(*this, *message);
            else
                result(*message, Json());
        }
        emit received();
    }

    QWebSocketServer _server{QStringLiteral("link-peer"), QWebSocketServer::NonSecureMode};
    std::unique_ptr<QWebSocket> _socket;
    std::vector<QUrl> _paths;
    std::vector<QUrl> _asked;
    std::map<QString, Script> _scripts;
    std::vector<Json> _requests;
    std::vector<Json> _replies;
};

} // namespace brenvik::testing
