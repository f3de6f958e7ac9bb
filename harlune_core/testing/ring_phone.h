#pragma once

#include "platform/json/json.h"

#include <QTest>
#include <QUrl>
#include <QWebSocket>

#include <optional>
#include <string>
#include <vector>

namespace harlune::testing {

// A paired phone on the event socket: what the host sent it, and its answers to rings.
class RingPhone {
public:
    RingPhone() {
        QObject::connect(&socket, &QWebSocket::textMessageReceived, [this](const QString& text) {
            received.push_back(Json::parse(text.toStdString()));
        });
    }

    // Opens the socket and waits for the host's hello.
    bool connectTo(quint16 port, const QString& token) {
        socket.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/api/events?token=%2").arg(port).arg(token)));
        return QTest::qWaitFor([&] { return !received.empty(); }, 10'000);
    }

    std::vector<Json> ofType(const std::string& type) const {
        std::vector<Json> found;
        for (const Json& message : received) {
            if (message.value("type", "") == type)
                found.push_back(message);
        }
        return found;
    }

    bool waitFor(const std::string& type, size_t count = 1) {
        return QTest::qWaitFor([&] { return ofType(type).size() >= count; }, 10'000);
    }

    std::vector<std::string> types() const {
        std::vector<std::string> found;
        for (const Json& message : received)
            found.push_back(message.value("type", ""));
        return found;
    }

    // True once the host has read every frame sent before and answered a ping after them.
    bool roundTrip() {
        bool ponged = false;
        const auto connection = QObject::connect(&socket, &QWebSocket::pong, [&] { ponged = true; });
        socket.ping();
        const bool done = QTest::qWaitFor([&] { return ponged; }, 10'000);
        QObject::disconnect(connection);
        return done;
    }

    void answer(const std::string& callId, std::optional<std::string> action) {
        Json message{{"type", "answer"}, {"callId", callId}};
        if (action)
            message["action"] = *action;
        socket.sendTextMessage(platform::dumpJsonQ(message));
    }

    QWebSocket socket;
    std::vector<Json> received;
};

} // namespace harlune::testing
