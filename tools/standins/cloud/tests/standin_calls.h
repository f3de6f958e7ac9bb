#pragma once

#include "platform/http/http_client.h"
#include "platform/json/json.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/cloud_standin.h"
#include "platform/testing/run_task.h"

#include <QTcpSocket>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <optional>

namespace cloud_standin::testing {

inline QString fixturePath(const char* name) {
    // CLOUD_STANDIN_FIXTURES, like CLOUD_STANDIN_PATH below, has to be defined by the build as a
    // string literal; without it this header does not compile.
    return platform::testing::sourcePath(QStringLiteral(CLOUD_STANDIN_FIXTURES)) + u'/' + QLatin1String(name);
}

// The fixture every test here starts from (fixtures/cloud.json).
inline platform::testing::CloudStandin::Options seededStandin() {
    platform::testing::CloudStandin::Options options;
    options.program = platform::testing::buildPath(QStringLiteral(CLOUD_STANDIN_PATH));
    options.seed = fixturePath("cloud.json");
    return options;
}

// The fixture bakery's phone numbers, which the tests of several areas read.
inline const QString kBakeryNumbers = QStringLiteral("/api/t/biz_bakery/phone/numbers");

// json stays null when the body is not valid JSON, so a test can still look at status and body.
// code() and text() allow for that and check the type before reading.
struct Answer {
    int status = 0;
    QByteArray body;
    QByteArray contentType;
    platform::http::HeaderList headers;
    Json json;

    QByteArray header(const QByteArray& name) const {
        // Header names are compared without regard to case. The first match wins, so a repeated
        // header shows only its first value.
        for (const auto& [key, value] : headers) {
            if (key.compare(name, Qt::CaseInsensitive) == 0)
                return value;
        }
        return {};
    }

    // The "error" object's code, empty when there is none.
    QString code() const {
        // Each check protects the next: contains needs an object to be useful, and a const Json
        // must not be indexed with a key it lacks.
        if (!json.is_object() || !json.contains("error") || !json["error"].is_object())
            return {};
        return platform::stringOf(json["error"].value("code", Json()));
    }
    QString text(const char* key) const {
        return json.is_object() ? platform::stringOf(json.value(key, Json())) : QString();
    }
};

// Plain HTTP calls to a running stand-in, each run to its end on the event loop.
class StandinCalls {
public:
    explicit StandinCalls(QUrl base)
        : _base(std::move(base)) {}

    Answer raw(const QByteArray& method, const QString& path, const QByteArray& body = {},
               const platform::http::HeaderList& headers = {}) {
        platform::http::ClientRequest request;
        request.method = method;
        QUrl url = _base;
        // The query is set separately because setPath would treat a question mark as part of the
        // path and encode it. For "/page?token=abc" the path becomes "/page" and the query
        // "token=abc".
        const qsizetype queryAt = path.indexOf(u'?');
        url.setPath(queryAt < 0 ? path : path.left(queryAt));
        if (queryAt >= 0)
            url.setQuery(path.mid(queryAt + 1));
        request.url = url;
        request.headers = headers;
        request.body = body;
        request.timeout = std::chrono::seconds(10);
        // JSON is assumed for a body unless the caller named another type. A request without a
        // body gets no content type.
        if (!body.isEmpty() && !request.hasHeader("content-type"))
            request.setHeader("content-type", "application/json");
        const platform::http::ClientResponse response = platform::testing::runTask(_client.send(request));
        Answer answer;
        answer.status = response.status;
        answer.body = response.body;
        answer.contentType = response.header("content-type");
        answer.headers = response.headers;
        answer.json = platform::parseJson(response.body).value_or(Json());
        return answer;
    }

    // No body and an empty object are different requests: std::nullopt sends nothing, while
    // Json::object() sends "{}". An empty bearer leaves the authorization header out, which is how
    // tests make anonymous calls.
    Answer call(const QByteArray& method, const QString& path, const std::optional<Json>& body = std::nullopt,
                const QString& bearer = {}) {
        platform::http::HeaderList headers;
        if (!bearer.isEmpty())
            headers.append({"authorization", "Bearer " + bearer.toLatin1()});
        return raw(method, path, body ? QByteArray::fromStdString(platform::dumpJson(*body)) : QByteArray(),
                   headers);
    }

    Answer post(const QString& path, const Json& body, const QString& bearer = {}) {
        return call("POST", path, body, bearer);
    }

    Answer me(const QString& accessToken) {
        return call("GET", QStringLiteral("/api/me"), std::nullopt, accessToken);
    }

private:
    QUrl _base;
    platform::http::HttpClient _client;
};

// A sign-in through a one-time e-mail link: the answer with its tokens.
inline Answer signInByLink(platform::testing::CloudStandin& cloud, StandinCalls& calls,
                           const QString& account, const Json& extra = Json::object()) {
    Json body = Json::object();
    body["token"] = platform::toStdString(cloud.loginLinkToken(account));
    body["confirm"] = true;
    // extra is applied last, so it can add a totp or device token and would also override token or
    // confirm.
    for (const auto& [key, value] : extra.items())
        body[key] = value;
    return calls.post(QStringLiteral("/api/auth/login-link/confirm"), body);
}

// The access token of a sign-in by link; the fixture's two-step accounts give their authenticator code.
inline QString accessTokenOf(platform::testing::CloudStandin& cloud, StandinCalls& calls,
                             const QString& account) {
    Json extra = Json::object();
    if (account == QLatin1String("acct_guarded"))
        extra["totp"] = "135790";
    else if (account == QLatin1String("acct_twostep"))
        extra["totp"] = "246810";
    const Answer answer = signInByLink(cloud, calls, account, extra);
    // A googletest ASSERT cannot be used in a function that returns a value. After a failed
    // sign-in this carries on and may return an empty token, and calls made with it are then
    // anonymous.
    EXPECT_EQ(answer.status, 200) << answer.body.constData();
    return answer.text("accessToken");
}

// The status line and body of a WebSocket upgrade request, read off a plain socket.
struct UpgradeAnswer {
    // Stays 0 when the connection fails or no status line arrives, so 0 means that there was no
    // HTTP answer.
    int status = 0;
    QByteArray body;
};

inline UpgradeAnswer tryUpgrade(quint16 port, const QString& target, const QByteArray& authorization = {}) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(5000))
        return {};
    QByteArray request = "GET " + target.toUtf8() +
                         " HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                         "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n";
    if (!authorization.isEmpty())
        request += "Authorization: " + authorization + "\r\n";
    socket.write(request + "\r\n");
    QByteArray received;
    // Tells when the reply has fully arrived. A 101 has no body and the connection stays open, so
    // the end of the head is enough. Otherwise the body is counted: with the blank line starting
    // at byte 120 and a Content-Length of 25, it is complete at 120 + 4 + 25 = 149 bytes.
    const auto complete = [&] {
        const qsizetype headEnd = received.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return false;
        if (received.startsWith("HTTP/1.1 101"))
            return true;
        // Lower-casing keeps every position, so the index found in the copy also fits received.
        // The 15 skips "content-length:", leaving " 25" to be trimmed and converted; a missing
        // header counts as length 0.
        const qsizetype lengthAt = received.toLower().indexOf("content-length:");
        const int length = lengthAt < 0
                               ? 0
                               : received.mid(lengthAt + 15, received.indexOf('\r', lengthAt) - lengthAt - 15)
                                     .trimmed()
                                     .toInt();
        return received.size() >= headEnd + 4 + length;
    };
    QObject::connect(&socket, &QTcpSocket::readyRead, &socket, [&] { received += socket.readAll(); });
    (void)QTest::qWaitFor([&] { return complete() || socket.state() != QAbstractSocket::ConnectedState; },
                          5000);
    // The wait also ends when the peer closes or five seconds pass, so bytes still buffered in the
    // socket are collected here.
    received += socket.readAll();
    UpgradeAnswer answer;
    // "HTTP/1.1 " is nine characters long, so the three after it are the status: "HTTP/1.1 403"
    // gives 403, and an empty reply gives 0.
    answer.status = received.mid(9, 3).toInt();
    answer.body = received.mid(received.indexOf("\r\n\r\n") + 4);
    return answer;
}

} // namespace cloud_standin::testing
