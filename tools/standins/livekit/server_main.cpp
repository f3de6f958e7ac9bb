// Stands in for LiveKit's "livekit-server" in tests: reads "--config", needs Redis when the file names it,
// binds the configured port on the configured addresses, answers 200 at "/" and checks access tokens at
// "/rtc/validate" against the API keys of the file (HS256, "iss" naming the key, inside nbf..exp), and
// serves the twirp SIP and room calls the phone service makes.

#include "platform/http/http_server.h"
#include "tools/standins/livekit/access_token.h"
#include "tools/standins/livekit/server_state.h"
#include "tools/standins/livekit/standin_config.h"
#include "tools/standins/livekit/twirp_routes.h"

#include <QCoreApplication>
#include <QFile>

#include <memory>

using platform::http::Request;
using platform::http::Response;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString path = standin::configPath(app.arguments());
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        standin::say("could not read config file: " + path.toUtf8());
        return 1;
    }
    const QMap<QString, QString> config = standin::readFlatYaml(file.readAll());
    auto state = std::make_shared<standin::ServerState>();
    QMap<QString, QString>& keys = state->keys;
    for (auto it = config.begin(); it != config.end(); ++it) {
        if (it.key().startsWith(u"keys."))
            keys.insert(it.key().mid(5), it.value());
    }
    if (keys.isEmpty()) {
        standin::say("one of key-file or keys must be provided");
        return 1;
    }
    if (config.contains("redis.address") && !standin::redisAnswers(config.value("redis.address"))) {
        standin::say("could not connect to redis at " + config.value("redis.address").toUtf8());
        return 1;
    }
    platform::http::Router router;
    router.get("/", [](Request) -> QCoro::Task<Response> { co_return Response::text("OK"); });
    router.get("/rtc/validate", [keys](Request request) -> QCoro::Task<Response> {
        if (standin::verifiedClaims(request.queryValue("access_token"), keys))
            co_return Response::text("success");
        co_return Response::text("invalid token", 401);
    });
    standin::addTwirpRoutes(router, state);
    standin::addRoomRoutes(router, state);
    platform::http::HttpServer server(router);
    const quint16 port = quint16(config.value("port", "7880").toUInt());
    const QString bind =
        config.value("bind_addresses", "[\"127.0.0.1\"]").remove('[').remove(']').remove('"');
    if (!server.listen(QHostAddress(bind.trimmed()), port)) {
        standin::say("could not listen on port " + QByteArray::number(port) + ": " +
                     server.errorString().toUtf8());
        return 1;
    }
    standin::say("starting LiveKit server {\"portHttp\": " + QByteArray::number(port) + ", \"nodeIP\": \"" +
                 config.value("rtc.node_ip").toUtf8() + "\"}");
    return app.exec();
}
