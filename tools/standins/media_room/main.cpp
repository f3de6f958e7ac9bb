// A loopback media room for tests: participants join rooms over WebSocket with access tokens signed by one
// of the given API keys, see each other's attributes, data and microphone state, call each other (RPC)
// and receive transcriptions, speak audio to each other; a scripted agent and scripted callers (which say
// audio into the room) are moved through the control route on the same port, which also lists rooms the
// way the media server's room service does.
//
//     media_room_standin --port 0 --key harlune=secret [--key name=secret ...] [--config livekit.yaml]
//
// Prints "Listening on 127.0.0.1:<port>" on standard output once it accepts connections.

#include "platform/http/http_server.h"
#include "tools/standins/livekit/standin_config.h"
#include "tools/standins/media_room/room_clock.h"
#include "tools/standins/media_room/room_routes.h"
#include "tools/standins/media_room/room_server.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <memory>

namespace {

// API keys from "--key name=secret" and the "keys." entries of a "--config" file; false after saying
// what is wrong.
bool readKeys(const QStringList& arguments, QMap<QString, QString>& keys) {
    for (qsizetype i = 1; i + 1 < arguments.size(); ++i) {
        if (arguments[i] != u"--key")
            continue;
        const QString pair = arguments[i + 1];
        const qsizetype equals = pair.indexOf(u'=');
        if (equals <= 0) {
            standin::say("--key wants name=secret, not: " + pair.toUtf8());
            return false;
        }
        keys.insert(pair.left(equals), pair.mid(equals + 1));
    }
    const QString path = standin::configPath(arguments);
    if (!path.isEmpty()) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            standin::say("could not read config file: " + path.toUtf8());
            return false;
        }
        const QMap<QString, QString> config = standin::readFlatYaml(file.readAll());
        for (auto it = config.begin(); it != config.end(); ++it) {
            if (it.key().startsWith(u"keys."))
                keys.insert(it.key().mid(5), it.value());
        }
    }
    if (keys.isEmpty()) {
        standin::say("give at least one API key: --key name=secret or --config with keys");
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    // Starts the one clock every audio time is measured on.
    standin::standinClockMs();
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const qsizetype portAt = arguments.indexOf(QStringLiteral("--port"));
    bool portOk = true;
    const uint port =
        portAt >= 0 && portAt + 1 < arguments.size() ? arguments[portAt + 1].toUInt(&portOk) : 0;
    if (!portOk || port > 65535) {
        standin::say("--port wants a number from 0 to 65535");
        return 2;
    }
    auto keys = std::make_shared<QMap<QString, QString>>();
    if (!readKeys(arguments, *keys))
        return 2;

    auto server = std::make_shared<standin::RoomServer>();
    platform::http::Router router;
    standin::addJoinRoute(router, server, keys);
    standin::addControlRoutes(router, server, keys);
    standin::addRoomServiceRoutes(router, server, keys);
    platform::http::ServerLimits limits;
    limits.idleTimeout = std::chrono::minutes(1);
    platform::http::HttpServer http(std::move(router), limits);
    if (!http.listen(QHostAddress::LocalHost, quint16(port))) {
        standin::say("could not listen on port " + QByteArray::number(port) + ": " +
                     http.errorString().toUtf8());
        return 1;
    }
    std::printf("Listening on 127.0.0.1:%u\n", unsigned(http.port()));
    std::fflush(stdout);
    return app.exec();
}
