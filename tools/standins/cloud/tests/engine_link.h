#pragma once

#include "harlune_core/data/db.h"
#include "platform/json/json.h"
#include "platform/testing/cloud_standin.h"
#include "tools/standins/cloud/tests/standin_calls.h"

#include <QNetworkRequest>
#include <QTemporaryDir>
#include <QTest>
#include <QWebSocket>

#include <memory>
#include <optional>

namespace cloud_standin::testing {

// The stand-in hosting a real engine in a folder of the test's own, with the owner of "biz_bakery"
// signed in. `prepare` runs on the engine's database before the stand-in opens it.
class EngineStandin {
public:
    explicit EngineStandin(const std::function<void(const QString& databaseFile)>& prepare = {}) {
        const QString engineDir = _dir.filePath(QStringLiteral("engine"));
        if (prepare) {
            QDir().mkpath(engineDir);
            prepare(QDir(engineDir).filePath(QString::fromLatin1(harlune::Db::fileName)));
        }
        platform::testing::CloudStandin::Options options = seededStandin();
        options.arguments = {QStringLiteral("--engine-data"), engineDir};
        // The fixture's own folder, so that a test can stop the stand-in and start it again over its state.
        options.dataDir = cloudDir();
        options.startTimeout = std::chrono::seconds(60);
        cloud = std::make_unique<platform::testing::CloudStandin>(options);
        calls = std::make_unique<StandinCalls>(cloud->url());
        token = signInByLink(*cloud, *calls, QStringLiteral("acct_owner")).text("accessToken");
    }

    QString engineDir() const { return _dir.filePath(QStringLiteral("engine")); }
    QString cloudDir() const { return _dir.filePath(QStringLiteral("cloud")); }
    QString wsUrl(const QString& tenant = QStringLiteral("biz_bakery")) const {
        return QStringLiteral("ws://127.0.0.1:%1/api/t/%2/rpc/ws").arg(cloud->port()).arg(tenant);
    }
    QString rpcPath(const QString& route, const QString& tenant = QStringLiteral("biz_bakery")) const {
        return QStringLiteral("/api/t/%1/rpc/%2").arg(tenant, route);
    }

    QTemporaryDir _dir;
    std::unique_ptr<platform::testing::CloudStandin> cloud;
    std::unique_ptr<StandinCalls> calls;
    QString token;
};

// A raw client of the link: what the socket received, frame by frame.
class LinkSocket {
public:
    LinkSocket(const QString& url, const QString& bearer) {
        QObject::connect(&socket, &QWebSocket::textMessageReceived,
                         [this](const QString& text) { received.append(text); });
        QObject::connect(&socket, &QWebSocket::disconnected, [this] { closed = true; });
        QNetworkRequest request{QUrl(url)};
        request.setRawHeader("Authorization", "Bearer " + bearer.toLatin1());
        socket.setMaxAllowedIncomingMessageSize(64 * 1024 * 1024);
        socket.open(request);
        (void)QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::ConnectedState || closed; },
                              10000);
    }

    bool open() const { return socket.state() == QAbstractSocket::ConnectedState; }
    void send(const Json& frame) { socket.sendTextMessage(platform::dumpJsonQ(frame)); }
    void sendText(const QString& text) { socket.sendTextMessage(text); }
    bool waitFrames(qsizetype count, int ms = 15000) {
        return QTest::qWaitFor([&] { return received.size() >= count || closed; }, ms) &&
               received.size() >= count;
    }
    // Everything the server sent before it read this point of the stream has arrived: its pong follows it.
    bool barrier() {
        int pongs = 0;
        const QMetaObject::Connection seen =
            QObject::connect(&socket, &QWebSocket::pong, [&pongs](quint64, const QByteArray&) { ++pongs; });
        socket.ping();
        const bool ok = QTest::qWaitFor([&] { return pongs > 0 || closed; }, 15000) && pongs > 0;
        QObject::disconnect(seen);
        return ok;
    }
    bool waitClosed(int ms = 15000) {
        return QTest::qWaitFor([&] { return closed; }, ms);
    }
    Json frame(qsizetype index) const { return platform::parseJson(received.value(index)).value_or(Json()); }
    // Waits for the answer (an "r" or "e") to request `id` and gives it; null when none comes.
    Json answerTo(qint64 id, int ms = 15000) {
        Json found;
        (void)QTest::qWaitFor(
            [&] {
                for (const QString& text : std::as_const(received)) {
                    const Json parsed = platform::parseJson(text).value_or(Json());
                    if (parsed.is_object() && parsed.value("id", Json()) == id &&
                        (parsed.contains("r") || parsed.contains("e"))) {
                        found = parsed;
                        return true;
                    }
                }
                return closed;
            },
            ms);
        return found;
    }

    QWebSocket socket;
    QStringList received;
    bool closed = false;
};

} // namespace cloud_standin::testing
