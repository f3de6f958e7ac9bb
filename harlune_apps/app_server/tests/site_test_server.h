/*
 * Runs a test's handler behind a real HTTP server on the loopback and reads the answers from a raw
 * socket. SiteTestServer routes requests to answerSiteTest, which gives the handler a SiteReply,
 * waits for it and turns the reply into the response. The exchange function writes the request
 * bytes itself, waits until the server closes and splits what arrived into a WireAnswer. It waits
 * with qWaitFor, which keeps Qt's events running, so a server in the same thread can answer
 * meanwhile.
 */
#pragma once

#include "harlune_apps/app_server/site_reply.h"
#include "platform/http/http_server.h"
#include "platform/http/request.h"
#include "platform/http/response.h"
#include "platform/http/router.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QPair>
#include <QTcpSocket>
#include <QTest>

#include <QCoroTask>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace harlune::testing {

// Writes the answer of one request into its reply, as the app server's dispatcher does.
using SiteTestHandler = std::function<QCoro::Task<void>(platform::http::Request request, SiteReply reply)>;

// Both parameters are taken by value, so they live in the coroutine's frame while the handler is
// suspended.
inline QCoro::Task<platform::http::Response> answerSiteTest(SiteTestHandler handler,
                                                            platform::http::Request request) {
    SiteReply reply;
    // The handler gets a copy that shares its answer with this one, so the response may be read
    // only after the handler has finished.
    co_await handler(std::move(request), reply);
    co_return reply.response();
}

// For handlers that answer at once.
inline QCoro::Task<void> finishedSiteTest() {
    // The co_return makes this a coroutine, which yields a task that is already done.
    co_return;
}

// A loopback server that hands every request, whatever its path and method, to one handler.
class SiteTestServer {
public:
    explicit SiteTestServer(SiteTestHandler handler) {
        platform::http::Router router;
        // A method has to be in this list to reach the handler.
        for (const char* method : {"GET", "POST", "PUT", "DELETE", "PATCH"}) {
            router.add(method, QStringLiteral("/{path...}"), [handler](platform::http::Request request) {
                return answerSiteTest(handler, std::move(request));
            });
        }
        _server = std::make_unique<platform::http::HttpServer>(std::move(router));
        // Port 0 lets the system choose a free port, which port() then reports. EXPECT is used
        // because gtest's ASSERT cannot return from a constructor.
        EXPECT_TRUE(_server->listen(QHostAddress::LocalHost, 0)) << _server->errorString().toStdString();
    }

    quint16 port() const { return _server->port(); }

private:
    std::unique_ptr<platform::http::HttpServer> _server;
};

// One answer as it came over the wire.
struct WireAnswer {
    int status = 0;
    // The fields in the order sent, without the server's own framing fields.
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    QByteArray raw;

    // Gives the first field of that name, ignoring case. A missing field and an empty one both
    // give an empty result; has() tells them apart.
    QByteArray header(const QByteArray& name) const {
        for (const auto& field : headers) {
            if (field.first.compare(name, Qt::CaseInsensitive) == 0)
                return field.second;
        }
        return {};
    }
    bool has(const QByteArray& name) const {
        for (const auto& field : headers) {
            if (field.first.compare(name, Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    }
    QList<QByteArray> names() const {
        QList<QByteArray> list;
        for (const auto& field : headers)
            list.append(field.first);
        return list;
    }
};

// Sends `target` byte for byte (no client tidies it) and reads the answer until the server closes.
inline WireAnswer exchange(quint16 port, const QByteArray& target, const QByteArray& method = "GET",
                           const QList<QPair<QByteArray, QByteArray>>& fields = {},
                           const QByteArray& body = {}) {
    QTcpSocket socket;
    QByteArray received;
    QObject::connect(&socket, &QTcpSocket::readyRead, [&] { received += socket.readAll(); });
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::ConnectedState; }, 3000)) {
        ADD_FAILURE() << "no connection";
        return {};
    }
    // "Connection: close" makes the end of the connection mark the end of the answer, so no length
    // has to be worked out.
    QByteArray request = method + ' ' + target + " HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n";
    for (const auto& field : fields)
        request += field.first + ": " + field.second + "\r\n";
    if (!body.isEmpty())
        request += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    request += "\r\n" + body;
    socket.write(request);
    socket.flush();
    // A timeout is noted as a failure, but whatever arrived is still read below.
    if (!QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::UnconnectedState; }, 10000))
        ADD_FAILURE() << "the server did not close " << target.toStdString();
    WireAnswer answer;
    answer.raw = received;
    const qsizetype headEnd = received.indexOf("\r\n\r\n");
    if (headEnd < 0 || !received.startsWith("HTTP/1.1 ")) {
        ADD_FAILURE() << "no answer to " << target.toStdString();
        return answer;
    }
    // "HTTP/1.1 " has nine characters, so "HTTP/1.1 404 Not Found" gives 404.
    answer.status = received.mid(9, 3).toInt();
    const QList<QByteArray> lines = received.left(headEnd).split('\n');
    // Starts at 1 to skip the status line; trimming removes the \r that splitting at \n leaves
    // behind.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon);
        bool framing = false;
        for (const char* own : {"Content-Length", "Date", "Connection", "Keep-Alive"})
            framing = framing || name.compare(own, Qt::CaseInsensitive) == 0;
        if (!framing)
            answer.headers.append({name, line.mid(colon + 1).trimmed()});
    }
    // The four characters skipped are the blank line after the head. No transfer encoding is
    // undone.
    answer.body = received.mid(headEnd + 4);
    return answer;
}

} // namespace harlune::testing
