#pragma once

#include "harlune_apps/app_data/tests/app_data_fixture.h"
#include "harlune_apps/app_server/app_server.h"
#include "harlune_apps/app_server/tests/api_loopback.h"
#include "harlune_apps/orders/staff_store.h"
#include "platform/testing/run_task.h"

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// A whole app server on 127.0.0.1 over real SQLite, with a team in every section, for the tests of the
// route families the router offers requests to.
namespace harlune::testing::family_server {

using Headers = std::vector<std::pair<QByteArray, QByteArray>>;

struct Answer {
    int status = 0;
    QByteArray body{};

    Json json() const { return Json::parse(body.toStdString(), nullptr, false); }
    // The "error" sentence of a refusal.
    std::string error() const { return json().value("error", std::string("(no error)")); }
};

// Who sends a request.
enum class Who { Pin, ManagerMember, Kitchen, Counter, Waiter, Driver, Visitor };

inline const char* nameOf(Who who) {
    switch (who) {
    case Who::Pin:
        return "pin";
    case Who::ManagerMember:
        return "manager member";
    case Who::Kitchen:
        return "kitchen";
    case Who::Counter:
        return "counter";
    case Who::Waiter:
        return "waiter";
    case Who::Driver:
        return "driver";
    case Who::Visitor:
        return "visitor";
    }
    return "?";
}

inline Json memberEntry(qint64 id, const std::string& name, const char* role) {
    return Json{{"id", id},
                {"name", name},
                {"email", "m" + std::to_string(id) + "@site.test"},
                {"role", role},
                {"sections", Json::array({role})},
                {"active", true},
                {"hash", ""},
                {"salt", ""},
                {"version", 1},
                {"created", 1000}};
}

class FamilyServerTest : public AppDataTest {
protected:
    static constexpr const char* kPin = "4321";

    void TearDown() override {
        if (server)
            server->stop();
        server.reset();
        data.reset();
        AppDataTest::TearDown();
    }

    // Serves the layout; the team has one member per section (ids 1 to 5 in the order of Who after Pin).
    void serve(const char* layout) {
        if (server)
            server->stop();
        server.reset();
        const Json team = Json::array({memberEntry(1, "Mona", "manager"), memberEntry(2, "Kit", "kitchen"),
                                       memberEntry(3, "Cora", "counter"), memberEntry(4, "Wes", "waiter"),
                                       memberEntry(5, "Dev", "driver")});
        db->setSetting(StaffStore::settingKey(1), platform::dumpJsonQ(team));
        data.emplace(dataOf(layout));
        server = std::make_unique<AppServer>(*data, QString::fromLatin1(kPin), QStringLiteral("tool-key"),
                                             QString(43, QLatin1Char('s')), files.path(), clock);
        server->log = [this](const QString& line) { logged.push_back(line); };
        server->start(0, QHostAddress::LocalHost);
        ASSERT_TRUE(server->httpServer);
    }

    // The headers a caller's page sends. Staff pages mark their writes with "x-visitor: 0", which the host
    // guard asks of writes and which leaves the sign-in cookie in force.
    Headers as(Who who) {
        switch (who) {
        case Who::Pin:
            return {{"x-key", kPin}};
        case Who::Visitor:
            return {{"x-visitor", "1"}};
        default:
            break;
        }
        const qint64 id = static_cast<qint64>(who);
        for (const StaffMember& member : platform::testing::runTask(server->team().all()))
            if (member.id == id)
                return {{"Cookie", "hl_staff=" + server->team().token(member).toUtf8()}, {"x-visitor", "0"}};
        ADD_FAILURE() << "no member " << id;
        return {};
    }

    Answer send(const QByteArray& method, const QString& target, Headers headers = {},
                const QByteArray& body = {}) {
        const api_loopback::Answer sent = api_loopback::sendRequest(
            QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server->httpServer->port()) + target), method,
            headers, body);
        return Answer{sent.status, sent.body};
    }
    Answer send(const QByteArray& method, const QString& target, Who who, const QByteArray& body = {}) {
        return send(method, target, as(who), body);
    }

    // One request written byte for byte (a target no client would send), answered before the socket closes.
    // With `chunked` the body goes in chunks of 64 KiB; otherwise with its length.
    Answer sendRaw(const QByteArray& method, const QByteArray& target, const Headers& headers = {},
                   const QByteArray& body = {}, bool chunked = false) {
        // The server runs on this thread's event loop, so the client waits by running it, never blocking.
        QTcpSocket socket;
        QSignalSpy closed(&socket, &QTcpSocket::disconnected);
        socket.connectToHost(QHostAddress::LocalHost, server->httpServer->port());
        QByteArray head = method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
        for (const auto& [name, value] : headers)
            head += name + ": " + value + "\r\n";
        if (!chunked) {
            socket.write(head + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        } else {
            socket.write(head + "Transfer-Encoding: chunked\r\n\r\n");
            constexpr qsizetype kChunk = 64 * 1024;
            for (qsizetype at = 0; at < body.size(); at += kChunk) {
                const QByteArray slice = body.mid(at, kChunk);
                socket.write(QByteArray::number(slice.size(), 16) + "\r\n" + slice + "\r\n");
            }
            socket.write("0\r\n\r\n");
        }
        QByteArray wire;
        QObject::connect(&socket, &QTcpSocket::readyRead, [&] { wire += socket.readAll(); });
        EXPECT_TRUE(closed.wait(10'000)) << "no answer to " << target.constData();
        wire += socket.readAll();
        Answer answer;
        const qsizetype space = wire.indexOf(' ');
        answer.status = space < 0 ? 0 : wire.mid(space + 1, 3).toInt();
        const qsizetype split = wire.indexOf("\r\n\r\n");
        answer.body = split < 0 ? QByteArray() : wire.mid(split + 4);
        // A chunked body keeps its framing: the JSON sits between the first size line and the last chunk.
        if (answer.body.startsWith("{") == false && answer.body.contains('{'))
            answer.body = answer.body.mid(answer.body.indexOf('{'),
                                          answer.body.lastIndexOf('}') - answer.body.indexOf('{') + 1);
        return answer;
    }

    QTemporaryDir files;
    std::optional<AppData> data;
    std::unique_ptr<AppServer> server;
    std::vector<QString> logged;
};

} // namespace harlune::testing::family_server
