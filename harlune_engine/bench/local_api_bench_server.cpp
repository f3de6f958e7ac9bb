// A server for run_local_api_bench.sh: prints its port and tokens, then serves until killed.
//   local_api_bench_server bare|api [paired devices, 1000 by default]
// "bare" serves GET /api/status on a plain HttpServer; "api" serves the same answer through the companion
// host server, to the engine token (engine handler) and to a paired device's token (a command), with that
// many devices paired, the measured one in the middle of them.
#include "harlune_core/data/db.h"
#include "harlune_core/services/companion/host_server.h"
#include "platform/http/http_server.h"
#include "platform/testing/free_port.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

using platform::http::Request;
using platform::http::Response;

const Json kAnswer = {{"ok", true}, {"answering", true}, {"lines", 2}};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QByteArray mode = argc > 1 ? QByteArray(argv[1]) : QByteArray("api");
    if (mode == "bare") {
        platform::http::Router router;
        router.get(QStringLiteral("/api/status"),
                   [](Request) -> QCoro::Task<Response> { co_return Response::json(kAnswer); });
        platform::http::HttpServer server(std::move(router));
        if (!server.listen(QHostAddress::LocalHost, 0))
            return 1;
        std::printf("%u - -\n", unsigned(server.port()));
        std::fflush(stdout);
        return app.exec();
    }
    QTemporaryDir folder;
    std::unique_ptr<harlune::Db> db = harlune::Db::openFile(folder.filePath(QStringLiteral("harlune.db")));
    harlune::HostServer::CommandMap commands;
    commands[QStringLiteral("status")] = [](qint64, Json) -> QCoro::Task<Json> { co_return kAnswer; };
    auto onEngine = [](Request, QString path) -> QCoro::Task<Response> {
        if (path == u"/api/status")
            co_return Response::json(kAnswer);
        co_return Response::json(Json{{"error", "Not found"}}, 404);
    };
    harlune::HostServerOptions options;
    options.port = platform::testing::freePort();
    options.discoveryPort = platform::testing::freePort();
    options.address = QHostAddress::LocalHost;
    harlune::HostServer server(*db, std::move(commands), QStringLiteral("bench"), onEngine, options);
    server.start();
    if (!server.isListening())
        return 1;
    const int devices = argc > 2 ? std::max(1, QByteArray(argv[2]).toInt()) : 1000;
    QString deviceToken;
    db->transaction([&] {
        for (int i = 0; i < devices; ++i) {
            const QString token =
                server.devices().add(QStringLiteral("bench %1").arg(i), QStringLiteral("linux")).token;
            if (i == devices / 2)
                deviceToken = token;
        }
    });
    std::printf("%u %s %s\n", unsigned(server.port()), qPrintable(server.engineToken()),
                qPrintable(deviceToken));
    std::fflush(stdout);
    return app.exec();
}
