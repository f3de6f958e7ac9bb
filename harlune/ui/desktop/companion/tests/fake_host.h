#pragma once

#include "platform/json/json.h"

#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QUrl>
#include <QUrlQuery>
#include <QWebSocket>
#include <QWebSocketServer>

#include <memory>
#include <vector>

namespace harlune::desk::testing {

// The main computer's event socket on loopback, as a paired device sees it: it accepts the device's token,
// sends the events the test writes and keeps every frame the device sent.
class FakeHost : public QObject {
    Q_OBJECT
public:
    explicit FakeHost(QString token)
        : _token(std::move(token)) {
        _server.listen(QHostAddress::LocalHost, 0);
        connect(&_server, &QWebSocketServer::newConnection, this, [this] {
            while (QWebSocket* socket = _server.nextPendingConnection()) {
                const QUrlQuery query(socket->requestUrl());
                if (socket->requestUrl().path() != u"/api/events" ||
                    query.queryItemValue(QStringLiteral("token")) != _token) {
                    socket->close(QWebSocketProtocol::CloseCodePolicyViolated);
                    socket->deleteLater();
                    continue;
                }
                socket->setParent(this);
                _device = socket;
                connect(socket, &QWebSocket::textMessageReceived, this,
                        [this](const QString& text) { received.append(text); });
            }
        });
    }

    bool listening() const { return _server.isListening(); }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(_server.serverPort()); }
    bool deviceConnected() const { return _device && _device->state() == QAbstractSocket::ConnectedState; }
    bool waitForDevice() {
        return QTest::qWaitFor([&] { return deviceConnected(); }, 10'000);
    }

    void send(const Json& event) { sendText(platform::dumpJsonQ(event)); }
    void sendText(const QString& text) {
        if (_device)
            _device->sendTextMessage(text);
    }
    // Drops the device's socket, as a host that went away.
    void drop() {
        if (_device)
            _device->abort();
    }

    // The frames the device sent, decoded.
    std::vector<Json> answers() const {
        std::vector<Json> decoded;
        for (const QString& text : received)
            decoded.push_back(platform::parseJson(text).value_or(Json("not JSON")));
        return decoded;
    }

    QStringList received;

private:
    QString _token;
    QWebSocketServer _server{QStringLiteral("fake host"), QWebSocketServer::NonSecureMode};
    QPointer<QWebSocket> _device;
};

} // namespace harlune::desk::testing
