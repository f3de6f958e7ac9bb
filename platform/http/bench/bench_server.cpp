// A server with one small route, for run_bench.sh: prints its port, then serves until killed.
//   http_bench_server [port] [connections allowed from one address]
#include "platform/http/http_server.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    platform::http::Router router;
    router.get("/hello", [](platform::http::Request) -> QCoro::Task<platform::http::Response> {
        co_return platform::http::Response::text(QStringLiteral("hello world\n"));
    });
    platform::http::ServerLimits limits;
    if (argc > 2)
        limits.maxConnectionsPerAddress = QByteArray(argv[2]).toInt();
    platform::http::HttpServer server(std::move(router), limits);
    const quint16 wanted = argc > 1 ? quint16(QByteArray(argv[1]).toUShort()) : 0;
    if (!server.listen(QHostAddress::LocalHost, wanted)) {
        std::fprintf(stderr, "cannot listen: %s\n", qPrintable(server.errorString()));
        return 1;
    }
    std::printf("%u\n", unsigned(server.port()));
    std::fflush(stdout);
    return app.exec();
}
