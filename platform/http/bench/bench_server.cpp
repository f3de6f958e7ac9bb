// A server with one small route, for run_bench.sh: prints its port, then serves until killed.
#include "platform/http/http_server.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    platform::http::Router router;
    router.get("/hello", [](platform::http::Request) -> QCoro::Task<platform::http::Response> {
        co_return platform::http::Response::text(QStringLiteral("hello world\n"));
    });
    platform::http::HttpServer server(std::move(router));
    const quint16 wanted = argc > 1 ? quint16(QByteArray(argv[1]).toUShort()) : 0;
    if (!server.listen(QHostAddress::LocalHost, wanted)) {
        std::fprintf(stderr, "cannot listen: %s\n", qPrintable(server.errorString()));
        return 1;
    }
    std::printf("%u\n", unsigned(server.port()));
    std::fflush(stdout);
    return app.exec();
}
